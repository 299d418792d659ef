#pragma once
#include "engine/core/Math.h"

namespace Core::XInput {

// The pointer is the first touch; it is down while any touch is on the screen.
class InputHelper {
public:
    static bool GetMouseDown();
    // Screen position of the first touch, z 0 (zero when no touch is down).
    static Engine::Vector3 GetMousePosition();
    // The system took the pointer's touch away this frame (a call, a gesture): no tap.
    static bool GetMouseCanceled();
    // -1 unless exactly two touches are down; else their distance in screen fractions.
    static float GetInputDist();
};

}  // namespace Core::XInput
