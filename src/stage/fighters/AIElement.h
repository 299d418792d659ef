#pragma once

#include <memory>

#include "engine/core/Math.h"

namespace Chraracter {
class Chr;
class AIChr;
}

namespace Chraracter::AI {

// Base of the enemy behaviours; shared by every enemy of one AI key.
class AIElement {
public:
    virtual ~AIElement() = default;

    float Rate = 0;     // selection weight
    float RateTmp = 0;  // weight drawn at the last choice
    float Timer = 0;    // seconds the element stays in force

    // One frame of the behaviour for the enemy actor.
    virtual void Exec(Chr* actor) { (void)actor; }
    // The behaviour is replaced.
    virtual void Complete(Chr* actor) { (void)actor; }

protected:
    // The enemy an element steers (none for any other fighter).
    static AIChr* _AsAI(Chr* actor);
    // Its target while that is enabled, else none.
    static std::shared_ptr<Chr> _EnabledTarget(AIChr& actor);
    // Unit vector toward the target over x, depth and drawn z, used as (x, depth); away: negated.
    static void _MoveToward(AIChr& actor, const Chr& target, float speed, bool away = false);
    // -1 for a negative difference, else +1.
    static float _Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
};

}  // namespace Chraracter::AI
