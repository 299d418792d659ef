#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// trans: switches the actor's own transform updates.
class TransFlagAction : public IAction {
public:
    explicit TransFlagAction(bool flag) : _Flag(flag) {}
    void Exec(IActionSender* sender) override;

private:
    bool _Flag;
};

}  // namespace Core::Actions
