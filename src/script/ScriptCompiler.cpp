/*
 * Compiles script source into a byte stream plus a readable line listing. _Prepare strips comments
 * and spacing, then _ParseCode takes the functions one by one: _SplitExecLine cuts the body into
 * lines and lowers loops and else branches to numbered jumps, _CheckLine tests these lines, and
 * _ParseLine writes them through _WriteCalculate and _WriteValue. Before text is rewritten or
 * split, quoted texts and calls are swapped for unique keys by Parking and put back later. One
 * seed runs by reference through all these steps and supplies the keys and labels. A line that
 * fails _CheckLine is reported through errorStr; other errors leave as GameException.
 */
#include "script/ScriptCompiler.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/RegHelper.h"

namespace Lib::Script::Compile {

namespace {

using Core::GameException;

// One entry of a function's line list. loop/breakOf tie break and continue to the innermost loop.
struct Line {
    // One statement without its ";", a single brace, a block header or, until the jumps are
    // resolved, a label ending in ":".
    std::string text;
    int loop = -1;     // for "break"/"continue": the loop they belong to
    int breakOf = -1;  // the closing "}" of that loop (the target of its breaks)
};
using Lines = std::vector<Line>;

// Append-only output buffer; multi-byte numbers go out with the lowest byte first.
class ByteWriter {
public:
    std::vector<std::uint8_t> bytes;
    void Byte(std::uint8_t b) { bytes.push_back(b); }
    void Int32(std::int32_t v) {
        // Shifting the unsigned form keeps negative values well defined; 0x01020304 is stored as
        // 04 03 02 01.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void Float(float f) {
        std::uint32_t u;
        // Copies the bit pattern of the float, so nothing is rounded and no aliasing rule is
        // broken.
        std::memcpy(&u, &f, 4);
        Int32(static_cast<std::int32_t>(u));
    }
    // Writes the byte length and then the bytes. The length takes seven bits per byte, lowest
    // group first, with the high bit set while more follow: 300 becomes AC 02. The loop runs at
    // least once, so an empty text still writes a single 0.
    void String(std::string_view s) {
        std::size_t n = s.size();
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            bytes.push_back(b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
    // The size test must come first: a wrapped start position would make substr throw.
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// A token that the text does not contain, shaped like a GUID whose "-" became the separator.
// Drawn from a fixed sequence so that a text always compiles the same way.
std::string MakeToken(std::string_view text, char sep, std::uint64_t& seed) {
    static constexpr char HEX[] = "0123456789abcdef";
    while (true) {
        std::string t;
        for (int group : {8, 4, 4, 4, 12}) {
            if (!t.empty()) t += sep;
            for (int i = 0; i < group; ++i) {
                // The seed moves on with each digit, so a rejected token is followed by a
                // different one and later calls do not repeat earlier tokens.
                seed += 0x9E3779B97F4A7C15ull;
                std::uint64_t z = seed;
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
                z ^= z >> 31;
                t += HEX[z & 15];
            }
        }
        // A token already present in the text would make a key ambiguous, so another one is drawn.
        if (text.find(t) == std::string_view::npos) return t;
    }
}

// Texts replaced by keys "[" token sep position "]" while the text around them is rewritten.
class Parking {
public:
    // Starts a new round: the prefix is made unique for this text and earlier items are dropped.
    // It must run before Park, and on the text about to be parked, or the uniqueness does not
    // hold.
    void Begin(std::string_view text, char sep, std::uint64_t& seed) {
        _Prefix.assign(1, '[');
        _Prefix += MakeToken(text, sep, seed);
        _Prefix += sep;
        _Items.clear();
    }
    // The position serves as the key's number, so each parked text needs its own. Positions must
    // rise from call to call because Restore looks them up by binary search; both users scan from
    // left to right.
    std::string Park(std::size_t pos, std::string_view text) {
        _Items.emplace_back(pos, std::string(text));
        return _Prefix + std::to_string(pos) + "]";
    }
    bool Empty() const { return _Items.empty(); }
    // Puts every parked text back, between `wrap` characters when wrap is not 0.
    std::string Restore(std::string_view text, char wrap) const {
        if (_Items.empty()) return std::string(text);
        std::string out;
        std::size_t i = 0;
        while (true) {
            std::size_t p = text.find(_Prefix, i);
            if (p == std::string_view::npos) break;
            std::size_t d = p + _Prefix.size();
            std::size_t e = d;
            while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
            const std::string* found = nullptr;
            // A key counts only with at least one digit and a closing "]".
            if (e > d && e < text.size() && text[e] == ']') {
                std::size_t pos = 0;
                std::from_chars(text.data() + d, text.data() + e, pos);
                auto it = std::lower_bound(_Items.begin(), _Items.end(), pos,
                                           [](const auto& item, std::size_t v) { return item.first < v; });
                if (it != _Items.end() && it->first == pos) found = &it->second;
            }
            // The prefix without a known position is ordinary text: it is copied, and the search
            // goes on behind it so that the loop advances.
            if (!found) {
                out.append(text.substr(i, d - i));
                i = d;
                continue;
            }
            out.append(text.substr(i, p - i));
            if (wrap) out += wrap;
            // The restored text goes straight to the output and is not searched again for keys.
            out += *found;
            if (wrap) out += wrap;
            i = e + 1;
        }
        out.append(text.substr(i));
        return out;
    }
    // Whether text is exactly one key; gives its parked text.
    const std::string* WholeKey(std::string_view text) const {
        // The two extra characters are the shortest ending, one digit and "]". The pointer handed
        // back refers to an entry of _Items and is valid until the next Begin or Park.
        if (!StartsWith(text, _Prefix) || text.size() < _Prefix.size() + 2 || text.back() != ']') return nullptr;
        std::string_view digits = text.substr(_Prefix.size(), text.size() - _Prefix.size() - 1);
        std::size_t pos = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), pos);
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return nullptr;
        for (auto& [p, t] : _Items)
            if (p == pos) return &t;
        return nullptr;
    }

private:
    std::string _Prefix;
    std::vector<std::pair<std::size_t, std::string>> _Items; // by rising position
};

// Double-quoted texts become keys; "'" counts as a double quote.
std::string _ParseLiteral(std::string_view src, char sep, Parking& parking, std::uint64_t& seed) {
    std::string code(src);
    // Done before the token is drawn and positions are taken; it swaps single characters, so
    // positions stay the same. A text opened by one kind of mark may thus be closed by the other.
    std::replace(code.begin(), code.end(), '\'', '"');
    parking.Begin(code, sep, seed);
    std::string out;
    std::size_t i = 0;
    while (true) {
        std::size_t q = code.find('"', i);
        std::size_t r = q == std::string::npos ? q : code.find('"', q + 1);
        // Without a closing mark the rest is copied as it stands, the lone quote included.
        if (r == std::string::npos) {
            out.append(code, i, std::string::npos);
            break;
        }
        out.append(code, i, q - i);
        // The text is parked without its quotes; Restore adds them again when asked to wrap.
        out += parking.Park(q, std::string_view(code).substr(q + 1, r - q - 1));
        i = r + 1;
    }
    return out;
}

bool IsSpaceClass(char c) {
    switch (c) {
    case '>': case '<': case '+': case '-': case '=': case '(': case ')': case '{': case '}':
    case ',': case '.': case '!': case ';': case '*': case '/': return true;
    default: return false;
    }
}

// Whether the text just before `end` is the word "return".
bool EndsWithReturnWord(std::string_view s, std::size_t end) {
    // The character before must not belong to a name, so "myreturn" does not count.
    if (end < 6 || s.substr(end - 6, 6) != "return") return false;
    return end == 6 || !RegHelper::IsNameChar(s[end - 7]);
}

// Spaces around operator characters go, runs of spaces between words shrink to one, lines are
// trimmed. The space of "return -1" stays, or the statement would read "return-1".
std::string _SqueezeSpaces(const std::string& in) {
    std::string a;
    a.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] != ' ') {
            a += in[i++];
            continue;
        }
        std::size_t e = i;
        while (e < in.size() && in[e] == ' ') ++e;
        // First pass: a run of spaces in front of an operator character goes, or becomes one space
        // after the word "return".
        if (e < in.size() && IsSpaceClass(in[e])) {
            if (EndsWithReturnWord(a, a.size())) a += ' ';
        } else {
            a.append(e - i, ' ');
        }
        i = e;
    }
    std::string b;
    b.reserve(a.size());
    for (std::size_t i = 0; i < a.size();) {
        b += a[i];
        // Second pass: spaces behind an operator character go. The space kept for "return -1"
        // stands before the "-", so it survives.
        if (IsSpaceClass(a[i])) {
            std::size_t e = i + 1;
            while (e < a.size() && a[e] == ' ') ++e;
            i = e;
        } else {
            ++i;
        }
    }
    // "([a-zA-Z0-9]+) {2,}([a-zA-Z0-9]+)" -> "$1 $2", matches not overlapping.
    std::string c;
    c.reserve(b.size());
    for (std::size_t i = 0; i < b.size();) {
        if (!RegHelper::IsWordChar(b[i])) {
            c += b[i++];
            continue;
        }
        std::size_t w = i;
        while (w < b.size() && RegHelper::IsWordChar(b[w])) ++w;
        c.append(b, i, w - i);
        std::size_t s = w;
        while (s < b.size() && b[s] == ' ') ++s;
        // Only runs of two or more are shortened here; a single space is copied unchanged by the
        // branch for non-word characters.
        if (s - w >= 2 && s < b.size() && RegHelper::IsWordChar(b[s])) {
            c += ' ';
            std::size_t w2 = s;
            while (w2 < b.size() && RegHelper::IsWordChar(b[w2])) ++w2;
            c.append(b, s, w2 - s);
            i = w2;
        } else {
            i = w;
        }
    }
    // "^ +" and " +$", multiline.
    std::string d;
    d.reserve(c.size());
    std::size_t ls = 0;
    while (ls <= c.size()) {
        std::size_t le = c.find('\n', ls);
        if (le == std::string::npos) le = c.size();
        std::size_t s = ls, e = le;
        while (s < e && c[s] == ' ') ++s;
        while (e > s && c[e - 1] == ' ') --e;
        d.append(c, s, e - s);
        // The last line has no newline behind it, so none is added.
        if (le == c.size()) break;
        d += '\n';
        ls = le + 1;
    }
    return d;
}

