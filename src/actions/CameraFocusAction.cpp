/*
 * Points the camera at the sender, zooms, and queues a timer action that hands the view back to
 * the player. The return is queued in the same call, so Exec does not wait for it.
 */
#include "actions/CameraFocusAction.h"

#include "actions/model/IActionSender.h"
#include "engine/core/SceneObject.h"
#include "framework/timeractions/CameraFocusTimerAction.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"
#include "stage/fighters/Player.h"

namespace Core::Actions {

// Shared by two commands, so the caller passes its name for the error text. The target is the
// player's object at the time of this call.
void CameraFocusAction::ReturnToPlayer(float time, const char* command) {
    if (!GameVar::Player) throw GameException(std::string(command) + ": no player in the scene");
    if (!GameVar::Timer) throw GameException(std::string(command) + ": no scene timer");
    auto root = GameVar::Player->GetGameObject();
    GameVar::Timer->Add(
        std::make_shared<TimerActions::CameraFocusTimerAction>(root.Get(), CameraManager::DEFAULT_ZOOM, time));
}

void CameraFocusAction::Exec(IActionSender* sender) {
    if (!sender) return;
    if (!GameVar::Camera) throw GameException("cam_focus: no scene camera");
    // Tested before the camera is touched, so a scene without a player fails with its view
    // unchanged.
    if (!GameVar::Player) throw GameException("cam_focus: no player in the scene");
    GameVar::Camera->SetTarget(sender->GetGameObject().Get());
    GameVar::Camera->SetZoom(_Zoom, _Speed);
    ReturnToPlayer(_Time, "cam_focus");
}

}  // namespace Core::Actions
