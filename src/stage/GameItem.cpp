/*
 * Runs one pickup from throw to removal. Create takes a pooled object, attaches the record's
 * model, randomises the throw and adds a shadow as a separate object. Update then has two phases:
 * flight until the height drops below 0, then lying on the ground, where it looks for the player
 * and counts down its life. The outcome of each event is left to the record's start, land, get and
 * timer actions, which receive the pickup as sender and may end it through Destroy. _OnReuse
 * resets the state between two lives of the same object.
 */
#include "stage/GameItem.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/XDepth.h"
#include "framework/gui/MathHelper.h"
#include "stage/fighters/Player.h"

using Engine::SceneObject;
using Engine::Vector3;

namespace {

// The objects of pickups that ended, each with its GameItem and nothing else, for the next ones.
Engine::ComponentPool<GameItem>& Pool() {
    // kept to the end: World::Reset frees what it holds
    static auto* pool = new Engine::ComponentPool<GameItem>("game_item");
    return *pool;
}

}  // namespace

GameItem* GameItem::Create(Vector3 pos, std::shared_ptr<const Status> status, Vector3 vec) {
    if (!status) return nullptr;
    const float scale = status->ModelScale;
    bool kept = false;
    auto* obj = Pool().Make(kept);
    obj->transform().SetLocalScale({scale, scale, scale});
    static std::string path;  // kept for its room
    // A ModelPath of "coin" gives "model/item/coin".
    path.assign("model/item/");
    path += status->ModelPath.value_or("");
    auto* model = Engine::ModelTemplate::Instantiate(path, &obj->transform());
    if (!model) {
        SceneObject::Destroy(obj);
        throw Core::GameException("missing model " + path);
    }
    auto* item = Pool().Finish(*obj, kept);
    model->transform().SetLocalPosition({0, 0, 0});
    model->transform().SetLocalRotation(Engine::Quaternion::Identity());
    model->transform().SetLocalScale({1, 1, 1});
    item->_Model = model;
    obj->ForEachComponentInChildren<Engine::MeshRenderer>([&](Engine::MeshRenderer* r) { item->_Renderer.emplace_back(r); });

    item->_Pos = pos;
    item->_Status = status;
    item->_Rect = status->Rect;
    item->_TimeMax = status->Timer;
    item->_FlashingAnimTimeMax = 0.3f;
    // Blinking covers the last 3 seconds: with a Timer of 10 it starts after 7. With a Timer below
    // 3 the threshold is negative, so blinking starts as soon as the life clock runs.
    item->_FlashingTimeMax = status->Timer - 3;
    item->_IsFly = true;

    auto* root = Core::GameVar::Root.Get();
    if (root) obj->transform().SetParent(&root->transform(), false);
    item->_Place();

    const float a = Engine::Random::Range(0.5f, 2.0f);
    const float b = Engine::Random::Range(2.8f, 3.2f);
    const float c = Engine::Random::Range(0.2f, 0.5f);
    item->_Vec = {vec.x * a, vec.y * b, vec.z * c};
    // The sign flips about half the time, so the same vec scatters pickups to both sides; the
    // height part is never flipped.
    if (Engine::Random::Range(0, 100) <= 50) item->_Vec.x = -item->_Vec.x;
    if (Engine::Random::Range(0, 100) <= 50) item->_Vec.z = -item->_Vec.z;

    // Runs after position, speed and parent are set, so the action sees a complete pickup except
    // for its shadow. The pickup returned may already be destroyed.
    status->ExecStart(item);

    // A start action may already have removed it: no shadow left behind then.
    if (!item->_IsDestroy) {
        auto* shadow = Engine::ModelTemplate::Instantiate("model/chr/shadow", root ? &root->transform() : nullptr);
        if (!shadow) throw Core::GameException("missing model model/chr/shadow");
        shadow->transform().SetLocalScale({scale, scale, scale});
        shadow->transform().SetLocalPosition({pos.x, pos.z, 0});
        item->_Shadow = shadow;
    }
    return item;
}

// Create does not set _Gravity, the timers or _IsDestroy, so they depend on this reset: an old
// _Gravity would drag the next throw down, and a stale _IsDestroy would leave it without a shadow.
// A new field needs a line here too.
void GameItem::_OnReuse() {
    _RenewSender();
    _Status.reset();
    _Pos = {};
    _Vec = {};
    _Gravity = 0;
    _Timer = 0;
    _Model.Reset();
    _IsFly = false;
    _SearchTimer = 0;
    _Rect = {};
    _TimeMax = 0;
    _FlashingTimeMax = 0;
    _FlashingAnimTimer = 0;
    _FlashingAnimTimeMax = 0;
    _Renderer.clear();
    _Shadow.Reset();
    _IsDestroy = false;
}

// Depth is drawn as extra height: at height 0.5 and depth 0.2 the model sits at y 0.7 and the
// shadow at y 0.2, on the ground below it.
void GameItem::_Place() {
    const float d = _Pos.z;
    transform().SetLocalPosition({_Pos.x, _Pos.y + d, Core::XDepth::ItemDepth - d});
    if (auto* shadow = _Shadow.Get()) shadow->transform().SetLocalPosition({_Pos.x, d, 0});
}

