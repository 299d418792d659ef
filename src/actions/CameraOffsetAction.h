#pragma once
#include "actions/model/IAction.h"
#include "engine/core/Math.h"

namespace Core::Actions {

// cam_offset: the view glides by an offset mirrored by the sender's facing, then returns to the player.
class CameraOffsetAction : public IAction {
public:
    CameraOffsetAction(Engine::Vector2 pos, float time, float end_time) : _Pos(pos), _Time(time), _EndTime(end_time) {}
    void Exec(IActionSender* sender) override;

private:
    Engine::Vector2 _Pos;
    float _Time;
    float _EndTime;
};

}  // namespace Core::Actions
