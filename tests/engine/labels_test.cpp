/*
 * Checks text labels from markup to pixels: parsing into styled runs, laying the runs out in lines
 * inside a rectangle, and drawing them. Layout tests call Label::Layout directly and compare its
 * rectangles with widths and heights measured from the same font, so few pixel sizes are written
 * down. Drawing tests let a component call Label::Draw from OnGUI while Frames advances the scene,
 * then read the result from the recording backend or from a RasterLabelBackend installed in its
 * place. The backends and the resource root are shared static state, so a test that swaps them
 * does so before it draws or lays out.
 */
#include <set>

#include "engine/core/Component.h"
#include "engine/labels/Font.h"
#include "engine/labels/Label.h"
#include "engine/labels/RasterLabelBackend.h"
#include "engine/labels/RichText.h"
#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Holds the font that the expected sizes are measured with. The asserts in SetUp stop a test early
// when there is no real font, because measured widths would then mean nothing.
class LabelsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        font = Font::Default();
        ASSERT_TRUE(font);
        ASSERT_TRUE(Font::TrueTypeAvailable());
    }
    // Sets only font and size. Callers that compare with font->Measure or LineHeight must pass the
    // same size and false for bold and italic.
    LabelStyle Style(int size = 20) {
        LabelStyle s;
        s.font = font;
        s.fontSize = size;
        return s;
    }
    // Texts of the lines of a layout, in order.
    static std::vector<std::string> Lines(const LabelLayout& l) {
        // One slot is made for each line, so a line without runs comes out as an empty string
        // instead of shifting the later ones. Every run's line index must be below lineCount.
        std::vector<std::string> lines(static_cast<size_t>(l.lineCount));
        for (auto& r : l.runs) lines[static_cast<size_t>(r.line)] += r.run.text;
        return lines;
    }
    std::shared_ptr<const Font> font;
};

TEST_F(LabelsTest, NineAnchorsPlaceTheTextBlockInTheRectangle) {
    const Rect rect{100, 50, 300, 200};
    const int w = font->Measure("Hello", 20, false, false);
    const int h = font->LineHeight(20, false, false);
    ASSERT_GT(w, 30);
    ASSERT_LT(w, 100);
    // Only centred positions are rounded, to whole pixels: a width of 51 leaves 249, half is
    // 124.5, and the text starts at 100 + 125 = 225. The right and lower edges come from rect's
    // far sides, 100 + 300 and 50 + 200.
    const float left = 100, center = 100 + std::round((300.0f - w) / 2), right = 400.0f - w;
    const float upper = 50, middle = 50 + std::round((200.0f - h) / 2), lower = 250.0f - h;
    struct Case {
        TextAnchor anchor;
        float x, y;
    } cases[] = {
        {TextAnchor::UpperLeft, left, upper},     {TextAnchor::UpperCenter, center, upper},
        {TextAnchor::UpperRight, right, upper},   {TextAnchor::MiddleLeft, left, middle},
        {TextAnchor::MiddleCenter, center, middle}, {TextAnchor::MiddleRight, right, middle},
        {TextAnchor::LowerLeft, left, lower},     {TextAnchor::LowerCenter, center, lower},
        {TextAnchor::LowerRight, right, lower},
    };
    auto* rec = Label::Recording();
    ASSERT_TRUE(rec);
    for (auto& c : cases) {
        // Without this, Draws()[0] would still be the draw of the first anchor.
        rec->Clear();
        auto style = Style();
        style.alignment = c.anchor;
        Label::Draw(rect, "Hello", style);
        ASSERT_EQ(rec->Draws().size(), 1u);
        const auto& l = rec->Draws()[0].layout;
        EXPECT_EQ(l.rect, rect);
        EXPECT_EQ(l.textRect, (Rect{c.x, c.y, static_cast<float>(w), static_cast<float>(h)}))
            << "anchor " << static_cast<int>(c.anchor);
        ASSERT_EQ(l.runs.size(), 1u);
        EXPECT_EQ(l.runs[0].rect.x, c.x);
        EXPECT_EQ(l.runs[0].rect.y, c.y);
    }
}

