#pragma once
#include "engine/core/Math.h"
#include "framework/timeractions/TimerAction.h"

namespace Core::TimerActions {

// Blends the stage colour linearly from its colour now to color over time (real) seconds.
class StageColorTimerAction : public TimerAction {
public:
    StageColorTimerAction(Engine::Color color, float time);
    void Update() override;
    void Exec() override;

private:
    Engine::Color _StartColor;
    Engine::Color _EndColor;
};

}  // namespace Core::TimerActions
