/*
 * Maps an action's elapsed time to an eased share, with each curve built on Progress and rising
 * from 0 to 1 over a positive duration.
 */
#include "framework/timeractions/anim/Transition.h"

#include <cmath>

namespace Core::TimerActions::Anim {

float Transition::Progress(const TimerAction& action) {
    float t = action.Timer / action.TimeMax;
    // written so that 0 / 0 and x / 0 both give 1
    return t < 1.0f ? t : 1.0f;
}

float Transition::Linear(const TimerAction& action) { return Progress(action); }

float Transition::EaseInSine(const TimerAction& action) {
    float a = Progress(action) * HALF_PI;
    return 1.0f - static_cast<float>(std::cos(static_cast<double>(a)));
}

float Transition::EaseOutSine(const TimerAction& action) {
    float a = Progress(action) * HALF_PI;
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

float Transition::EaseInCubic(const TimerAction& action) {
    float t = Progress(action);
    return t * t * t;
}

float Transition::EaseOutCubic(const TimerAction& action) {
    // Half way, u is -0.5 and its cube -0.125, so the result is 0.875.
    float u = Progress(action) - 1.0f;
    return u * u * u + 1.0f;
}

}  // namespace Core::TimerActions::Anim