TEST_F(LabelsTest, EachLineIsAlignedOnItsOwn) {
    auto style = Style();
    style.alignment = TextAnchor::LowerRight;
    auto l = Label::Layout({0, 0, 400, 300}, "a\nlonger line", style);
    ASSERT_EQ(l.lineCount, 2);
    ASSERT_EQ(l.runs.size(), 2u);
    int h = font->LineHeight(20, false, false);
    EXPECT_EQ(l.runs[0].rect.xMax(), 400);
    EXPECT_EQ(l.runs[1].rect.xMax(), 400);
    EXPECT_LT(l.runs[1].rect.x, l.runs[0].rect.x);
    // A lower anchor puts the last line on the bottom edge and stacks the earlier ones above it,
    // so the first line starts two line heights up.
    EXPECT_EQ(l.runs[1].rect.y, 300 - h);
    EXPECT_EQ(l.runs[0].rect.y, 300 - 2 * h);
    // The block's box starts at its leftmost run, here the longer second line, and ends at the
    // shared right edge.
    EXPECT_EQ(l.textRect, (Rect{l.runs[1].rect.x, 300.0f - 2 * h, 400 - l.runs[1].rect.x, 2.0f * h}));

    // An empty line still takes a line's height.
    auto gap = Label::Layout({0, 0, 400, 300}, "a\n\nb", Style());
    EXPECT_EQ(gap.lineCount, 3);
    EXPECT_EQ(gap.textRect.height, 3 * h);
    // The "b" is on the third line, two full heights down, although nothing is visible on the
    // second.
    EXPECT_EQ(gap.runs.back().rect.y, 2 * h);
}

TEST_F(LabelsTest, WordWrapBreaksBetweenWordsWithinTheWidth) {
    auto style = Style();
    style.wordWrap = true;
    // Two pixels of slack let "alpha beta" fit but leave no room for another word.
    const float width = static_cast<float>(font->Measure("alpha beta", 20, false, false)) + 2;
    auto l = Label::Layout({10, 10, width, 500}, "alpha beta gamma delta  epsilon", style);
    std::vector<std::string> expected = {"alpha beta", "gamma delta", "epsilon"};
    // Whether "gamma delta" fits in the width of "alpha beta" depends on the font, so either break
    // is accepted. In both, the spaces at a break, even the double one before "epsilon", belong to
    // no line.
    if (font->Measure("gamma delta", 20, false, false) > width) expected = {"alpha beta", "gamma", "delta", "epsilon"};
    EXPECT_EQ(Lines(l), expected);
    for (auto& r : l.runs) EXPECT_LE(r.rect.xMax(), 10 + width);

    // A word made of several runs moves to the next line as a whole.
    const float narrow = static_cast<float>(font->Measure("one aabb", 20, false, false)) - 4;
    auto mixed = Label::Layout({0, 0, narrow, 500}, "one aa<b>bb</b> c", style);
    EXPECT_EQ(Lines(mixed), (std::vector<std::string>{"one", "aabb c"}));
    // The runs are "one", "aa", the bold "bb" and " c". The space at the break is dropped, while
    // the one before "c" stays because its line goes on.
    ASSERT_EQ(mixed.runs.size(), 4u);
    EXPECT_TRUE(mixed.runs[2].run.bold);
    EXPECT_EQ(mixed.runs[1].rect.x, 0);
    EXPECT_EQ(mixed.runs[1].line, 1);

    // Without wrap, or with no width to wrap to, it stays one line.
    style.wordWrap = false;
    EXPECT_EQ(Label::Layout({10, 10, width, 500}, "alpha beta gamma", style).lineCount, 1);
    style.wordWrap = true;
    // A width of zero counts as no limit, so the text is not broken into single characters.
    EXPECT_EQ(Label::Layout({10, 10, 0, 500}, "alpha beta gamma", style).lineCount, 1);
}

