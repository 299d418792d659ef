#include "stage/fighters/AI_RunAway.h"

#include "stage/fighters/AIChr.h"

namespace Chraracter::AI {

void AI_RunAway::Exec(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai) return;
    if (auto target = ai->GetTarget()) _MoveToward(*ai, *target, ai->CurrentSpeed, true);
}

// Leaving the flight fires the fifth special skill.
void AI_RunAway::Complete(Chr* actor) {
    if (actor) actor->Attack(5);
}

}  // namespace Chraracter::AI
