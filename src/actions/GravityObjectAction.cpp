#include "actions/GravityObjectAction.h"

#include "actions/ActionServices.h"
#include "actions/model/IActionSender.h"
#include "engine/core/SceneObject.h"

namespace Core::Actions {

void GravityObjectAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto root = sender->GetGameObject();
    if (!root) return;
    if (ActionServices::_InitGravity) ActionServices::_InitGravity(root.Get(), sender, _Radius, _Pow, _Time);
}

}  // namespace Core::Actions
