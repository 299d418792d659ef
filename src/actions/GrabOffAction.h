#pragma once
#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// graboff: lets the held fighter go beside the actor and hits (or only pushes) it.
class GrabOffAction : public IAction {
public:
    GrabOffAction(int point, float pow, Engine::Vector2 blowVec, float blowPow, float waitTime)
        : _Point(point), _Pow(pow), _BlowVec(blowVec), _BlowPow(blowPow), _WaitTime(waitTime) {}
    void Exec(IActionSender* sender) override;

private:
    int _Point;
    float _Pow;
    Engine::Vector2 _BlowVec;
    float _BlowPow;
    float _WaitTime;
};

}  // namespace Core::Actions
