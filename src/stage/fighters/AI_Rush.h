/*
 * Holds the speed factor and the two action lists of a rush: one run in pulses while it is in
 * force, the other when it is replaced. Timing per fighter is kept out of this shared object.
 */
#pragma once
#include <memory>

#include "actions/model/IAction.h"
#include "stage/fighters/AIElement.h"

namespace Chraracter::AI {

class AI_Rush : public AIElement {
public:
    explicit AI_Rush(float speed) : _Speed(speed) {}

    void Exec(Chr* actor) override;
    void Complete(Chr* actor) override;

    void AddUpdateAction(std::shared_ptr<Core::Actions::IAction> action) {
        _UpdateActions.push_back(std::move(action));
    }
    void AddCompleteAction(std::shared_ptr<Core::Actions::IAction> action) {
        _CompleteActions.push_back(std::move(action));
    }

    float _Speed;  // factor on the fighter's speed
    Core::Actions::ActionList _UpdateActions;
    Core::Actions::ActionList _CompleteActions;
};

}  // namespace Chraracter::AI
