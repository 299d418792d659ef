#include "stage/fighters/AI_AtkHorizontal.h"

#include <cmath>

#include "stage/fighters/AIChr.h"

namespace Chraracter::AI {

// Lines up on the target's depth first when close in x, then attacks along the line.
void AI_AtkHorizontal::Exec(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai) return;
    auto target = _EnabledTarget(*ai);
    if (!target) return;
    const float dx = target->localPosition.x - ai->localPosition.x;
    const float dd = target->localPosition.y - ai->localPosition.y;
    if (std::fabs(dx) > _Dist && std::fabs(dd) > _Dist) _MoveToward(*ai, *target, ai->CurrentSpeed);
    else if (std::fabs(dx) > _Dist + 0.01f) ai->Move({_Sign(dx), 0}, ai->CurrentSpeed);
    else if (std::fabs(dd) > 0.01f) ai->Move({0, _Sign(dd)}, 0.6f * ai->CurrentSpeed);
    else ai->Attack(_Type);
}

}  // namespace Chraracter::AI
