/*
 * Slides a target between two local positions. Both constructors reduce to a start and an end, so
 * Update and Exec need not know which one was used.
 */
#include "framework/timeractions/anim/PosAnimation.h"

namespace Core::TimerActions::Anim {

PosAnimation::PosAnimation(Engine::Vector3 start, Engine::Vector3 end, Engine::SceneObject* target,
                             Transition::TransitionFunc transition, float time, float delay)
    : TimerAction(time, delay), _StartPos(start), _EndPos(end), _Target(target), _Transition(std::move(transition)) {}

PosAnimation::PosAnimation(Engine::SceneObject* target, Engine::Vector3 move, Transition::TransitionFunc transition,
                             float time, float delay)
    : TimerAction(time, delay), _Target(target), _Transition(std::move(transition)) {
    // Read once at construction, so a delayed tween starts from here even if the object moves
    // during the delay.
    if (target) _StartPos = target->transform().LocalPosition();
    _EndPos = _StartPos + move;
}

void PosAnimation::Update() {
    auto* t = _Target.Get();
    if (!t) return;
    float e = Transition::Eval(_Transition, *this);
    t->transform().SetLocalPosition(_StartPos + (_EndPos - _StartPos) * e);
}

// Writes the end exactly, whatever the easing returned last.
void PosAnimation::Exec() {
    if (auto* t = _Target.Get()) t->transform().SetLocalPosition(_EndPos);
}

void PosAnimation::Dispose() {
    _Target.Reset();
    _Transition = nullptr;
}

}  // namespace Core::TimerActions::Anim
