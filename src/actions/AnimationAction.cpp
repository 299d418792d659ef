/*
 * Forwards the stored clip settings to the sender, which does the playing; without a sender
 * nothing happens.
 */
#include "actions/AnimationAction.h"

#include "actions/model/IActionSender.h"

namespace Core::Actions {

void AnimationAction::Exec(IActionSender* sender) {
    if (sender) sender->StartAnimation(_Key, _Scale, _IsNow);
}

}  // namespace Core::Actions
