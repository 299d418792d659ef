/*
 * Launches projectiles from the record found by key. A plain record gives one launch along a
 * vector, an aimed one gives TargetCount launches at random points around the sender's target. In
 * both cases a sender that is itself a projectile launches from its own position, while another
 * sender needs a fighter to throw from.
 */
#include "actions/ThrowObjectAction.h"

#include <cmath>

#include "actions/model/IActionSender.h"
#include "engine/core/Random.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "stage/ThrowObject.h"
#include "gamedata/records/ThrowObjectStatus.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

using Stage::StageItem::ThrowObjectStatus;

ThrowObjectAction::ThrowObjectAction(std::string key, std::optional<Engine::Vector2> throw_vec)
    : _Key(std::move(key)), _ThrowVec(throw_vec) {
    // The result is not kept; Exec looks the record up again by key.
    DataManager::GetThrowObjectStatus(_Key);
}

void ThrowObjectAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto record = DataManager::GetThrowObjectStatus(_Key);
    const bool fromProjectile = dynamic_cast<ThrowObject*>(sender) != nullptr;
    auto actor = sender->GetActor();
    const bool aimed = record->MoveType == ThrowObjectStatus::MoveType_Target_Fix ||
                       record->MoveType == ThrowObjectStatus::MoveType_Target_Allow;
    if (!aimed) {
        // A vector given to the action wins over the record's own; aimed records use neither.
        const Engine::Vector2 vec = _ThrowVec ? *_ThrowVec : record->Vec;
        if (fromProjectile) {
            ThrowObject::LaunchFrom(record, sender->GetPosition(), vec, actor);
        } else {
            if (!actor) throw GameException("throw " + _Key + ": the sender has no fighter to throw from");
            ThrowObject::Launch(record, actor, vec);
        }
        return;
    }
    auto target = sender->GetTarget();
    // Having no target is a normal case, so it ends quietly, before the fighter check can throw.
    if (!target) return;
    if (!fromProjectile && !actor) throw GameException("throw " + _Key + ": the sender has no fighter to throw from");
    const Engine::Vector3 p = target->GetPosition();
    for (int i = 0; i < record->TargetCount; ++i) {
        // A random angle and distance spread the points over an ellipse, flattened to 0.75 in
        // depth: 90 degrees and r 0.4 shift z by 0.3. As r is drawn evenly, the points crowd
        // toward the target.
        const float a = Engine::Random::Range(0.0f, 360.0f) * Engine::Mathf::Deg2Rad;
        const float r = record->TargetRndSize * Engine::Random::Range(0.0f, 1.0f);
        const Engine::Vector3 aim(p.x + r * std::cos(a), p.y, p.z + r * std::sin(a) * 0.75f);
        if (fromProjectile) {
            // A projectile has no actor of its own to aim from: the new one starts where it is and
            // flies toward the aim point.
            const Engine::Vector3 from = sender->GetPosition();
            ThrowObject::LaunchFrom(record, from, Engine::Vector2(aim.x - from.x, aim.y - from.y), actor);
        } else {
            ThrowObject::LaunchAt(record, actor, aim);
        }
    }
}

}  // namespace Core::Actions
