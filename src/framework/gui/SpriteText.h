#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

// A text of a fixed number of glyph slots cut from a bitmap-font texture. The layout is fixed at
// creation; SetText only rewrites the texture coordinates.
class SpriteText : public Engine::Component {
public:
    static constexpr int ALIGN_LEFT = -1;
    static constexpr int ALIGN_CENTER = 0;
    static constexpr int ALIGN_RIGHT = 1;
    static constexpr float SIZE_W = 0.01f;   // half-width of a glyph per unit of scale
    static constexpr float SIZE_H = 0.013f;  // half-height of a glyph per unit of scale
    static constexpr int MIN_ROOM = 8;  // characters a text's buffers hold at least
    static constexpr int CODE_EMPTY = 99;
    static constexpr int CODE_SPACE = -1;
    static constexpr int CODE_ENTER = -23;

    struct Font {
        static constexpr const char* Font1 = "font1";
        static constexpr const char* Font2 = "font2";
        static constexpr const char* Font3 = "font3";
        static constexpr const char* Font4 = "font4";
        static constexpr const char* Font5 = "font5";
    };

    // The glyph grid a font texture is laid out on.
    struct Grid {
        int w_step = 25;
        float v_start = 0.76f;
        float v_size = 0.21f;
        int start_code = 33;
    };
    static constexpr Grid GRID_TEXT{25, 0.76f, 0.21f, 33};    // fonts 1 to 3
    static constexpr Grid GRID_NUMBER{11, 0.0f, 0.8f, 47};    // fonts 4 and 5

    // Texture coordinates of one glyph cell (v may leave 0..1: font textures repeat).
    struct GlyphUV {
        float u0 = 0, u1 = 0, vt = 0, vb = 0;
    };
    // The glyph a character shows: its code minus the first code; space and line feed codes
    // show the empty glyph. The font baker lays its textures out by this rule as well.
    static int GlyphCode(char32_t ch, int start_code);
    static GlyphUV GlyphCell(int code, int w_step, float v_start, float v_size);

    static SpriteText* Create(const std::string& name, int limit, int layer, int align, float scale,
                              Engine::Color color, std::string_view font, std::optional<std::string_view> str,
                              int w_step, float v_start, float v_size, int start_code);

    void _Init(int limit, int layer, int align, float scale, Engine::Color color, std::string_view font,
               std::optional<std::string_view> str, int w_step, float v_start, float v_size, int start_code);
    void SetText(std::string_view text);

    int Align() const { return _Align; }
    void SetAlign(int align) { _Align = align; }
    int Limit() const { return _Limit; }

    Engine::MeshRenderer* Renderer() const;
    // This text's own material (colour changes never reach another text).
    Engine::Material& GetMaterial() const;

    // text between spaces filling `capacity` slots: a centred text of that capacity, which centres
    // for its capacity, then shows a shorter word in its middle (a button's label).
    static std::string CentredIn(std::string_view text, int capacity);

    // Characters (code points) of a UTF-8 text.
    static std::u32string Decode(std::string_view text);
    static void Decode(std::string_view text, std::u32string& out);

protected:
    int _Limit = 0;
    int _Align = ALIGN_CENTER;
    int _WStep = 25;
    float _WStepF = 25;
    float _VStart = 0.76f;
    float _VSize = 0.21f;
    int _StartCode = 33;
    Engine::Ref<Engine::MeshRenderer> _Renderer;
    std::u32string _Chars;  // scratch of SetText and layout
};
