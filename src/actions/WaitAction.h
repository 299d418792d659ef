#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// wait: the actor's running action becomes a plain wait.
class WaitAction : public IAction {
public:
    explicit WaitAction(float time) : _Time(time) {}
    void Exec(IActionSender* sender) override;

private:
    float _Time;
};

}  // namespace Core::Actions
