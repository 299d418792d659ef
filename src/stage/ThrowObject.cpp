/*
 * Flies a projectile from launch until it ends and its object goes back to the pool. The launch
 * functions take a pooled component and call an Init overload; these all meet in _Init, which sets
 * the start position, runs the record's start actions and then picks a movement strategy. Each
 * playing frame, Update lets the strategy change _Pos, applies gravity and then handles attack,
 * landing and lifetime in that order. Actions can end the projectile along the way, so both
 * functions hold the record in a local and ask _Ended before going on.
 */
#include "stage/ThrowObject.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ModelTemplate.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "gamedata/records/ThrowObjectStatus.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

using Engine::Vector2;
using Engine::Vector3;
using Core::Stage::StageItem::ThrowObjectStatus;

namespace {

constexpr float RAD2DEG = 57.29578f;
constexpr float DEG2RAD = 0.017453292f;

bool Living(const ThrowObject::ChrPtr& chr) { return chr && chr->IsAlive; }

// Fighters without a status share GROUP_EMPTY, so homing treats them as one group.
int GroupOf(const Chraracter::Chr& chr) {
    return chr.Status ? chr.Status->Group : Chraracter::ChrStatus::GROUP_EMPTY;
}

float Distance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The objects of projectiles that ended, each with its ThrowObject and nothing else, for the next.
Engine::ComponentPool<ThrowObject>& Pool() {
    // kept to the end: World::Reset frees what it holds
    static auto* pool = new Engine::ComponentPool<ThrowObject>("throw_object");
    return *pool;
}

}  // namespace

// ---- launch

void ThrowObject::Init(StatusPtr status, ChrPtr chr, Vector2 throw_vec) {
    _Init(std::move(status), std::move(chr), {}, throw_vec, {}, true);
}

// The vector is read before the record pointer is moved on. A null record gets a zero vector here
// and is rejected in _Init.
void ThrowObject::Init(StatusPtr status, ChrPtr chr, Vector3 target_pos) {
    const Vector2 vec = status ? status->Vec : Vector2();
    _Init(std::move(status), std::move(chr), target_pos, vec, {}, true);
}

// With is_chr_pos false, pos is taken as it is and throw_vec is not mirrored, even when a thrower
// is given.
void ThrowObject::Init(StatusPtr status, Vector3 pos, Vector2 throw_vec, ChrPtr chr) {
    _Init(std::move(status), std::move(chr), {}, throw_vec, pos, false);
}

void ThrowObject::Init(StatusPtr status, ChrPtr chr, Vector2 throw_vec, Vector3 pos) {
    _Init(std::move(status), std::move(chr), {}, throw_vec, pos, true);
}

