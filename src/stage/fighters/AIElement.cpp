/*
 * Gives the behaviours their shared steps: narrowing a fighter to a computer-controlled one,
 * passing on its target only while enabled, and moving along or against the line to it.
 */
#include "stage/fighters/AIElement.h"

#include "stage/fighters/AIChr.h"

namespace Chraracter::AI {

AIChr* AIElement::_AsAI(Chr* actor) { return dynamic_cast<AIChr*>(actor); }

std::shared_ptr<Chr> AIElement::_EnabledTarget(AIChr& actor) {
    auto target = actor.GetTarget();
    return target && target->IsEnabled ? target : nullptr;
}

void AIElement::_MoveToward(AIChr& actor, const Chr& target, float speed, bool away) {
    Engine::Vector3 v = (target.localPosition - actor.localPosition).Normalized();
    if (away) v = v * -1.0f;
    actor.Move({v.x, v.y}, speed);
}

}  // namespace Chraracter::AI
