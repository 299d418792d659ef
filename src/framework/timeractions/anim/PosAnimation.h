#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/timeractions/TimerAction.h"
#include "framework/timeractions/anim/Transition.h"

namespace Core::TimerActions::Anim {

// Tweens a scene object's local position. A target destroyed meanwhile is left alone.
class PosAnimation : public TimerAction {
public:
    PosAnimation(Engine::Vector3 start, Engine::Vector3 end, Engine::SceneObject* target,
                  Transition::TransitionFunc transition, float time, float delay);
    // From the target's local position now, by move.
    PosAnimation(Engine::SceneObject* target, Engine::Vector3 move, Transition::TransitionFunc transition, float time,
                  float delay);

    void Update() override;
    void Exec() override;
    void Dispose() override;

private:
    Engine::Vector3 _StartPos;
    Engine::Vector3 _EndPos;
    Engine::Ref<Engine::SceneObject> _Target;
    Transition::TransitionFunc _Transition;
};

}  // namespace Core::TimerActions::Anim
