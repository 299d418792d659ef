#pragma once
#include <functional>

#include "framework/timeractions/TimerAction.h"

namespace Core::TimerActions::Anim {

// Easings of a tween: each takes the action's elapsed share of its time, capped at 1.
class Transition {
public:
    using TransitionFunc = std::function<float(const TimerAction&)>;

    static float Linear(const TimerAction& action);
    static float EaseInSine(const TimerAction& action);
    static float EaseOutSine(const TimerAction& action);
    static float EaseInCubic(const TimerAction& action);
    static float EaseOutCubic(const TimerAction& action);

    // The elapsed share, at most 1 (also for a zero duration).
    static float Progress(const TimerAction& action);
    // The tween's value of e; a tween without an easing runs linearly.
    static float Eval(const TransitionFunc& f, const TimerAction& action) { return f ? f(action) : Linear(action); }

    static constexpr float HALF_PI = 1.5707964f;
};

}  // namespace Core::TimerActions::Anim
