#pragma once
#include <functional>

#include "framework/FuncArgs.h"
#include "framework/timeractions/TimerAction.h"

namespace Core::TimerActions {

// A call after a number of real seconds (after a scaled delay), optionally with a per-frame
// progress callback.
class DelegateTimerAction : public TimerAction {
public:
    using TimerUpdateDelegate = std::function<void(float timer, float timeMax)>;

    // The arguments are copied into the action; no arguments is FuncArgs::Empty().
    DelegateTimerAction(FuncDelegate execFunc, float time, FuncArgs args = FuncArgs::Empty(), float delta = 0,
                        TimerUpdateDelegate updateFunc = {});

    void Update() override;
    void Exec() override;
    void Dispose() override;

    const FuncArgs& Args() const { return _Args; }

private:
    FuncDelegate _FuncExec;
    TimerUpdateDelegate _FuncUpdate;
    FuncArgs _Args;
};

}  // namespace Core::TimerActions
