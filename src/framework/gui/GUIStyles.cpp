/*
 * Reads label styles from an XML sheet into a table looked up by key. For each style Init applies
 * the shared base definition first and the style's own elements second, so whatever a style leaves
 * out comes from the base. Five styles can also be copied into the public static fields. Values
 * that cannot be parsed as a number or a bool throw a GameException naming the source, while
 * unknown element names are passed over. DScreen::ScreenScale must be set before Init, as font
 * sizes are multiplied by it while reading.
 */
#include "framework/gui/GUIStyles.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/content/Xml.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/labels/Font.h"
#include "framework/GameException.h"
#include "framework/gui/DScreen.h"

namespace X2D::XGUI {

Engine::LabelStyle GUIStyles::DefaultFont;
Engine::LabelStyle GUIStyles::ListFont;
Engine::LabelStyle GUIStyles::ListFontRight;
Engine::LabelStyle GUIStyles::MsgBoxTitle;
Engine::LabelStyle GUIStyles::MsgBoxBtLabel;
// The transparent comparator std::less<> lets find take a string_view without building a
// std::string.
std::map<std::string, Engine::LabelStyle, std::less<>> GUIStyles::_DB;
// Holds a reference to each font loaded by _Apply until _Reset; Init adds to the list without
// emptying it.
std::vector<std::shared_ptr<const Engine::Font>> GUIStyles::_TmpFonts;

namespace {

std::string_view Trim(std::string_view s) { return Engine::Text::Trim(s, Engine::Text::BLANKS_AND_LINE_ENDS); }

// Being noreturn, it lets ParseBool end on a call to it without a return value.
[[noreturn]] void Fail(std::string_view source, std::string_view element, std::string_view text) {
    throw Core::GameException(std::string(source) + ": " + std::string(element) + " cannot read [" +
                              std::string(text) + "]");
}

float ParseFloat(std::string_view text, std::string_view source, std::string_view element) {
    std::string_view s = Trim(text);
    bool negative = false;
    // std::from_chars accepts a leading minus but no plus, so the sign is taken off by hand.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12px" fails. The sign check refuses a second sign, as in
    // "+-5", which from_chars would otherwise read as -5.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || s[0] == '+' || s[0] == '-')
        Fail(source, element, text);
    return negative ? -v : v;
}

bool ParseBool(std::string_view text, std::string_view source, std::string_view element) {
    std::string s(Trim(text));
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true") return true;
    if (s == "false") return false;
    Fail(source, element, text);
}

// Truncates toward zero and saturates.
int ToInt(float v) {
    // Only NaN differs from itself; converting it to int would be undefined.
    if (!(v == v)) return 0;
    // As a float this limit rounds up to 2147483648, so each value that gets past it fits an int.
    if (v >= 2147483647.0f) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Names must match exactly, case included. Without a match, out is left alone, so the caller keeps
// the alignment it had.
bool ParseAnchor(std::string_view s, Engine::TextAnchor& out) {
    using A = Engine::TextAnchor;
    static const std::pair<const char*, A> names[] = {
        {"UpperLeft", A::UpperLeft},     {"UpperCenter", A::UpperCenter}, {"UpperRight", A::UpperRight},
        {"MiddleLeft", A::MiddleLeft},   {"MiddleCenter", A::MiddleCenter}, {"MiddleRight", A::MiddleRight},
        {"LowerLeft", A::LowerLeft},     {"LowerCenter", A::LowerCenter}, {"LowerRight", A::LowerRight},
    };
    for (auto& [name, a] : names)
        if (s == name) {
            out = a;
            return true;
        }
    return false;
}

}  // namespace

// Writes only the fields that the definition names and leaves the others as they are. Init relies
// on this to lay a style over the base.
void GUIStyles::_Apply(Engine::LabelStyle& style, const pugi::xml_node& definition, std::string_view source) {
    for (auto child : definition.children()) {
        const std::string_view name = Engine::Xml::LocalName(child);
        const std::string text = Engine::Xml::InnerText(child);
        // A view into text, valid only for this pass of the loop.
        const std::string_view value = Trim(text);
        if (name == "wordWrap") {
            style.wordWrap = ParseBool(text, source, name);
        } else if (name == "font") {
            auto font = Engine::Font::Load(value);
            // Warns only when the name does not resolve to a resource either. In both cases the
            // style's font is replaced by the empty result, even if the base had set one.
            if (!font && !Engine::Resources::Resolve(value))
                Engine::Log::Warning(std::string(source) + ": font \"" + std::string(value) +
                                     "\" not found; the default font is used");
            style.font = font;
            // The style has taken its copy on the line before, so the pointer can be moved here.
            if (font) _TmpFonts.push_back(std::move(font));
        } else if (name == "clipping") {
            if (value == "Clip") style.clipping = Engine::TextClipping::Clip;
            else if (value == "Overflow") style.clipping = Engine::TextClipping::Overflow;
        } else if (name == "fontStyle") {
            if (value == "Normal") style.fontStyle = Engine::FontStyle::Normal;
            else if (value == "Bold") style.fontStyle = Engine::FontStyle::Bold;
            else if (value == "Italic") style.fontStyle = Engine::FontStyle::Italic;
            else if (value == "BoldAndItalic") style.fontStyle = Engine::FontStyle::BoldAndItalic;
        } else if (name == "fontSize") {
            const float size = ParseFloat(text, source, name);
            // The range applies to the size as written, before scaling. A size of 15 at a scale of
            // 1.25 gives 18.75, stored as 18. NaN fails both comparisons and ends in the warning.
            if (size >= MIN_FONT_SIZE && size <= MAX_FONT_SIZE)
                style.fontSize = ToInt(size * DScreen::ScreenScale);
            else
                Engine::Log::Warning(std::string(source) + ": fontSize [" + std::string(value) + "] is outside " +
                                     std::to_string(int(MIN_FONT_SIZE)) + ".." + std::to_string(int(MAX_FONT_SIZE)) +
                                     "; the size before it stays");
        } else if (name == "alignment") {
            ParseAnchor(value, style.alignment);
        } else if (name == "richText") {
            style.richText = ParseBool(text, source, name);
        } else if (name == "normal.textColor") {
            float c[4];
            std::string_view rest = text;
            for (int i = 0; i < 4; ++i) {
                size_t comma = rest.find(',');
                // Demands a comma after each of the first three numbers and none after the fourth.
                // "1,1,1" fails on the third number, "1,1,1,1,1" on the fourth.
                if ((i < 3) != (comma != std::string_view::npos)) Fail(source, name, text);
                c[i] = ParseFloat(rest.substr(0, comma), source, name);
                rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            }
            style.textColor = {c[0], c[1], c[2], c[3]};
        }
    }
}

void GUIStyles::Init(std::string_view path) {
    // The table is emptied before the sheet is loaded, so references obtained from Get end here,
    // and a failed load leaves no styles.
    _DB.clear();
    auto text = Engine::Resources::LoadText(path);
    if (!text) throw Core::GameException("GUIStyles.Init: no style sheet [" + std::string(path) + "]");
    auto doc = Engine::Xml::Parse(*text, path);
    pugi::xml_node root = doc->document_element();
    pugi::xml_node base, styles;
    for (auto child : root.children()) {
        const auto name = Engine::Xml::LocalName(child);
        if (name == "base") base = child;
        else if (name == "styles") styles = child;
    }
    if (!base || !styles) throw Core::GameException("GUIStyles.Init: " + std::string(path) + " needs base and styles");

    for (auto child : styles.children()) {
        // Comments and text between the styles are nodes too; without this check they would be
        // reported as styles without a key.
        if (child.type() != pugi::node_element) continue;
        Engine::LabelStyle style;
        _Apply(style, base, path);
        auto key = child.attribute("key");
        if (!key) throw Core::GameException(std::string(path) + ": a style without key");
        const std::string name = key.value();
        // emplace does not overwrite, so a repeated key is noticed rather than replacing the
        // earlier style.
        auto [it, added] = _DB.emplace(name, style);
        if (!added) throw Core::GameException(std::string(path) + ": style key defined twice [" + name + "]");
        // The member field is the same style as the table's, own settings included.
        auto& stored = it->second;
        // Optional: a style without one of the five names below is reached only through Get.
        const std::string_view member = child.attribute("member").value();
        _Apply(stored, child, path);
        // The field receives a copy, so it has to be taken after the style's own settings are
        // applied.
        if (member == "DefaultFont") DefaultFont = stored;
        else if (member == "ListFont") ListFont = stored;
        else if (member == "ListFontRight") ListFontRight = stored;
        else if (member == "MsgBoxTitle") MsgBoxTitle = stored;
        else if (member == "MsgBoxBtLabel") MsgBoxBtLabel = stored;
    }
}

// The reference points into the table and holds until Init or _Reset clears it.
const Engine::LabelStyle& GUIStyles::Get(std::string_view key) {
    auto it = _DB.find(key);
    if (it == _DB.end()) throw Core::GameException("GUIStyles.Get: no style [" + std::string(key) + "]");
    return it->second;
}

bool GUIStyles::Contains(std::string_view key) { return _DB.find(key) != _DB.end(); }

void GUIStyles::_Reset() {
    _DB.clear();
    _TmpFonts.clear();
    DefaultFont = ListFont = ListFontRight = MsgBoxTitle = MsgBoxBtLabel = Engine::LabelStyle{};
}

}  // namespace X2D::XGUI
