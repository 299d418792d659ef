/*
 * Runs a fighter on the stage: its model, skills, movement, hits and death. The constructor sets
 * up the scene objects and _Build completes them with skills, equipment and full HP and MP.
 * Requests such as Attack, Move or Damage leave their mark in the running action, the requested
 * animation key and the push values; Update then turns these into a placed and animated model. A
 * dead fighter goes on updating, so that its death clip can play before _DedAnimCompleteUpdate
 * takes over.
 */
#include "stage/fighters/Chr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/TimeScaleTimerAction.h"
#include "framework/gui/TextEffect.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "stage/Effect.h"
#include "stage/GameItem.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "stage/fighters/MotionEvent.h"
#include "stage/fighters/Player.h"

namespace Chraracter {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

const std::vector<std::string> Chr::MOTION_KEYS = {"idle", "walk",       "run",       "dmg",    "jump", "dodge",
                                                   "ded",  "blow_upper", "blow_down", "charge", "shot"};

namespace {

Engine::Animation* AnimOf(Engine::SceneObject* model) {
    return model ? model->GetComponent<Engine::Animation>() : nullptr;
}

Engine::SceneObject* Instance(const std::string& path, Engine::Transform* parent) {
    auto* obj = Engine::ModelTemplate::Instantiate(path, parent);
    if (!obj) throw Core::GameException("missing model " + path);
    return obj;
}

// The push-apart's list of fighters near along x, kept for its room.
std::vector<ChrNear> g_nearAlongX;

}  // namespace

Chr::Chr(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Vector3 pos)
    : Name(std::move(name)), Status(std::move(status)) {
    // The input is (x, height, depth), while the stored place is (x, depth, minus depth) with the
    // height kept apart. A pos of (1, 2, 3) becomes localPosition (1, 3, -3) and Height 2, and
    // GetPosition turns that back into (1, 2, 3).
    localPosition = {pos.x, pos.z, -pos.z};
    Height = pos.y;
    IsEnabled = Core::GameVar::IsChrEnable;
    if (!Status || !root) return;  // a bare fighter (tests of the scene state)

    const float scale = Status->Scale;
    auto* model = Instance("model/chr/" + Status->ModelPath.value_or(""), nullptr);
    model->transform().SetLocalScale({scale, scale, scale});
    model->transform().SetLocalPosition({0, Height, 0});
    _Model = model;

    // The outer object carries the ground place and the facing, the model inside it the height and
    // the status scale. Mirroring the outer one in SetDirNow therefore leaves the model's own
    // scale alone.
    auto* go = Engine::SceneObject::Create(Name);
    _GameObject = go;
    model->transform().SetParent(&go->transform(), false);
    go->transform().SetParent(root, false);
    go->transform().SetLocalPosition(localPosition);

    if (Status->IsShadow) {
        auto* shadow = Instance("model/chr/shadow", root);
        shadow->SetName("shadow");
        shadow->transform().SetLocalScale({scale, scale, scale});
        shadow->transform().SetLocalPosition({localPosition.x, localPosition.y, 0});
        _Shadow = shadow;
    }

    auto* anim = AnimOf(model);
    if (!anim) anim = model->AddComponent<Engine::Animation>();
    if (Status->MotPath) {
        for (const auto& key : MOTION_KEYS) anim->AddClip("mot/" + *Status->MotPath + "/" + key, key);
    }
}

Chr::~Chr() = default;

void Chr::_Build() {
    // Runs ahead of the guard, so a bare fighter without status or model still gets its action
    // reset.
    InitSkillAndAction();
    if (!Status || !_Model) return;

    _Renderers.clear();
    std::vector<Engine::MeshRenderer*> renderers;
    _GameObject->GetComponentsInChildren(renderers);
    // The flash (and every tint through "_BlendColor") needs the shader that reads it.
    for (auto* r : renderers) {
        r->GetMaterial().SetShader("Transparent/ConstantColor");
        _Renderers.emplace_back(r);
    }

    Item::EquipItem::Attach(*Status);
    Item::EquipItem::AttachModel(*this);
    // Filled after the equipment is attached, so a maximum changed by it is the one that counts.
    Status->HP = Status->HPMax;
    Status->MP = static_cast<float>(Status->MPMax);

    auto* charge = Instance("eff/charge_p", &_Model->transform());
    charge->transform().SetLocalPosition({0, 0.08196664f, 0.03999311f});
    // Continuous emission stays off; the particles come in bursts from _UpdateCharge.
    if (auto* ps = charge->GetComponentInChildren<Engine::ParticleSystem>()) ps->SetEmissionEnabled(false);
    _ChargeParticle = charge;

    auto* events = _Model->AddComponent<MotionEvent>();
    events->Init(this, Status->MotPath ? Core::DataManager::GetMotionStatus(*Status->MotPath) : nullptr);

    // Half the body's width, so two fighters touch when their distance equals the sum of both
    // radii.
    ColRadius = Status->Rect.width * 0.5f;
}

Engine::ParticleSystem* Chr::GetChargeParticle() const {
    auto* obj = _ChargeParticle.Get();
    return obj ? obj->GetComponentInChildren<Engine::ParticleSystem>() : nullptr;
}

// ---- skills

void Chr::InitSkillAndAction() {
    _Action.Reset();
    if (!Status) return;
    // The overrides go into a local copy, which leaves the status's own keys as they were. For
    // each slot the last equipped item that names a key wins, and an item without one changes
    // nothing.
    SkillStatus keys = Status->Skill;
    for (const auto& item : Status->Equips) {
        for (int i = 0; i < Skill::Skills::COUNT; ++i) {
            const auto& key = Skill::Skills::KeyOf(item->Skills, i);
            if (key) Skill::Skills::KeyOf(keys, i) = key;
        }
    }
    _Skill.Init(keys, _IsPlayer());
    auto* anim = AnimOf(_Model.Get());
    if (!anim || !Status->MotPath) return;
    for (const auto& skill : _Skill.Slot) {
        if (!skill) continue;
        const std::string folder = skill->MotionDir.empty() ? "" : skill->MotionDir + "/";
        for (const auto& name : skill->MotionList) {
            // The clip of that name is taken out first, so a second run after a change of
            // equipment binds the name to the new skill's motion.
            anim->RemoveClip(name);
            anim->AddClip("mot/" + *Status->MotPath + "/" + folder + name, name);
        }
    }
}

// The cost is checked first but paid only once Start has accepted, so a refused request is free.
// Each further step of a combo is accepted through here as well and pays the cost again. An
// out-of-range type throws, as does an empty slot.
bool Chr::Attack(int type) {
    if (!IsEnabled) return false;
    const auto& skill = _Skill.Slot.at(static_cast<size_t>(type));
    if (!skill || skill->Elements.empty()) throw Core::GameException("Attack: empty skill slot " + std::to_string(type));
    if (Status->MP < static_cast<float>(skill->MP)) {
        // The gesture is shown only when idle or when the request would count as a cancel; at
        // other times during an action it fails quietly.
        if (!_Action.IsActive || _Action.IsCancelCombo(skill->Elements)) NoMP();
        return false;
    }
    if (!_Action.Start(this, skill->Elements)) return false;
    Status->MP -= static_cast<float>(skill->MP);
    return true;
}

void Chr::NoMP() {
    if (!IsEnabled) return;
    StartAnimation("shot");
    // The wait makes the action busy without a skill element, so neither Move nor a second gesture
    // gets through until it is over.
    Wait(0.5f);
    _CreateEffect("no_mp");
    _PlaySound("swing05");
}

void Chr::_ComboCancelPresentation() {
    auto* go = _GameObject.Get();
    const Vector3 at = go ? go->transform().Position() : Vector3{};
    for (const auto& part : *Core::DataManager::GetEffectStatus("combo_star"))
        X2D::Eff::Effect::Create(part, at, _Dir, true);
    if (auto* mask = Engine::ModelTemplate::Instantiate("eff/black_mask")) {
        mask->transform().SetPosition(at + Vector3{0, 0, -0.001f});
        // The timer callback holds a Ref instead of the raw pointer, so a mask that is already
        // gone by then is simply skipped.
        Engine::Ref<Engine::SceneObject> ref(mask);
        if (Core::GameVar::Timer) {
            Core::GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
                [ref](const Core::FuncArgs&) {
                    if (auto* m = ref.Get()) Engine::SceneObject::Destroy(m);
                },
                0.8f));
        }
    }
    Engine::Time::SetTimeScale(0.05f);
    if (Core::GameVar::Timer) Core::GameVar::Timer->Add(std::make_shared<Core::TimerActions::TimeScaleTimerAction>(1.0f, 0.7f));
    _PlaySound("freeze10");
}