TEST_F(LabelsTest, WordWiderThanTheRectangleBreaksBetweenCharacters) {
    auto style = Style();
    style.wordWrap = true;
    const std::string word = "Supercalifragilistic\xC3\xA9xpialidocious";  // with a two-byte character
    const float width = 60;
    auto l = Label::Layout({0, 0, width, 500}, "ab " + word, style);
    auto lines = Lines(l);
    ASSERT_GE(lines.size(), 3u);
    // The long word starts on a new line instead of filling the space left after "ab".
    EXPECT_EQ(lines[0], "ab");
    std::string joined;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(font->Measure(lines[i], 20, false, false), width) << lines[i];
        // Joining the pieces shows that breaking inside a word adds, drops or repeats no byte.
        joined += lines[i];
    }
    EXPECT_EQ(joined, word);

    // A rectangle narrower than one character still shows a character a line.
    auto narrow = Label::Layout({0, 0, 2, 500}, "abc", style);
    // Each line must take at least one character even if it does not fit, or the layout could not
    // move forward.
    EXPECT_EQ(Lines(narrow), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LabelsTest, ClipCutsTheVisiblePartToTheRectangleOverflowDoesNot) {
    auto style = Style(40);
    style.alignment = TextAnchor::MiddleCenter;
    const Rect rect{100, 100, 50, 20};
    // At size 40 the word is wider than 50 pixels, and centring makes it stick out on both sides:
    // left of x = 100 and right of x = 150.
    auto over = Label::Layout(rect, "overflowing", style);
    EXPECT_EQ(over.visibleRect, over.textRect);
    EXPECT_LT(over.textRect.x, rect.x);
    EXPECT_GT(over.textRect.xMax(), rect.xMax());
    style.clipping = TextClipping::Clip;
    auto clip = Label::Layout(rect, "overflowing", style);
    // Clipping changes only visibleRect. The text keeps its full size and place, so a renderer can
    // cut it without moving any glyph.
    EXPECT_EQ(clip.textRect, over.textRect);
    EXPECT_EQ(clip.visibleRect, rect);
}

TEST_F(LabelsTest, RichTextParsing) {
    const Color W = Color::White();
    const Color red{1, 0, 0, 1};
    // The hex byte 80 is 128, so the parsed alpha is 128/255 and not exactly one half.
    const Color half{0, 1, 0, 128 / 255.0f};
    // Expected runs list text, bold, italic, size and colour. Neighbouring text with the same
    // attributes must form one run, which is why a rejected tag stays joined to the text around
    // it. In the crossed case the italic pair is the one that matches, so both bold tags stay as
    // text: one ends up before the italic run and the other inside it.
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {{"plain", false, false, 20, W}}},
        {"a<b>b</b>c", {{"a", false, false, 20, W}, {"b", true, false, 20, W}, {"c", false, false, 20, W}}},
        {"<i><b>x</b></i>", {{"x", true, true, 20, W}}},
        {"<color=#ff0000ff>r</color>", {{"r", false, false, 20, red}}},
        {"<color=#00FF0080>g</color>", {{"g", false, false, 20, half}}},
        {"<size=30>big</size>n", {{"big", false, false, 30, W}, {"n", false, false, 20, W}}},
        {"<size=30>a<size=10>b</size>c</size>",
         {{"a", false, false, 30, W}, {"b", false, false, 10, W}, {"c", false, false, 30, W}}},
        // Drawn as they are: unknown, malformed, unpaired or crossed tags.
        {"<u>x</u>", {{"<u>x</u>", false, false, 20, W}}},
        {"<b>open", {{"<b>open", false, false, 20, W}}},
        {"close</b>", {{"close</b>", false, false, 20, W}}},
        {"<color=#ff0000>x</color>", {{"<color=#ff0000>x</color>", false, false, 20, W}}},
        {"<color=red>x</color>", {{"<color=red>x</color>", false, false, 20, W}}},
        {"<color=#ff0000zz>x</color>", {{"<color=#ff0000zz>x</color>", false, false, 20, W}}},
        {"<size=0>x</size>", {{"<size=0>x</size>", false, false, 20, W}}},
        {"<size=-3>x</size>", {{"<size=-3>x</size>", false, false, 20, W}}},
        {"<size=99999>x</size>", {{"<size=99999>x</size>", false, false, 20, W}}},
        {"<B>x</B>", {{"<B>x</B>", false, false, 20, W}}},
        {"a < b <b>c</b>", {{"a < b ", false, false, 20, W}, {"c", true, false, 20, W}}},
        {"<<b>x</b>", {{"<", false, false, 20, W}, {"x", true, false, 20, W}}},
        {"<b>a<i>b</b>c</i>", {{"<b>a", false, false, 20, W}, {"b</b>c", false, true, 20, W}}},
        {"", {}},
    };
    for (auto& c : cases) EXPECT_EQ(RichText::Parse(c.text, false, false, 20, W), c.runs) << c.text;

    // The style's own bold and colour are the base the tags add to.
    auto runs = RichText::Parse("x<i>y</i>", true, false, 12, red);
    // The base is bold, so the italic tag gives "y" both attributes, while size 12 and red pass
    // through to both runs.
    EXPECT_EQ(runs, (std::vector<TextRun>{{"x", true, false, 12, red}, {"y", true, true, 12, red}}));
}

