/*
 * Passes the stored key and value to the sender's fighter; without one nothing changes.
 */
#include "actions/SetAnimKeyAction.h"

#include "actions/ActionHelper.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void SetAnimKeyAction::Exec(IActionSender* sender) {
    if (auto actor = ActionHelper::NeedActor(sender, "set_anim_key")) actor->SetAnimKey(_Key, _Value);
}

}  // namespace Core::Actions
