/*
 * Scans script text by hand to strip comments, find functions and calls, split expressions at
 * operators and tell what kind of operand a token is. The functions share no state. The comment
 * removers build new strings, while the other scanners hand back views into the caller's text, so
 * that text must outlive the results. Function and CallMethod step past a failed candidate and
 * search on, leaving it to the caller to decide what a missing match means. The Find tests look
 * only at the shape of a token and convert nothing.
 */
#include "script/RegHelper.h"

namespace Lib::Script::Compile {

std::string RegHelper::CommentDelSingle(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    std::size_t i = 0;
    while (i < code.size()) {
        std::size_t p = code.find("//", i);
        if (p == std::string_view::npos) {
            out.append(code.substr(i));
            break;
        }
        out.append(code.substr(i, p - i));
        std::size_t e = code.find('\n', p);
        if (e == std::string_view::npos) break;
        // The search resumes at the newline, not behind it, so the line end is kept and the lines
        // around a comment stay apart.
        i = e;
    }
    return out;
}

std::string RegHelper::CommentDelMulti(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    std::size_t i = 0;
    while (i < code.size()) {
        std::size_t p = code.find("/*", i);
        if (p == std::string_view::npos) break;
        // "/*/" closes itself: the end mark may share the star of the start mark.
        std::size_t e = code.find("*/", p + 1);
        if (e == std::string_view::npos) break;
        out.append(code.substr(i, p - i));
        i = e + 2;
    }
    // After an unclosed start mark, i still stands behind the last removed comment, so this copies
    // the mark and all that follows it.
    out.append(code.substr(i));
    return out;
}

int RegHelper::CountChar(std::string_view src, char c) {
    int n = 0;
    for (char ch : src)
        if (ch == c) ++n;
    return n;
}

std::vector<RegHelper::FunctionMatch> RegHelper::Function(std::string_view text) {
    std::vector<FunctionMatch> out;
    constexpr std::string_view kw = "function ";
    std::size_t i = 0;
    while (true) {
        std::size_t p = text.find(kw, i);
        if (p == std::string_view::npos) break;
        std::size_t n = p + kw.size();
        std::size_t e = n;
        while (e < text.size() && (IsWordChar(text[e]) || text[e] == '_')) ++e;
        if (e == n || e >= text.size() || text[e] != '(') {
            // Restarting one character further, instead of behind the rejected header, lets a
            // "function " within the skipped text still match.
            i = p + 1;
            continue;
        }
        // Lazy: the parameters end at the first ")" directly followed by "{", on the same line.
        std::size_t j = e + 1;
        std::size_t close = std::string_view::npos;
        for (; j < text.size() && text[j] != '\n'; ++j)
            if (text[j] == ')' && j + 1 < text.size() && text[j + 1] == '{') {
                close = j;
                break;
            }
        if (close == std::string_view::npos) {
            i = p + 1;
            continue;
        }
        // For "function f(a){" the name starts at 9, the ")" is at 12 and BraceEnd is 14, the
        // first character of the body.
        out.push_back({text.substr(n, e - n), text.substr(e + 1, close - e - 1), close + 2});
        i = close + 2;
    }
    return out;
}

bool RegHelper::CallMethod(std::string_view text, std::size_t start, CallMatch& match) {
    std::size_t i = start;
    while (i < text.size()) {
        if (!IsNameChar(text[i])) {
            ++i;
            continue;
        }
        // A run of name characters; a match starts at its first character that may begin a name.
        std::size_t runEnd = i;
        while (runEnd < text.size() && IsNameChar(text[runEnd])) ++runEnd;
        std::size_t s = i;
        while (s < runEnd && !IsNameStart(text[s])) ++s;
        if (s < runEnd && runEnd < text.size() && text[runEnd] == '(') {
            std::size_t close = runEnd + 1;
            while (close < text.size() && text[close] != ')' && text[close] != '\n') ++close;
            if (close < text.size() && text[close] == ')') {
                match.Index = s;
                match.Length = close + 1 - s;
                match.Name = text.substr(s, runEnd - s);
                match.Args = text.substr(runEnd + 1, close - runEnd - 1);
                return true;
            }
        }
        i = runEnd;
    }
    return false;
}

bool RegHelper::If(std::string_view text, std::string_view* condition) {
    // The shortest match is "if()", with an empty condition; the size test also keeps the
    // subtraction below from wrapping.
    if (text.size() < 4 || text.substr(0, 3) != "if(" || text.back() != ')') return false;
    if (text.find('\n') != std::string_view::npos) return false;
    if (condition) *condition = text.substr(3, text.size() - 4);
    return true;
}

void RegHelper::OperatorSplit(std::string_view text, std::vector<std::string_view>& parts,
                              std::vector<std::string_view>& ops) {
    parts.clear();
    ops.clear();
    std::size_t last = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        char n = i + 1 < text.size() ? text[i + 1] : '\0';
        std::size_t len = 0;
        // Two-character operators first, in the order of the pattern.
        if ((c == '/' || c == '*' || c == '+' || c == '-' || c == '=' || c == '!') && n == '=')
            len = 2;
        else if ((c == '+' && n == '+') || (c == '-' && n == '-'))
            len = 2;
        else if (c == '<' || c == '>' || c == '-' || c == '+' || c == '*' || c == '=' || c == '/')
            len = 1;
        if (len == 0) {
            ++i;
            continue;
        }
        // Neighbouring operators leave an empty part: "a=-1" gives the parts "a", "", "1" and the
        // operators "=", "-".
        parts.push_back(text.substr(last, i - last));
        ops.push_back(text.substr(i, len));
        i += len;
        last = i;
    }
    // The tail is added even when empty, which keeps parts one longer than ops.
    parts.push_back(text.substr(last));
}

static bool IsVarName(std::string_view t) {
    if (t.empty() || !RegHelper::IsNameStart(t[0])) return false;
    for (char c : t)
        if (!RegHelper::IsNameChar(c)) return false;
    return true;
}

bool RegHelper::FindVar(std::string_view t) {
    if (IsVarName(t)) return true;
    return t.size() > 4 && t.substr(0, 4) == "var " && IsVarName(t.substr(4));
}

bool RegHelper::FindInt(std::string_view t) {
    if (!t.empty() && t[0] == '-') t.remove_prefix(1);
    // A lone "-" ends up here and is no number.
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// Only digits and dots are tested, so "1.2.3" passes; _WriteValue throws when the conversion stops
// early.
bool RegHelper::FindFloat(std::string_view t) {
    if (!t.empty() && t[0] == '-') t.remove_prefix(1);
    if (t.empty()) return false;
    for (char c : t)
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

bool RegHelper::FindBool(std::string_view t) { return t == "true" || t == "false"; }

bool RegHelper::FindString(std::string_view t) {
    // The minimum of two keeps a single quote mark from serving as both ends.
    return t.size() >= 2 && t.front() == '"' && t.back() == '"' && t.find('\n') == std::string_view::npos;
}

}  // namespace Lib::Script::Compile