void ThrowObject::_Init(StatusPtr status, ChrPtr chr, Vector3 target_pos, Vector2 vec, Vector3 pos, bool is_chr_pos) {
    if (!status) throw Core::GameException("ThrowObject.Init: no projectile record");
    // Listed before the start actions run, so they already find it among the throws.
    Core::GameVar::Throws.emplace_back(this);
    Object().SetName("throw_object");

    _Status = std::move(status);
    _Chr = std::move(chr);
    _TargetPos = target_pos;
    IsDestroy = _Status->IsDestroy;
    // A random lifetime between the record's two bounds. At zero or below, Update never runs the
    // timer actions.
    _Time = Engine::Random::Range(_Status->Time, _Status->TimeMax);
    _Pos = pos;
    Gravity = _Status->Gravity;

    // pos acts as an offset from the thrower here, and PosY is a fraction of the thrower's height:
    // a height of 2 with PosY 0.5 starts the projectile 1 above the thrower's position.
    if (is_chr_pos && _Chr) {
        _Dir = _Chr->GetDir();
        const Vector3 from = _Chr->GetPosition();
        const float h = _Chr->GetRect().height;
        _Pos = {pos.x + from.x, pos.y + from.y + h * _Status->PosY, pos.z + from.z};
    }

    // The limit rectangle lies in the ground plane, so its y bounds clamp the depth z, and height
    // is left free. Only the launch position is clamped; later movement may leave the rectangle.
    const Engine::Rect& limit = Core::GameVar::ChrLimit;
    if (_Pos.x < limit.xMin()) _Pos.x = limit.xMin();
    else if (_Pos.x > limit.xMax()) _Pos.x = limit.xMax();
    if (_Pos.z < limit.yMin()) _Pos.z = limit.yMin();
    else if (_Pos.z > limit.yMax()) _Pos.z = limit.yMax();

    if (auto* root = Core::GameVar::Root.Get()) transform().SetParent(&root->transform(), false);
    _Place();

    Vec = vec;
    // Record vectors are written for a thrower facing right: (1, 0.5) becomes (-1, 0.5) for one
    // facing left.
    if (_Dir.x < 0) Vec.x = -vec.x;

    // The value is both switch and scale: zero or less means no shadow.
    if (_Status->Shadow > 0) {
        auto* root = Core::GameVar::Root.Get();
        // The shadow hangs under the root beside the projectile, so _Turn does not rotate it. For
        // the same reason it has to be destroyed separately.
        auto* shadow = Engine::ModelTemplate::Instantiate("model/chr/shadow", root ? &root->transform() : nullptr);
        if (!shadow) throw Core::GameException("missing model model/chr/shadow");
        shadow->SetName("shadow");
        const float s = _Status->Shadow;
        shadow->transform().SetLocalScale({s, s, s});
        _Shadow = shadow;
        // The earlier _Place ran before the shadow existed, so this call gives it its position.
        _Place();
    }

    // Keep the record: a start action may end the projectile and drop it.
    const StatusPtr record = _Status;
    record->ExecStart(this);
    // Without a strategy Update returns at once, so a projectile ended by its start actions does
    // nothing more.
    if (_Ended()) return;

    const bool flip = _Dir.x < 0;
    switch (record->MoveType) {
    case ThrowObjectStatus::MoveType_Target_Fix:
        // The start actions ran where it was launched; now it jumps onto its target.
        _Pos = _TargetPos;
        _Place();
        _Move<MoveProcTargetFix>();
        break;
    case ThrowObjectStatus::MoveType_Target_Allow: _Move<MoveProcTargetAllow>(); break;
    case ThrowObjectStatus::MoveType_Attach: _Move<MoveProcAttach>(); break;
    case ThrowObjectStatus::MoveType_PhyRot: _Move<MoveProcPhyRot>(flip); break;
    // A boomerang takes its thrower as target, homing the thrower's current target. That may be
    // null, in which case MoveProcHoming::Exec searches for a foe.
    case ThrowObjectStatus::MoveType_Boomerang:
        _Move<MoveProcHoming>(flip, _Chr, true);
        break;
    case ThrowObjectStatus::MoveType_Homing:
        _Move<MoveProcHoming>(flip, _Chr ? _Chr->GetTarget() : nullptr, false);
        break;
    default: _Move<MoveProcPhy>(); break;
    }
}

ThrowObject* ThrowObject::Launch(const StatusPtr& status, const ChrPtr& chr, Vector2 throw_vec) {
    auto* t = Pool().Make();
    t->Init(status, chr, throw_vec);
    return t;
}

ThrowObject* ThrowObject::LaunchAt(const StatusPtr& status, const ChrPtr& chr, Vector3 target_pos) {
    auto* t = Pool().Make();
    t->Init(status, chr, target_pos);
    return t;
}

ThrowObject* ThrowObject::LaunchFrom(const StatusPtr& status, Vector3 pos, Vector2 throw_vec, const ChrPtr& chr) {
    auto* t = Pool().Make();
    t->Init(status, pos, throw_vec, chr);
    return t;
}

ThrowObject* ThrowObject::LaunchOffset(const StatusPtr& status, const ChrPtr& chr, Vector2 throw_vec, Vector3 pos) {
    auto* t = Pool().Make();
    t->Init(status, chr, throw_vec, pos);
    return t;
}

