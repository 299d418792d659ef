#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

// A stretch of text in one look.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    int size = 0;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// The markup of labels: <b>, <i>, <color=#rrggbbaa>, <size=n> with their closing tags.
// A tag counts only as a properly nested pair; anything else, unpaired or unknown tags
// included, is text.
class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view text, bool bold, bool italic, int size, Color color);
};

}  // namespace Engine