TEST_F(LabelsTest, RichTextRunsShareALineAndItsBaseline) {
    auto l = Label::Layout({0, 0, 500, 100}, "small <size=40>BIG</size> <b>bold</b>", Style(20));
    ASSERT_EQ(l.lineCount, 1);
    ASSERT_EQ(l.runs.size(), 4u);
    EXPECT_EQ(l.runs[1].run.size, 40);
    EXPECT_TRUE(l.runs[3].run.bold);
    // Runs follow each other; the line is as tall as its tallest run.
    for (size_t i = 1; i < l.runs.size(); ++i) EXPECT_EQ(l.runs[i].rect.x, l.runs[i - 1].rect.xMax());
    // Size 40 sets the height of the whole line, including the parts where only size 20 text
    // stands.
    EXPECT_EQ(l.textRect.height, font->LineHeight(40, false, false));
    // A run's top plus its ascent is its baseline. The line starts at y = 0, so every baseline
    // lies at the ascent of the size 40 run, and smaller runs start lower by the difference in
    // ascent.
    for (auto& r : l.runs) EXPECT_EQ(r.rect.y + static_cast<float>(r.ascent), font->Ascent(40, false, false));
    // A bold face is wider than the regular one.
    EXPECT_GT(font->Measure("bold", 20, true, false), font->Measure("bold", 20, false, false));

    // The style's font style is the base of every run.
    auto both = Style();
    both.fontStyle = FontStyle::BoldAndItalic;
    auto bi = Label::Layout({0, 0, 500, 100}, "x", both);
    ASSERT_EQ(bi.runs.size(), 1u);
    EXPECT_TRUE(bi.runs[0].run.bold);
    EXPECT_TRUE(bi.runs[0].run.italic);

    // With rich text off the tags are text.
    auto style = Style();
    style.richText = false;
    auto plain = Label::Layout({0, 0, 500, 100}, "<b>x</b>", style);
    ASSERT_EQ(plain.runs.size(), 1u);
    EXPECT_EQ(plain.runs[0].run.text, "<b>x</b>");
}

// Draws one label a frame from public fields, so a test can change the text or tint between
// frames. The tint is set before Draw because it applies to the draws that follow. Tests that
// repeat this layout must use the same rectangle and size 18.
class GuiText : public Component {
public:
    std::string text = "Score";
    Color tint = Color::White();
    void OnGUI() override {
        LabelStyle s;
        s.fontSize = 18;
        Label::SetTint(tint);
        Label::Draw({10, 20, 200, 40}, text, s);
    }
};