// Puts the fields back to their initial values, because a pooled component is not constructed
// again. _Init does not set GravityTmp, _AtkTimer or _Timer, so without this the next launch would
// inherit fall speed and elapsed time. A new field has to be reset here as well.
void ThrowObject::_OnReuse() {
    _RenewSender();
    Vec = {};
    Gravity = 0;
    GravityTmp = 0;
    IsDestroy = true;
    _Status.reset();
    _Chr.reset();
    _Dir = {};
    _AtkTimer = 0;
    _Pos = {};
    _Timer = 0;
    _TargetPos = {};
    // _MoveProc points into _MoveProcs, so the two are cleared together; otherwise the pointer
    // would refer to a destroyed strategy.
    _MoveProc = nullptr;
    _MoveProcs.emplace<std::monostate>();
    _Time = 0;
    _Shadow.Reset();
}

// ---- the frame

void ThrowObject::_Place() {
    // At x 2, height 1 and depth 3 the projectile is drawn at (2, 4, -3) and its shadow at (2, 3,
    // 0), so the gap between them shows the height.
    transform().SetLocalPosition({_Pos.x, _Pos.y + _Pos.z, -_Pos.z});
    if (auto* shadow = _Shadow.Get()) shadow->transform().SetLocalPosition({_Pos.x, _Pos.z, 0});
}

// Turns the object along its velocity, fall speed included. Without gravity, Vec (1, 0) gives
// theta 90 and rotation 0. Vec (-1, 0) gives theta -90, and an offset of 180 brings that to 0 as
// well, so a projectile thrown left is level too.
void ThrowObject::_Turn(float offset) {
    if (!_Status) return;
    const float theta = std::atan2(Vec.x * _Status->Speed, Vec.y * _Status->Speed + GravityTmp) * RAD2DEG;
    transform().SetLocalEulerAngles({0, 0, -(offset + theta - 90)});
}

// An object destroyed this frame may still exist, so its destroyed mark is asked too. A missing
// _Status means OnDestroy has already run.
bool ThrowObject::_Ended() const { return !ObjectPtr() || Object().IsDestroyed() || !_Status; }

void ThrowObject::Update() {
    if (!Core::GameVar::IsPlaying() || !_Status || !_MoveProc) return;
    const float dt = Engine::Time::DeltaTime();
    // Held for the frame: an action may end the projectile, which drops these.
    const StatusPtr record = _Status;
    const ChrPtr thrower = _Chr;

    // On false the strategy has called Destroy, so nothing below may place it or let it attack.
    if (!_MoveProc->Exec()) return;
    _Place();

    // GravityTmp is the vertical speed, and the position moves before the speed changes. With
    // Gravity 10 and frames of 0.1 s, the first frame falls 0 and leaves -1, the second falls 0.1.
    // The shift comes after _Place, so it is drawn on the next frame unless the projectile lands.
    _Pos.y += GravityTmp * dt;
    GravityTmp -= Gravity * dt;

    if (record->IsAtk) {
        // At most one hit test runs per frame, and time beyond ATK_TIME is dropped rather than
        // carried over.
        _AtkTimer += dt;
        if (_AtkTimer > Core::GameVar::ATK_TIME) {
            _AtkTimer = 0;
            Core::GameVar::Attack(this, thrower, _Dir, _Pos, record->Rect, record->AtkPoint, record->AtkPow,
                                  record->ZRange, &record->ChrHitActions, &record->HitActions, record->BlowVec,
                                  record->BlowPow, record->WaitTime);
            if (_Ended()) return;
        }
    }

    // Set on the ground and redrawn first, so the land actions see height 0. The fall speed is
    // kept, so a projectile that survives and still falls runs them again on later frames.
    if (_Pos.y < 0) {
        _Pos.y = 0;
        _Place();
        record->ExecLand(this);
        if (_Ended()) return;
    }

    // _Timer is not reset, so once the lifetime is over the timer actions run each frame until
    // something ends the projectile. Being the last step, this needs no _Ended check.
    if (_Time > 0) {
        _Timer += dt;
        if (_Timer > _Time) record->ExecTimer(this);
    }
}

