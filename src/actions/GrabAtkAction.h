#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// grab_atk: hits the fighter the actor holds.
class GrabAtkAction : public IAction {
public:
    GrabAtkAction(int point, float pow) : _Point(point), _Pow(pow) {}
    void Exec(IActionSender* sender) override;

private:
    int _Point;
    float _Pow;
};

}  // namespace Core::Actions
