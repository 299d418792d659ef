/*
 * Draws a label over tinted copies of itself. Start works out the copies' rectangles once, so
 * moving Rect later leaves them behind, while OnGUI reads text, style and colours anew on each
 * pass.
 */
#include "framework/gui/TextMono.h"

#include <cmath>

#include "engine/labels/Label.h"
#include "framework/gui/DScreen.h"

namespace X2D::XGUI {

void TextMono::Start() {
    Rects.clear();
    if (BorderCount <= 0) return;
    const float s = DScreen::ScreenScale;
    const float pi = Engine::Mathf::PI;
    for (int i = 0; i < BorderCount; ++i) {
        // One copy lands straight below, at (0, 2 s), as y grows downwards; six lie 60 degrees
        // apart.
        const float a = pi / 2 + static_cast<float>(i) * 2 * pi / static_cast<float>(BorderCount);
        Engine::Rect r = Rect;
        r.x += 2 * s * std::cos(a);
        r.y += 2 * s * std::sin(a);
        Rects.push_back(r);
    }
}

void TextMono::OnGUI() {
    Engine::Label::SetTint(BorderColor);
    for (const auto& r : Rects) Engine::Label::Draw(r, Text, Style);
    Engine::Label::SetTint(Color);
    Engine::Label::Draw(Rect, Text, Style);
    Engine::Label::SetTint(Engine::Color::White());
}

}  // namespace X2D::XGUI
