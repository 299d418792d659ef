/*
 * Splits marked-up text into runs of one look in three steps: cut it into tags and plain
 * stretches, pair the tags, then walk the tokens while tracking the current look. The tokens cover
 * the whole input in order, which is why a tag that stays unpaired can be copied out as text.
 */
#include "engine/labels/RichText.h"

#include <charconv>

#include "engine/labels/LabelStyle.h"

namespace Engine {
namespace {

enum class Kind { Bold, Italic, Color, Size };

struct Token {
    size_t begin = 0, end = 0;  // source range
    bool tag = false;   // a well-formed tag (paired or not)
    bool close = false;
    Kind kind = Kind::Bold;
    Color color;
    int size = 0;
    bool paired = false;
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// body: the text between '<' and '>'.
bool ParseTag(std::string_view body, Token& t) {
    // t may be partly filled when this returns false; Parse then drops it.
    if (!body.empty() && body.front() == '/') {
        t.close = true;
        body.remove_prefix(1);
        if (body == "b") t.kind = Kind::Bold;
        else if (body == "i") t.kind = Kind::Italic;
        else if (body == "color") t.kind = Kind::Color;
        else if (body == "size") t.kind = Kind::Size;
        else return false;
        return true;
    }
    if (body == "b") {
        t.kind = Kind::Bold;
        return true;
    }
    if (body == "i") {
        t.kind = Kind::Italic;
        return true;
    }
    // Takes exactly eight hex digits, alpha included: ff8000ff gives 1, 128/255 (about 0.5), 0 and
    // 1. A shorter form is not a tag.
    if (body.starts_with("color=#") && body.size() == 7 + 8) {
        float c[4];
        for (int k = 0; k < 4; ++k) {
            int hi = Hex(body[7 + 2 * k]), lo = Hex(body[8 + 2 * k]);
            if (hi < 0 || lo < 0) return false;
            c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        t.kind = Kind::Color;
        t.color = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (body.starts_with("size=")) {
        auto digits = body.substr(5);
        if (digits.empty() || digits.size() > 4) return false;
        int n = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The digits must fill the whole value: 12a stops early and is refused. A value of -5 does
        // parse, and falls to the range check below.
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return false;
        if (n < 1 || n > LabelStyle::MAX_FONT_SIZE) return false;
        t.kind = Kind::Size;
        t.size = n;
        return true;
    }
    return false;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, bool bold, bool italic, int size, Color color) {
    // Tokens: tags and the text between them.
    std::vector<Token> tokens;
    size_t i = 0, textStart = 0;
    auto flushText = [&](size_t upTo) {
        if (upTo > textStart) {
            Token t;
            t.begin = textStart;
            t.end = upTo;
            tokens.push_back(t);
        }
    };
    while (i < text.size()) {
        if (text[i] == '<') {
            // Stopping at a further opening bracket too keeps a stray one from swallowing the tag
            // behind it; the scan then goes on one character later.
            size_t close = text.find_first_of("<>", i + 1);
            Token t;
            t.begin = i;
            if (close != std::string_view::npos && text[close] == '>' &&
                ParseTag(text.substr(i + 1, close - i - 1), t)) {
                flushText(i);
                t.end = close + 1;
                t.tag = true;
                tokens.push_back(t);
                i = textStart = close + 1;
                continue;
            }
        }
        ++i;
    }
    flushText(text.size());

    // Pair opening and closing tags; the rest stays text.
    std::vector<size_t> open;
    // open holds the tags still waiting, innermost last, and a closing tag can match only the last
    // one. For b, i, text, /b, /i the /b finds i on top and stays text, /i then pairs with i, and
    // b is left as text.
    for (size_t k = 0; k < tokens.size(); ++k) {
        auto& t = tokens[k];
        if (!t.tag) continue;
        if (!t.close) {
            open.push_back(k);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            tokens[open.back()].paired = true;
            t.paired = true;
            open.pop_back();
        }
    }

    std::vector<TextRun> runs;
    // Bold and italic need only a depth; colour and size keep a stack with the caller's value at
    // the bottom. As only nested pairs are applied, a pop takes back its own push and the bottom
    // stays.
    int boldDepth = 0, italicDepth = 0;
    std::vector<Color> colors{color};
    std::vector<int> sizes{size};
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        // The caller's bold or italic holds throughout: tags can add to it but not switch it off.
        TextRun look{{}, bold || boldDepth > 0, italic || italicDepth > 0, sizes.back(), colors.back()};
        // Neighbours with the same look become one run, so an empty pair of tags leaves no split
        // behind.
        if (!runs.empty()) {
            auto& last = runs.back();
            if (last.bold == look.bold && last.italic == look.italic && last.size == look.size &&
                last.color == look.color) {
                last.text += s;
                return;
            }
        }
        look.text = s;
        runs.push_back(std::move(look));
    };
    for (auto& t : tokens) {
        if (!t.tag || !t.paired) {
            append(text.substr(t.begin, t.end - t.begin));
            continue;
        }
        int step = t.close ? -1 : 1;
        switch (t.kind) {
            case Kind::Bold: boldDepth += step; break;
            case Kind::Italic: italicDepth += step; break;
            case Kind::Color:
                if (t.close) colors.pop_back();
                else colors.push_back(t.color);
                break;
            case Kind::Size:
                if (t.close) sizes.pop_back();
                else sizes.push_back(t.size);
                break;
        }
    }
    return runs;
}

}  // namespace Engine
