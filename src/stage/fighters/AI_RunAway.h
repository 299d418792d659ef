/*
 * Declares a fleeing behaviour that also acts when it is replaced, through Complete.
 */
#pragma once
#include "stage/fighters/AIElement.h"

namespace Chraracter::AI {

class AI_RunAway : public AIElement {
public:
    AI_RunAway() = default;

    void Exec(Chr* actor) override;
    void Complete(Chr* actor) override;
};

}  // namespace Chraracter::AI
