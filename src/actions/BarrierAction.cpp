/*
 * Creates a new scene object on each run and attaches a barrier component set up from the stored
 * values. The sender is checked first, so no empty object is left behind.
 */
#include "actions/BarrierAction.h"

#include "stage/BarrierObject.h"
#include "engine/core/SceneObject.h"

namespace Core::Actions {

void BarrierAction::Exec(IActionSender* sender) {
    if (!sender) return;
    auto* obj = Engine::SceneObject::Create("barrier");
    obj->AddComponent<BarrierObject>()->Init(sender, _Radius, _Time, _IsAttach, _DeleteEffect, _DeleteSound);
}

}  // namespace Core::Actions
