#pragma once
#include "engine/core/Math.h"

namespace Engine {

// The mouse as touches: the left button is finger 0; the right button or a held key
// (Shift or Ctrl in the SDL back end) adds finger 1 at the pointer, so two-finger gestures
// work at a desk. Positions come in window pixels from the top left and go out from the
// lower left.
class MouseTouchEmulator {
public:
    enum class Button { Left, Right };

    void ButtonDown(Button button, int x, int y);
    void ButtonUp(Button button, int x, int y);
    void Motion(int x, int y);
    void Key(bool held);
    // The window lost focus: every emulated finger is cancelled.
    void CancelAll();

    bool FingerDown(int finger) const { return finger == 0 ? left_ : (finger == 1 && (right_ || key_)); }

    // Window pixel (top-left origin) to screen pixel (lower-left origin).
    static Vector2 ToScreen(int x, int y);

private:
    void _Update(bool wasFinger1);

    bool left_ = false, right_ = false, key_ = false;
    int x_ = 0, y_ = 0;
};

}  // namespace Engine
