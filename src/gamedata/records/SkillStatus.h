#pragma once
#include <optional>
#include <string>

namespace Chraracter {

// Nine skill keys in slot order; an absent key is an empty slot.
struct SkillStatus {
    std::optional<std::string> Default;
    std::optional<std::string> Special1;
    std::optional<std::string> Special2;
    std::optional<std::string> Special3;
    std::optional<std::string> Special4;
    std::optional<std::string> Special5;
    std::optional<std::string> Damage;
    std::optional<std::string> Land;
    std::optional<std::string> Ded;

    bool operator==(const SkillStatus&) const = default;
};

}  // namespace Chraracter
