/*
 * Hands the stored time to the actor's Wait once NeedActor has yielded one.
 */
#include "actions/WaitAction.h"

#include "actions/ActionHelper.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void WaitAction::Exec(IActionSender* sender) {
    if (auto actor = ActionHelper::NeedActor(sender, "wait")) actor->Wait(_Time);
}

}  // namespace Core::Actions