void GameItem::Update() {
    if (!_Status || !Core::GameVar::IsPlaying()) return;
    const float dt = Engine::Time::DeltaTime();
    const Status& s = *_Status;
    _Place();

    if (_IsFly) {
        // _Gravity is the fall speed gathered so far, added to the constant upward part of _Vec.
        // With _Vec.y at 3 the rise starts at 0.3 per second and turns into a fall after about
        // 0.33 seconds.
        _Pos.y += _Gravity * dt;
        _Gravity -= GRAVITY * dt;
        const float step = SPEED * dt;
        _Pos.x += step * _Vec.x;
        _Pos.y += step * _Vec.y;
        _Pos.z += step * _Vec.z;
        const Engine::Rect& limit = Core::GameVar::ChrLimit;
        if (_Pos.x < limit.xMin()) _Pos.x = limit.xMin();
        else if (_Pos.x > limit.xMax()) _Pos.x = limit.xMax();
        // The y range of ChrLimit bounds depth here, not height.
        if (_Pos.z < limit.yMin()) _Pos.z = limit.yMin();
        else if (_Pos.z > limit.yMax()) _Pos.z = limit.yMax();
        if (_Pos.y < 0) {
            _IsFly = false;
            _Pos.y = 0;
            _Place();
            s.ExecLand(this);
            // The record's rect is relative to the pickup, so it is moved to the landing x once;
            // depth is compared separately against Z_RANGE.
            _Rect.x += _Pos.x;
        }
        return;
    }

    auto player = Core::GameVar::Player;
    // Without a living player the life clock stands still too, as it does during the flight.
    if (!player || !player->IsAlive) return;

    _SearchTimer += dt;
    if (_SearchTimer > SEARCH_TIME) {
        _SearchTimer = 0;
        // The get action runs again at each search while the player stays in reach, until an
        // action destroys the pickup.
        if (std::fabs(player->GetPosition().z - _Pos.z) < Z_RANGE &&
            script::Lib::MathHelper::Contains(_Rect, player->GetRect()))
            s.ExecGet(this);
    }

    // A life time of 0 or less: never blinks, never expires.
    if (!(_TimeMax > 0)) return;
    _Timer += dt;
    if (!_IsDestroy && _Timer > _FlashingTimeMax) {
        _FlashingAnimTimer += dt;
        if (_FlashingAnimTimer > _FlashingAnimTimeMax) {
            _FlashingAnimTimer = 0;
            // Each toggle shortens the interval, 0.3, 0.27, 0.243 and so on, so the blinking
            // speeds up.
            _FlashingAnimTimeMax *= 0.9f;
            for (auto& r : _Renderer)
                if (auto* mr = r.Get()) mr->SetEnabled(!mr->Enabled());
            if (auto* shadow = _Shadow.Get()) shadow->SetActive(!shadow->ActiveSelf());
        }
    }
    if (_Timer > _TimeMax) {
        if (!_IsDestroy) {
            // The last toggle may have left the parts hidden; a pickup that its timer action keeps
            // must be visible.
            for (auto& r : _Renderer)
                if (auto* mr = r.Get()) mr->SetEnabled(true);
            if (auto* shadow = _Shadow.Get()) shadow->SetActive(true);
        }
        s.ExecTimer(this);
        // Makes the life time check above return from now on, so the timer action runs once.
        _TimeMax = -1;
    }
}

void GameItem::OnDestroy() {
    _EndSender();
    // Removed some other way than Destroy (the whole object by name): the shadow goes too.
    if (auto* shadow = _Shadow.Get()) SceneObject::Destroy(shadow);
    _Shadow.Reset();
    _Status.reset();
}

void GameItem::StartAnimation(const std::string& key, float, bool) {
    auto* model = _Model.Get();
    if (auto* anim = model ? model->GetComponent<Engine::Animation>() : nullptr) anim->Play(key);
}

// Unlike _Place, the height also counts in the z value here.
Vector3 GameItem::GetPosition() {
    const float y = _Pos.y + _Pos.z;
    return {_Pos.x, y, Core::XDepth::ItemDepth - y};
}

Engine::Vector2 GameItem::GetDir() { return _Status ? _Status->Dir : Engine::Vector2{1, 0}; }

std::shared_ptr<Chraracter::Chr> GameItem::GetActor() { return Core::GameVar::Player; }

// Pushes from actions have no effect; only Update moves a pickup.
void GameItem::Physics(Vector3, float, float) {}

Engine::Ref<SceneObject> GameItem::GetDisplayObject() { return ObjectPtr(); }

Engine::Ref<SceneObject> GameItem::GetGameObject() { return ObjectPtr(); }

void GameItem::Destroy() {
    _EndSender();
    if (auto* obj = ObjectPtr()) SceneObject::Destroy(obj);
    if (auto* shadow = _Shadow.Get()) SceneObject::Destroy(shadow);
    // Keeps a later OnDestroy from destroying the same shadow again.
    _Shadow.Reset();
    _IsDestroy = true;
}