// ---- sender

void Chr::StartAnimation(const std::string& key, float scale, bool is_now) {
    auto* anim = AnimOf(_Model.Get());
    auto* state = anim ? anim->GetState(key) : nullptr;
    // A key without a clip changes nothing, so the earlier request stays in force.
    if (!state) return;
    _AnimationKey = key;
    state->SetSpeed(scale);
    state->SetTime(0);
    // Unless is_now is set, the clip is only requested here and _PlayClip starts it later. The
    // flag makes it start over even when the same clip is already the last one played.
    _AnimRestart = true;
    if (is_now) {
        anim->Play(key);
        _LastAnimationKey = key;
        _AnimRestart = false;
    }
}

void Chr::StartAnimation(const std::string& key) { StartAnimation(key, Status ? Status->AnimSpeed : 1, false); }

Vector3 Chr::GetPosition() { return {localPosition.x, Height, localPosition.y}; }

void Chr::Physics(Vector3 vec, float pow, float time) {
    // Only the upward part takes the power here, as a starting speed that gravity then wears down.
    // The x and depth parts stay plain directions and are scaled in _UpdatePushAndGravity, where
    // their power can fade.
    _PhysicsVec = {vec.x, vec.y * pow, vec.z};
    _PhysicsPow = pow;
    _PhysicsTimeMax = time;
    _PhysicsTimeCurrent = 0;
    _IsMove = true;
    _IsPhysics = true;
}

