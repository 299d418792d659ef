#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "framework/gui/SpriteText.h"
#include "support/TestFixture.h"

namespace {

using Engine::Vector2;
constexpr auto G = SpriteText::GRID_TEXT;

class SpriteTextTest : public TessTest {
protected:
    SpriteText* Make(int limit, int align, std::optional<std::string_view> str = std::nullopt,
                     SpriteText::Grid g = G) {
        return SpriteText::Create("t", limit, 8, align, 1, Engine::Color::White(), "font1", str, g.w_step, g.v_start,
                                  g.v_size, g.start_code);
    }
    static const Engine::Mesh& MeshOf(SpriteText* t) { return *t->Renderer()->GetMesh(); }
    // The glyph code a slot shows, read back from its upper-left texture coordinate (vertex 2).
    static SpriteText::GlyphUV SlotUV(SpriteText* t, int slot) {
        const auto& uv = MeshOf(t).UV;
        const size_t k = static_cast<size_t>(slot) * 6;
        return {uv[k + 2].x, uv[k + 0].x, uv[k + 2].y, uv[k + 1].y};
    }
    static SpriteText::GlyphUV Glyph(char c, SpriteText::Grid g = G) {
        return SpriteText::GlyphCell(SpriteText::GlyphCode(static_cast<unsigned char>(c), g.start_code), g.w_step,
                                     g.v_start, g.v_size);
    }
    static SpriteText::GlyphUV Empty(SpriteText::Grid g = G) {
        return SpriteText::GlyphCell(SpriteText::CODE_EMPTY, g.w_step, g.v_start, g.v_size);
    }
    static void ExpectSlot(SpriteText* t, int slot, SpriteText::GlyphUV want) {
        auto got = SlotUV(t, slot);
        EXPECT_FLOAT_EQ(got.u0, want.u0) << "slot " << slot;
        EXPECT_FLOAT_EQ(got.u1, want.u1) << "slot " << slot;
        EXPECT_FLOAT_EQ(got.vt, want.vt) << "slot " << slot;
        EXPECT_FLOAT_EQ(got.vb, want.vb) << "slot " << slot;
    }
    static float SlotCentreX(SpriteText* t, int slot) {
        const auto& v = MeshOf(t).Vertices;
        const size_t k = static_cast<size_t>(slot) * 6;
        return (v[k].x + v[k + 2].x) / 2;
    }
    static float SlotCentreY(SpriteText* t, int slot) {
        const auto& v = MeshOf(t).Vertices;
        const size_t k = static_cast<size_t>(slot) * 6;
        return (v[k].y + v[k + 1].y) / 2;
    }
};

TEST_F(SpriteTextTest, MeshHasSixVerticesPerSlotInOrder) {
    auto* t = Make(4, SpriteText::ALIGN_LEFT);
    const auto& m = MeshOf(t);
    ASSERT_EQ(m.Vertices.size(), 24u);
    ASSERT_EQ(m.Triangles.size(), 24u);
    for (int k = 0; k < 24; ++k) EXPECT_EQ(m.Triangles[static_cast<size_t>(k)], k);
    // Until the first SetText every texture coordinate is zero.
    EXPECT_TRUE(std::all_of(m.UV.begin(), m.UV.end(), [](Vector2 uv) { return uv == Vector2{}; }));
    // Left-aligned 4 slots at scale 1 span x from -0.065 to 0 (toward -x, the screen's right).
    float lo = 1, hi = -1;
    for (auto& v : m.Vertices) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    EXPECT_NEAR(lo, -0.065f, 1e-6f);
    EXPECT_NEAR(hi, 0.0f, 1e-6f);
    // Vertex order: upper right, lower left, upper left, lower right, lower left, upper right on screen.
    EXPECT_FLOAT_EQ(m.Vertices[0].x, -0.02f);
    EXPECT_FLOAT_EQ(m.Vertices[0].y, 0.013f);
    EXPECT_FLOAT_EQ(m.Vertices[1].x, 0.0f);
    EXPECT_FLOAT_EQ(m.Vertices[1].y, -0.013f);
    EXPECT_EQ(t->Object().Layer(), 8);
    EXPECT_EQ(t->GetMaterial().ShaderName(), "Transparent/Constant");
    ASSERT_TRUE(t->GetMaterial().MainTexture());
    EXPECT_EQ(t->GetMaterial().MainTexture()->WrapMode(), Engine::TextureWrapMode::Repeat);
}

TEST_F(SpriteTextTest, CentredTextIsCentredForItsCapacityOrLongestLine) {
    // n = capacity: x0 = (0.75 n + 0.5) b.
    auto* byCapacity = Make(3, SpriteText::ALIGN_CENTER);
    EXPECT_NEAR(SlotCentreX(byCapacity, 0), (0.75f * 3 + 0.5f) * 0.01f - 0.01f, 1e-6f);
    // A later single character sits in the first slot, not in the middle.
    byCapacity->SetText("A");
    ExpectSlot(byCapacity, 0, Glyph('A'));
    ExpectSlot(byCapacity, 1, Empty());

    // "ab\ncdef": longest line 4, and the slot after the line feed starts the next line.
    auto* lines = Make(7, SpriteText::ALIGN_CENTER, "ab\ncdef");
    const float x0 = (0.75f * 4 + 0.5f) * 0.01f;
    EXPECT_NEAR(SlotCentreX(lines, 0), x0 - 0.01f, 1e-6f);
    EXPECT_NEAR(SlotCentreX(lines, 2), x0 - 0.01f - 2 * 0.015f, 1e-6f);  // the line feed ends its line
    EXPECT_NEAR(SlotCentreX(lines, 3), x0 - 0.01f, 1e-6f);
    EXPECT_NEAR(SlotCentreY(lines, 3), -0.026f, 1e-6f);

    // A line feed as first character: centred by capacity.
    auto* first = Make(5, SpriteText::ALIGN_CENTER, "\nabcd");
    EXPECT_NEAR(SlotCentreX(first, 0), (0.75f * 5 + 0.5f) * 0.01f - 0.01f, 1e-6f);
}

TEST_F(SpriteTextTest, InitialStringShorterThanCapacityIsSafe) {
    auto* t = Make(6, SpriteText::ALIGN_LEFT, "a\nb");
    EXPECT_NEAR(SlotCentreY(t, 2), -0.026f, 1e-6f);
    EXPECT_NEAR(SlotCentreY(t, 5), -0.026f, 1e-6f);  // past the string: no more line feeds
    EXPECT_NEAR(SlotCentreX(t, 5), -0.01f - 3 * 0.015f, 1e-6f);
}

TEST_F(SpriteTextTest, SetTextFillsSlotsByAlignment) {
    struct Case {
        int align;
        const char* text;
        const char* shown;  // one character per slot, '_' the empty glyph
    };
    const Case cases[] = {
        {SpriteText::ALIGN_LEFT, "", "____"},
        {SpriteText::ALIGN_CENTER, "", "____"},
        {SpriteText::ALIGN_RIGHT, "12", "__12"},
        {SpriteText::ALIGN_LEFT, "12", "12__"},
        {SpriteText::ALIGN_LEFT, "123456", "1234"},
        {SpriteText::ALIGN_RIGHT, "123456", "1234"},
        {SpriteText::ALIGN_LEFT, "a b", "a_b_"},  // a space shows the empty glyph
        {SpriteText::ALIGN_LEFT, "a\nb", "a_b_"},  // so does a later line feed, moving nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* t = Make(4, c.align);
        const auto before = MeshOf(t).Vertices;
        t->SetText(c.text);
        EXPECT_EQ(MeshOf(t).Vertices, before);
        for (int j = 0; j < 4; ++j) ExpectSlot(t, j, c.shown[j] == '_' ? Empty() : Glyph(c.shown[j]));
    }
}

TEST(SpriteTextLabel, ACentredLabelShowsAShortWordInItsMiddle) {
    struct Case {
        const char* word;
        int capacity;
        const char* padded;
    };
    const Case cases[] = {
        {"Buy", 7, "  Buy  "},      {"Equip", 7, " Equip "}, {"Unequip", 7, "Unequip"},
        {"Ab", 7, "  Ab   "},       {"", 3, "   "},          {"Longer than", 7, "Longer than"},
        {"\u00c9t\u00e9", 5, " \u00c9t\u00e9 "},  // characters, not bytes
    };
    for (const auto& c : cases) EXPECT_EQ(SpriteText::CentredIn(c.word, c.capacity), c.padded) << c.word;
}

TEST_F(SpriteTextTest, GlyphCellsFollowTheGrid) {
    // 'A' is code 32 of the 25-column grid: row 1, column 7.
    auto a = Glyph('A');
    EXPECT_NEAR(a.u0, 0.28f, 1e-6f);
    EXPECT_NEAR(a.u1, 0.32f, 1e-6f);
    EXPECT_NEAR(a.vt, 0.76f, 1e-6f);
    EXPECT_NEAR(a.vb, 0.55f, 1e-6f);
    auto t = Make(1, SpriteText::ALIGN_LEFT);
    t->SetText("A");
    const auto& uv = MeshOf(t).UV;
    const Vector2 want[6] = {{a.u1, a.vt}, {a.u0, a.vb}, {a.u0, a.vt}, {a.u1, a.vb}, {a.u0, a.vb}, {a.u1, a.vt}};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(uv[k], want[k]) << k;

    // Glyph 99: row 3, column 24.
    auto e = Empty();
    EXPECT_NEAR(e.u0, 0.96f, 1e-5f);
    EXPECT_NEAR(e.vt, 2.28f, 1e-5f);

    // The 11-column grids: glyph 99 falls on column 0 (the slash's cell), every row at v 0.
    constexpr auto N = SpriteText::GRID_NUMBER;
    auto e11 = Empty(N);
    EXPECT_NEAR(e11.u0, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(e11.vt, 0.0f);
    EXPECT_FLOAT_EQ(e11.vb, -0.8f);
    // With first code 47 a space is code -15, looked up like any other code.
    EXPECT_EQ(SpriteText::GlyphCode(U' ', 47), -15);
    auto sp = SpriteText::GlyphCell(-15, 11, 0, 0.8f);
    EXPECT_NEAR(sp.u0 + 1, 7.0f / 11.0f, 1e-6f);  // the cell of -15 mod 11 = 7
}

TEST_F(SpriteTextTest, CharactersCountAsCodePoints) {
    auto* t = Make(3, SpriteText::ALIGN_RIGHT);
    t->SetText("\xC3\xA9");  // one character, two bytes
    ExpectSlot(t, 1, Empty());
    ExpectSlot(t, 2, SpriteText::GlyphCell(0xE9 - 33, 25, 0.76f, 0.21f));
}

// The baked textures match the rule: glyph 99's cell is blank and the printable glyphs have ink.
TEST_F(SpriteTextTest, BakedFontsHaveInkWhereTheRuleSamples) {
    auto ink = [](const Engine::Texture& tex, SpriteText::GlyphUV g) {
        int n = 0;
        for (int i = 1; i < 20; ++i)
            for (int k = 1; k < 20; ++k) {
                float u = g.u0 + (g.u1 - g.u0) * static_cast<float>(i) / 20;
                float v = g.vb + (g.vt - g.vb) * static_cast<float>(k) / 20;
                if (tex.Sample(u, v).a > 0.5f) ++n;
            }
        return n;
    };
    for (const char* name : {"font1", "font2", "font3"}) {
        SCOPED_TRACE(name);
        auto tex = Engine::Texture::Load(std::string("tex/font/") + name);
        ASSERT_TRUE(tex);
        EXPECT_EQ(ink(*tex, Empty()), 0);
        for (char c : std::string("AZaz09!~")) EXPECT_GT(ink(*tex, Glyph(c)), 10) << c;
    }
    for (const char* name : {"font4", "font5"}) {
        SCOPED_TRACE(name);
        auto tex = Engine::Texture::Load(std::string("tex/font/") + name);
        ASSERT_TRUE(tex);
        constexpr auto N = SpriteText::GRID_NUMBER;
        EXPECT_EQ(ink(*tex, Empty(N)), 0);
        EXPECT_EQ(ink(*tex, Glyph('/', N)), 0);
        for (char c : std::string("0123456789")) EXPECT_GT(ink(*tex, Glyph(c, N)), 10) << c;
    }
}

}  // namespace
