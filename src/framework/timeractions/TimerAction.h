#pragma once

namespace Core::TimerActions {

// Something the scene's timer runs: waits Delay (scaled seconds), calls Update every frame while
// Timer (real seconds since the delay ended) is within TimeMax, then Exec once, then Dispose.
// A bare one also serves as a plain elapsed-time holder for easing.
class TimerAction {
public:
    TimerAction(float time, float delay) : TimeMax(time), Delay(delay) {}
    virtual ~TimerAction() = default;
    TimerAction(const TimerAction&) = delete;
    TimerAction& operator=(const TimerAction&) = delete;

    float Timer = 0;
    float TimeMax = 0;
    float Delay = 0;

    virtual void Update() {}
    virtual void Exec() {}
    virtual void Dispose() {}
};

}  // namespace Core::TimerActions
