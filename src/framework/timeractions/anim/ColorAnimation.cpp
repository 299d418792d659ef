/*
 * Recolours a target's material through _Apply, with Update passing an interpolated colour and
 * Exec the exact end colour.
 */
#include "framework/timeractions/anim/ColorAnimation.h"

#include "engine/render/MeshRenderer.h"

namespace Core::TimerActions::Anim {

ColorAnimation::ColorAnimation(Engine::Color start, Engine::Color end, Engine::SceneObject* target,
                               Transition::TransitionFunc transition, float time, float delay)
    : TimerAction(time, delay), _Start(start), _End(end), _Target(target), _Transition(std::move(transition)) {}

void ColorAnimation::_Apply(Engine::Color c) {
    // The target and its renderer are looked up on every call, so losing either one just skips the
    // write.
    auto* t = _Target.Get();
    if (!t) return;
    if (auto* r = t->GetComponent<Engine::MeshRenderer>()) r->GetMaterial().SetColor(c);
}

void ColorAnimation::Update() { _Apply(Engine::Color::Lerp(_Start, _End, Transition::Eval(_Transition, *this))); }

void ColorAnimation::Exec() { _Apply(_End); }

void ColorAnimation::Dispose() {
    _Target.Reset();
    _Transition = nullptr;
}

}  // namespace Core::TimerActions::Anim
