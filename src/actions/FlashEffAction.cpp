/*
 * Has the sender's fighter flash with the stored settings; without a fighter nothing happens.
 */
#include "actions/FlashEffAction.h"

#include "actions/ActionHelper.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void FlashEffAction::Exec(IActionSender* sender) {
    if (auto actor = ActionHelper::NeedActor(sender, "flash_eff")) actor->FlashEffect(_Time, _IsShake, _Color, _Alpha);
}

}  // namespace Core::Actions
