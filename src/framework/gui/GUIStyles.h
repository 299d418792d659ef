#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/labels/LabelStyle.h"

namespace pugi {
class xml_node;
}
namespace Engine {
class Font;
}

namespace X2D::XGUI {

// The label styles of the style sheet, read once at start-up (after DScreen.Init: sizes scale).
class GUIStyles {
public:
    static Engine::LabelStyle DefaultFont;
    static Engine::LabelStyle ListFont;
    static Engine::LabelStyle ListFontRight;
    static Engine::LabelStyle MsgBoxTitle;
    static Engine::LabelStyle MsgBoxBtLabel;

    // The fontSize a sheet may give, before the screen scale (as a rich-text <size>).
    static constexpr float MIN_FONT_SIZE = 1;
    static constexpr float MAX_FONT_SIZE = 512;

    static void Init(std::string_view path);
    // Throws for a name the sheet does not define.
    static const Engine::LabelStyle& Get(std::string_view key);
    static bool Contains(std::string_view key);
    static void _Reset();  // test fixtures

private:
    static void _Apply(Engine::LabelStyle& style, const pugi::xml_node& definition, std::string_view source);

    static std::map<std::string, Engine::LabelStyle, std::less<>> _DB;
    static std::vector<std::shared_ptr<const Engine::Font>> _TmpFonts;
};

}  // namespace X2D::XGUI
