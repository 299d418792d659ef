#include "stage/fighters/AI_AtkVertical.h"

#include <cmath>

#include "stage/fighters/AIChr.h"

namespace Chraracter::AI {

// Only lines up in depth; attacks when the target is already within reach in x.
void AI_AtkVertical::Exec(Chr* actor) {
    AIChr* ai = _AsAI(actor);
    if (!ai) return;
    auto target = _EnabledTarget(*ai);
    if (!target) return;
    const float dx = target->localPosition.x - ai->localPosition.x;
    const float dd = target->localPosition.y - ai->localPosition.y;
    if (std::fabs(dd) > 0.01f) ai->Move({0, _Sign(dd)}, 0.6f * ai->CurrentSpeed);
    else if (std::fabs(dx) < _Dist) ai->Attack(_Type);
}

}  // namespace Chraracter::AI
