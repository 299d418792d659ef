/*
 * Walks toward an enabled target while it is beyond the attack distance, otherwise requests the
 * configured attack slot.
 */
#include "stage/fighters/AI_Atk.h"

#include "stage/fighters/AIChr.h"

namespace Chraracter::AI {

void AI_Atk::Exec(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai) return;
    auto target = _EnabledTarget(*ai);
    if (!target) return;
    if (ai->TargetDist() > _Dist) _MoveToward(*ai, *target, ai->CurrentSpeed);
    else ai->Attack(_Type);
}

}  // namespace Chraracter::AI
