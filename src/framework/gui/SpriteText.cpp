/*
 * Lays out a text as one quad per glyph slot and shows characters by pointing the quads at cells
 * of a font texture. Create adds the component and _Init builds the mesh and material; the initial
 * string shapes only the layout, and the glyphs appear once SetText writes the texture
 * coordinates. Both use the _Chars buffer and the same order of six vertices per slot, so a change
 * to that order must be made in both.
 */
#include "framework/gui/SpriteText.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"

namespace {
constexpr int MAX_MEASURED_LINE_FEEDS = 1000;

// Longest line of the initial string (the part after the last line feed counts as a line).
int LongestLine(const std::u32string& s) {
    // Line feeds are not counted themselves: ab, a line feed and cde give 3. At the feed limit the
    // rest stays unmeasured.
    int longest = 0, current = 0, feeds = 0;
    for (char32_t c : s) {
        if (c == U'\n') {
            longest = std::max(longest, current);
            current = 0;
            if (++feeds >= MAX_MEASURED_LINE_FEEDS) return longest;
            continue;
        }
        ++current;
    }
    return std::max(longest, current);
}
}  // namespace

std::u32string SpriteText::Decode(std::string_view text) {
    std::u32string out;
    Decode(text, out);
    return out;
}

// Bytes C3 A9 show the steps: the lead byte announces two bytes and keeps 3, then 3 << 6 | 0x29
// gives code point 0xE9. A sequence that is cut short or has a wrong continuation byte yields its
// lead byte alone, and decoding resumes at the next byte.
void SpriteText::Decode(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = n > 0 && i + n <= text.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!ok) {  // a stray byte stands for itself
            out.push_back(c);
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
}

// With start code 33, space (32) gives -1 and line feed (10) gives -23, the two codes replaced
// here.
int SpriteText::GlyphCode(char32_t ch, int start_code) {
    int code = static_cast<int>(ch) - start_code;
    return code == CODE_SPACE || code == CODE_ENTER ? CODE_EMPTY : code;
}

SpriteText::GlyphUV SpriteText::GlyphCell(int code, int w_step, float v_start, float v_size) {
    const float w = static_cast<float>(w_step);
    const int row = code / w_step;  // truncated toward zero
    GlyphUV g;
    g.u0 = static_cast<float>(code) / w - static_cast<float>(row);
    g.u1 = g.u0 + 1.0f / w;
    g.vt = v_start * static_cast<float>(row);
    g.vb = g.vt - v_size;
    return g;
}

SpriteText* SpriteText::Create(const std::string& name, int limit, int layer, int align, float scale,
                               Engine::Color color, std::string_view font, std::optional<std::string_view> str,
                               int w_step, float v_start, float v_size, int start_code) {
    auto* obj = Engine::SceneObject::Create(name);
    auto* text = obj->AddComponent<SpriteText>();
    text->_Init(limit, layer, align, scale, color, font, str, w_step, v_start, v_size, start_code);
    return text;
}

