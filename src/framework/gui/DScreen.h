#pragma once
#include "engine/core/Math.h"

namespace X2D::XGUI {

// Screen-scale reference: the layout was made for 800 x 480.
class DScreen {
public:
    static constexpr int BASE_SCREEN_WIDTH = 800;
    static constexpr int BASE_SCREEN_HEIGHT = 480;
    static constexpr float BASE_SCREEN_ASPECT = 1.6666666f;
    static constexpr Engine::Rect BaseRect{0, 0, 800, 480};

    static float ScreenScaleX;
    static float ScreenScaleY;
    static float ScreenScale;
    static float ScreenAspect;
    static Engine::Rect Rect;

    // Once per process; later calls do nothing.
    static void Init();
    static bool IsInited() { return _IsInited; }
    static void _Reset();  // test fixtures

private:
    static bool _IsInited;
};

}  // namespace X2D::XGUI
