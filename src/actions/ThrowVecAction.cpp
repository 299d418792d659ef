/*
 * Scales the gravity and motion values of the projectile that is the sender; another kind of
 * sender is an error.
 */
#include "actions/ThrowVecAction.h"

#include <cmath>

#include "framework/GameException.h"
#include "stage/ThrowObject.h"

namespace Core::Actions {

void ThrowVecAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto* obj = dynamic_cast<ThrowObject*>(sender);
    if (!obj) throw GameException("throw_vec: the sender is not a projectile");
    if (!std::isnan(_Gravity)) obj->Gravity *= _Gravity;
    // Scaling comes before adding: 2 with factor 0.5 and addend 1 gives 2, not 1.5.
    if (!std::isnan(_GravityTmp)) obj->GravityTmp *= _GravityTmp;
    if (!std::isnan(_GravityTmpAdd)) obj->GravityTmp += _GravityTmpAdd;
    if (!std::isnan(_VecX)) obj->Vec.x *= _VecX;
    if (!std::isnan(_VecY)) obj->Vec.y *= _VecY;
}

}  // namespace Core::Actions
