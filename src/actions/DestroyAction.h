#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// destroy: a fighter leaves the scene; any other owner removes itself.
class DestroyAction : public IAction {
public:
    DestroyAction() = default;
    void Exec(IActionSender* sender) override;
};

}  // namespace Core::Actions
