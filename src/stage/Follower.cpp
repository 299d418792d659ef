/*
 * Flies an object onto a target, then fades it out and destroys it. Place the object before
 * calling Init, which takes its current position as the start of the flight. _Section tells Update
 * which stage runs: 0 flies, 1 fades.
 */
#include "stage/Follower.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace X2D::Eff {

void Follower::Init(Engine::SceneObject* target, float vecY, float gravity, float rot, float time, float fadeTime,
                    Engine::Vector3 offset) {
    _Target = target;
    _VecY = vecY;
    _Gravity = gravity;
    _Rot = rot;
    _TimeMax = time;
    _FadeTime = fadeTime;
    _Offset = offset;
    _Timer = 0;
    _StartPos = transform().Position();
}

void Follower::Start() {
    std::vector<Engine::MeshRenderer*> renderers;
    Object().GetComponentsInChildren(renderers);
    for (auto* r : renderers) _Renderer.emplace_back(r);
}

void Follower::Update() {
    const float dt = Engine::Time::DeltaTime();
    // A duration of 0 gives t = 2, which ends the stage in this very frame.
    float t = _TimeMax > 0 ? _Timer / _TimeMax : 2;
    const int phase = _Section;
    _Timer += dt;
    if (t > 1) {
        ++_Section;
        if (phase == 1) {
            Engine::SceneObject::Destroy(&Object());
            return;
        }
        _TimeMax = _FadeTime;
        // Holding t at 1 makes the last frame of the flight land exactly on the goal.
        t = 1;
    }
    transform().SetLocalRotation(Engine::Quaternion::AngleAxis(_Rot * dt, {0, 0, 1}) * transform().LocalRotation());
    if (phase == 0) {
        _StartPos.y += _VecY;
        _VecY -= _Gravity * dt;
        // The goal is read anew each frame, so the path bends after a moving target.
        const Engine::Vector3 goal = (_Target ? _Target->transform().Position() : _StartPos) + _Offset;
        transform().SetPosition(Engine::Vector3::Lerp(_StartPos, goal, t));
    } else {
        for (auto& r : _Renderer)
            if (auto* mr = r.Get()) mr->GetMaterial().SetColor({1, 1, 1, 1 - t});
    }
}

}  // namespace X2D::Eff
