#include "framework/gui/MsgBoxLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/gui/SpriteText.h"

namespace X2D::XGUI {

namespace {

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::u32string> Lines(const std::u32string& s) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : s) {
        if (c == U'\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

}  // namespace

std::string MsgBoxLayout::Wrap(std::string_view msg, int maxChars) {
    const size_t limit = static_cast<size_t>(std::max(maxChars, 1));
    std::u32string out;
    bool first = true;
    for (std::u32string line : Lines(SpriteText::Decode(msg))) {
        if (!first) out += U'\n';
        first = false;
        while (line.size() > limit) {
            // The last space that leaves a line of at most `limit`; none: cut at the limit.
            size_t cut = line.rfind(U' ', limit);
            size_t next = cut + 1;
            if (cut == std::u32string::npos || cut == 0) cut = next = limit;
            size_t end = cut;
            while (end > 0 && line[end - 1] == U' ') --end;  // no trailing spaces
            out += line.substr(0, end);
            out += U'\n';
            line.erase(0, next);
            line.erase(0, line.find_first_not_of(U' '));  // nor leading ones on the next
        }
        out += line;
    }
    return Encode(out);
}

MsgBoxLayout MsgBoxLayout::Fit(std::string_view msg, float scale, Engine::Vector2 screen) {
    MsgBoxLayout l;
    const float maxW = std::max(BOX_W, screen.x - 2 * SCREEN_MARGIN);
    const float maxH = std::max(BOX_H, screen.y - 2 * SCREEN_MARGIN);
    float s = scale > 0 ? scale : 1;
    for (;;) {
        const float advance = 1.5f * SpriteText::SIZE_W * s, line = 2 * SpriteText::SIZE_H * s;
        const int maxChars = std::max(1, static_cast<int>(std::floor((maxW - 2 * SIDE) / advance)));
        l.text = Wrap(msg, maxChars);
        size_t longest = 0;
        const auto lines = Lines(SpriteText::Decode(l.text));
        for (const auto& ln : lines) longest = std::max(longest, ln.size());
        // From the first line's centre to the button row: the lines, then a gap of a line and a half.
        const float block = static_cast<float>(lines.size() - 1) * line + 2.5f * line;
        const float h = std::max(BOX_H, 2 * EDGE + block);
        if (h > maxH && s > 0.3f) {
            s *= 0.9f;  // more lines than the screen holds: smaller text
            continue;
        }
        l.scale = s;
        l.box = {std::clamp(static_cast<float>(longest) * advance + 2 * SIDE, BOX_W, maxW), std::min(h, maxH)};
        // The rows of the panel's own size, moved apart by its growth.
        l.textY = 0.07f + (l.box.y - BOX_H) / 2;
        l.buttonY = -0.07f - (l.box.y - BOX_H) / 2;
        return l;
    }
}

}  // namespace X2D::XGUI
