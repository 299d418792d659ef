#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace X2D::XGUI {

// Where a message box's parts go so that its text stays inside it: the text is wrapped to the
// box's width and the box grows, within the screen, to hold the lines (GUI units, box centred
// at the origin).
struct MsgBoxLayout {
    static constexpr float BOX_W = 0.44f, BOX_H = 0.24f;  // the panel model's own size
    static constexpr float SIDE = 0.03f;                  // text to the panel's side edges
    static constexpr float EDGE = 0.05f;                  // first line and button row to top / bottom
    static constexpr float SCREEN_MARGIN = 0.01f;         // panel to the screen's edges

    std::string text;  // the message with line feeds where it wraps
    float scale = 1;   // the text's scale (smaller only when the screen cannot hold the lines)
    Engine::Vector2 box{BOX_W, BOX_H};
    float textY = 0.07f;     // the first line
    float buttonY = -0.07f;  // the OK / Cancel row

    // screen: the visible GUI width and height.
    static MsgBoxLayout Fit(std::string_view msg, float scale, Engine::Vector2 screen);
    // Breaks lines longer than maxChars code points between words (the space goes), or inside a
    // word longer than a line (texts without spaces, such as Japanese).
    static std::string Wrap(std::string_view msg, int maxChars);
};

}  // namespace X2D::XGUI
