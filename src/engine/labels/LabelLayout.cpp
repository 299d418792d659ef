/*
 * Turns text and a style into placed runs in four passes: styled runs, then pieces (words, spaces,
 * breaks), then lines, then pixel positions. Pieces and line fragments name their run by index, so
 * the run list must not change once the pieces are cut. Wrapping and placing both measure through
 * Metrics, which works with or without a font.
 */
#include "engine/labels/LabelLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/labels/Font.h"
#include "engine/labels/Utf8.h"

namespace Engine {
namespace {

// Without a font, fixed proportions of the size stand in, rounded by the + 5 before the division:
// size 16 gives 10 pixels a character, a line height of 19 and an ascent of 14.
struct Metrics {
    const Font* font;
    int Width(const TextRun& r, std::string_view s) const {
        if (s.empty()) return 0;
        if (font) return font->Measure(s, r.size, r.bold, r.italic);
        return Utf8::Count(s) * ((r.size * 6 + 5) / 10);
    }
    int Height(const TextRun& r) const {
        return font ? font->LineHeight(r.size, r.bold, r.italic) : (r.size * 12 + 5) / 10;
    }
    int Ascent(const TextRun& r) const {
        return font ? font->Ascent(r.size, r.bold, r.italic) : (r.size * 9 + 5) / 10;
    }
};

// A piece of one run: part of a word, a stretch of spaces or a line break.
struct Piece {
    size_t run;
    std::string text;
    enum Kind { Word, Space, Break } kind;
};

struct LinePiece {
    size_t run;
    std::string text;
};

using Line = std::vector<LinePiece>;

// How many characters from bounds[start] fit in `budget` pixels. Galloping first, so the cost
// follows the length of the fit rather than of the whole text.
size_t Fit(const Metrics& m, const TextRun& run, std::string_view s, const std::vector<size_t>& bounds, size_t start,
           int budget) {
    size_t n = bounds.size() - 1 - start;
    auto width = [&](size_t count) { return m.Width(run, s.substr(bounds[start], bounds[start + count] - bounds[start])); };
    // good is a count known to fit, bad one known not to; n + 1 means none has failed yet. The
    // search relies on the width not shrinking as characters are added.
    size_t good = 0, bad = n + 1;
    for (size_t probe = 1; probe <= n; probe *= 2) {
        if (width(probe) <= budget) {
            good = probe;
        } else {
            bad = probe;
            break;
        }
    }
    // Only counts between the last fit and the first failure are left. With 10 characters of 10
    // pixels and a budget of 55, 4 fits and 8 fails, so 5 to 7 are searched and 5 comes back.
    size_t lo = good + 1, hi = std::min(bad - 1, n);
    while (lo <= hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (width(mid) <= budget) {
            good = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return good;
}

// Joins text to the last fragment if it comes from the same run, so that words and spaces of one
// run are later measured and placed as one string.
void AppendTo(Line& line, size_t run, std::string_view text) {
    if (text.empty()) return;
    if (!line.empty() && line.back().run == run) line.back().text += text;
    else line.push_back({run, std::string(text)});
}

}  // namespace

LabelLayout LabelLayout::Compute(const Rect& rect, std::string_view text, const LabelStyle& style) {
    LabelLayout out;
    out.rect = rect;
    out.font = style.font ? style.font : Font::Default();
    Metrics m{out.font.get()};

    bool bold = style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic;
    bool italic = style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic;
    int size = style.EffectiveSize();
    std::vector<TextRun> runs;
    if (style.richText) runs = RichText::Parse(text, bold, italic, size, style.textColor);
    else if (!text.empty()) runs.push_back({std::string(text), bold, italic, size, style.textColor});
    // Its look gives blank lines a height and ascent, as they have no run to take them from.
    TextRun base{{}, bold, italic, size, style.textColor};

    // Pieces in reading order.
    std::vector<Piece> pieces;
    for (size_t r = 0; r < runs.size(); ++r) {
        std::string_view s = runs[r].text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                pieces.push_back({r, {}, Piece::Break});
                ++i;
                continue;
            }
            bool space = s[i] == ' ';
            size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
            pieces.push_back({r, std::string(s.substr(i, j - i)), space ? Piece::Space : Piece::Word});
            i = j;
        }
    }

