/*
 * Collects the sender's fighter, facing and position at the moment of the run and passes them with
 * the stored settings to the shared hit test.
 */
#include "actions/AttackAction.h"

#include "actions/model/IActionSender.h"
#include "framework/GameVar.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

void AttackAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto actor = sender->GetActor();
    const Engine::Vector2 dir = sender->GetDir();
    const Engine::Vector3 pos = sender->GetPosition();
    // Both lists go as pointers into this action, so they are valid only while it lives.
    GameVar::Attack(sender, actor, dir, pos, _Rect, _Point, _Pow, _ZRange, &_ChrHitActions, &_HitActions, _BlowVec,
                    _BlowPow, _WaitTime);
}

}  // namespace Core::Actions
