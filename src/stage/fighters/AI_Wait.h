/*
 * Declares a behaviour that inherits the empty hooks, so it steers nothing.
 */
#pragma once
#include "stage/fighters/AIElement.h"

namespace Chraracter::AI {

class AI_Wait : public AIElement {
public:
    AI_Wait() = default;
};

}  // namespace Chraracter::AI
