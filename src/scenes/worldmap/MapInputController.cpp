#include "scenes/worldmap/MapInputController.h"

#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/InputHelper.h"

namespace Core::Map {

namespace {

Engine::Vector3 MainWorld(Engine::Vector3 screen) {
    auto& cam = GameVar::Camera;
    return cam && cam->MainCam ? cam->MainCam->ScreenToWorldPoint(screen) : screen;
}

Engine::Vector3 GuiWorld(Engine::Vector3 screen) {
    auto& cam = GameVar::Camera;
    return cam && cam->GUICam ? cam->GUICam->ScreenToWorldPoint(screen) : screen;
}

Engine::Vector2 XY(Engine::Vector3 v) { return {v.x, v.y}; }

}  // namespace

void MapInputController::Update() {
    if (!IsActive) return;
    const bool down = XInput::InputHelper::GetMouseDown();
    if (down != _IsMouseDown) {
        _IsMouseDown = down;
        if (down) {
            const Engine::Vector3 screen = XInput::InputHelper::GetMousePosition();
            _GUIMouseDownPos = GuiWorld(screen);
            _CamPos = GameVar::Camera ? GameVar::Camera->GetPos() : Engine::Vector3{};
            // the press point is the drag's origin: the press frame never pans
            _CurrentMouseWorldPos = MainWorld(screen);
            Down(XY(_CurrentMouseWorldPos));
        } else {
            _IsDragStart = false;
            const Engine::Vector2 at = XY(_CurrentMouseWorldPos);
            Up(at);
            const bool canceled = _IsCanceled;
            _IsCanceled = false;
            if (!canceled && Engine::Vector3::Distance(_GUIMouseDownPos, _GUICurrentMousePos) <= DRAG_DIST_MIN) Tap(at);
            return;
        }
    }
    if (!down) return;
    if (XInput::InputHelper::GetMouseCanceled() && !_IsCanceled) {
        // Taken away by the system: no tap on its release, and the pressed button lets go.
        _IsCanceled = true;
        if (GameVar::GUICon) GameVar::GUICon->CancelTouch();
    }

    const Engine::Vector3 screen = XInput::InputHelper::GetMousePosition();
    _CurrentMousePos = XY(screen);
    const Engine::Vector3 w = MainWorld(screen);
    const Engine::Vector3 delta = w - _CurrentMouseWorldPos;
    _CurrentMouseWorldPos = w;
    _GUICurrentMousePos = GuiWorld(screen);

    if (Engine::Vector3::Distance(_GUIMouseDownPos, _GUICurrentMousePos) > DRAG_DIST_MIN) {
        if (IsDragActive && GameVar::CanOperator) {
            _CamPos = _CamPos + delta;
            if (GameVar::Camera) GameVar::Camera->SetPos(_CamPos);
        }
        if (!_IsDragStart) {
            DragStart(XY(_CurrentMouseWorldPos));
            _IsDragStart = true;
        }
    }
}

}  // namespace Core::Map
