/*
 * Shows one part of a visual effect on a pooled object. Both Create overloads take an Effect from
 * the pool, let Init copy the record and place the object, and return that object. The model comes
 * later, from Start or Update, once the delay has run out, and Update destroys the object when its
 * life time is over. One instance can serve many effects in turn, so its state has to go back to
 * the defaults between them.
 */
#include "stage/Effect.h"

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "stage/EffectEmitterBehaviour.h"
#include "stage/Follower.h"
#include "stage/GlobalPosEff.h"
#include "stage/fighters/MotionEvent.h"

namespace X2D::Eff {

using Engine::SceneObject;
using Engine::Vector3;

namespace {

// The objects of effects that ended, each with its Effect and nothing else, for the next ones.
Engine::ComponentPool<Effect>& Pool() {
    // kept to the end: World::Reset frees what it holds
    static auto* pool = new Engine::ComponentPool<Effect>("eff");
    return *pool;
}

}  // namespace

void Effect::RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::Register<Effect>("Effect");
    Engine::ComponentRegistry::Register<EffectEmitterBehaviour>("EffectEmitterBehaviour");
    Engine::ComponentRegistry::Register<Follower>("Follower");
    Engine::ComponentRegistry::Register<GlobalPosEff>("GlobalPosEff");
    Engine::ComponentRegistry::Register<Chraracter::MotionEvent>("MotionEvent");
}

SceneObject* Effect::Create(const EffectStatus& status, SceneObject* root, Engine::Vector2 dir) {
    Effect* eff = Pool().Make();
    eff->Init(status, root, dir.x > 0);
    return eff->ObjectPtr();
}

SceneObject* Effect::Create(const EffectStatus& status, Vector3 pos, Engine::Vector2 dir, bool is_parent) {
    Effect* eff = Pool().Make();
    eff->Init(status, pos, dir.x > 0, is_parent);
    return eff->ObjectPtr();
}

// _SetStatus does not write _Timer and _IsShow, so they depend on this reset: values left from the
// last effect would keep the new model from loading or end the effect early.
void Effect::_OnReuse() {
    _Key.clear();
    _Delay = 0;
    _CompleteTime = 0;
    _AnimSpeed = 1;
    _Timer = 0;
    _IsShow = false;
    _IsFilp = false;
}

// Mirroring is a negative x scale: Scale 2 with filp gives (-2, 2, 2).
void Effect::_SetStatus(const EffectStatus& status, bool filp) {
    _Key = status.Key;
    _Delay = status.Delay;
    _CompleteTime = status.Time;
    _AnimSpeed = status.AnimSpeed;
    _IsFilp = filp;
    transform().SetLocalScale({filp ? -status.Scale : status.Scale, status.Scale, status.Scale});
    if (auto* root = Core::GameVar::Root.Get()) transform().SetParent(&root->transform(), true);
}

// A null root leaves the position unset. Otherwise the anchor gives the start position either way,
// and Attach only decides whether the effect stays its child.
void Effect::Init(const EffectStatus& status, SceneObject* root, bool filp) {
    _SetStatus(status, filp);
    if (!root) return;
    if (status.Attach) transform().SetParent(&root->transform(), true);
    transform().SetPosition(root->transform().Position() + Z_OFFSET);
}

void Effect::Init(const EffectStatus& status, Vector3 pos, bool filp, bool is_parent) {
    _SetStatus(status, filp);
    if (!is_parent) transform().SetParent(nullptr, true);
    transform().SetPosition(pos + Z_OFFSET);
}

void Effect::Start() {
    if (_Delay <= 0) _LoadModel();
}

void Effect::Update() {
    if (!Core::GameVar::IsPlaying()) return;
    // The life time includes the delay: with Delay 0.5 and Time 2 the model shows for about 1.5
    // seconds. A Time of 0 sets no end.
    if (_CompleteTime > 0 && _Timer > _CompleteTime) {
        SceneObject::Destroy(&Object());
        return;
    }
    if (!_IsShow && _Timer > _Delay) _LoadModel();
    _Timer += Engine::Time::DeltaTime();
}

// _IsShow is set before loading, so a missing model is not tried again by the next Update.
void Effect::_LoadModel() {
    _IsShow = true;
    auto* model = Engine::ModelTemplate::Instantiate(_Key, &transform());
    if (!model) throw Core::GameException("Effect: missing model " + _Key);
    model->transform().SetLocalPosition({});
    model->transform().SetLocalRotation({});
    model->transform().SetLocalScale({1, 1, 1});
    model->ForEachComponentInChildren<Engine::Animation>([&](Engine::Animation* anim) {
        if (anim->DefaultClip().empty()) return;
        if (auto* state = anim->GetState(anim->DefaultClip())) state->SetSpeed(_AnimSpeed);
    });
    if (_IsFilp) {
        // Particles do not mirror with a negative scale: turn them round instead.
        model->ForEachComponentInChildren<Engine::ParticleSystem>([](Engine::ParticleSystem* ps) {
            auto& t = ps->transform();
            t.SetRotation(Engine::Quaternion::AngleAxis(180, {0, 1, 0}) * t.Rotation());
        });
    }
}

}  // namespace X2D::Eff
