/*
 * Shifts the camera by an offset that depends on the sender's facing, then uses the focus
 * command's helper to queue the return to the player.
 */
#include "actions/CameraOffsetAction.h"

#include "actions/CameraFocusAction.h"
#include "actions/model/IActionSender.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"

namespace Core::Actions {

void CameraOffsetAction::Exec(IActionSender* sender) {
    if (!sender) return;
    if (!GameVar::Camera) throw GameException("cam_offset: no scene camera");
    if (!GameVar::Player) throw GameException("cam_offset: no player in the scene");
    // An x of 3 becomes -3 when the sender faces right and stays 3 otherwise, including a facing
    // of 0. The y part is never mirrored.
    const float ox = sender->GetDir().x > 0 ? -_Pos.x : _Pos.x;
    GameVar::Camera->SetPosOffset({ox, _Pos.y}, _Time);
    // Queued now, not once the glide over _Time has finished.
    CameraFocusAction::ReturnToPlayer(_EndTime, "cam_offset");
}

}  // namespace Core::Actions