std::shared_ptr<Chr> Chr::GetTarget() {
    // A living target is kept even when another foe comes nearer, so the choice does not flip from
    // frame to frame.
    if (_Target && _Target->IsAlive) return _Target;
    std::shared_ptr<Chr> best;
    float best_d = 0;
    const int group = Status ? Status->Group : ChrStatus::GROUP_EMPTY;
    for (const auto& chr : Core::GameVar::Chrs) {
        if (!chr || chr.get() == this || !chr->IsAlive || !chr->Status || chr->Status->Group == group) continue;
        // Height has no part in this distance, but depth is in both y and the mirrored z: a gap of
        // 1 in x counts as 1, the same gap in depth as about 1.41.
        const float d = Vector3::Distance(localPosition, chr->localPosition);
        if (!best || d < best_d) {
            best = chr;
            best_d = d;
        }
    }
    // When no foe is found the old target is returned, which may be dead or null, so a caller has
    // to check it.
    if (best) _Target = best;
    return _Target;
}

void Chr::Destroy() {
    IsAlive = false;
    IsEnabled = false;
    _Skill.Dispose();
    // A held fighter is set free where it is drawn; a fighter held by another leaves the hold.
    if (_GrabTarget) {
        // The link is cleared before the release, so the held fighter is no longer referred to by
        // this one while it is set free.
        auto held = _GrabTarget;
        _GrabTarget = nullptr;
        held->_ReleaseFromHolder();
    }
    if (auto holder = _Holder.lock()) {
        if (holder->_GrabTarget.get() == this) holder->_GrabTarget = nullptr;
    }
    _Holder.reset();
    // A model still hanging on a holder's bone is no child of this fighter's object: it goes too.
    if (auto* model = _Model.Get()) {
        auto* go = _GameObject.Get();
        if (!go || model->transform().Parent() != &go->transform()) Engine::SceneObject::Destroy(model);
    }
    if (auto* go = _GameObject.Get()) Engine::SceneObject::Destroy(go);
    if (auto* shadow = _Shadow.Get()) Engine::SceneObject::Destroy(shadow);
    EquipModels.clear();
    _GameObject.Reset();
    _Model.Reset();
    _Shadow.Reset();
    _ChargeParticle.Reset();
    _Renderers.clear();
    // Fighters that target each other own each other through this pointer; dropping it breaks the
    // cycle so both can be freed.
    _Target = nullptr;
    _EndSender();
}

void Chr::_ReleaseFromHolder() {
    _Holder.reset();
    auto* model = _Model.Get();
    auto* go = _GameObject.Get();
    if (model && go) {
        // The drawn place must be read before the model changes parent, because afterwards it
        // follows this fighter's own object. In the stage root's space the part above the depth
        // line becomes the height: y 1.5 at depth 1 gives Height 0.5, and anything below the
        // ground gives 0.
        const Vector3 world = model->transform().Position();
        Engine::Transform* parent = go->transform().Parent();
        const Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
        model->transform().SetParent(&go->transform(), false);
        model->transform().SetLocalRotation({});
        const float s = Status ? Status->Scale : 1;
        model->transform().SetLocalScale({s, s, s});
        localPosition.x = local.x;
        Height = std::max(local.y - localPosition.y, 0.0f);
        _IsPhysics = true;
    }
    // Has to be set before _PlaceNow, which leaves a held fighter alone. Physics was switched on
    // above so that a fighter let go in the air falls.
    IsTransform = true;
    if (IsAlive) IsEnabled = true;
    _PlaceNow();
}

// ---- moves

void Chr::Move(Vector2 vec, float speed) {
    if (_Action.IsActive || !IsEnabled) return;
    // Slow steps and pure depth moves keep the old facing. The new one waits in _DirTmp until
    // _ChooseClip takes it over.
    if (speed > MOVE_DIR_MIN_SPEED && vec.x != 0) _DirTmp = vec;
    // Here speed is the length of this one step; no frame time is applied, so the caller has to
    // scale it.
    localPosition.x += vec.x * speed;
    localPosition.y += vec.y * speed;
    _IsMove = true;
    _CurrentSpeed = speed;
}

void Chr::MoveEvent(Vector2 vec, float speed) {
    _DirTmp = vec;
    // The factor 50 makes a speed mean the same as in Move at 50 frames a second: 0.02 seconds
    // times 50 is 1. Unlike Move, this works during an action and for a disabled fighter.
    const float step = Engine::Time::DeltaTime() * 50 * speed;
    _CurrentSpeed = step;
    _IsMove = true;
    localPosition.x += vec.x * step;
    localPosition.y += vec.y * step;
}

void Chr::Charge() {
    // Lasts for one Update only, which clears the flag, so a charge must be requested again every
    // frame.
    if (!_Action.IsActive && IsEnabled) _IsCharge = true;
}

void Chr::SetDir(float x) {
    if (IsEnabled && !_Action.IsActive) SetDirNow(x);
}

void Chr::SetDirNow(float x) {
    _DirTmp.x = _Dir.x = x;
    // The unmirrored model faces negative x, so a positive x flips it; 0 counts as left.
    if (auto* go = _GameObject.Get()) go->transform().SetLocalScale(x > 0 ? Vector3{-1, 1, 1} : Vector3{1, 1, 1});
}

void Chr::FlashEffect(float time, bool shake, Color color, float alpha) {
    // A new flash replaces a running one from its start; the two are not added together.
    _FlashEffectTimer = 0;
    _FlashEffectTimeMax = time;
    _FlashEffColor = color;
    _FlashEffAlpha = alpha;
    _IsShakeEffect = shake;
    _IsFlashEffect = true;
}

