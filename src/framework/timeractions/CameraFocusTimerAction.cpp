#include "framework/timeractions/CameraFocusTimerAction.h"

#include "framework/CameraManager.h"
#include "framework/GameVar.h"

namespace Core::TimerActions {

void CameraFocusTimerAction::Exec() {
    auto camera = GameVar::Camera;
    if (!camera) return;
    camera->SetZoom(_Zoom, 1);
    // A target destroyed meanwhile is not followed.
    if (auto* target = _Target.Get()) camera->SetTarget(target);
}

}  // namespace Core::TimerActions
