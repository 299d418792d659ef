/*
 * Keeps the three shake settings, fixed at construction, for Exec to hand to the camera unchanged.
 */
#pragma once
#include "actions/model/IAction.h"

namespace Core::Actions {

// cam_shake: shakes the scene camera.
class CameraShakeAction : public IAction {
public:
    CameraShakeAction(float pow, float rot, float time) : _Pow(pow), _Rot(rot), _Time(time) {}
    void Exec(IActionSender* sender) override;

private:
    float _Pow;
    float _Rot;
    float _Time;
};

}  // namespace Core::Actions