// ---- as action sender

void ThrowObject::StartAnimation(const std::string&, float, bool) {}

void ThrowObject::Physics(Vector3, float, float) {}

Engine::Ref<Engine::SceneObject> ThrowObject::GetDisplayObject() { return ObjectPtr(); }

Engine::Ref<Engine::SceneObject> ThrowObject::GetGameObject() { return ObjectPtr(); }

ThrowObject::ChrPtr ThrowObject::GetTarget() { return _Chr ? _Chr->GetTarget() : nullptr; }

// The object is only marked destroyed here, and that mark is what _Ended picks up in the caller.
// On a second call the shadow handle is empty and the object is not destroyed twice.
void ThrowObject::Destroy() {
    if (auto* shadow = _Shadow.Get()) Engine::SceneObject::Destroy(shadow);
    _Shadow.Reset();
    // Delayed commands stop seeing it now, not at frame end.
    _EndSender();
    if (auto* obj = ObjectPtr(); obj && !obj->IsDestroyed()) Engine::SceneObject::Destroy(obj);
}

void ThrowObject::OnDestroy() {
    // Destroyed with its object by other means (the scene root, a script): the shadow goes too.
    if (auto* shadow = _Shadow.Get()) Engine::SceneObject::Destroy(shadow);
    _Shadow.Reset();
    _EndSender();
    // Its own handle has expired by now; expired handles are the dead projectiles.
    auto& list = Core::GameVar::Throws;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Engine::Ref<ThrowObject>& t) { return !t; }),
               list.end());
    // The component stays in the pool after this, so a kept strategy, record or thrower would hold
    // a fighter in memory until the next launch.
    if (_MoveProc) _MoveProc->Dispose();
    _MoveProc = nullptr;
    _MoveProcs.emplace<std::monostate>();
    _Status.reset();
    _Chr.reset();
}

// ---- strategies

bool ThrowObject::MoveProcPhy::Exec() {
    ThrowObject& t = *_ThrowObject;
    // Vec is not normalised, so its length scales the speed: Speed 4 over 0.5 s with Vec (1, 0.5)
    // moves 2 across and 1 up. Depth does not change.
    const float step = t._Status->Speed * Engine::Time::DeltaTime();
    t._Pos.x += step * t.Vec.x;
    t._Pos.y += step * t.Vec.y;
    return true;
}

ThrowObject::MoveProcPhyRot::MoveProcPhyRot(ThrowObject* obj, bool flip)
    : MoveProcPhy(obj), _Offset(flip ? 180.0f : 0.0f) {
    // Turned at once, so it does not show unrotated before its first Exec.
    _ThrowObject->_Turn(_Offset);
}

bool ThrowObject::MoveProcPhyRot::Exec() {
    MoveProcPhy::Exec();
    _ThrowObject->_Turn(_Offset);
    return true;
}

// _Init has already put it on the target; only gravity in Update still moves it.
bool ThrowObject::MoveProcTargetFix::Exec() { return true; }

bool ThrowObject::MoveProcTargetAllow::Exec() {
    ThrowObject& t = *_ThrowObject;
    const Vector3 to = t._TargetPos;
    // The distance includes height, but only x and depth are stepped. For a target 3 across and 4
    // deep at equal height, d is 5 and a step of 1 moves 0.6 and 0.8. The snap at 0.01 also takes
    // over the target's height and keeps d from being zero in the divisions.
    const float d = Distance(t._Pos, to);
    if (d <= 0.01f) {
        t._Pos = to;
        return true;
    }
    const float step = t._Status->Speed * Engine::Time::DeltaTime();
    t._Pos.x += step * (to.x - t._Pos.x) / d;
    t._Pos.z += step * (to.z - t._Pos.z) / d;
    return true;
}

bool ThrowObject::MoveProcAttach::Exec() {
    ThrowObject& t = *_ThrowObject;
    if (!Living(t._Chr)) {
        t.Destroy();
        return false;
    }
    // The position is overwritten each frame, so the gravity shift made by Update does not add up.
    t._Pos = t._Chr->GetPosition();
    return true;
}

