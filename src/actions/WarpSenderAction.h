#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// warp_sender: puts the actor where the sender is, plus an offset.
class WarpSenderAction : public IAction {
public:
    WarpSenderAction(float x, float y, float z) : _X(x), _Y(y), _Z(z) {}
    void Exec(IActionSender* sender) override;

private:
    float _X;
    float _Y;
    float _Z;
};

}  // namespace Core::Actions
