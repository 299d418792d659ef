/*
 * Compares the polled touch state with the last frame's to find presses and releases, and passes
 * them to the scene's GUI registry. A release that yields a key raises HitGUI, unless the finger
 * had moved far enough to count as a drag, which drops the selection.
 */
#include "framework/gui/GUIInputController.h"

#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/InputHelper.h"

namespace Core {

void GUIInputController::Update() {
    if (!IsActive) return;
    const bool down = XInput::InputHelper::GetMouseDown();
    auto* gui = GameVar::GUICon.get();
    if (down != _IsMouseDown) {
        _IsMouseDown = down;
        if (down) {
            _GUIMouseDownPos = X2D::XGUI::GUIController::ScreenToGUI(XInput::InputHelper::GetMousePosition());
            if (GameVar::CanOperator && gui) gui->MouseDown();
        } else {
            _IsDragStart = false;
            // No touch is left to read: the last position seen while down.
            std::optional<std::string> key;
            if (gui) key = gui->MouseUp({_MouseCurrentPos.x, _MouseCurrentPos.y, 0});
            // The release above runs even when input is blocked, so the selection is cleared, but
            // the tap is not reported.
            if (key && GameVar::CanOperator) HitGUI(*key);
        }
    }
    if (_IsMouseDown && XInput::InputHelper::GetMouseCanceled() && gui) gui->CancelTouch();
    if (_IsMouseDown) {
        const Engine::Vector3 p = XInput::InputHelper::GetMousePosition();
        _MouseCurrentPos = {p.x, p.y};
        const Engine::Vector3 w = X2D::XGUI::GUIController::ScreenToGUI(p);
        // Measured in GUI units from the press point, so the threshold is not in pixels while a
        // GUI camera exists.
        const float dist = Engine::Vector2::Distance({_GUIMouseDownPos.x, _GUIMouseDownPos.y}, {w.x, w.y});
        if (dist > DRAG_DIST_MIN && !_IsDragStart) {
            _IsDragStart = true;
            if (gui) gui->DragStart();
        }
    }
}

}  // namespace Core
