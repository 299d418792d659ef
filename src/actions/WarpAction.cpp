/*
 * Passes the stored mode and coordinates to Warp; without a sender or actor nothing happens.
 */
#include "actions/WarpAction.h"

#include "actions/model/IActionSender.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void WarpAction::Exec(IActionSender* sender) {
    if (!sender) return;
    if (auto actor = sender->GetActor()) actor->Warp(_IsGlobal, _X, _Y, _Z);
}

}  // namespace Core::Actions
