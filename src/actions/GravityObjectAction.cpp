/*
 * Adds a gravity component to the sender's game object and starts it with the stored values; a
 * sender without an object is skipped.
 */
#include "actions/GravityObjectAction.h"

#include "actions/model/IActionSender.h"
#include "engine/core/SceneObject.h"
#include "stage/GravityObject.h"

namespace Core::Actions {

void GravityObjectAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto root = sender->GetGameObject();
    if (!root) return;
    root->AddComponent<GravityObject>()->Init(sender, _Radius, _Pow, _Time);
}

}  // namespace Core::Actions
