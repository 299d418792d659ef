#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/timeractions/TimerAction.h"
#include "framework/timeractions/anim/Transition.h"

namespace Core::TimerActions::Anim {

// Tweens the alpha of a scene object's renderer material, keeping the colour it had at creation.
class AlphaAnimation : public TimerAction {
public:
    AlphaAnimation(float start, float end, Engine::SceneObject* target, Transition::TransitionFunc transition,
                   float time, float delay);

    void Update() override;
    void Exec() override;
    void Dispose() override;

private:
    void _Apply(float alpha);

    float _Start;
    float _End;  // end minus start
    Engine::Ref<Engine::SceneObject> _Target;
    Transition::TransitionFunc _Transition;
    Engine::Color _Color;
};

}  // namespace Core::TimerActions::Anim
