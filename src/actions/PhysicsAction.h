#pragma once
#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// phy: pushes the sender, x mirrored by its facing.
class PhysicsAction : public IAction {
public:
    PhysicsAction(Engine::Vector3 vec, float pow, float time) : _Vec(vec), _Pow(pow), _Time(time) {}
    void Exec(IActionSender* sender) override;

private:
    Engine::Vector3 _Vec;
    float _Pow;
    float _Time;
};

}  // namespace Core::Actions
