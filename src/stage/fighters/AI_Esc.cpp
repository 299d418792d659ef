/*
 * Steers the fighter straight away from its target, whether or not that target is enabled.
 */
#include "stage/fighters/AI_Esc.h"

#include "stage/fighters/AIChr.h"

namespace Chraracter::AI {

void AI_Esc::Exec(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai) return;
    if (auto target = ai->GetTarget()) _MoveToward(*ai, *target, ai->CurrentSpeed, true);
}

}  // namespace Chraracter::AI
