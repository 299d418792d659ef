#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// runaway: the actor leaves the stage.
class RunAwayAction : public IAction {
public:
    RunAwayAction() = default;
    void Exec(IActionSender* sender) override;
};

}  // namespace Core::Actions