void SpriteText::_Init(int limit, int layer, int align, float scale, Engine::Color color, std::string_view font,
                       std::optional<std::string_view> str, int w_step, float v_start, float v_size,
                       int start_code) {
    Object().SetLayer(layer);
    _Limit = limit < 0 ? 0 : limit;
    _Align = align;
    _WStep = w_step > 0 ? w_step : 1;
    _WStepF = static_cast<float>(_WStep);
    _VStart = v_start;
    _VSize = v_size;
    _StartCode = start_code;

    std::u32string& initial = _Chars;
    initial.clear();
    initial.reserve(MIN_ROOM);
    if (str) Decode(*str, initial);

    const float b = SIZE_W * scale, h = SIZE_H * scale;
    float x0 = 0;
    if (_Align == ALIGN_CENTER) {
        int n = _Limit;
        if (str) {
            size_t feed = initial.find(U'\n');
            if (feed != std::u32string::npos && feed > 0) n = LongestLine(initial);
        }
        // Slots are 1.5 b apart and 2 b wide, so four of them span 3.5 b to -3 b, about centred on
        // the origin.
        x0 = (0.75f * static_cast<float>(n) + 0.5f) * b;
    }

    auto* renderer = Object().GetComponent<Engine::MeshRenderer>();
    if (!renderer) renderer = Object().AddComponent<Engine::MeshRenderer>();
    _Renderer = renderer;
    // A text laid out again (a pooled one) rewrites its own mesh in place.
    std::shared_ptr<Engine::Mesh> mesh = renderer->GetMesh();
    // Two owners are the renderer and this local pointer; a third means the mesh is shared, and
    // rewriting it would change what the other holder sees.
    if (!mesh || mesh.use_count() > 2) mesh = std::make_shared<Engine::Mesh>();
    mesh->Vertices.clear();
    mesh->Colors.clear();
    const size_t count = static_cast<size_t>(_Limit) * 6;
    // room for a short text at least, so a pooled text laid out again for a longer number
    // keeps its buffers
    const size_t room = std::max(count, static_cast<size_t>(MIN_ROOM) * 6);
    mesh->Vertices.reserve(room);
    mesh->UV.reserve(room);
    mesh->Triangles.reserve(room);
    mesh->UV.assign(count, {});
    mesh->Triangles.resize(count);
    float cx = x0 - b, cy = 0;
    // Slots run towards negative x, and SetText puts u1 on the smaller-x side to match. A line
    // feed takes up a slot of its own, and the slots after it start again at the first column, two
    // half-heights lower.
    for (int k = 0; k < _Limit; ++k) {
        mesh->Vertices.push_back({cx - b, cy + h, 0});
        mesh->Vertices.push_back({cx + b, cy - h, 0});
        mesh->Vertices.push_back({cx + b, cy + h, 0});
        mesh->Vertices.push_back({cx - b, cy - h, 0});
        mesh->Vertices.push_back({cx + b, cy - h, 0});
        mesh->Vertices.push_back({cx - b, cy + h, 0});
        // A string shorter than the capacity simply has no more line feeds.
        if (static_cast<size_t>(k) < initial.size() && initial[static_cast<size_t>(k)] == U'\n') {
            cx = x0 - b;
            cy -= 2 * h;
        } else {
            cx -= 1.5f * b;
        }
    }
    for (size_t k = 0; k < count; ++k) mesh->Triangles[k] = static_cast<int>(k);

    renderer->SetMesh(std::move(mesh));
    auto& material = renderer->GetMaterial();
    constexpr std::string_view SHADER = "Transparent/Constant";
    if (material.ShaderName() != SHADER) material.SetShader(std::string(SHADER));
    std::shared_ptr<const Engine::Texture> tex;
    constexpr std::string_view PREFIX = "tex/font/";
    char path[64];
    if (PREFIX.size() + font.size() <= sizeof path) {  // no path string for the usual short names
        PREFIX.copy(path, PREFIX.size());
        font.copy(path + PREFIX.size(), font.size());
        tex = Engine::Texture::Load(std::string_view(path, PREFIX.size() + font.size()));
    } else {
        tex = Engine::Texture::Load(std::string(PREFIX) + std::string(font));
    }
    // Cells reach beyond 1 in v: the empty code 99 in the 25-column grid is in row 3, with vt
    // 2.28, so the texture has to repeat.
    if (tex) tex->SetWrapMode(Engine::TextureWrapMode::Repeat);
    material.SetMainTexture(std::move(tex));
    material.SetColor(color);
}

void SpriteText::SetText(std::string_view text) {
    auto* renderer = _Renderer.Get();
    if (!renderer || !renderer->GetMesh()) return;
    auto& uv = renderer->MutableMesh().UV;
    uv.resize(static_cast<size_t>(_Limit) * 6);
    Decode(text, _Chars);
    const std::u32string& chars = _Chars;
    const int length = static_cast<int>(chars.size());
    size_t i = 0;
    for (int j = 0; j < _Limit; ++j) {
        int code;
        // Right alignment leaves the leading slots empty without consuming characters: 42 in five
        // slots fills slots 3 and 4. Characters beyond the capacity are dropped.
        if (i >= chars.size() || (_Align == ALIGN_RIGHT && j < _Limit - length)) {
            code = CODE_EMPTY;
        } else {
            code = GlyphCode(chars[i], _StartCode);
            ++i;
        }
        const GlyphUV g = GlyphCell(code, _WStep, _VStart, _VSize);
        Engine::Vector2* slot = &uv[static_cast<size_t>(j) * 6];
        slot[0] = {g.u1, g.vt};
        slot[1] = {g.u0, g.vb};
        slot[2] = {g.u0, g.vt};
        slot[3] = {g.u1, g.vb};
        slot[4] = {g.u0, g.vb};
        slot[5] = {g.u1, g.vt};
    }
}

// Counts code points, not bytes, so the padding matches glyph slots. An odd remainder goes behind:
// a two-character word in seven slots gets two spaces before and three after.
std::string SpriteText::CentredIn(std::string_view text, int capacity) {
    const int length = static_cast<int>(Decode(text).size());
    if (length >= capacity) return std::string(text);
    const size_t before = static_cast<size_t>((capacity - length) / 2);
    std::string out(before, ' ');
    out += text;
    out.append(static_cast<size_t>(capacity - length) - before, ' ');
    return out;
}

Engine::MeshRenderer* SpriteText::Renderer() const { return _Renderer.Get(); }

// Needs a text that has been laid out and whose renderer still exists; Renderer() can return null
// instead.
Engine::Material& SpriteText::GetMaterial() const { return _Renderer.Get()->GetMaterial(); }
