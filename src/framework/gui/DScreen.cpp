/*
 * Measures the window once and keeps its ratios to the layout's reference size in shared statics.
 * Until Init runs, they describe the reference screen itself, with scales of 1.
 */
#include "framework/gui/DScreen.h"

#include "engine/render/Screen.h"

namespace X2D::XGUI {

float DScreen::ScreenScaleX = 1;
float DScreen::ScreenScaleY = 1;
float DScreen::ScreenScale = 1;
float DScreen::ScreenAspect = BASE_SCREEN_ASPECT;
Engine::Rect DScreen::Rect = DScreen::BaseRect;
bool DScreen::_IsInited = false;

void DScreen::Init() {
    if (_IsInited) return;
    _IsInited = true;
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    ScreenAspect = h > 0 ? w / h : BASE_SCREEN_ASPECT;
    Rect = {0, 0, w, h};
    ScreenScaleX = w / static_cast<float>(BASE_SCREEN_WIDTH);
    ScreenScaleY = h / static_cast<float>(BASE_SCREEN_HEIGHT);
    // The mean of both axes, for sizes that need one factor: a 1600 x 480 window gives (2 + 1) / 2
    // = 1.5.
    ScreenScale = (ScreenScaleX + ScreenScaleY) / 2;
}

void DScreen::_Reset() {
    ScreenScaleX = ScreenScaleY = ScreenScale = 1;
    ScreenAspect = BASE_SCREEN_ASPECT;
    Rect = BaseRect;
    _IsInited = false;
}

}  // namespace X2D::XGUI
