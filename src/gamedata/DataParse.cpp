/*
 * Turns the text of XML nodes and attributes into checked values and reports where bad text
 * stands. The Try functions return nullopt unless the whole text is a valid value; the To, Text
 * and Attr readers build on them and end in Fail, which throws a GameException with the file, the
 * offset and the element. CountWithin and InRange only warn and let reading go on. The file name
 * in the messages comes from one global string that a FileScope sets for its lifetime, so a scope
 * has to be open before parsing starts.
 */
#include "gamedata/DataParse.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/GameException.h"

namespace Core::DataParse {

namespace {

using Engine::Text::Trim;  // white space as C's isspace

// Splits off one optional sign; the rest must start with a digit (or '.' for floats).
bool SplitSign(std::string_view& text, bool& negative, bool allow_point) {
    // Narrows the caller's view to the part after the sign. Since a digit must follow, "+-5" and
    // "--5" are refused, although from_chars alone would take the second minus; "inf" and "nan"
    // are refused too.
    text = Trim(text);
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    char c = text.front();
    return (c >= '0' && c <= '9') || (allow_point && c == '.');
}

std::string g_CurrentFile;

}  // namespace

std::optional<int> TryInt(std::string_view text) {
    bool negative;
    if (!SplitSign(text, negative, false)) return std::nullopt;
    unsigned long long magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr unsigned long long kMaxPositive = std::numeric_limits<int>::max();
    // A negative number may be one larger: "-2147483648" is accepted, "2147483648" is not.
    if (magnitude > kMaxPositive + (negative ? 1 : 0)) return std::nullopt;
    // Negated as a 64-bit value, because 2147483648 does not fit an int before the sign is
    // applied.
    long long value = static_cast<long long>(magnitude);
    return static_cast<int>(negative ? -value : value);
}

std::optional<float> TryFloat(std::string_view text) {
    bool negative;
    if (!SplitSign(text, negative, true)) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // "1.5x" fails the end test and "1e99" the range test, so callers receive only finite numbers.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<bool> TryBool(std::string_view text) {
    text = Trim(text);
    auto equals = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            // Lowers ASCII letters only and independently of the locale, so the words compared
            // against must be given in lower case.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equals("true")) return true;
    if (equals("false")) return false;
    return std::nullopt;
}

int TruncToInt(float value) {
    if (std::isnan(value)) return 0;
    // The bound is 2^31, which a float holds exactly, while the largest int would be rounded up to
    // it. The next float below is 2147483520, so whatever reaches the cast fits.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int SaturateToInt(long long value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::string NodeName(pugi::xml_node node) {
    switch (node.type()) {
        case pugi::node_comment: return "#comment";
        case pugi::node_pcdata: return "#text";
        case pugi::node_cdata: return "#cdata-section";
        case pugi::node_element: {
            std::string_view name = node.name();
            // Drops a namespace prefix: "x:item" becomes "item". The "#" names of the other node
            // types cannot collide with an element, since no XML name starts with "#".
            auto colon = name.find(':');
            return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
        }
        default: return std::string("#") + node.name();
    }
}

bool IsComment(pugi::xml_node node) { return node.type() == pugi::node_comment; }

// Collects text in document order and skips comments, so "1<b>2</b>" inside a node gives "12". It
// calls itself once per nesting level.
static void AppendText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            AppendText(child, out);
        }
    }
}

std::string InnerText(pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    std::string out;
    AppendText(node, out);
    return out;
}

// The previous name is kept and put back by the destructor, so scopes may nest, provided they end
// in the reverse order of their creation.
FileScope::FileScope(std::string path) : _Previous(std::move(g_CurrentFile)) { g_CurrentFile = std::move(path); }
FileScope::~FileScope() { g_CurrentFile = std::move(_Previous); }
const std::string& FileScope::Current() { return g_CurrentFile; }

