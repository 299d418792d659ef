#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/timeractions/TimerAction.h"

namespace Core::TimerActions {

// Zooms the scene camera and, with a target, follows it once its (real) time is over.
// Only one is pending at a time.
class CameraFocusTimerAction : public TimerAction {
public:
    CameraFocusTimerAction(Engine::SceneObject* target, float zoom, float time)
        : TimerAction(time, 0), _Zoom(zoom), _Target(target) {}
    void Exec() override;
    void Dispose() override { _Target.Reset(); }

private:
    float _Zoom;
    Engine::Ref<Engine::SceneObject> _Target;
};

}  // namespace Core::TimerActions