ThrowObject::MoveProcHoming::MoveProcHoming(ThrowObject* obj, bool flip, ChrPtr target, bool boomerang)
    : MoveProcBase(obj), _Offset(flip ? 180.0f : 0.0f) {
    _ThrowObject->_Turn(_Offset);
    _Target = std::move(target);
    _RotationTmp = std::atan2(obj->Vec.y, obj->Vec.x) * RAD2DEG;
    _IsBoomerang = boomerang;
    // Copied because it is counted down for this projectile, while the record is const and shared.
    _HomingStartTime = obj->_Status->HomingStartTime;
}

void ThrowObject::MoveProcHoming::Dispose() {
    _Target.reset();
    MoveProcBase::Dispose();
}

bool ThrowObject::MoveProcHoming::Exec() {
    ThrowObject& t = *_ThrowObject;
    const ThrowObjectStatus& st = *t._Status;
    const float dt = Engine::Time::DeltaTime();

    // Takes the first living fighter of another group in list order, not the nearest. Without a
    // thrower there is no group to compare, so no search is made. A boomerang whose thrower died
    // also goes for a foe this way.
    if (!Living(_Target) && t._Chr) {
        const int group = GroupOf(*t._Chr);
        for (const auto& chr : Core::GameVar::Chrs) {
            if (!Living(chr) || GroupOf(*chr) == group) continue;
            _Target = chr;
            break;
        }
    }

    // Flies with the vector of the previous frame; the steering below takes effect on the next
    // one.
    t._Pos.x += st.Speed * dt * t.Vec.x;
    t._Pos.y += st.Speed * dt * t.Vec.y;
    t._Turn(_Offset);

    _HomingStartTime -= dt;
    // Until the countdown drops below 0, or while there is no living target, it keeps flying
    // straight.
    if (!_Target || _HomingStartTime >= 0 || !_Target->IsAlive) return true;

    Vector3 aim = _Target->GetPosition();
    aim.y += _Target->GetRect().height * st.PosY;
    if (_IsBoomerang && Distance(aim, t._Pos) < 0.04f) {
        t.Destroy();
        return false;
    }

    float phi = std::atan2(aim.y - t._Pos.y, aim.x - t._Pos.x) * RAD2DEG;
    float rho = _RotationTmp;
    // Brings the two angles within half a turn so that it turns the short way. With rho 170 and
    // phi -170, phi becomes 190 and the turn is 20 degrees instead of 340.
    if (rho - 180 > phi) phi += 360;
    if (rho + 180 < phi) phi -= 360;

    // Counts steering time only. With HomingPowTimeMax 2, half a second of steering gives a
    // quarter of the full turn rate.
    _HomingPowTimer += dt;
    // Without a growth time the turn rate is full at once (and never 0 / 0).
    const float p = st.HomingPowTimeMax > 0 ? std::min(_HomingPowTimer / st.HomingPowTimeMax, 1.0f) : 1.0f;
    const float m = dt * st.RotSpeed * p;
    // Within one step the angle is set exactly, so it does not swing back and forth around the
    // aim.
    if (rho - phi > m) rho -= m;
    else if (rho - phi < -m) rho += m;
    else rho = phi;
    _RotationTmp = rho;
    // The vector now has length 1, so a longer or shorter throw vector stops affecting the speed
    // once steering begins.
    t.Vec = {std::cos(rho * DEG2RAD), std::sin(rho * DEG2RAD)};

    // Depth follows at a quarter of the speed, scaled by the same growth. The first branch also
    // covers an aim slightly deeper: with depth 1, aim 1.05 and s 0.1, depth drops to 0.9 and the
    // clamp sets it to 1.05.
    const float s = st.Speed * dt * 0.25f * p;
    float& depth = t._Pos.z;
    if (aim.z - depth < s) {
        depth -= s;
        if (depth < aim.z) depth = aim.z;
    } else if (aim.z - depth > s) {
        depth += s;
        if (depth > aim.z) depth = aim.z;
    }
    return true;
}
