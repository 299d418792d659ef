#pragma once
#include <string>

#include "engine/core/Math.h"

namespace Core::Stage {

// One event area of the stage: its script function runs on entering (true) and leaving (false).
struct StageEventStatus {
    std::string Key;
    Engine::Rect Rect;      // on the ground plane
    bool IsRemove = false;  // remove after the current entering call
    int Id = 0;             // place under the stage model's events node, from 0
};

}  // namespace Core::Stage
