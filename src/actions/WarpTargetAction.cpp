/*
 * Warps the sender's actor beside its target, then turns it; without sender, actor or target
 * nothing happens.
 */
#include "actions/WarpTargetAction.h"

#include "actions/model/IActionSender.h"
#include "engine/core/Random.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void WarpTargetAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto actor = sender->GetActor();
    if (!actor) return;
    auto target = actor->GetTarget();
    if (!target) return;
    // _X follows the facing: an _X of 2 adds 2 to the target's x when dir.x is positive, otherwise
    // subtracts 2.
    const float x = target->localPosition.x + (actor->GetDir().x > 0 ? _X : -_X) +
                    Engine::Random::Range(-0.001f, 0.001f);
    const float y = target->localPosition.y + _Y;
    const float z = target->localPosition.z + Engine::Random::Range(-0.001f, 0.001f);
    actor->Warp(true, x, y, z);
    actor->SetDirNow(actor->localPosition.x < target->localPosition.x ? 1.0f : -1.0f);
}

}  // namespace Core::Actions
