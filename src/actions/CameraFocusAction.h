#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// cam_focus: the camera follows the sender and zooms, then returns to the player.
class CameraFocusAction : public IAction {
public:
    CameraFocusAction(float zoom, float speed, float time) : _Zoom(zoom), _Speed(speed), _Time(time) {}
    void Exec(IActionSender* sender) override;

    // After time, the camera follows the player again at the default zoom (shared with cam_offset).
    static void ReturnToPlayer(float time, const char* command);

private:
    float _Zoom;
    float _Speed;
    float _Time;
};

}  // namespace Core::Actions
