/*
 * Sets the flag on the sender's fighter; no sender means no change, while a sender without a
 * fighter throws.
 */
#include "actions/EnabledAction.h"

#include "actions/ActionHelper.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void EnabledAction::Exec(IActionSender* sender) {
    if (auto actor = ActionHelper::NeedActor(sender, "enabled")) actor->IsEnabled = _Flag;
}

}  // namespace Core::Actions
