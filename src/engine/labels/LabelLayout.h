#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/labels/LabelStyle.h"
#include "engine/labels/RichText.h"

namespace Engine {

// One piece of text on one line, placed in screen pixels (origin top left).
struct PlacedRun {
    TextRun run;
    Rect rect;  // x, y of the line box's top left; width of the text; height of the line box
    int ascent = 0;
    int line = 0;
};

// Where a label's text goes: measured, wrapped and anchored, without drawing anything.
struct LabelLayout {
    Rect rect;         // the label's rectangle
    Rect textRect;     // the block of text, anchored in rect
    Rect visibleRect;  // textRect, cut to rect when clipping
    int lineCount = 0;
    std::vector<PlacedRun> runs;
    std::shared_ptr<const Font> font;  // the font used (null: fixed-advance metrics, nothing drawn)

    static LabelLayout Compute(const Rect& rect, std::string_view text, const LabelStyle& style);
};

}  // namespace Engine
