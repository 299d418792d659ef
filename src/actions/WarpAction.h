#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// warp: moves the actor at once, to a place (global) or along its facing (relative).
class WarpAction : public IAction {
public:
    WarpAction(bool is_global, float x, float y, float z) : _X(x), _Y(y), _Z(z), _IsGlobal(is_global) {}
    void Exec(IActionSender* sender) override;

private:
    float _X;
    float _Y;
    float _Z;
    bool _IsGlobal;
};

}  // namespace Core::Actions