void Chr::SetAnimKey(const std::string& key, const std::string& value) {
    if (key == "walk") _AnimKey_Walk = value;
    else if (key == "run") _AnimKey_Run = value;
    else throw Core::GameException("SetAnimKey:" + key + "," + value + " unknown key!");
}

Engine::Rect Chr::GetRect() {
    const Engine::Rect r = Status ? Status->Rect : Engine::Rect();
    // A side-view box centred on x with its bottom at the fighter's height: x 2 and width 1 span
    // 1.5 to 2.5. Depth is not in it.
    return {localPosition.x - r.width * 0.5f, Height, r.width, r.height};
}

void Chr::Show() {
    for (auto& r : _Renderers)
        if (auto* mr = r.Get()) mr->SetEnabled(true);
    // The shadow hangs on the stage root, not on the model, so the renderer list does not cover
    // it.
    if (Status && Status->IsShadow)
        if (auto* s = _Shadow.Get())
            if (auto* mr = s->GetComponentInChildren<Engine::MeshRenderer>()) mr->SetEnabled(true);
}

void Chr::Hide() {
    for (auto& r : _Renderers)
        if (auto* mr = r.Get()) mr->SetEnabled(false);
    if (Status && Status->IsShadow)
        if (auto* s = _Shadow.Get())
            if (auto* mr = s->GetComponentInChildren<Engine::MeshRenderer>()) mr->SetEnabled(false);
}

void Chr::Wait(float time) { _Action.Wait(Action::TYPE_OTHER, time); }

void Chr::Dodge(Vector2 vec) {
    if (_Action.IsActive || !IsEnabled) return;
    localPosition.x += vec.x * DODGE_MOVE;
    localPosition.y += vec.y * DODGE_MOVE;
    StartAnimation("dodge");
    // The jump in place comes first, then a push that fades over DODGE_TIME. The wait below has
    // the same length, so Move is refused until the push has faded. Depth travels in the z slot of
    // the push.
    Physics({vec.x, 0, vec.y}, DODGE_POW, DODGE_TIME);
    _Action.Wait(Action::TYPE_OTHER, DODGE_TIME);
}

void Chr::Warp(bool is_global, float x, float y, float z) {
    // A global warp takes the drawn z, which is minus the depth: z -3 means depth 3. A relative
    // one mirrors x by the facing, adds to the height and ignores z.
    if (is_global) {
        localPosition.x = x;
        localPosition.y = -z;
        Height = y;
    } else {
        localPosition.x += _Dir.x >= 0 ? x : -x;
        Height += y;
    }
    if (Height < 0) Height = 0;
    // Without this a fighter warped into the air would hang there, as gravity only acts while
    // physics is on.
    if (Height > 0) _IsPhysics = true;
    if (auto* model = _Model.Get()) {
        Vector3 p = model->transform().LocalPosition();
        model->transform().SetLocalPosition({p.x, Height, p.z});
    }
    if (auto* go = _GameObject.Get()) go->transform().SetLocalPosition(localPosition);
}

void Chr::SetGrabTarget(std::shared_ptr<Chr> target, const std::string& boneKey) {
    if (!target) return;
    if (_GrabTarget && _GrabTarget != target) ReleaseGrabTarget();
    auto* model = _Model.Get();
    auto* bone = model ? model->transform().FindDeep(boneKey) : nullptr;
    if (auto* held = target->_Model.Get()) {
        // With an unknown bone the target still counts as held, but its model stays on its own
        // object.
        if (bone) {
            held->transform().SetParent(bone, false);
            held->transform().SetLocalPosition({});
            held->transform().SetLocalRotation({});
        }
    }
    // Stops _PlaceNow from writing the target's stored place over the pose it gets from the bone.
    target->IsTransform = false;
    // The holder owns the held fighter, so the way back is weak; two owning pointers would keep
    // both alive for good.
    target->_Holder = weak_from_this();
    _GrabTarget = std::move(target);
}

std::shared_ptr<Chr> Chr::ReleaseGrabTarget() {
    if (!_GrabTarget) return nullptr;
    auto target = std::move(_GrabTarget);
    _GrabTarget = nullptr;
    auto* model = target->_Model.Get();
    auto* go = target->_GameObject.Get();
    if (model && go) {
        model->transform().SetParent(&go->transform(), false);
        // The height returns with the next _PlaceNow. The stored localPosition is not touched, so
        // the target reappears at its own place and not where the bone held it, in contrast to
        // _ReleaseFromHolder.
        model->transform().SetLocalPosition({});
        model->transform().SetLocalRotation({});
        const float s = target->Status ? target->Status->Scale : 1;
        model->transform().SetLocalScale({s, s, s});
    }
    target->IsTransform = true;
    target->_Holder.reset();
    return target;
}

// Ends the fighter without the extras of a lethal Damage: no drops, no defeat event, no result for
// an attacker and no death skill.
void Chr::Defeat(bool is_eff, bool is_sound) {
    if (is_eff && Status && Status->DedEff) _CreateEffect(*Status->DedEff);
    if (is_sound && Status) _PlaySound(Status->DedEffSound);
    IsAlive = false;
    IsEnabled = false;
    // Completion of an action clears the animation key, so this long wait keeps the death clip
    // requested while it plays.
    _Action.Wait(Action::TYPE_OTHER, 10);
    StartAnimation("ded", 1, true);
}

