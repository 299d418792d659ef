/*
 * Keeps the state of two buttons, a key and the pointer, and feeds Input a finger event when that
 * state changes. Finger 0 follows the left button directly. Finger 1 is the right button or the
 * key, so each handler notes whether it was down and _Update feeds the difference.
 */
#include "engine/input/MouseTouchEmulator.h"

#include "engine/input/Input.h"

namespace Engine {

Vector2 MouseTouchEmulator::ToScreen(int x, int y) {
    // With a height of 600, window row 0 becomes 599 and row 599 becomes 0.
    return {static_cast<float>(x), static_cast<float>(Input::ScreenHeight() - 1 - y)};
}

void MouseTouchEmulator::ButtonDown(Button button, int x, int y) {
    // Goes first so that x_ and y_ are current when _Update places finger 1.
    Motion(x, y);
    bool was1 = FingerDown(1);
    if (button == Button::Left && !left_) {
        left_ = true;
        Input::_Feed(0, TouchPhase::Began, ToScreen(x, y));
    } else if (button == Button::Right) {
        right_ = true;
    }
    _Update(was1);
}

void MouseTouchEmulator::ButtonUp(Button button, int x, int y) {
    Motion(x, y);
    bool was1 = FingerDown(1);
    if (button == Button::Left && left_) {
        left_ = false;
        Input::_Feed(0, TouchPhase::Ended, ToScreen(x, y));
    } else if (button == Button::Right) {
        right_ = false;
    }
    _Update(was1);
}

void MouseTouchEmulator::Motion(int x, int y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    for (int f = 0; f < 2; ++f)
        if (FingerDown(f)) Input::_Feed(f, TouchPhase::Moved, ToScreen(x, y));
}

void MouseTouchEmulator::Key(bool held) {
    bool was1 = FingerDown(1);
    key_ = held;
    _Update(was1);
}

void MouseTouchEmulator::CancelAll() {
    for (int f = 0; f < 2; ++f)
        if (FingerDown(f)) Input::_Feed(f, TouchPhase::Canceled, ToScreen(x_, y_));
    left_ = right_ = key_ = false;
}

void MouseTouchEmulator::_Update(bool wasFinger1) {
    bool is1 = FingerDown(1);
    // Releasing the key while the right button is held changes nothing, so finger 1 stays down.
    if (is1 == wasFinger1) return;
    Input::_Feed(1, is1 ? TouchPhase::Began : TouchPhase::Ended, ToScreen(x_, y_));
}

}  // namespace Engine
