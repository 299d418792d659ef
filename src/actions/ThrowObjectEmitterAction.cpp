/*
 * Throws a random number of projectiles from the sender's fighter. They share one record and one
 * facing, both read once per run, while each gets its own random vector and start offset from the
 * stored ranges.
 */
#include "actions/ThrowObjectEmitterAction.h"

#include "actions/model/IActionSender.h"
#include "engine/core/Random.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "stage/ThrowObject.h"
#include "stage/fighters/Chr.h"

namespace Core::Actions {

ThrowObjectEmitterAction::ThrowObjectEmitterAction(std::string key, int count_min, int count_max,
                                                   Engine::Vector2 throw_vec_min, Engine::Vector2 throw_vec_max,
                                                   Engine::Vector3 pos_min, Engine::Vector3 pos_max)
    : _Key(std::move(key)), _ThrowVecMin(throw_vec_min), _ThrowVecMax(throw_vec_max), _PosMin(pos_min),
      _PosMax(pos_max), _CountMin(count_min), _CountMax(count_max) {
    DataManager::GetThrowObjectStatus(_Key);
}

void ThrowObjectEmitterAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto record = DataManager::GetThrowObjectStatus(_Key);
    const int count = Engine::Random::Range(_CountMin, _CountMax);
    auto actor = sender->GetActor();
    // A draw of zero launches nothing, so a missing fighter is then no error.
    if (count > 0 && !actor) throw GameException("throw_emit " + _Key + ": the sender has no fighter to throw from");
    const bool mirror = actor && actor->GetDir().x < 0;
    using Engine::Random;
    for (int i = 0; i < count; ++i) {
        // Each component is drawn separately, so the vectors fill the whole box between the two
        // corners, not just the line joining them.
        Engine::Vector2 vec;
        vec.x = Random::Range(_ThrowVecMin.x, _ThrowVecMax.x);
        vec.y = Random::Range(_ThrowVecMin.y, _ThrowVecMax.y);
        Engine::Vector3 offset;
        offset.x = Random::Range(_PosMin.x, _PosMax.x);
        offset.y = Random::Range(_PosMin.y, _PosMax.y);
        offset.z = Random::Range(_PosMin.z, _PosMax.z);
        // For an actor facing negative x an offset of 0.3 becomes -0.3; the vector is handed on as
        // drawn.
        if (mirror) offset.x = -offset.x;
        ThrowObject::LaunchOffset(record, actor, vec, offset);
    }
}

}  // namespace Core::Actions