void Chr::_CreateEffect(const std::string& key) {
    auto parts = Core::DataManager::GetEffectStatus(key);
    if (!parts || parts->empty()) throw Core::GameException("effect " + key + " has no parts");
    // Only the first part of the effect is created, while the combo star creates all of its parts.
    X2D::Eff::Effect::Create(parts->front(), _Model.Get(), _Dir);
}

void Chr::_PlaySound(const std::optional<std::string>& id, float pitch) {
    if (id) Sound::SoundController::EffPlay(id, 0, 0, 0, pitch);
}

void Chr::_PlaceNow() {
    if (!IsTransform) return;
    // Depth is repeated as negative z for drawing, and this line keeps the two in step after moves
    // that changed only y. The height goes to the model alone, so the shadow stays on the ground.
    localPosition.z = -localPosition.y;
    if (auto* go = _GameObject.Get()) go->transform().SetLocalPosition(localPosition);
    if (auto* model = _Model.Get()) {
        Vector3 p = model->transform().LocalPosition();
        model->transform().SetLocalPosition({p.x, Height, p.z});
    }
    if (auto* s = _Shadow.Get()) s->transform().SetLocalPosition({localPosition.x, localPosition.y, 0});
}

// ---- the frame

void Chr::Update() {
    const float dt = Engine::Time::DeltaTime();
    // An action may defeat or destroy its own fighter; the remaining steps are then left out for
    // this frame.
    if (!_UpdateActionClock(dt)) return;
    _UpdatePushAndGravity(dt);
    _PushApartAndBound();
    _UpdatePlacement();
    _UpdateFlash(dt);
    auto [clip, clip_speed] = _ChooseClip();
    clip = _UpdateCharge(dt, std::move(clip));
    _PlayClip(clip, clip_speed);
    // Cleared last, so a move made before this call still picks the walking clip, and each frame
    // needs its own move.
    _IsMove = false;
}

// The running action starts once its wait is over and ends when it is complete; false when
// starting it ended the fighter.
bool Chr::_UpdateActionClock(float dt) {
    if (_Action.IsActive) {
        _Action.Timer += dt;
        // One frame either runs the time actions or completes the step, never both. Even a wait of
        // length 0 therefore takes two frames, since IsAction must be set before completion is
        // looked at.
        if (!_Action.IsAction && _Action.Timer > _Action.ActionTime) {
            _Action.IsAction = true;
            _Action.Exec(this);
            if (!IsAlive) return false;
        } else if (_Action.Timer > _Action.ActionCompleteTime) {
            _Action.Type = Action::TYPE_EMPTY;
            _Action.IsActive = false;
            _AnimationKey.reset();
        }
    } else {
        // Only an idle fighter drifts with the scrolling ground; during an action it keeps its x.
        localPosition.x -= Core::GameVar::ScrollSpeed() * dt;
    }
    return true;
}

void Chr::_UpdatePushAndGravity(float dt) {
    // A push of time 0 that does not lift the fighter has nothing to fade over: it ends at once.
    if (_IsPhysics && IsTransform && !(_PhysicsTimeMax > 0) && Height <= 0 && !_IsFly && _PhysicsVec.y <= 0)
        _IsPhysics = false;
    if (_IsPhysics && IsTransform) {
        // A timed push fades in a straight line: 0.15 seconds into 0.3 leaves half the power. With
        // time 0 the power stays full until the landing. The vertical speed does not use this
        // factor.
        float k = 0;
        if (_PhysicsTimeMax > 0) {
            if (_PhysicsTimeCurrent < _PhysicsTimeMax) k = (1 - _PhysicsTimeCurrent / _PhysicsTimeMax) * _PhysicsPow;
        } else {
            k = _PhysicsPow;
        }
        localPosition.x += _PhysicsVec.x * k * dt;
        localPosition.y += _PhysicsVec.z * k * dt;
        Height = std::max(Height + _PhysicsVec.y * dt, 0.0f);
        // Remembers that the fighter left the ground, so that a height of 0 can be told apart as a
        // landing and not as a push that never rose.
        if (!_IsFly && Height > 0) _IsFly = true;
        _PhysicsTimeCurrent += dt;
        _PhysicsVec.y += GRAVITY * dt;
        if (_PhysicsTimeCurrent >= _PhysicsTimeMax && Height == 0 && _IsFly) {
            // The action type tells a fighter thrown up by a hit from one that jumped: the first
            // drops into its lying clip, the other may run its landing skill.
            if (_Action.Type == Action::TYPE_BLOW_UPPER) {
                StartAnimation("blow_down");
                _CreateEffect("down_hit");
                _PlaySound("hit11");
            } else if (IsAlive && _Skill.IsLandAction() && _Skill.Slot[Skill::Skills::TYPE_LAND]) {
                // Straight through the running action: landing is no attack and costs nothing.
                _Action.Reset();
                // After the reset Start finds an idle action, so it begins at the first step and
                // not inside an old combo window.
                _Action.Start(this, _Skill.Slot[Skill::Skills::TYPE_LAND]->Elements);
            }
            _IsFly = false;
            _IsPhysics = false;
        }
    }
}