TEST_F(LabelsTest, DrawsFromOnGuiAreRecordedWithTheTintEachFrame) {
    auto* gui = SceneObject::Create("gui")->AddComponent<GuiText>();
    gui->tint = {1, 0.5f, 0.5f, 1};
    Frames(1);
    auto* rec = Label::Recording();
    ASSERT_TRUE(rec);
    ASSERT_EQ(rec->Draws().size(), 1u);
    EXPECT_EQ(rec->Draws()[0].tint, (Color{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(rec->Draws()[0].layout.runs[0].run.text, "Score");
    EXPECT_EQ(rec->Draws()[0].layout.runs[0].run.size, 18);
    Frames(1);
    EXPECT_EQ(rec->Draws().size(), 1u);  // this frame's draws only
    // With no text, OnGUI still calls Draw, but no entry is recorded.
    gui->text.clear();                   // an empty label draws nothing
    Frames(1);
    EXPECT_TRUE(rec->Draws().empty());
}

// One call of the backend's show callback. Holding the image keeps it alive after the cache lets
// go of it, so its address cannot be reused and comparing image pointers stays meaningful.
struct Presented {
    std::shared_ptr<const Texture> image;
    Rect rect;
    Color tint;
};

TEST_F(LabelsTest, RasterisedLabelIsCachedUntilItsTextOrStyleChanges) {
    std::vector<Presented> shown;
    auto backend = std::make_unique<RasterLabelBackend>(
        [&](const std::shared_ptr<const Texture>& img, const Rect& r, Color t) { shown.push_back({img, r, t}); });
    // Ownership moves to Label on the next line, so this plain pointer is what lets the test read
    // the counters. It is valid only while that backend stays installed.
    auto* raster = backend.get();
    Label::SetBackend(std::move(backend));
    auto* gui = SceneObject::Create("gui")->AddComponent<GuiText>();

    Frames(3);
    ASSERT_EQ(shown.size(), 3u);
    // Three frames show the label three times but render it once, and the first and last frame
    // share the same image.
    EXPECT_EQ(raster->RenderCount(), 1);
    EXPECT_EQ(shown[0].image, shown[2].image);
    // The image is shown at its own size, one image pixel to one screen pixel, so it is not
    // scaled.
    EXPECT_EQ(shown[0].rect.width, static_cast<float>(shown[0].image->Width()));

    gui->text = "Score!";
    Frames(1);
    EXPECT_EQ(raster->RenderCount(), 2);
    EXPECT_NE(shown.back().image, shown[0].image);
    EXPECT_EQ(raster->CacheSize(), 1u);  // the old image went with its last frame

    gui->tint = {0, 0, 1, 1};  // the tint is applied when shown, not baked in
    Frames(1);
    // The count is still 2: a new tint reuses the cached image and only reaches the callback as a
    // separate colour.
    EXPECT_EQ(raster->RenderCount(), 2);
    EXPECT_EQ(shown.back().tint, (Color{0, 0, 1, 1}));
}

TEST_F(LabelsTest, LabelReachesTheSoftwareSurfaceTintedAtItsPlace) {
    auto surface = std::make_unique<SoftwareSurface>(200, 100);
    // Kept for reading pixels back once Render owns the surface.
    auto* target = surface.get();
    Render::SetBackend(std::move(surface));
    // Made without a callback, so the image goes through Render to the surface installed above.
    Label::SetBackend(std::make_unique<RasterLabelBackend>());
    auto* gui = SceneObject::Create("gui")->AddComponent<GuiText>();
    gui->tint = {1, 0, 0, 1};  // white text, red tint
    Frames(1);

    // Repeats the layout GuiText makes, to learn where its pixels should land.
    const auto l = Label::Layout({10, 20, 200, 40}, "Score", [] {
        LabelStyle s;
        s.fontSize = 18;
        return s;
    }());
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Color c = target->GetPixel(x, y);
            bool lit = c.r > 0.5f;
            // White text times a red tint has no green, so green anywhere means that the tint was
            // lost.
            EXPECT_LT(c.g, 0.01f) << x << "," << y;
            // Tests the centre of the pixel: pixel (10, 20) is checked at (10.5, 20.5), which
            // keeps pixels on the edge of the box from being counted on the wrong side.
            if (l.textRect.Contains({x + 0.5f, y + 0.5f})) inside += lit;
            else outside += lit;
        }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

TEST_F(LabelsTest, RasterisedPixelsCarryTheRunColoursAndStayInsideTheClip) {
    auto style = Style(30);
    style.clipping = TextClipping::Clip;
    auto layout = Label::Layout({5, 5, 40, 20}, "<color=#ff000080>WWWW</color>", style);
    ASSERT_EQ(layout.visibleRect, (Rect{5, 5, 40, 20}));
    // The image is exactly as large as the area asked for, 40 x 20, however far the text runs
    // beyond it.
    auto img = RasterLabelBackend::Rasterize(layout, layout.visibleRect);
    ASSERT_EQ(img->Width(), 40);
    ASSERT_EQ(img->Height(), 20);
    const auto& px = img->Pixels();
    int inked = 0, maxAlpha = 0;
    // Pixels are four bytes each, red, green, blue and alpha, so px[i + 3] is the alpha of the
    // pixel at i.
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i + 3] > 0) {
            ++inked;
            // Red stays 255 even on half-covered edge pixels: coverage goes into alpha alone and
            // the colour is not multiplied by it.
            EXPECT_EQ(px[i], 255);
            EXPECT_EQ(px[i + 1], 0);
            maxAlpha = std::max<int>(maxAlpha, px[i + 3]);
        }
    EXPECT_GT(inked, 40);
    EXPECT_LE(maxAlpha, 129);  // the colour's alpha times full coverage
    // Full coverage gives 128, the hex 80 of the tag. The range 126 to 129 leaves room for
    // rounding.
    EXPECT_GE(maxAlpha, 126);
}

TEST_F(LabelsTest, OverflowingLineIsRasterisedOnlyWhereItIsOnScreen) {
    auto style = Style(20);
    style.alignment = TextAnchor::UpperRight;
    auto text = [](int xs) { return std::string(static_cast<size_t>(xs), 'x') + "END"; };
    // The text ends at x = 300 and overflows to the left past x = 0, so the crop shows the end of
    // the string whatever its length.
    auto picture = [&](int xs) {
        auto layout = Label::Layout({0, 10, 300, 40}, text(xs), style);
        Rect crop{0, 10, 300, layout.textRect.height};
        return RasterLabelBackend::Rasterize(layout, crop);
    };
    // Just wider than the crop: drawn whole. Far wider: only its end is rendered.
    int justWider = 1;
    while (font->Measure(text(justWider), 20, false, false) <= 300) ++justWider;
    ASSERT_LT(font->Measure(text(justWider), 20, false, false), 330);
    auto whole = picture(justWider), longLine = picture(20000);
    ASSERT_EQ(whole->Width(), longLine->Width());
    ASSERT_EQ(whole->Height(), longLine->Height());
    // Both texts end at the same right edge, so their last 300 pixels must agree. Skipping the
    // glyphs outside the crop must not shift those inside it.
    EXPECT_EQ(whole->Pixels(), longLine->Pixels());
    int inked = 0;
    // Starts at 3 to step through the alpha bytes only. The count rules out two equal but blank
    // pictures.
    for (size_t i = 3; i < longLine->Pixels().size(); i += 4) inked += longLine->Pixels()[i] > 0;
    EXPECT_GT(inked, 1000);
}

TEST_F(LabelsTest, FontsLoadFromTtfResourcesOnly) {
    EXPECT_EQ(Font::Load("font/DejaVuSans"), font);  // shared through the resource cache
    EXPECT_EQ(Font::Load("font/none"), nullptr);
    // The overlay supplies a resource's content under its full name, while Load takes the name
    // without extension. Content that does not parse as a font gives null, and so does a name that
    // exists only as .txt.
    Resources::SetOverlay("font/broken.ttf", "not a font at all");
    EXPECT_EQ(Font::Load("font/broken"), nullptr);
    Resources::SetOverlay("font/notes.txt", "text");
    EXPECT_EQ(Font::Load("font/notes"), nullptr);
}

TEST_F(LabelsTest, WithoutAFontLayoutFallsBackToAFixedAdvance) {
    Resources::SetRoot(DataDir().string());  // no fonts here
    // The default font was loaded in SetUp. Unless the cache is emptied after the root changes, it
    // could still be found there.
    Resources::ClearCache();
    LabelStyle style;
    style.fontSize = 10;
    style.alignment = TextAnchor::UpperRight;
    auto l = Label::Layout({0, 0, 100, 50}, "abcd", style);
    EXPECT_EQ(l.font, nullptr);
    // Right alignment puts the 24 pixel wide text at 100 - 24 = 76, so anchors work without a font
    // too.
    EXPECT_EQ(l.textRect, (Rect{76, 0, 24, 12}));  // 4 x 6 pixels wide, 12 high
}

}  // namespace
