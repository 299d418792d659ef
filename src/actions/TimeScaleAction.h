#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// timescale: slows (or speeds) time at once; normal speed returns after a real-time span.
class TimeScaleAction : public IAction {
public:
    TimeScaleAction(float scale, float time) : _Scale(scale), _Time(time) {}
    void Exec(IActionSender* sender) override;

private:
    float _Scale;
    float _Time;
};

}  // namespace Core::Actions