// Fighters on the ground push each other apart; every fighter stays within the stage's limit.
void Chr::_PushApartAndBound() {
    if (IsEnabled && Status && Status->IsCollision) {
        const auto& chrs = Core::GameVar::Chrs;
        if (!_IsFly) {
            // Most of a crowd is far along x: the distance is never below that gap. A first pass
            // lists those near along x, in list order, from the table of places; a push moves
            // only the one pushed, so it leaves the others' tests as they were. The tests only
            // read, so those of the places come before those that need the fighter.
            auto& near = g_nearAlongX;
            NearAlongX(chrs, *this, localPosition.x, ColRadius, near);
            for (const ChrNear& n : near) {
                Vector3& pos = n.Place->localPosition;
                const float r = ColRadius + n.Place->ColRadius;
                if (std::fabs(localPosition.x - pos.x) >= r) continue;
                // Doubling z makes depth weigh more than x: with z at minus depth, a depth gap of
                // 0.1 counts as about 0.22. Fighters thus collide mainly when they stand nearly on
                // one line.
                const Vector3 pa{localPosition.x, localPosition.y, 2 * localPosition.z};
                const Vector3 pb{pos.x, pos.y, 2 * pos.z};
                const float d = Vector3::Distance(pa, pb);
                if (d >= r) continue;
                const Chr* b = chrs[n.At].get();
                if (!b->IsEnabled || !b->Status || !b->Status->IsCollision) continue;
                // Equal weights give 0.2, and from twice the other's weight on the share is capped
                // at 0.4. With equal weights, an overlap of 0.1 along x moves the other by 0.02. A
                // weight of 0 on the other fighter means it cannot be pushed.
                const float w = b->Status->ColWeight != 0 ? Status->ColWeight / b->Status->ColWeight * 0.2f : 0.0f;
                if (!(w > 0.0001f)) continue;
                const Vector3 dir = (localPosition - pos).Normalized();
                // Only x is changed and only on the other fighter; this one is moved when the
                // other runs its own Update.
                pos.x -= std::min(w, 0.4f) * (r - d) * dir.x;
            }
        }
        // Outside the ground check, so airborne fighters are held within the limit too. Disabled
        // fighters and those without collision do not get here.
        const Engine::Rect& lim = Core::GameVar::ChrLimit;
        if (localPosition.x < lim.xMin()) localPosition.x = lim.xMin();
        else if (localPosition.x > lim.xMax()) localPosition.x = lim.xMax();
        if (localPosition.y < lim.yMin()) localPosition.y = lim.yMin();
        else if (localPosition.y > lim.yMax()) localPosition.y = lim.yMax();
    }
}

void Chr::_UpdatePlacement() {
    if (IsTransform) {
        _PlaceNow();
    } else if (Status && Status->IsShadow) {
        // While the model hangs on a bone, the shadow follows its x but keeps the ground line of
        // the fighter's own object.
        auto* s = _Shadow.Get();
        auto* model = _Model.Get();
        auto* go = _GameObject.Get();
        if (s && model && go) {
            s->transform().SetPosition({model->transform().Position().x, go->transform().Position().y, 0});
        }
    }
}

void Chr::_UpdateFlash(float dt) {
    if (_IsFlashEffect) {
        // Falls from 1 to 0 over the flash; a time of 0 gives 0 at once. The doubled alpha starts
        // strong: 0.7 begins at 1.4 and is back at 0.7 halfway.
        const float c = _FlashEffectTimeMax > 0 ? std::max(1 - _FlashEffectTimer / _FlashEffectTimeMax, 0.0f) : 0.0f;
        const Color blend{_FlashEffColor.r, _FlashEffColor.g, _FlashEffColor.b, 2 * c * _FlashEffAlpha};
        for (auto& r : _Renderers)
            if (auto* mr = r.Get()) mr->GetMaterial().SetColor("_BlendColor", blend);
        if (_IsShakeEffect) {
            if (auto* go = _GameObject.Get()) {
                const Vector3 shake = Vector3{std::cos(_ShakeEffectRad.x), std::cos(_ShakeEffectRad.y), 0} * (c * 0.015f);
                // Added on top of the place just written by _UpdatePlacement. For a fighter that
                // is not held that place is renewed each frame, so the offsets do not pile up.
                go->transform().SetLocalPosition(go->transform().LocalPosition() + shake);
            }
            _ShakeEffectRad.x += 50 * dt;
            _ShakeEffectRad.y += 60 * dt;
        }
        // Ends only after the colour was written with alpha 0, so no tint is left on the model.
        if (c == 0) _IsFlashEffect = false;
        _FlashEffectTimer += dt;
    }
}

