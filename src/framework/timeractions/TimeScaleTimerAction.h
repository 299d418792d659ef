#pragma once
#include "framework/timeractions/TimerAction.h"

namespace Core::TimerActions {

// Sets the global time scale when its (real) time is over. Only one is pending at a time.
class TimeScaleTimerAction : public TimerAction {
public:
    TimeScaleTimerAction(float scale, float time) : TimerAction(time, 0), _Scale(scale) {}
    void Exec() override;

private:
    float _Scale;
};

}  // namespace Core::TimerActions
