/*
 * Resizes a target between two local scales, computing each value afresh from start and end so
 * that rounding errors do not add up. Without a live target, Update and Exec do nothing.
 */
#include "framework/timeractions/anim/ScaleAnimation.h"

namespace Core::TimerActions::Anim {

ScaleAnimation::ScaleAnimation(Engine::Vector3 start, Engine::Vector3 end, Engine::SceneObject* target,
                             Transition::TransitionFunc transition, float time, float delay)
    : TimerAction(time, delay), _StartScl(start), _EndScl(end), _Target(target), _Transition(std::move(transition)) {}

ScaleAnimation::ScaleAnimation(Engine::SceneObject* target, Engine::Vector3 move, Transition::TransitionFunc transition,
                             float time, float delay)
    : TimerAction(time, delay), _Target(target), _Transition(std::move(transition)) {
    if (target) _StartScl = target->transform().LocalScale();
    // move is added, not multiplied: a scale of 2 with a move of 0.5 ends at 2.5.
    _EndScl = _StartScl + move;
}

void ScaleAnimation::Update() {
    auto* t = _Target.Get();
    if (!t) return;
    float e = Transition::Eval(_Transition, *this);
    t->transform().SetLocalScale(_StartScl + (_EndScl - _StartScl) * e);
}

void ScaleAnimation::Exec() {
    if (auto* t = _Target.Get()) t->transform().SetLocalScale(_EndScl);
}

void ScaleAnimation::Dispose() {
    _Target.Reset();
    _Transition = nullptr;
}

}  // namespace Core::TimerActions::Anim
