/*
 * Declares a stateless behaviour that closes in on the target.
 */
#pragma once
#include "stage/fighters/AIElement.h"

namespace Chraracter::AI {

class AI_Follow : public AIElement {
public:
    AI_Follow() = default;

    void Exec(Chr* actor) override;
};

}  // namespace Chraracter::AI
