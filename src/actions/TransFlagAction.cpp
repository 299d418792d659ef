/*
 * Sets the actor's IsTransform to the stored flag, provided NeedActor yields one for the sender.
 */
#include "actions/TransFlagAction.h"

#include "actions/ActionHelper.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void TransFlagAction::Exec(IActionSender* sender) {
    if (auto actor = ActionHelper::NeedActor(sender, "trans")) actor->IsTransform = _Flag;
}

}  // namespace Core::Actions
