/*
 * Runs a stage hazard that alternates between shown and hidden and attacks while shown. Create
 * builds the scene object and calls Init, which attaches the model and sets the starting phase.
 * Update then scrolls, attacks and switches phases, running the record's actions on the way. The
 * trap stops through End or by reaching its count in Update; both call _Stop before the end
 * actions, so those run once.
 */
#include "stage/TrapObject.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"

using Engine::SceneObject;
using Engine::Vector3;

TrapObject* TrapObject::Create(std::shared_ptr<const Status> status, Vector3 pos) {
    auto* obj = SceneObject::Create("trap_object");
    auto* trap = obj->AddComponent<TrapObject>();
    // Init throws on a missing record or model. The object is already created by then, so it is
    // destroyed before the exception goes on.
    try {
        trap->Init(std::move(status), pos);
    } catch (...) {
        SceneObject::Destroy(obj);
        throw;
    }
    return trap;
}

TrapObject* TrapObject::Of(SceneObject& obj) { return obj.GetComponent<TrapObject>(); }

void TrapObject::Init(std::shared_ptr<const Status> status, Vector3 pos) {
    if (!status) throw Core::GameException("TrapObject.Init: no trap record");
    Object().SetName("trap_object");
    _Status = std::move(status);
    _Pos = pos;
    // The sine is 0 at this phase, so bobbing starts from the placed depth without a jump.
    _ZRad = 3.1415927f;
    IsZRad = true;
    _IsShow = _Status->IsBeginShow;
    if (auto* root = Core::GameVar::Root.Get()) transform().SetParent(&root->transform(), false);
    // The height is not drawn.
    transform().SetLocalPosition({pos.x, pos.z, -pos.z});
    const std::string path = "model/trap/" + _Status->ModelPath.value_or("");
    auto* model = Engine::ModelTemplate::Instantiate(path, &transform());
    if (!model) throw Core::GameException("missing model " + path);
    model->transform().SetLocalPosition({0, 0, 0});
    _Model = model;
}

void TrapObject::End() {
    if (_IsEnd || !_Status) return;
    // Ended first: an end action that ends the trap again finds it ended.
    _Stop();
    _Status->ExecEnd(this);
}

void TrapObject::_Stop() {
    _IsEnd = true;
    SetEnabled(false);
}

void TrapObject::Update() {
    if (!_Status || _IsEnd || !Core::GameVar::IsPlaying()) return;
    const float dt = Engine::Time::DeltaTime();
    const Status& s = *_Status;

    // Bobbing shifts only the drawn depth: with depth 2, ZRadLen 0.5 and a sine of -1 it is drawn
    // at 1.5. Clearing IsZRad freezes the offset while scrolling goes on. A trap that does not
    // scroll does not bob either.
    if (s.IsScroll) {
        _Pos.x -= Core::GameVar::ScrollSpeed() * dt;
        const float d = _Pos.z + std::sin(_ZRad) * s.ZRadLen;
        if (IsZRad) _ZRad += s.ZRadSpeed * dt;
        transform().SetLocalPosition({_Pos.x, d, -d});
    }

    if (_IsShow) {
        _AtkTimer += dt;
        if (_AtkTimer > Core::GameVar::ATK_TIME) {
            _AtkTimer = 0;
            // No actor: no group, so every enabled fighter can be hit, for Atk itself.
            Core::GameVar::Attack(this, nullptr, {0, 0}, _Pos, s.Rect, s.Atk, 0, s.ZRange, &s.ChrHitActions,
                                  &s.HitActions, s.BlowVec, s.BlowPow, s.WaitTime);
            // A hit action may have ended the trap: an ended trap counts no further.
            if (_IsEnd) return;
        }
    }

    _Timer += dt;
    if (_Timer > s.Time) {
        _Timer = 0;
        if (_IsShow) {
            s.ExecHide(this);
            ++_Count;
            // A round is counted when it is hidden, so Count 2 ends the trap at its second hiding,
            // and a Count below 1 never ends it. The _IsEnd test keeps the end actions from
            // running twice when a hide action has already called End.
            if (!_IsEnd && s.Count >= 1 && _Count >= s.Count) {
                _Stop();
                s.ExecEnd(this);
            }
        } else {
            s.ExecShow(this);
        }
        // Switched after the actions, so during the hide actions IsShow still says true.
        _IsShow = !_IsShow;
    }
}

void TrapObject::OnDestroy() {
    _EndSender();
    _Model.Reset();
    _Status.reset();
}

// Without a model or an Animation component on it, the call does nothing.
void TrapObject::StartAnimation(const std::string& key, float, bool) {
    auto* model = _Model.Get();
    if (auto* anim = model ? model->GetComponent<Engine::Animation>() : nullptr) anim->Play(key);
}

void TrapObject::Physics(Vector3, float, float) {}

Engine::Ref<SceneObject> TrapObject::GetDisplayObject() { return ObjectPtr(); }

Engine::Ref<SceneObject> TrapObject::GetGameObject() { return ObjectPtr(); }

void TrapObject::Destroy() {
    _EndSender();
    if (auto* obj = ObjectPtr()) SceneObject::Destroy(obj);
}
