#pragma once
#include <memory>

#include "actions/model/IAction.h"
#include "stage/fighters/AIElement.h"

namespace Core::Actions {

// ai: the actor (a computer-controlled fighter) switches to the held behaviour.
class AIAction : public IAction {
public:
    explicit AIAction(std::shared_ptr<Chraracter::AI::AIElement> aiElement) : _AIElement(std::move(aiElement)) {}
    void Exec(IActionSender* sender) override;

private:
    std::shared_ptr<Chraracter::AI::AIElement> _AIElement;
};

}  // namespace Core::Actions
