/*
 * Reads the text form of a touch recording into a list of events, checking it strictly on the way.
 * Parse takes one line at a time, cuts the comment, splits the rest into fields and converts each.
 * It also tracks which fingers are down, so a replay it returns has frames in order and no move or
 * end without a beginning. The first error throws, and no partial replay comes back.
 */
#include "engine/input/TouchReplay.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/Resources.h"
#include "engine/core/Text.h"
#include "engine/platform/Platform.h"

namespace Engine {
namespace {

std::string_view Trim(std::string_view s) { return Text::Trim(s, Text::BLANKS_AND_CR); }

// The fields are views into the given text and do not outlive it.
std::vector<std::string_view> Fields(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// One leading sign, then std::from_chars over the rest (no locale).
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Refuses a second sign here, since from_chars would take a minus itself and let "--5" through
    // as 5.
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be used up, so "12a" fails, and so does a number too large for T.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    // "-12" was read as 12 and gets its sign back here. `out` is untouched on failure.
    out = negative ? -v : v;
    return true;
}

// Matches the exact lower-case word; "cancelled" has two l's here, unlike the enum.
bool ParsePhase(std::string_view s, TouchPhase& out) {
    static const std::map<std::string_view, TouchPhase> phases = {
        {"began", TouchPhase::Began},       {"moved", TouchPhase::Moved},
        {"stationary", TouchPhase::Stationary}, {"ended", TouchPhase::Ended},
        {"cancelled", TouchPhase::Canceled}};
    auto it = phases.find(s);
    if (it == phases.end()) return false;
    out = it->second;
    return true;
}

}  // namespace

TouchReplay TouchReplay::Parse(std::string_view text, std::string_view fileName) {
    TouchReplay replay;
    int lineNo = 0;
    // Always throws, so the code after a failed check can rely on it, such as f[1] after the field
    // count.
    auto fail = [&](const std::string& message) {
        throw ResourceError(std::string(fileName) + ":" + std::to_string(lineNo) + ": " + message);
    };
    std::map<int, bool> down;  // finger -> on the screen after the lines so far
    int lastFrame = 0;
    size_t pos = 0;
    // For "a\nb" the lines end at 1 and 3, and pos then becomes 4, past the size of 3, which stops
    // the loop. With `<=`, text that ends in a newline yields one more empty line, which is
    // skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto f = Fields(line);
        if (f.empty()) continue;

        if (f[0] == "screen") {
            // A nonzero width means the screen line was already read, so a second one is refused
            // too.
            if (!replay.events.empty() || replay.screenWidth)
                fail("\"screen\" must come before the first event");
            if (f.size() != 3) fail("expected \"screen W H\"");
            int w = 0, h = 0;
            if (!ParseNumber(f[1], w) || !ParseNumber(f[2], h) || w <= 0 || h <= 0)
                fail("bad screen size \"" + std::string(f[1]) + " " + std::string(f[2]) + "\"");
            replay.screenWidth = w;
            replay.screenHeight = h;
            continue;
        }
        if (f.size() != 5) fail("expected \"frame finger phase x y\", found " + std::to_string(f.size()) + " fields");

        TouchReplayEvent e;
        e.line = lineNo;
        if (!ParseNumber(f[0], e.frame) || e.frame < 1) fail("bad frame \"" + std::string(f[0]) + "\"");
        // Equal frames are fine: several fingers may act in one frame, and their file order is
        // kept.
        if (e.frame < lastFrame)
            fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = e.frame;
        if (!ParseNumber(f[1], e.finger) || e.finger < 0) fail("bad finger \"" + std::string(f[1]) + "\"");
        if (!ParsePhase(f[2], e.phase)) fail("unknown phase \"" + std::string(f[2]) + "\"");
        // from_chars also accepts "inf" and "nan" for floating-point types, and neither is a
        // position.
        if (!ParseNumber(f[3], e.position.x) || !std::isfinite(e.position.x))
            fail("bad x \"" + std::string(f[3]) + "\"");
        if (!ParseNumber(f[4], e.position.y) || !std::isfinite(e.position.y))
            fail("bad y \"" + std::string(f[4]) + "\"");

        // A finger not named before starts as false. This is a reference, so the assignments below
        // update the map.
        bool& isDown = down[e.finger];
        if (e.phase == TouchPhase::Began) {
            if (isDown) fail("finger " + std::to_string(e.finger) + " began while already down");
            isDown = true;
        } else {
            // Covers stationary lines too. They are stored like the others, though Input ignores
            // them when fed.
            if (!isDown) fail("finger " + std::to_string(e.finger) + " is not down");
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) isDown = false;
        }
        replay.events.push_back(e);
    }
    // A finger may still be down at the end of the text; that is not an error.
    return replay;
}

TouchReplay TouchReplay::LoadFile(const std::string& path) {
    auto text = Platform::ReadFile(path);
    if (!text) throw ResourceError(path + ": cannot be read");
    return Parse(*text, path);
}

}  // namespace Engine
