#include "actions/BarrierAction.h"

#include "actions/ActionServices.h"
#include "engine/core/SceneObject.h"

namespace Core::Actions {

void BarrierAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto* obj = Engine::SceneObject::Create("barrier");
    if (ActionServices::_InitBarrier)
        ActionServices::_InitBarrier(obj, sender, _Radius, _Time, _IsAttach, _DeleteEffect, _DeleteSound);
}

}  // namespace Core::Actions
