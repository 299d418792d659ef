#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// gravity: a field around the sender that moves fighters of other groups.
class GravityObjectAction : public IAction {
public:
    GravityObjectAction(float radius, float pow, float time) : _Radius(radius), _Pow(pow), _Time(time) {}
    void Exec(IActionSender* sender) override;

private:
    float _Radius;
    float _Pow;
    float _Time;
};

}  // namespace Core::Actions
