/*
 * Passes the stored shake settings to the scene camera. The sender is not used, so the command
 * also works without one.
 */
#include "actions/CameraShakeAction.h"

#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"

namespace Core::Actions {

void CameraShakeAction::Exec(IActionSender* /*sender*/) {
    if (!GameVar::Camera) throw GameException("cam_shake: no scene camera");
    GameVar::Camera->Shake(_Pow, _Rot, _Time);
}

}  // namespace Core::Actions
