#pragma once
#include "stage/fighters/AIElement.h"

namespace Chraracter::AI {

class AI_AtkVertical : public AIElement {
public:
    AI_AtkVertical(int type, float dist) : _Type(type), _Dist(dist) {}

    void Exec(Chr* actor) override;

    int _Type;     // skill slot to attack with
    float _Dist;   // attack distance
};

}  // namespace Chraracter::AI