// The body: after the "{" up to the "}" that closes it (or the end of the text).
std::string_view _GetFunctionCode(std::string_view text, std::size_t start) {
    // Starts at 1 because the opening "{" lies before start. The view handed back leaves out the
    // closing "}".
    int depth = 1;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        else if (text[i] == '}' && --depth == 0) return text.substr(start, i - start);
    }
    return text.substr(start);
}

std::vector<std::string> _CreateArgsList(std::string_view text) {
    std::vector<std::string> out;
    std::string piece;
    int depth = 0;
    for (char c : text) {
        // A ")" lowers the depth before the comma test and a "(" raises it after, so commas inside
        // parentheses do not split: "f(1,2),3" gives "f(1,2)" and "3".
        if (c == ')') --depth;
        if (depth == 0 && c == ',') {
            // Empty pieces are dropped, so "" gives no arguments and "a,,b" gives two.
            if (!piece.empty()) out.push_back(std::move(piece));
            // A moved-from string has no guaranteed content, so it is cleared before reuse.
            piece.clear();
        } else {
            piece += c;
            if (c == '(') ++depth;
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

// Gives the index of the "}" matching the "{" at start. When start is not a "{", the depth is 0 at
// once and start itself comes back, which is why the lowering code calls RequireBlock first. An
// unclosed block throws.
int _GetEndBlockIndex(const Lines& lines, int start) {
    int depth = 0;
    for (int i = start; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].text == "{") ++depth;
        else if (lines[i].text == "}") --depth;
        if (depth == 0) return i;
    }
    throw GameException("[ERROR]_GetEndBlockIndex = " + std::to_string(start));
}

[[noreturn]] void BlockExpected(std::string_view func, int index, std::string_view text) {
    throw GameException("function " + std::string(func) + " line:" + std::to_string(index) + " block expected [" +
                        std::string(text) + "]");
}

// Throws unless the line at `at` is a "{"; header is the line named in the message.
void RequireBlock(const Lines& lines, std::string_view func, int header, int at) {
    if (at >= static_cast<int>(lines.size()) || lines[at].text != "{")
        BlockExpected(func, header, lines[header].text);
}

// Ties the break and continue lines of a loop body to that loop; inner loops are lowered later
// and claim their own.
void MarkLoop(Lines& lines, int from, int to, int loop) {
    for (int j = from; j < to; ++j)
        if (lines[j].text == "break" || lines[j].text == "continue") lines[j].loop = loop;
}

// Cuts the body into lines, replaces for, while, continue and if/else by labels and gotos, then
// turns the labels into line numbers. New lines are inserted at or behind the current index, so
// nested blocks are still ahead and get lowered in turn. A break stays as text until _ParseLine,
// when the line numbers are final.
Lines _SplitExecLine(std::string_view body, std::string_view func, std::uint64_t& seed) {
    Lines lines;
    std::string cur;
    for (char c : body) {
        if (c == ';') {
            lines.push_back({cur});
            // The header semicolons of a for split too: "for(i=0;i<3;i++){" becomes "for(i=0",
            // "i<3", "i++)" and "{".
            cur.clear();
        } else if (c == '{') {
            lines.push_back({cur});
            lines.push_back({"{"});
            cur.clear();
        } else if (c == '}') {
            lines.push_back({"}"});
            cur.clear();
        } else {
            cur += c;
        }
    }

    // The base of the label names; it does not occur in the body, so a label cannot collide with a
    // statement of the script.
    const std::string G = MakeToken(body, '-', seed);
    int k = 0;
    auto insert = [&](int at, std::string text) { lines.insert(lines.begin() + at, Line{std::move(text)}); };
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        // A copy, because the inserts and erases below would leave a reference dangling.
        const std::string t = lines[i].text;
        if (t.size() < 4) continue;
        if (StartsWith(t, "else") && (t.size() == 4 || t[4] == ' ' || t[4] == '(')) {
            // Braces are required: "else x();" or "else if(...)" would otherwise run unconditionally.
            if (t != "else") BlockExpected(func, i, t);
            RequireBlock(lines, func, i, i + 1);
            continue;
        }
        if (StartsWith(t, "if(")) {
            if (!RegHelper::If(t)) BlockExpected(func, i, t);  // text after the condition
            RequireBlock(lines, func, i, i + 1);
            int e = _GetEndBlockIndex(lines, i + 1);
            if (e + 1 < static_cast<int>(lines.size()) && lines[e + 1].text == "else") {
                RequireBlock(lines, func, e + 1, e + 2);
                int e2 = _GetEndBlockIndex(lines, e + 2);
                // The goto becomes the last line of the first block and jumps over the else block
                // to the label behind it. For e = 3 and e2 = 7 the goto takes index 3, the closing
                // "}" of the else block moves to 8, and the label goes to 9, which is e2 + 2.
                insert(e, "goto " + G + "-" + std::to_string(k));
                insert(e2 + 2, G + "-" + std::to_string(k) + ":");
                ++k;
            }
            continue;
        }
        if (StartsWith(t, "for(")) {
            // The header must cover three lines, with the step ending in the ")" of the for.
            if (i + 2 >= static_cast<int>(lines.size()) || !EndsWith(lines[i + 2].text, ")"))
                BlockExpected(func, i, t);
            RequireBlock(lines, func, i, i + 3);
            std::string cond = lines[i + 1].text;
            std::string step = lines[i + 2].text;
            step.pop_back();
            // The header line keeps only the start statement; condition and step were copied out
            // above, so their lines can go.
            lines[i].text = t.substr(4);
            lines.erase(lines.begin() + i + 1, lines.begin() + i + 3);
            int e = _GetEndBlockIndex(lines, i + 1);
            MarkLoop(lines, i + 2, e, k);
            lines[e].breakOf = k;
            // Step and test go to the end of the block, and a true test jumps to the label in
            // front of its "{". With the header above and the body "a();", the lines end up as: 0
            // "i=0", 1 "{", 2 "a()", 3 "i++", 4 "if(i<3)", 5 "{", 6 "goto 1", 7 "}", 8 "}".
            insert(e, G + std::to_string(k) + "-continue:");
            insert(e + 1, step);
            insert(e + 2, "if(" + cond + ")");
            insert(e + 3, "{");
            insert(e + 4, "goto " + G + "-" + std::to_string(k + 1));
            insert(e + 5, "}");
            // Inserted last because it shifts all the lines behind it, and the inserts above rely
            // on e.
            insert(i + 1, G + "-" + std::to_string(k + 1) + ":");
            // Each loop uses two numbers: k for its marks and its continue label, k + 1 for the
            // label at its top.
            k += 2;
            continue;
        }
        if (t.size() >= 6 && StartsWith(t, "while(")) {
            if (!EndsWith(t, ")")) BlockExpected(func, i, t);
            RequireBlock(lines, func, i, i + 1);
            // The header line goes, so the block's "{" now stands at i.
            lines.erase(lines.begin() + i);
            int e = _GetEndBlockIndex(lines, i);
            MarkLoop(lines, i + 1, e, k);
            lines[e].breakOf = k;
            insert(e, G + std::to_string(k) + "-continue:");
            // Reuses the condition with its parentheses: "while(x)" gives "if(x)". The main loop
            // reaches this line later and checks it like any other if.
            insert(e + 1, "if" + t.substr(5));
            insert(e + 2, "{");
            insert(e + 3, "goto " + G + "-" + std::to_string(k + 1));
            insert(e + 4, "}");
            insert(i, G + "-" + std::to_string(k + 1) + ":");
            k += 2;
            continue;
        }
        if (t == "continue") {
            // No enclosing loop has marked this line.
            if (lines[i].loop < 0) throw GameException("_GetLoopIndex not found " + std::to_string(i));
            lines[i].text = "goto " + G + std::to_string(lines[i].loop) + "-continue";
        }
    }

    auto isLabel = [](const std::string& s) { return s.size() >= 2 && s.back() == ':'; };
    for (auto& line : lines) {
        if (line.text.size() < 6 || !StartsWith(line.text, "goto ")) continue;
        std::string target = line.text.substr(5) + ":";
        int labels = 0;
        for (int j = 0; j < static_cast<int>(lines.size()); ++j) {
            if (lines[j].text == target) {
                // Labels are removed afterwards, so the ones counted before the target are
                // subtracted. In the for example the continue label is at index 4 with one label
                // before it, so a continue becomes "goto 3", the step. A goto without a matching
                // label keeps its text.
                line.text = "goto " + std::to_string(j - labels);
                break;
            }
            if (isLabel(lines[j].text)) ++labels;
        }
    }
    // Must wait until each goto is resolved, as the search above needs the labels in place.
    std::erase_if(lines, [&](const Line& l) { return isLabel(l.text); });
    return lines;
}

