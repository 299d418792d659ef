#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// enabled: sets the actor's enabled flag (hit tests skip disabled fighters).
class EnabledAction : public IAction {
public:
    explicit EnabledAction(bool flag) : _Flag(flag) {}
    void Exec(IActionSender* sender) override;

private:
    bool _Flag;
};

}  // namespace Core::Actions
