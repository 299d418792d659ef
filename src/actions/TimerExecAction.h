#pragma once
#include <vector>

#include "actions/model/IAction.h"

namespace Core::Actions {

// timer_exec: runs each delay group's commands after its delay, all counted from this run.
class TimerExecAction : public IAction {
public:
    TimerExecAction() = default;
    void AddAction(float delay, ActionList actions);
    void Exec(IActionSender* sender) override;

    const std::vector<float>& Delays() const { return _Delays; }
    const std::vector<ActionList>& Actions() const { return _Actions; }

private:
    std::vector<float> _Delays;
    std::vector<ActionList> _Actions;
};

}  // namespace Core::Actions
