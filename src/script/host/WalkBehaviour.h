#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Chraracter {
class Chr;
}

// A scripted walk ("walk"): moves the fighter by the vector and speed every frame until its
// object is destroyed. A fighter that has left the stage is not moved.
class WalkBehaviour : public Engine::Component {
public:
    void Init(std::weak_ptr<Chraracter::Chr> chr, Engine::Vector2 vec, float speed);
    void Update() override;

    Engine::Vector2 Vec;
    float Speed = 0;

private:
    std::weak_ptr<Chraracter::Chr> _Chr;
};
