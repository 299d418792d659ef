/*
 * Hands the held behaviour to the actor: without an actor nothing changes, and an actor that is
 * not an AIChr raises a GameException naming it.
 */
#include "actions/AIAction.h"

#include "actions/ActionHelper.h"
#include "framework/GameException.h"
#include "stage/fighters/AIChr.h"

namespace Core::Actions {

void AIAction::Exec(IActionSender* sender) {
    auto actor = ActionHelper::NeedActor(sender, "ai");
    if (!actor) return;
    auto* ai = dynamic_cast<Chraracter::AIChr*>(actor.get());
    if (!ai) throw GameException("ai: " + actor->Name + " is not a computer-controlled fighter");
    ai->SetCurrentAI(_AIElement);
}

}  // namespace Core::Actions
