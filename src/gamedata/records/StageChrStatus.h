#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace Core::Stage {

// One enemy of a wave.
struct StageChrStatus {
    std::string Key;                     // status key, also the fighter's name
    std::optional<std::string> BornEff;  // spawn-effect id
    Engine::Vector3 Pos;
};

}  // namespace Core::Stage
