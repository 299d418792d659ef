/*
 * Declares a timer action that moves a renderer's colour between two colours fixed at
 * construction, without reading the material's current one.
 */
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/timeractions/TimerAction.h"
#include "framework/timeractions/anim/Transition.h"

namespace Core::TimerActions::Anim {

// Tweens the colour of a scene object's renderer material.
class ColorAnimation : public TimerAction {
public:
    ColorAnimation(Engine::Color start, Engine::Color end, Engine::SceneObject* target,
                   Transition::TransitionFunc transition, float time, float delay);

    void Update() override;
    void Exec() override;
    void Dispose() override;

private:
    void _Apply(Engine::Color c);

    Engine::Color _Start;
    Engine::Color _End;
    // Checked before each write, since the object can be destroyed while the tween runs.
    Engine::Ref<Engine::SceneObject> _Target;
    // May be empty, which Eval treats as linear.
    Transition::TransitionFunc _Transition;
};

}  // namespace Core::TimerActions::Anim
