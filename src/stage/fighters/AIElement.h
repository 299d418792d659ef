#pragma once

namespace Chraracter {
class Chr;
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
};

}  // namespace Chraracter::AI
