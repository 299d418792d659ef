/*
 * Pushes the sender itself, whether or not it has a fighter; y and z are not mirrored.
 */
#include "actions/PhysicsAction.h"

#include "actions/model/IActionSender.h"

namespace Core::Actions {

void PhysicsAction::Exec(IActionSender* sender) {
    if (!sender) return;
    const float f = sender->GetDir().x < 0 ? -1.0f : 1.0f;
    sender->Physics({_Vec.x * f, _Vec.y, _Vec.z}, _Pow, _Time);
}

}  // namespace Core::Actions
