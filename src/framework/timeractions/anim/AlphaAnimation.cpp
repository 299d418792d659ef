/*
 * Fades a material by writing its stored colour with a changing alpha. Update and Exec both go
 * through _Apply, which looks up the target and its renderer each time, so either may vanish
 * during the tween.
 */
#include "framework/timeractions/anim/AlphaAnimation.h"

#include "engine/render/MeshRenderer.h"

namespace Core::TimerActions::Anim {

AlphaAnimation::AlphaAnimation(float start, float end, Engine::SceneObject* target, Transition::TransitionFunc transition,
                               float time, float delay)
    : TimerAction(time, delay), _Start(start), _End(end - start), _Target(target), _Transition(std::move(transition)) {
    if (target)
        if (auto* r = target->GetComponent<Engine::MeshRenderer>()) _Color = r->GetMaterial().GetColor();
}

void AlphaAnimation::_Apply(float alpha) {
    auto* t = _Target.Get();
    if (!t) return;
    auto* r = t->GetComponent<Engine::MeshRenderer>();
    if (!r) return;
    _Color.a = alpha;
    r->GetMaterial().SetColor(_Color);
}

// _End holds a difference: from 1 to 0.25 it is -0.75, so an eased half gives 0.625.
void AlphaAnimation::Update() { _Apply(_Start + _End * Transition::Eval(_Transition, *this)); }

void AlphaAnimation::Exec() { _Apply(_Start + _End); }

void AlphaAnimation::Dispose() {
    _Target.Reset();
    _Transition = nullptr;
}

}  // namespace Core::TimerActions::Anim
