/*
 * Looks up an effect record by key and creates its parts under the sender's display object, all
 * with the facing read once before the loop.
 */
#include "actions/EffectAction.h"

#include "actions/model/IActionSender.h"
#include "engine/core/SceneObject.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "stage/Effect.h"

namespace Core::Actions {

// The result is dropped because the call is made only to load the record; if it throws, the action
// is not built.
EffectAction::EffectAction(std::string key) : _Key(std::move(key)) { DataManager::GetEffectStatus(_Key); }

void EffectAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto parent = sender->GetDisplayObject();
    // Unlike a missing sender, a missing display object is an error.
    if (!parent) throw GameException("eff " + _Key + ": the sender has no display object");
    auto parts = DataManager::GetEffectStatus(_Key);
    const Engine::Vector2 dir = sender->GetDir();
    for (const auto& part : *parts) X2D::Eff::Effect::Create(part, parent.Get(), dir);
}

}  // namespace Core::Actions
