#pragma once
#include "stage/fighters/AIElement.h"

namespace Chraracter::AI {

class AI_RunAway : public AIElement {
public:
    AI_RunAway() = default;
};

}  // namespace Chraracter::AI
