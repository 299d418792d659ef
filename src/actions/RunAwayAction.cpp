/*
 * Has GameVar remove the sender's fighter; a sender without one changes nothing.
 */
#include "actions/RunAwayAction.h"

#include "actions/model/IActionSender.h"
#include "framework/GameVar.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void RunAwayAction::Exec(IActionSender* sender) {
    if (!sender) return;
    if (auto actor = sender->GetActor()) GameVar::RemoveChr(actor);
}

}  // namespace Core::Actions
