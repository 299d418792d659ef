#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace Engine {

class Font;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

enum class TextClipping { Overflow, Clip };

// How a label draws its text.
struct LabelStyle {
    static constexpr int DEFAULT_FONT_SIZE = 16;
    static constexpr int MAX_FONT_SIZE = 512;

    std::shared_ptr<const Font> font;  // null: the default font
    int fontSize = 0;                  // 0 or less: DEFAULT_FONT_SIZE
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    TextClipping clipping = TextClipping::Overflow;
    bool wordWrap = false;
    bool richText = true;
    Color textColor = Color::White();

    // The size actually drawn: the default for 0, at most MAX_FONT_SIZE.
    int EffectiveSize() const {
        return fontSize <= 0 ? DEFAULT_FONT_SIZE : (fontSize > MAX_FONT_SIZE ? MAX_FONT_SIZE : fontSize);
    }
};

}  // namespace Engine