// The clip this frame asks for: the action's, a jump, the scroll's run, a walk, or idle.
Chr::ClipChoice Chr::_ChooseClip() {
    std::string clip;
    float clip_speed = -1;  // below 0: leave the clip's speed alone
    auto* anim = AnimOf(_Model.Get());
    // A requested key outranks everything else, so a skill, hit or death clip is not replaced by
    // walking or idling until the key is cleared.
    if (_AnimationKey) {
        clip = *_AnimationKey;
    } else if (Height > 0) {
        clip = anim && anim->HasClip("jump") ? "jump" : "idle";
    } else if (Core::GameVar::IsScroll) {
        const float speed = Core::GameVar::ScrollSpeed();
        clip = _AnimKey_Run;
        // A scroll speed of 0.15 plays the run at normal speed, 0.3 at double. The facing is set
        // against the ground's drift.
        clip_speed = speed / 0.15f;
        _Dir.x = -speed;
        if (auto* go = _GameObject.Get()) go->transform().SetLocalScale(speed < 0 ? Vector3{-1, 1, 1} : Vector3{1, 1, 1});
    } else if (_IsMove) {
        const double now = Engine::Time::TimeSinceStart();
        // At slow speeds the clip speed and facing are renewed at most every 0.2 seconds, and the
        // last clip goes on in between. Above MOVE_ANIM_SPEED they follow every frame.
        if (_MoveAnimTime <= now || _CurrentSpeed > MOVE_ANIM_SPEED) {
            _MoveAnimTime = static_cast<float>(now + 0.2);
            clip = _AnimKey_Run;
            clip_speed = _CurrentSpeed > MOVE_ANIM_RUN_SPEED_MAX ? (_CurrentSpeed - MOVE_ANIM_SPEED) / MOVE_ANIM_SPEED + 1
                                                                 : _CurrentSpeed * 500 + _CurrentSpeed / MOVE_ANIM_SPEED;
            _MoveAnimSpeed = clip_speed;
            _Dir = _DirTmp;
            if (auto* go = _GameObject.Get()) go->transform().SetLocalScale(_Dir.x > 0 ? Vector3{-1, 1, 1} : Vector3{1, 1, 1});
        } else {
            clip = _LastAnimationKey;
        }
    } else {
        clip = "idle";
    }
    return {std::move(clip), clip_speed};
}

// A charging fighter fills its MP and shows the charge clip instead.
std::string Chr::_UpdateCharge(float dt, std::string clip) {
    if (_IsCharge) {
        if (_ChargeEffTimer > CHARGE_EFF_TIME && Status) {
            const bool full = Status->MP >= static_cast<float>(Status->MPMax);
            FlashEffect(0.2f, false, Color{1, 1, 0, 1}, full ? 0.2f : 0.6f);
            if (auto* ps = GetChargeParticle()) ps->Emit(full ? 1 : 5);
            _PlaySound("byoro01_a", full ? 2.0f : 1.0f);
            // The timer runs only while charging, so the flash, particles and sound come in pulses
            // and not on every frame.
            _ChargeEffTimer = 0;
        }
        _ChargeEffTimer += dt;
        if (Status) {
            // A fifth of the maximum per second fills an empty bar in five seconds, whatever the
            // maximum is.
            Status->MP = std::min(Status->MP + dt * static_cast<float>(Status->MPMax) * 0.2f, static_cast<float>(Status->MPMax));
        }
        _IsCharge = false;
        return "charge";
    }
    return clip;
}

void Chr::_PlayClip(const std::string& clip, float clip_speed) {
    auto* anim = AnimOf(_Model.Get());
    // Keeps the fallback at the end from calling _DedAnimCompleteUpdate a second time in the same
    // frame.
    bool ded_handled = false;
    if (anim && !clip.empty()) {
        auto* state = anim->GetState(clip);
        if (state) {
            if (clip_speed >= 0) state->SetSpeed(clip_speed);
            // Switch at once; a clip that keeps playing is left alone so a finished one-shot
            // clip holds its last pose instead of starting over.
            if (clip != _LastAnimationKey || _AnimRestart ||
                (!state->IsPlaying() && state->Wrap() == Engine::WrapMode::Loop))
                anim->Play(clip);
            _AnimRestart = false;
        }
        _LastAnimationKey = clip;
        const float length = state ? state->Length() : 0;
        // A clip counts as done at three quarters, so idle or walking can take over before its
        // end; a length of 0 counts as done without dividing by it. For a death clip the
        // completion call repeats on each later frame, so it must bear being called many times.
        if (state && (length <= 0 || state->Time() / length >= 0.75f)) {
            if (_AnimationKey && *_AnimationKey == "ded") {
                ded_handled = true;
                _DedAnimCompleteUpdate();
            } else if (!_Action.IsActive) {
                _AnimationKey.reset();
            }
        }
    }
    // A dead fighter whose death clip cannot reach three quarters (missing, speed 0, or replaced
    // by a death skill that has ended) is handed on all the same, so it never stays for good.
    if (!IsAlive && !ded_handled && !IsRemoved) {
        auto* ded = anim ? anim->GetState("ded") : nullptr;
        if (!_Action.IsActive || !ded || ded->Speed() == 0) _DedAnimCompleteUpdate();
    }
}

// ---- hits