static std::string Where(pugi::xml_node node) {
    std::string message = g_CurrentFile.empty() ? std::string("design data") : g_CurrentFile;
    // A null node is allowed; the message then carries only the file name, or "design data" when
    // no scope is open.
    if (node) {
        message += " (offset ";
        message += std::to_string(node.offset_debug());
        if (node.type() == pugi::node_element) message += std::string(", <") + node.name() + ">";
        message += ")";
    }
    return message;
}

// Never returns, which is why the converters below have no return statement after calling it.
void Fail(pugi::xml_node node, const std::string& what) { throw GameException(Where(node) + ": " + what); }

void Warn(pugi::xml_node node, const std::string& what) { Engine::Log::Warning(Where(node) + ": " + what); }

bool CountWithin(pugi::xml_node where, long long count, int max, std::string_view what) {
    // A count equal to the maximum still passes. The function only reports, so the caller must act
    // on false.
    if (count <= max) return true;
    Warn(where, std::string(what) + " " + std::to_string(count) + " is above " + std::to_string(max) + ": refused");
    return false;
}

float InRange(pugi::xml_node where, const char* field, float value, float limit, float fallback) {
    // Written as a positive test so that NaN, which fails every comparison, also ends up with the
    // fallback.
    if (value >= -limit && value <= limit) return value;
    char text[96];
    std::snprintf(text, sizeof text, "%s %g is outside -%g..%g; %g is used", field, double(value), double(limit),
                  double(limit), double(fallback));
    Engine::Log::Warning(Where(where) + ": " + text);
    return fallback;
}

static std::string Quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

int ToInt(pugi::xml_node where, std::string_view text) {
    if (auto v = TryInt(text)) return *v;
    Fail(where, Quote(text) + " is not an integer");
}

float ToFloat(pugi::xml_node where, std::string_view text) {
    if (auto v = TryFloat(text)) return *v;
    Fail(where, Quote(text) + " is not a number");
}

bool ToBool(pugi::xml_node where, std::string_view text) {
    if (auto v = TryBool(text)) return *v;
    Fail(where, Quote(text) + " is not true or false");
}

int TextInt(pugi::xml_node node) { return ToInt(node, InnerText(node)); }
float TextFloat(pugi::xml_node node) { return ToFloat(node, InnerText(node)); }
bool TextBool(pugi::xml_node node) { return ToBool(node, InnerText(node)); }

std::optional<std::string> OptAttrText(pugi::xml_node node, const char* name) {
    pugi::xml_attribute attr = node.attribute(name);
    // pugixml gives an empty string for a missing attribute, so the handle is tested to keep
    // "absent" apart from "empty".
    if (!attr) return std::nullopt;
    return std::string(attr.value());
}

std::string AttrText(pugi::xml_node node, const char* name) {
    if (auto v = OptAttrText(node, name)) return *v;
    Fail(node, std::string("attribute \"") + name + "\" is required");
}

int AttrInt(pugi::xml_node node, const char* name) { return ToInt(node, AttrText(node, name)); }
float AttrFloat(pugi::xml_node node, const char* name) { return ToFloat(node, AttrText(node, name)); }

std::optional<float> OptAttrFloat(pugi::xml_node node, const char* name) {
    // Only an absent attribute gives nullopt; one that is present but not a number still raises.
    if (auto v = OptAttrText(node, name)) return ToFloat(node, *v);
    return std::nullopt;
}

std::pair<int, int> IntPair(pugi::xml_node where, std::string_view text, char separator) {
    auto parts = Split(text, separator);
    // Parts after the second are ignored: "3,4,5" split at ',' gives 3 and 4.
    if (parts.size() < 2) Fail(where, Quote(text) + " needs two integers joined by '" + separator + "'");
    return {ToInt(where, parts[0]), ToInt(where, parts[1])};
}

std::pair<float, float> FloatPair(pugi::xml_node where, std::string_view text, char separator) {
    auto parts = Split(text, separator);
    if (parts.size() < 2) Fail(where, Quote(text) + " needs two numbers joined by '" + separator + "'");
    return {ToFloat(where, parts[0]), ToFloat(where, parts[1])};
}

}  // namespace Core::DataParse
