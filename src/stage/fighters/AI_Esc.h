/*
 * Declares a stateless behaviour that moves a fighter away from its target.
 */
#pragma once
#include "stage/fighters/AIElement.h"

namespace Chraracter::AI {

class AI_Esc : public AIElement {
public:
    AI_Esc() = default;

    void Exec(Chr* actor) override;
};

}  // namespace Chraracter::AI