    // Lines: greedy word wrap when asked and the rectangle has a width.
    bool wrap = style.wordWrap && rect.width > 0;
    // Rounded down, so that whole-pixel widths cannot pass the edge: 99.9 becomes 99.
    int maxWidth = wrap ? static_cast<int>(std::floor(rect.width)) : 0;
    // Starting with one line gives empty text a lineCount of 1 and the height of a line.
    std::vector<Line> lines(1);
    int lineWidth = 0;
    bool lineHasWord = false;
    std::vector<size_t> pendingSpaces;  // indexes of space pieces after the last word
    auto newLine = [&] {
        lines.emplace_back();
        lineWidth = 0;
        lineHasWord = false;
        pendingSpaces.clear();
    };
    for (size_t p = 0; p < pieces.size();) {
        auto& piece = pieces[p];
        if (piece.kind == Piece::Break) {
            newLine();
            ++p;
            continue;
        }
        if (piece.kind == Piece::Space) {
            // Spaces wait until a word follows. Those before a line break, at the end of the text
            // or where a wrap falls are dropped and do not shift centred or right-aligned lines.
            pendingSpaces.push_back(p++);
            continue;
        }
        // A word may span several runs: take every adjacent word piece.
        size_t end = p;
        int wordWidth = 0;
        while (end < pieces.size() && pieces[end].kind == Piece::Word) {
            wordWidth += m.Width(runs[pieces[end].run], pieces[end].text);
            ++end;
        }
        int spaceWidth = 0;
        for (size_t s : pendingSpaces) spaceWidth += m.Width(runs[pieces[s].run], pieces[s].text);

        // The first word of a line does not wrap here, which keeps its indentation. In 100 pixels
        // at 10 a character, "hello world" needs 50 + 10 + 50 = 110, so the second word moves down
        // and the space is lost.
        if (wrap && lineHasWord && lineWidth + spaceWidth + wordWidth > maxWidth) {
            newLine();
            spaceWidth = 0;
        } else {
            for (size_t s : pendingSpaces) AppendTo(lines.back(), pieces[s].run, pieces[s].text);
            lineWidth += spaceWidth;
            pendingSpaces.clear();
        }
        if (!wrap || lineWidth + wordWidth <= maxWidth) {
            for (size_t k = p; k < end; ++k) AppendTo(lines.back(), pieces[k].run, pieces[k].text);
            lineWidth += wordWidth;
            lineHasWord = true;
        } else {
            // Wider than the rectangle: break it between characters, at least one a line.
            for (size_t k = p; k < end; ++k) {
                const TextRun& run = runs[pieces[k].run];
                std::string_view word = pieces[k].text;
                std::vector<size_t> bounds;
                // Byte offsets of the character starts, closed by the length, so that a cut never
                // falls inside a UTF-8 sequence.
                for (size_t i = 0; i < word.size(); i += Utf8::CharLength(word, i)) bounds.push_back(i);
                bounds.push_back(word.size());
                size_t at = 0;  // characters placed so far
                while (at + 1 < bounds.size()) {
                    size_t fit = Fit(m, run, word, bounds, at, maxWidth - lineWidth);
                    if (fit == 0) {
                        // Nothing fits beside what the line holds: try again with the full width.
                        // On an empty line one character is forced, even if too wide, or the loop
                        // would never end.
                        if (lineHasWord || lineWidth > 0) {
                            newLine();
                            continue;
                        }
                        fit = 1;
                    }
                    auto part = word.substr(bounds[at], bounds[at + fit] - bounds[at]);
                    AppendTo(lines.back(), pieces[k].run, part);
                    lineWidth += m.Width(run, part);
                    lineHasWord = true;
                    at += fit;
                    // No new line after the last fragment, so that the next run of the word, or
                    // the next word, can continue beside it.
                    if (at + 1 < bounds.size()) newLine();
                }
            }
        }
        p = end;
    }