void _DumpLines(const Lines& lines, std::string& listing) {
    int depth = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A "}" lowers the depth before it is printed and a "{" raises it after, so both braces of
        // a block line up. The printed indexes are the ones the gotos use.
        if (lines[i].text == "}") --depth;
        listing += std::to_string(i);
        listing += "\t:\t";
        listing.append(static_cast<std::size_t>(std::max(depth, 0)), '\t');
        listing += lines[i].text;
        listing += "\r\n";
        if (lines[i].text == "{") ++depth;
    }
}

// The whole text must be one number that fits an int; trailing characters or an overflow give
// false.
bool ParseInt(std::string_view s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Returns the error text of the first line that fails, or "".
std::string _CheckLine(const Lines& lines) {
    const int count = static_cast<int>(lines.size());
    std::vector<std::string_view> parts, ops;
    for (int i = 0; i < count; ++i) {
        std::string_view t = lines[i].text;
        if (t.size() > 7 && StartsWith(t, "return ")) t.remove_prefix(7);
        auto fail = [&](const char* code, std::string_view token) {
            return "line:" + std::to_string(i) + code + std::string(token) + "] " + std::string(t);
        };
        if (t == "{" || t == "}" || t == "else") continue;
        if (t.size() >= 5 && StartsWith(t, "goto ")) {
            std::string_view rest = t.substr(5);
            int target = 0;
            // A jump must land inside the function or at its end.
            if (!RegHelper::FindInt(rest) || !ParseInt(rest, target) || target < 0 || target > count)
                return fail(" error1003 unknown goto [", rest);
            continue;
        }
        if (RegHelper::If(t)) continue;
        std::string blank(t);
        int depth = 0;
        for (char& c : blank) {
            if (c == ')') --depth;
            // Blanks out the arguments so that their operators do not split the statement:
            // "f(a+b)" becomes "f(   )". The blanked "(" no longer raises the depth, so the first
            // ")" closes the call.
            if (depth > 0) c = ' ';
            if (c == '(') ++depth;
        }
        RegHelper::OperatorSplit(blank, parts, ops);
        for (std::string_view part : parts) {
            // An empty part comes from a sign or an empty statement; _WriteCalculate decides
            // whether it is valid there.
            if (part.empty()) continue;
            RegHelper::CallMatch m;
            if (RegHelper::CallMethod(part, 0, m)) {
                // Calls cannot be nested: "f(g(1))" is blanked to "f(   ))", which has two ")" and
                // is refused.
                if (RegHelper::CountChar(part, '(') > 1 || RegHelper::CountChar(part, ')') > 1)
                    return fail(" error1002 unknown method [", part);
                continue;
            }
            if (!RegHelper::FindBool(part) && !RegHelper::FindInt(part) && !RegHelper::FindFloat(part) &&
                !RegHelper::FindString(part) && !RegHelper::FindVar(part))
                return fail(" error1001 unknown type [", part);
        }
    }
    return "";
}

// Assignments such as "+=" and the steps "++" and "--" have no code of their own. _WriteCalculate
// rewrites them when they are the first operator; anywhere else they throw here.
std::uint8_t OperatorCode(std::string_view op) {
    if (op == "+") return BinaryType::Plus;
    if (op == "-") return BinaryType::Minus;
    if (op == "*") return BinaryType::Multiply;
    if (op == "/") return BinaryType::Division;
    if (op == "==") return BinaryType::Equal;
    if (op == "!=") return BinaryType::Negative;
    if (op == ">") return BinaryType::Greater;
    if (op == "<") return BinaryType::Less;
    if (op == "=") return BinaryType::Substitution;
    throw GameException("unknown operator [" + std::string(op) + "]");
}

// One context serves a whole function; _ParseLine sets line and allowCalls anew for each line.
struct CalcContext {
    std::uint64_t& seed;
    bool allowCalls;       // conditions cannot wait for an answer
    std::string_view func; // for errors
    int line;
};

// Declared ahead because _WriteValue and _WriteCalculate call each other for arguments.
void _WriteCalculate(std::string_view text, ByteWriter& w, CalcContext& ctx);

// Parks every call; the search goes on right after each match.
std::string _ParseMethod(std::string_view code, Parking& parking, std::uint64_t& seed) {
    // The separator is ":" because the result goes through OperatorSplit, which would cut a key at
    // "-".
    parking.Begin(code, ':', seed);
    std::string out;
    std::size_t start = 0;
    RegHelper::CallMatch m;
    while (RegHelper::CallMethod(code, start, m)) {
        out.append(code.substr(start, m.Index - start));
        out += parking.Park(m.Index, code.substr(m.Index, m.Length));
        start = m.Index + m.Length;
    }
    out.append(code.substr(start));
    return out;
}

void _WriteValue(std::string_view operand, const Parking& literals, const Parking& calls, ByteWriter& w,
                 CalcContext& ctx, std::string_view parkedText) {
    // A literal stays a text even when it reads like a call.
    if (const std::string* lit = literals.WholeKey(operand)) {
        w.Byte(BinaryType::ClassString);
        w.String(*lit);
        return;
    }
    // Calls come back first, since their text may hold literal keys that the outer Restore then
    // resolves. A restored call stands in quotes, which keeps it from passing as a number or a
    // variable.
    std::string v = literals.Restore(calls.Restore(operand, '"'), '"');
    if (RegHelper::FindBool(v)) {
        w.Byte(BinaryType::ClassBool);
        w.Byte(v == "true" ? 1 : 0);
        return;
    }
    // Whole numbers are stored as floats too. The conversion must use up the entire text, so
    // "1.2.3" throws, as does a value beyond the float range.
    if (RegHelper::FindInt(v) || RegHelper::FindFloat(v)) {
        float f = 0;
        auto r = std::from_chars(v.data(), v.data() + v.size(), f);
        if (r.ec != std::errc() || r.ptr != v.data() + v.size())
            throw GameException("number format [" + v + "]");
        w.Byte(BinaryType::ClassFloat);
        w.Float(f);
        return;
    }
    if (RegHelper::FindVar(v)) {
        w.Byte(BinaryType::ClassVar);
        // The word "var" leaves no trace in the output: "var x" and "x" write the same bytes.
        w.String(StartsWith(v, "var ") ? std::string_view(v).substr(4) : std::string_view(v));
        return;
    }
    RegHelper::CallMatch m;
    // Must come before the FindString test, because a restored call is wrapped in quotes and would
    // be taken for a text.
    if (RegHelper::CallMethod(v, 0, m)) {
        if (!ctx.allowCalls)
            throw GameException("function " + std::string(ctx.func) + " line:" + std::to_string(ctx.line) +
                                " call in condition [" + std::string(m.Name) + "]");
        auto args = _CreateArgsList(m.Args);
        // The count is written as a single byte.
        if (args.size() > 255)
            throw GameException("function " + std::string(ctx.func) + " line:" + std::to_string(ctx.line) +
                                " too many arguments [" + std::string(m.Name) + "]");
        w.Byte(BinaryType::ClassMethod);
        w.String(m.Name);
        w.Byte(static_cast<std::uint8_t>(args.size()));
        // Each argument is a complete calculation with its own kind byte and EndCalc.
        for (auto& a : args) _WriteCalculate(a, w, ctx);
        return;
    }
    if (RegHelper::FindString(v)) {
        w.Byte(BinaryType::ClassString);
        w.String(std::string_view(v).substr(1, v.size() - 2));
        return;
    }
    throw GameException("value unknown type [" + v + "]\ncode = " + std::string(parkedText));
}

// Writes a kind byte, then operands and operators in turn as they stand in the text, then EndCalc.
// No precedence is worked out: "1+2*3" is written in just that order.
void _WriteCalculate(std::string_view text, ByteWriter& w, CalcContext& ctx) {
    bool isReturn = false;
    if (text.size() >= 8 && StartsWith(text, "return ")) {
        text.remove_prefix(7);
        isReturn = true;
    }
    Parking literals, calls;
    // Literals are parked before calls, so that a text that reads like a call is not taken for
    // one.
    std::string lit = _ParseLiteral(text, ':', literals, ctx.seed);
    std::string parked = _ParseMethod(lit, calls, ctx.seed);

    std::vector<std::string_view> parts, ops;
    RegHelper::OperatorSplit(parked, parts, ops);

    if (!ops.empty()) {
        std::string_view first = ops[0];
        std::string_view plain;
        if (first == "+=") plain = "+";
        else if (first == "-=") plain = "-";
        else if (first == "*=") plain = "*";
        else if (first == "/=") plain = "/";
        else if (first == "++") plain = "+1";
        else if (first == "--") plain = "-1";
        if (!plain.empty()) {
            auto restore = [&](std::string_view s) { return literals.Restore(calls.Restore(s, 0), '"'); };
            // The operator is a view into parked, so the pointer difference gives the position
            // just behind it.
            std::size_t restStart = static_cast<std::size_t>(first.data() + first.size() - parked.data());
            std::string target = restore(parts[0]);
            // Spells out the short forms: "a+=2" becomes "a=a+2" and "a++" becomes "a=a+1". Calls
            // return unquoted and literals quoted, because the new text is parsed from the start.
            // Its first operator is "=", so the recursion ends after one step.
            std::string rewritten = target + "=" + target + std::string(plain) + restore(std::string_view(parked).substr(restStart));
            _WriteCalculate(rewritten, w, ctx);
            return;
        }
    }
    std::uint8_t kind = BinaryType::CalcReturn;
    if (!ops.empty() && ops[0] == "=") kind = BinaryType::CalcVar;
    else if (isReturn) kind = BinaryType::FuncReturn;
    w.Byte(kind);

    if (parts.size() == 1 && parts[0].empty()) {
        w.Byte(BinaryType::EndCalc);  // an empty statement
        return;
    }
    // Fold a "-" that stands where an operand is expected into the number behind it.
    std::vector<std::string> operands;
    std::vector<std::string_view> operators;
    for (std::size_t j = 0; j < parts.size(); ++j) {
        std::string part(parts[j]);
        if (part.empty()) {
            // Only a "-" with something behind it may follow a missing operand. "a+" fails here
            // because its last part is empty, and "a<=b" because it splits into "<" and "=" with
            // nothing between.
            if (j >= ops.size() || ops[j] != "-" || j + 1 >= parts.size() || parts[j + 1].empty())
                throw GameException("unknown error code={" + std::string(text) + "}");
            // Skips the sign's own operator: "a=-1" ends with the operands "a" and "-1" and the
            // single operator "=". A sign before a variable, as in "-x", fits no type and throws
            // in _WriteValue.
            ++j;
            part.assign(1, '-');
            part.append(parts[j]);
        }
        operands.push_back(std::move(part));
        if (j < ops.size()) operators.push_back(ops[j]);
    }
    for (std::size_t n = 0; n < operands.size(); ++n) {
        _WriteValue(operands[n], literals, calls, w, ctx, parked);
        if (n < operators.size()) w.Byte(OperatorCode(operators[n]));
    }
    w.Byte(BinaryType::EndCalc);
}

// The target of a "break": the closing "}" of the innermost loop around it.
int _GetLoopIndex(const Lines& lines, int i) {
    if (lines[i].loop >= 0)
        for (int j = i; j < static_cast<int>(lines.size()); ++j)
            if (lines[j].breakOf == lines[i].loop) return j;
    throw GameException("_GetLoopIndex not found " + std::to_string(i));
}

void _ParseLine(const Lines& lines, int i, ByteWriter& w, CalcContext& ctx) {
    const std::string& t = lines[i].text;
    ctx.line = i;
    ctx.allowCalls = true;
    // Tested before expressions, since "break" would also pass as a variable name.
    if (t == "break") {
        w.Byte(BinaryType::Goto);
        w.Int32(_GetLoopIndex(lines, i));
        return;
    }
    if (t.size() >= 6 && StartsWith(t, "goto ")) {
        int target = 0;
        if (ParseInt(std::string_view(t).substr(5), target)) {
            w.Byte(BinaryType::Goto);
            w.Int32(target);
            return;
        }
    }
    if (t == "{") return w.Byte(BinaryType::BlockStart);
    if (t == "}") return w.Byte(BinaryType::BlockEnd);
    if (t == "else") return w.Byte(BinaryType::Else);
    std::string_view cond;
    if (RegHelper::If(t, &cond)) {
        w.Byte(BinaryType::If);
        // The index of the "}" that closes the block is written ahead of the condition. The lines
        // are final by now, so it matches the numbering of the gotos.
        w.Int32(_GetEndBlockIndex(lines, i + 1));
        ctx.allowCalls = false;
        _WriteCalculate(cond, w, ctx);
        return;
    }
    w.Byte(BinaryType::Calculate);
    _WriteCalculate(t, w, ctx);
}

std::string _Prepare(std::string_view src, std::uint64_t& seed) {
    std::string code = RegHelper::CommentDelSingle(src);
    code = RegHelper::CommentDelMulti(code);
    Parking literals;
    code = _ParseLiteral(code, '-', literals, seed);
    code = _SqueezeSpaces(code);
    code = literals.Restore(code, '"');
    // Comes after the line trimming, which needs the line ends, and after the literals are back,
    // so line ends and tabs vanish inside texts too. From here on, statements are told apart only
    // by ";" and braces.
    std::erase_if(code, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    return code;
}

// Writes every function of the prepared text; false when a line fails the check.
bool _ParseCode(const std::string& code, ByteWriter& w, std::string& listing, std::string& errorStr,
                std::uint64_t& seed) {
    const auto functions = RegHelper::Function(code);
    // The number of functions is stored in one byte.
    if (functions.size() > static_cast<std::size_t>(ScriptCompiler::MAX_FUNCTIONS))
        throw GameException("too many functions [" + std::to_string(functions.size()) + "]");
    w.Byte(static_cast<std::uint8_t>(functions.size()));
    for (const auto& f : functions) {
        std::string name(f.Name);
        listing += "function " + name + "\r\n";
        // The function matches are views into code, which therefore has to stay unchanged during
        // the loop.
        std::string_view body = _GetFunctionCode(code, f.BraceEnd);
        auto params = _CreateArgsList(f.Params);
        if (params.size() > static_cast<std::size_t>(ScriptCompiler::MAX_PARAMETERS))
            throw GameException("function " + name + " too many parameters [" + std::to_string(params.size()) + "]");
        w.Byte(BinaryType::Function);
        w.String(name);
        w.Int32(static_cast<std::int32_t>(params.size()));
        for (auto& p : params) w.String(p);

        Lines lines = _SplitExecLine(body, name, seed);
        // Listed before the check, so the listing also shows the function whose line fails.
        _DumpLines(lines, listing);
        std::string err = _CheckLine(lines);
        if (!err.empty()) {
            errorStr = "function " + name + "\r\n" + err;
            // The bytes written so far are incomplete; Compile drops them.
            return false;
        }
        CalcContext ctx{seed, true, name, 0};
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) _ParseLine(lines, i, w, ctx);
        listing += "\r\n";
        w.Byte(BinaryType::EndFunc);
    }
    w.Byte(BinaryType::EndAll);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ScriptCompiler::Compile(std::string_view source, std::string& compileCode,
                                                                 std::string& errorStr, bool& is_error) {
    // A fresh start value per call keeps the result independent of earlier compilations.
    std::uint64_t seed = 0x5eed5eed12345678ull;
    compileCode.clear();
    errorStr.clear();
    is_error = false;
    const std::string code = _Prepare(source, seed);

    ByteWriter w;
    std::string listing;
    const bool ok = _ParseCode(code, w, listing, errorStr, seed);
    // Handed over on a failed check as well. When a GameException leaves _ParseCode, compileCode
    // and errorStr stay empty and is_error stays false.
    compileCode = std::move(listing);
    if (!ok) {
        is_error = true;
        return std::nullopt;
    }
    // A member of a local object is not moved implicitly on return, so without the explicit move
    // the buffer would be copied.
    return std::move(w.bytes);
}

}  // namespace Lib::Script::Compile
