/*
 * Feeds small XML style sheets to GUIStyles and checks the label styles that result, then records
 * label drawing to check the shadow and border copies. A test restarts the scene at a chosen
 * screen size, calls DScreen::Init to fix the scale, and then has GUIStyles::Init read a sheet,
 * which multiplies the font sizes by that scale. Styles and scale are static state: the order of
 * these calls decides the numbers expected, and the fixture resets both between tests.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/labels/Label.h"
#include "GuiFixture.h"

namespace {

using Engine::Color;
using Engine::Rect;
using X2D::XGUI::DScreen;
using X2D::XGUI::GUIStyles;
using X2D::XGUI::TextField;

// Mixes valid values with ones that must not stop the reading: an unknown element, alignment,
// fontStyle and member, and booleans in upper, lower and mixed case. A member attribute also fills
// the GUIStyles static of that name, as "big" does for DefaultFont.
const char* SHEET = R"(<sheet>
  <base>
    <fontSize>10</fontSize>
    <wordWrap>TRUE</wordWrap>
    <alignment>UpperRight</alignment>
    <normal.textColor>1,0.5,0.25,1</normal.textColor>
    <other>ignored</other>
  </base>
  <styles>
    <style key="plain"/>
    <style key="big" member="DefaultFont">
      <fontSize>20</fontSize>
      <fontStyle>Bold</fontStyle>
      <alignment>Somewhere</alignment>
      <clipping>Clip</clipping>
      <font>font/DejaVuSans</font>
    </style>
    <style key="list" member="ListFont"><wordWrap>false</wordWrap><richText>False</richText></style>
    <style key="odd" member="NoSuchMember"><fontStyle>Heavy</fontStyle></style>
  </styles>
</sheet>)";

class LabelStyleTest : public GuiTest {
protected:
    // The overlay is registered with the .xml extension, while GUIStyles::Init takes the same path
    // without it.
    void Sheet(const std::string& text) { Engine::Resources::SetOverlay("data/test/style.xml", text); }
    void InitOn(int w, int h, const std::string& text) {
        RestartScene(w, h);
        // DScreen keeps the scale of its first Init, so without this reset a second InitOn in one
        // test would size its fonts for the previous screen.
        DScreen::_Reset();
        DScreen::Init();
        Sheet(text);
        GUIStyles::Init("data/test/style");
    }
};

TEST_F(LabelStyleTest, StylesStartFromTheBaseAndOverrideIt) {
    InitOn(800, 480, SHEET);
    const auto& plain = GUIStyles::Get("plain");
    EXPECT_EQ(plain.fontSize, 10);
    EXPECT_TRUE(plain.wordWrap);
    EXPECT_EQ(plain.alignment, Engine::TextAnchor::UpperRight);
    EXPECT_EQ(plain.textColor, (Color{1, 0.5f, 0.25f, 1}));
    const auto& big = GUIStyles::Get("big");
    EXPECT_EQ(big.fontSize, 20);
    EXPECT_EQ(big.fontStyle, Engine::FontStyle::Bold);
    EXPECT_EQ(big.alignment, Engine::TextAnchor::UpperRight);  // an unknown value is ignored
    EXPECT_EQ(big.clipping, Engine::TextClipping::Clip);
    ASSERT_TRUE(big.font);
    EXPECT_EQ(GUIStyles::DefaultFont.fontSize, 20);
    EXPECT_EQ(GUIStyles::DefaultFont.font, big.font);
    EXPECT_FALSE(GUIStyles::ListFont.wordWrap);
    EXPECT_FALSE(GUIStyles::Get("list").richText);
    EXPECT_EQ(GUIStyles::Get("odd").fontStyle, Engine::FontStyle::Normal);
    EXPECT_THROW(GUIStyles::Get("missing"), Core::GameException);
}

TEST_F(LabelStyleTest, FontSizesScaleWithTheScreen) {
    struct Case {
        int w, h, size;
    };
    // The scale is the mean of width / 800 and height / 480. 1000 x 480 gives (1.25 + 1) / 2 =
    // 1.125, and 20 x 1.125 = 22.5 becomes the whole number 22; 1600 x 960 gives scale 2 and so
    // 40.
    for (auto c : {Case{1600, 960, 40}, Case{1000, 480, 22}, Case{800, 480, 20}}) {
        SCOPED_TRACE(c.w);
        InitOn(c.w, c.h, SHEET);
        EXPECT_EQ(GUIStyles::Get("big").fontSize, c.size);
    }
}

TEST_F(LabelStyleTest, BadSheetsStopReading) {
    RestartScene(800, 480);
    DScreen::Init();
    // Without a base element the sheet is refused before its styles are read, so not even the
    // valid entry "a" is stored.
    Sheet("<sheet><styles><style key=\"a\"/></styles></sheet>");
    EXPECT_THROW(GUIStyles::Init("data/test/style"), Core::GameException);
    EXPECT_FALSE(GUIStyles::Contains("a"));
    // A bad number stops the sheet; the styles read before it stay.
    Sheet("<sheet><base/><styles><style key=\"a\"/><style key=\"b\"><fontSize>big</fontSize></style>"
          "<style key=\"c\"/></styles></sheet>");
    EXPECT_THROW(GUIStyles::Init("data/test/style"), Core::GameException);
    EXPECT_TRUE(GUIStyles::Contains("a"));
    EXPECT_FALSE(GUIStyles::Contains("c"));
    // Four separate faults: no key, the same key twice, a colour with three components instead of
    // four, and a boolean that is neither true nor false.
    for (const char* bad : {"<style/>", "<style key=\"a\"/><style key=\"a\"/>",
                            "<style key=\"a\"><normal.textColor>1,1,1</normal.textColor></style>",
                            "<style key=\"a\"><wordWrap>yes</wordWrap></style>"}) {
        SCOPED_TRACE(bad);
        Sheet(std::string("<sheet><base/><styles>") + bad + "</styles></sheet>");
        EXPECT_THROW(GUIStyles::Init("data/test/style"), Core::GameException);
    }
}

TEST_F(LabelStyleTest, TheShippedSheetDefinesEveryMember) {
    RestartScene(800, 480);
    DScreen::Init();
    GUIStyles::Init("data/sys/guistyle");
    EXPECT_GT(GUIStyles::DefaultFont.fontSize, 0);
    EXPECT_GT(GUIStyles::ListFont.fontSize, 0);
    EXPECT_GT(GUIStyles::ListFontRight.fontSize, 0);
    EXPECT_GT(GUIStyles::MsgBoxTitle.fontSize, 0);
    EXPECT_GT(GUIStyles::MsgBoxBtLabel.fontSize, 0);
    EXPECT_TRUE(GUIStyles::DefaultFont.font);
}

// Copies are drawn first, in the border colour, then the text; the tint goes back to white.
TEST_F(LabelStyleTest, BorderAndShadowCopiesComeBeforeTheText) {
    RestartScene(1600, 960);
    DScreen::Init();  // scale 2
    auto* rec = Engine::Label::Recording();
    ASSERT_NE(rec, nullptr);
    Engine::LabelStyle style;
    // Asked to be hittable, a label still stays out of the hit test (it has no depth).
    Gui().AddGUIText("shadow", "Hi", Rect{100, 50, 200, 40}, style, {1, 1, 0, 1}, TextField::Shadow,
                     {0, 0, 0, 0.5f}, true);
    EXPECT_TRUE(Gui().HitObjs().empty());
    Frames(1);
    // One shadow copy plus the text. The copy moves down by 2 x 2 = 4 pixels, from y 50 to 54, and
    // keeps its x.
    ASSERT_EQ(rec->Draws().size(), 2u);
    EXPECT_EQ(rec->Draws()[0].tint, (Color{0, 0, 0, 0.5f}));
    EXPECT_NEAR(rec->Draws()[0].layout.rect.x, 100, 1e-4f);
    EXPECT_NEAR(rec->Draws()[0].layout.rect.y, 54, 1e-4f);  // 2 x scale pixels lower
    EXPECT_EQ(rec->Draws()[1].tint, (Color{1, 1, 0, 1}));
    EXPECT_EQ(rec->Draws()[1].layout.rect, (Rect{100, 50, 200, 40}));
    EXPECT_EQ(Engine::Label::Tint(), Color::White());
    Gui().Remove("shadow");
    rec->Clear();

    Gui().AddGUIText("border", "Hi", Rect{0, 0, 100, 20}, style, Color::White(), TextField::Boader, Color::Black(),
                     false);
    // This frame is drawn and thrown away, so the count below covers exactly one frame of the
    // border label.
    Frames(1);
    rec->Clear();
    Frames(1);
    ASSERT_EQ(rec->Draws().size(), 7u);
    // The six copies lie on a circle of radius 2 x scale = 4 pixels, 60 degrees apart: copy 0 at
    // (0, 4), copy 1, at 150 degrees, near (-3.46, 2). The label's rect starts at (0, 0), so a
    // copy's position is its offset.
    const float pi = Engine::Mathf::PI;
    for (int i = 0; i < 6; ++i) {
        const float a = pi / 2 + static_cast<float>(i) * pi / 3;
        EXPECT_NEAR(rec->Draws()[static_cast<size_t>(i)].layout.rect.x, 4 * std::cos(a), 1e-4f) << i;
        EXPECT_NEAR(rec->Draws()[static_cast<size_t>(i)].layout.rect.y, 4 * std::sin(a), 1e-4f) << i;
        EXPECT_EQ(rec->Draws()[static_cast<size_t>(i)].tint, Color::Black());
    }
    EXPECT_EQ(rec->Draws()[6].tint, Color::White());
    // A removed label draws no more.
    Gui().Remove("border");
    Frames(1);
    rec->Clear();
    Frames(1);
    EXPECT_TRUE(rec->Draws().empty());
}

TEST_F(LabelStyleTest, DScreenScalesOncePerProcess) {
    RestartScene(1000, 480);
    DScreen::Init();
    EXPECT_FLOAT_EQ(DScreen::ScreenScaleX, 1.25f);
    EXPECT_FLOAT_EQ(DScreen::ScreenScaleY, 1.0f);
    EXPECT_FLOAT_EQ(DScreen::ScreenScale, 1.125f);
    EXPECT_EQ(DScreen::Rect, (Rect{0, 0, 1000, 480}));
    RestartScene(1600, 960);
    DScreen::Init();
    // A fresh start at 1600 x 960 would give 2, but the second Init leaves the 1.125 of the first.
    EXPECT_FLOAT_EQ(DScreen::ScreenScale, 1.125f);
}

}  // namespace

namespace {

// Sizes outside 1..512 and fonts that are not there are refused with a line naming the sheet.
TEST_F(LabelStyleTest, OutOfRangeSizesAndMissingFontsAreRefused) {
    InitOn(800, 480, R"(<sheet><base><fontSize>12</fontSize></base><styles>
        <style key="huge"><fontSize>100000000</fontSize></style>
        <style key="negative"><fontSize>-5</fontSize></style>
        <style key="edge"><fontSize>512</fontSize></style>
        <style key="nofont"><font>font/NoSuchFace</font></style>
      </styles></sheet>)");
    // A refused size does not stop the sheet: the style keeps the 12 of the base, and the styles
    // after it are still read. The upper bound itself, 512, is accepted.
    EXPECT_EQ(GUIStyles::Get("huge").fontSize, 12);
    EXPECT_EQ(GUIStyles::Get("negative").fontSize, 12);
    EXPECT_EQ(GUIStyles::Get("edge").fontSize, 512);
    EXPECT_FALSE(GUIStyles::Get("nofont").font);
    using Engine::Log;
    EXPECT_TRUE(Log::Contains("data/test/style: fontSize [100000000] is outside 1..512", Engine::LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("data/test/style: fontSize [-5] is outside 1..512", Engine::LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("data/test/style: font \"font/NoSuchFace\" not found", Engine::LogLevel::Warning));
}

}  // namespace
