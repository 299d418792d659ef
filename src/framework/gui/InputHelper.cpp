/*
 * Presents touch input as a single mouse-like pointer, plus a two-finger distance for pinching; it
 * keeps no state and reads the current touches on each call.
 */
#include "framework/gui/InputHelper.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace Core::XInput {

bool InputHelper::GetMouseDown() { return Engine::Input::TouchCount() > 0; }

Engine::Vector3 InputHelper::GetMousePosition() {
    if (Engine::Input::TouchCount() == 0) return {};
    const Engine::Vector2 p = Engine::Input::GetTouch(0).position;
    return {p.x, p.y, 0};
}

bool InputHelper::GetMouseCanceled() {
    return Engine::Input::TouchCount() > 0 && Engine::Input::GetTouch(0).phase == Engine::TouchPhase::Canceled;
}

float InputHelper::GetInputDist() {
    if (Engine::Input::TouchCount() != 2) return -1;
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    const Engine::Vector2 a = Engine::Input::GetTouch(0).position, b = Engine::Input::GetTouch(1).position;
    // Each axis is divided by its own screen size: on 800 x 600, touches 400 pixels apart across
    // or 300 apart upward both give 0.5.
    return Engine::Vector2::Distance({a.x / w, a.y / h}, {b.x / w, b.y / h});
}

}  // namespace Core::XInput
