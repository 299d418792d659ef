/*
 * Walks toward the target, enabled or not, until the measured distance is 0.1 or less.
 */
#include "stage/fighters/AI_Follow.h"

#include "stage/fighters/AIChr.h"

namespace Chraracter::AI {

void AI_Follow::Exec(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai || !(ai->TargetDist() > 0.1f)) return;
    if (auto target = ai->GetTarget()) _MoveToward(*ai, *target, ai->CurrentSpeed);
}

}  // namespace Chraracter::AI
