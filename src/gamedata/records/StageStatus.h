#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace Core::Stage {

// One stage record; handed out by value, so a caller's changes stay its own.
struct StageStatus {
    std::string Key;
    std::optional<std::string> ModelKey;
    std::optional<std::string> ScriptKey;
    static constexpr float MAX_POS = 1000;  // start_pos components, world units
    Engine::Vector3 StartPos;
    std::optional<std::string> StageOnMap;  // map position after the stage
    int Bonus = 0;
    std::optional<std::string> EnemyKey;
};

}  // namespace Core::Stage