    // Measure and anchor.
    int h = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
    // Both values rely on the order of TextAnchor, three to a row: LowerCenter is 7, so h is 1 and
    // v is 2.
    int v = static_cast<int>(style.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    struct Measured {
        int width = 0, height = 0, ascent = 0;
        std::vector<int> widths;
    };
    std::vector<Measured> measured(lines.size());
    int blockHeight = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        auto& mm = measured[l];
        if (lines[l].empty()) {
            mm.height = m.Height(base);
            mm.ascent = m.Ascent(base);
        }
        for (auto& piece : lines[l]) {
            const TextRun& run = runs[piece.run];
            // Measured afresh, since fragments were joined and the width of joined text need not
            // be the sum of its parts.
            int w = m.Width(run, piece.text);
            mm.widths.push_back(w);
            mm.width += w;
            mm.height = std::max(mm.height, m.Height(run));
            mm.ascent = std::max(mm.ascent, m.Ascent(run));
        }
        blockHeight += mm.height;
    }
    float top = rect.y;
    // A block taller than rect gets a negative offset and sticks out at both ends. With rect.y 10,
    // height 50 and a block of 19, 15.5 rounds to 16 and top is 26.
    if (v == 1) top = rect.y + std::round((rect.height - static_cast<float>(blockHeight)) / 2);
    else if (v == 2) top = rect.y + rect.height - static_cast<float>(blockHeight);
    top = std::round(top);

    float minX = 0, maxX = 0;
    float y = top;
    for (size_t l = 0; l < lines.size(); ++l) {
        auto& mm = measured[l];
        float w = static_cast<float>(mm.width);
        float x = rect.x;
        if (h == 1) x = rect.x + std::round((rect.width - w) / 2);
        else if (h == 2) x = rect.x + rect.width - w;
        x = std::round(x);
        // The first line seeds both bounds; the initial 0 would otherwise stretch textRect towards
        // the screen's left edge.
        if (l == 0 || x < minX) minX = x;
        if (l == 0 || x + w > maxX) maxX = x + w;
        for (size_t k = 0; k < lines[l].size(); ++k) {
            const TextRun& run = runs[lines[l][k].run];
            PlacedRun placed;
            placed.run = run;
            placed.run.text = lines[l][k].text;
            // The difference to the line's ascent pushes smaller text down: without a font, size
            // 16 (ascent 14) beside size 32 (ascent 29) starts 15 pixels lower.
            placed.ascent = m.Ascent(run);
            int lineH = m.Height(run);
            // Runs of one line share a baseline.
            placed.rect = {x, y + static_cast<float>(mm.ascent - placed.ascent), static_cast<float>(mm.widths[k]),
                           static_cast<float>(lineH)};
            placed.line = static_cast<int>(l);
            out.runs.push_back(std::move(placed));
            x += static_cast<float>(mm.widths[k]);
        }
        y += static_cast<float>(mm.height);
    }
    out.lineCount = static_cast<int>(lines.size());
    out.textRect = {minX, top, maxX - minX, static_cast<float>(blockHeight)};
    out.visibleRect = out.textRect;
    if (style.clipping == TextClipping::Clip) {
        // Sizes are held at 0 when text and rectangle do not meet. The runs keep their full
        // extent, so cutting them is left to whoever draws.
        float x0 = std::max(out.textRect.x, rect.x), y0 = std::max(out.textRect.y, rect.y);
        float x1 = std::min(out.textRect.xMax(), rect.xMax()), y1 = std::min(out.textRect.yMax(), rect.yMax());
        out.visibleRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return out;
}

}  // namespace Engine
