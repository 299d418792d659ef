/*
 * Stores a callback with its own arguments and an optional progress callback, and forwards the
 * timer's Exec and Update to them.
 */
#include "framework/timeractions/DelegateTimerAction.h"

namespace Core::TimerActions {

DelegateTimerAction::DelegateTimerAction(FuncDelegate execFunc, float time, FuncArgs args, float delta,
                                         TimerUpdateDelegate updateFunc)
    : TimerAction(time, delta), _FuncExec(std::move(execFunc)), _FuncUpdate(std::move(updateFunc)), _Args(std::move(args)) {}

void DelegateTimerAction::Update() {
    if (_FuncUpdate) _FuncUpdate(Timer, TimeMax);
}

void DelegateTimerAction::Exec() {
    if (_FuncExec) _FuncExec(_Args);
}

void DelegateTimerAction::Dispose() {
    // Dropping the callable also frees whatever it captured; an Exec after this does nothing.
    _FuncExec = nullptr;
    _Args.Dispose();
}

}  // namespace Core::TimerActions