void Chr::Damage(std::shared_ptr<Chr> actor, int atk, Vector2 blowVec, float blowPow, float waitTime) {
    if (!IsEnabled) return;
    const int frame = Engine::Time::FrameCount();
    // One hit per frame: a second one in the same frame is dropped, whoever deals it.
    if (_DamageFrame == frame) return;
    _DamageFrame = frame;

    // Within the int range even for an attack at its limit.
    const int lo = Core::DataParse::SaturateToInt(static_cast<long long>(atk) - 5);
    const int hi = Core::DataParse::SaturateToInt(static_cast<long long>(atk) + 5);
    int roll = Engine::Random::Range(lo, hi);
    // A weak attack still takes at least 1 HP, even when the lower bound of its roll is negative.
    if (roll < 2) roll = 1;
    int damage = roll;
    float scale = 0.8f;
    Color color{1, 0, 0, 1};
    if (actor) {
        const int level = actor->ComboCount;
        // Each combo level adds half the roll. A roll of 5 gives 2.5 at level 1, rounded to 2, so
        // 7 damage; at level 3 it gives 7.5, rounded to 8, so 13. The sum is made in double and
        // clamped so that it cannot overflow an int.
        const double bonus = std::nearbyint(static_cast<double>(roll) * level * 0.5);  // halves to even
        damage = static_cast<int>(std::clamp(static_cast<double>(roll) + bonus, -2147483648.0, 2147483647.0));
        scale = 0.8f + 0.4f * static_cast<float>(level);
        if (level <= 0) color = {1, 0, 0, 1};
        else if (level == 1) color = {1, 0.313f, 0, 1};
        else if (level == 2) color = {1, 0.662f, 0, 1};
        else if (level <= 4) color = {1, 1, 0, 1};
        else if (level == 5) color = {1, 1, 0.568f, 1};
        else color = {1, 1, 1, 1};
    }
    TextEffect::Create(std::to_string(damage), {localPosition.x, localPosition.y + Height, localPosition.z}, scale, color);
    FlashEffect(0.3f, true, Color{1, 1, 1, 1}, 0.7f);

    if (IsAlive && Status) {
        Status->HP -= damage;
        if (Status->HP <= 0) {
            Status->HP = 0;
            // Both flags fall before the script, the drops and the attacker's callback run, so
            // these meet a dead fighter. Further hits return at the top, and the drops cannot fall
            // twice.
            IsAlive = false;
            IsEnabled = false;
            if (Status->DedEff) _CreateEffect(*Status->DedEff);
            _PlaySound(Status->DedEffSound);
            StartAnimation("ded");
            _Action.Wait(Action::TYPE_OTHER, 10);
            // The script host drops the call while one of its functions runs.
            if (Status->Events.Defeat && Core::GameVar::_ScriptExec)
                Core::GameVar::_ScriptExec(*Status->Events.Defeat, nullptr);
            const int n = Engine::Random::Range(Status->DropItemCountMin, Status->DropItemCountMax);
            for (int i = 0; i < n && Status->DropItems; ++i) {
                // For each draw the list is walked in order and the first entry that passes its
                // roll ends it. An entry with rate 100 therefore hides those behind it, and a draw
                // may yield nothing.
                for (const auto& drop : *Status->DropItems) {
                    if (drop.Rate >= Engine::Random::Range(0, 100)) {
                        auto item = Core::DataManager::GetGameItemStatus(drop.Key);
                        if (!item) throw Core::GameException("drop " + drop.Key + " has no pickup record");
                        GameItem::Create(GetPosition() + Vector3{0, Status->Rect.height * 0.5f, 0}, item, {1, 1, 1});
                        break;
                    }
                }
            }
            // On a kill a living attacker gets this call first and HitDamageResult at the end of
            // the method as well.
            if (actor && actor->IsAlive) actor->DefeatResult(this);
            const auto& ded = _Skill.Slot[Skill::Skills::TYPE_DED];
            // Comes after the death clip and its wait, which the skill then replaces. Once the
            // skill is over, _PlayClip still hands the dead fighter on.
            if (Status->DedSkillRate > Engine::Random::Value() && ded && !ded->Elements.empty()) {
                _Action.Reset();
                _Action.Start(this, ded->Elements);
            }
        } else {
            const auto& dmg = _Skill.Slot[Skill::Skills::TYPE_DMG];
            // A damage skill takes the place of the flinch. With IsDamageNoWait and no such skill,
            // the hit costs HP but the running action goes on.
            if (Status->DamageSkillRate > Engine::Random::Value() && dmg && !dmg->Elements.empty()) {
                _Action.Reset();
                _Action.Start(this, dmg->Elements);
            } else if (!Status->IsDamageNoWait) {
                // A lift gets time 0, which keeps the sideways push until the landing, and a type
                // that _UpdatePushAndGravity looks for there. A flat blow is a push that fades
                // within 0.3 seconds.
                if (blowVec.y != 0) {
                    StartAnimation("blow_upper");
                    Physics({blowVec.x, blowVec.y, 0}, blowPow, 0);
                    _Action.Wait(Action::TYPE_BLOW_UPPER, waitTime);
                } else {
                    StartAnimation("dmg");
                    Physics({blowVec.x, 0, 0}, blowPow, 0.3f);
                    _Action.Wait(Action::TYPE_DMG, waitTime);
                }
            }
        }
    }

    // A hit without an attacker is credited to the player, if there is one.
    if (!actor) {
        if (auto player = Core::GameVar::Player) player->HitDamageResult(this);
    } else if (actor->IsAlive) {
        actor->HitDamageResult(this);
    }
}

}  // namespace Chraracter
