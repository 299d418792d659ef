#pragma once
#include "engine/core/Math.h"

namespace Core {

// One finger of the stage's touch controls.
class TouchData {
public:
    Engine::Vector3 DownWPos;   // world point of the press, through the main camera
    Engine::Vector2 TouchPos;   // latest screen position
    float Time = 0;             // scaled seconds since start at the press
    bool IsGUIDown = false;     // the press landed on a GUI object
    void Dispose() {}
};

}  // namespace Core
