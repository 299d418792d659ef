#pragma once
#include <optional>
#include <string>

namespace Chraracter {

struct ChrEventStatus {
    // Stage-script function run when the fighter is defeated.
    std::optional<std::string> Defeat;

    bool operator==(const ChrEventStatus&) const = default;
};

}  // namespace Chraracter
