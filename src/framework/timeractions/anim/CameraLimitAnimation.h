#pragma once
#include "engine/core/Math.h"
#include "framework/timeractions/TimerAction.h"
#include "framework/timeractions/anim/Transition.h"

namespace Core::TimerActions::Anim {

// Tweens the scene camera's limit rectangle edge by edge.
class CameraLimitAnimation : public TimerAction {
public:
    CameraLimitAnimation(Engine::Rect start, Engine::Rect end, Transition::TransitionFunc transition, float time,
                         float delay);

    void Update() override;
    void Exec() override;
    void Dispose() override { _Transition = nullptr; }

    // The start edges plus their differences.
    Engine::Rect GetEndRect() const;

private:
    struct Edges {
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    Engine::Rect _StartRect;
    Engine::Rect _EndRect;
    Edges _DiffRect;
    Transition::TransitionFunc _Transition;
};

}  // namespace Core::TimerActions::Anim
