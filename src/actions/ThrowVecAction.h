#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// throw_vec: tunes the flying projectile that runs it; absent values (NaN) change nothing.
class ThrowVecAction : public IAction {
public:
    ThrowVecAction(float vec_x, float vec_y, float gravity, float gravity_tmp, float gravity_tmp_add)
        : _VecX(vec_x), _VecY(vec_y), _Gravity(gravity), _GravityTmp(gravity_tmp), _GravityTmpAdd(gravity_tmp_add) {}
    void Exec(IActionSender* sender) override;

private:
    float _VecX;
    float _VecY;
    float _Gravity;
    float _GravityTmp;
    float _GravityTmpAdd;
};

}  // namespace Core::Actions
