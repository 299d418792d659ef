/*
 * Runs a circular barrier: Init records the sender's group and place, then each Update counts
 * down, follows the sender if attached, pushes fighters and deletes projectiles, in that order.
 * The position is kept in two forms, _ThrowPos as x, height, depth for projectiles and the
 * transform as x, depth, -depth for fighters; _SetPosition writes both so that they agree.
 */
#include "stage/BarrierObject.h"

#include <cmath>

#include "actions/model/IActionSender.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "gamedata/DataManager.h"
#include "stage/Effect.h"
#include "stage/GravityObject.h"
#include "stage/ThrowObject.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

using Engine::Vector3;

namespace {

// Init calls this once and stores the answer, so the barrier keeps its side after the sender ends.
int GroupOf(Core::Actions::IActionSender* sender) {
    auto actor = sender ? sender->GetActor() : nullptr;
    return actor && actor->Status ? actor->Status->Group : Chraracter::ChrStatus::GROUP_EMPTY;
}

}  // namespace

void BarrierObject::Init(Core::Actions::IActionSender* sender, float radius, float time, bool is_attach,
                         std::string del_eff, std::string del_sound) {
    _Radius = radius;
    _Time = time;
    _Sender = Core::Actions::SenderRef(sender);
    _GroupID = GroupOf(sender);
    _IsAttach = is_attach;
    if (auto* root = Core::GameVar::Root.Get()) transform().SetParent(&root->transform(), false);
    if (sender) _SetPosition(sender->GetPosition());
    _DeleteEff = std::move(del_eff);
    _DeleteSound = std::move(del_sound);
}

void BarrierObject::_SetPosition(Vector3 pos) {
    _ThrowPos = pos;
    transform().SetLocalPosition({pos.x, pos.z, -pos.z});
}

void BarrierObject::Update() {
    const float dt = Engine::Time::DeltaTime();
    // A time of zero or less at Init skips the countdown, so the barrier then has no time limit.
    if (_Time > 0) {
        _Time -= dt;
        if (_Time < 0) {
            Engine::SceneObject::Destroy(ObjectPtr());
            return;
        }
    }
    // An ended sender leaves the barrier where it was.
    if (_IsAttach)
        if (auto* sender = _Sender.Get()) _SetPosition(sender->GetPosition());

    const Vector3 at = transform().LocalPosition();
    const Engine::Rect& limit = Core::GameVar::ChrLimit;
    // A snapshot: the list must not change under the walk.
    const auto chrs = Core::GameVar::Chrs;
    for (const auto& chr : chrs) {
        if (!chr || !chr->IsEnabled || !chr->Status || !chr->Status->IsCollision) continue;
        if (chr->Status->Group == _GroupID) continue;
        Vector3& p = chr->localPosition;
        const Vector3 diff{at.x - p.x, at.y - p.y, at.z - p.z};
        const float d = std::sqrt(diff.x * diff.x + diff.y * diff.y + diff.z * diff.z);
        // The push acts on x alone and covers 0.7 of the overlap. With radius 2, the barrier at x
        // 0 and a fighter at x 1 of equal y and z, d is 1 and x becomes 1.7. The d > 0 test avoids
        // a division by zero when both share one point.
        if (d < _Radius && d > 0) p.x += diff.x / d * (_Radius - d) * -0.7f;
        if (p.x < limit.xMin()) p.x = limit.xMin();
        else if (p.x > limit.xMax()) p.x = limit.xMax();
        if (p.y < limit.yMin()) p.y = limit.yMin();
        else if (p.y > limit.yMax()) p.y = limit.yMax();
        p.z = -p.y;
        if (auto go = chr->GetGameObject()) go->transform().SetLocalPosition(p);
    }

    auto& throws = Core::GameVar::Throws;
    for (size_t i = 0; i < throws.size(); ++i) {
        ThrowObject* t = throws[i].Get();
        if (!t || !t->IsDestroy) continue;
        // A projectile is spared only while its thrower is alive and in the barrier's group;
        // without a living thrower it counts as foreign.
        if (auto thrower = t->GetActor(); thrower && thrower->IsAlive && thrower->Status &&
                                          thrower->Status->Group == _GroupID)
            continue;
        const Vector3 q = t->GetPosition();
        // Depth counts double: a projectile at the same x and height but 1 deeper is at distance
        // 2.
        const float dx = q.x - _ThrowPos.x, dy = q.y - _ThrowPos.y, dz = 2 * q.z - 2 * _ThrowPos.z;
        if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < _Radius)) continue;
        if (auto parts = Core::DataManager::GetEffectStatus(_DeleteEff)) {
            auto display = t->GetDisplayObject();
            for (const auto& part : *parts) X2D::Eff::Effect::Create(part, display.Get(), t->GetDir());
        }
        Sound::SoundController::EffPlay(_DeleteSound, 0, 0, 0, 1);
        throws.erase(throws.begin() + static_cast<std::ptrdiff_t>(i));
        t->Destroy();
        // At i = 0 this wraps to the largest size_t, and the loop's ++i brings it back to 0.
        --i;  // the next one has moved into this place
    }
}

void BarrierObject::OnDestroy() { _Sender = {}; }
