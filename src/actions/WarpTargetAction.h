#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// warp_target: puts the actor next to its target and turns it toward the target.
class WarpTargetAction : public IAction {
public:
    WarpTargetAction(float x, float y) : _X(x), _Y(y) {}
    void Exec(IActionSender* sender) override;

private:
    float _X;
    float _Y;
};

}  // namespace Core::Actions
