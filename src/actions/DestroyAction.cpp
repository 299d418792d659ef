/*
 * Removes the sender by one of two routes, chosen by its runtime type.
 */
#include "actions/DestroyAction.h"

#include "framework/GameVar.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void DestroyAction::Exec(IActionSender* sender) {
    if (!sender) return;
    if (auto* chr = dynamic_cast<Chraracter::Chr*>(sender)) {
        // shared_from_this needs the fighter to be already owned by a shared_ptr.
        GameVar::RemoveChr(chr->shared_from_this());
        return;
    }
    sender->Destroy();
}

}  // namespace Core::Actions
