/*
 * Opens message boxes through GUIController and checks which objects exist at given moments, then
 * covers the fitting of the text and the touch input behind a tap. MsgBox adds the mask and the
 * panel at once and the texts about 0.2 s later; HideMsgBox either removes them immediately or
 * plays a close of about 0.5 s, so the tests step time around those limits. Objects are looked up
 * by keys built from the box's key. The pointer tests inject touches, run a frame and let
 * GUIInputController poll, which reports a tapped key through HitGUI.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/anim/Animation.h"
#include "engine/content/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "framework/gui/MsgBoxLayout.h"
#include "framework/gui/GUIInputController.h"
#include "framework/gui/InputHelper.h"
#include "engine/input/Input.h"
#include "engine/input/TouchInjector.h"
#include "GuiFixture.h"

namespace {

using Engine::Color;
using Engine::Vector2;
using X2D::XGUI::GUIController;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

class MsgBoxTest : public GuiTest {
protected:
    bool Has(const std::string& key) { return Gui().ContainsKey(key); }
    // Presses and releases at the same GUI point and returns the key the release answers. A press
    // that finds nothing hittable gives nullopt, and no release is sent.
    std::optional<std::string> Tap(Vector2 gui) {
        if (!Gui().MouseDown(ScreenOf(gui))) return std::nullopt;
        return Gui().MouseUp(ScreenOf(gui));
    }
    Vector2 PosOf(const std::string& key) {
        auto p = Gui().Get<GUISpriteText>(key)->transform()->Position();
        return {p.x, p.y};
    }
};

TEST_F(MsgBoxTest, ButtonFlagsMakeTheirButtons) {
    struct Button {
        const char* suffix;
        Vector2 pos;
        Color color;
    };
    struct Case {
        int flags;
        std::vector<Button> buttons;
    };
    // Places and colours depend on the combination: a single button stands at x 0.1 in blue, while
    // a pair moves to 0.15 and -0.02, with a different colour for each of the two. Without flags
    // the box has no button.
    const Case cases[] = {
        {0, {}},
        {GUIController::OK, {{"_ok", {0.1f, -0.07f}, {0.3f, 0.3f, 1, 1}}}},
        {GUIController::Cancel, {{"_cancel", {0.1f, -0.07f}, {0.3f, 0.3f, 1, 1}}}},
        {GUIController::OK | GUIController::Cancel,
         {{"_ok", {0.15f, -0.07f}, {0.3f, 1, 0.3f, 1}}, {"_cancel", {-0.02f, -0.07f}, {0, 1, 1, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Gui().MsgBox("q", "Quit?", c.flags, 1);
        EXPECT_TRUE(Gui().IsMsgboxShow());
        // Past the 0.2 s delay after which the message and the buttons are added.
        RunSeconds(0.25f);
        ASSERT_TRUE(Has("q_mbox_back"));
        ASSERT_TRUE(Has("q_mbox_scroll"));
        ASSERT_TRUE(Has("q_mbox_msg"));
        EXPECT_EQ(PosOf("q_mbox_msg").y, 0.07f);
        EXPECT_EQ(Has("q_ok"), (c.flags & GUIController::OK) != 0);
        EXPECT_EQ(Has("q_cancel"), (c.flags & GUIController::Cancel) != 0);
        for (const auto& b : c.buttons) {
            auto key = std::string("q") + b.suffix;
            EXPECT_EQ(PosOf(key), b.pos) << key;
            EXPECT_EQ(Gui().Get<GUISpriteText>(key)->GetSpriteText()->GetMaterial().GetColor(), b.color) << key;
            EXPECT_EQ(Gui().Get<GUISpriteText>(key)->GetSpriteText()->Align(), SpriteText::ALIGN_LEFT);
        }
        // Tapping a button answers its key; the box panel is not hittable, the mask answers elsewhere.
        for (const auto& b : c.buttons) {
            auto key = std::string("q") + b.suffix;
            auto* t = Gui().Get<GUISpriteText>(key);
            auto centre = Vector2{t->Rect.x + t->Rect.width / 2, t->Rect.y + t->Rect.height / 2};
            EXPECT_EQ(Tap(centre), key);
        }
        EXPECT_EQ(Tap({0, 0.11f}), "q_mbox_back");  // on the panel, outside the buttons
        EXPECT_EQ(Tap({0.25f, 0.14f}), "q_mbox_back");
        // The quick close must free the keys at once, as the next case opens box "q" again and a
        // key still in use makes MsgBox throw.
        Gui().HideMsgBox(true);
        EXPECT_FALSE(Gui().IsMsgboxShow());
        EXPECT_FALSE(Has("q_mbox_back"));
        EXPECT_FALSE(Has("q_mbox_scroll"));
        EXPECT_FALSE(Has("q_mbox_msg"));
        EXPECT_FALSE(Has("q_ok"));
        EXPECT_FALSE(Has("q_cancel"));
    }
}

TEST_F(MsgBoxTest, TextsAppearAfterAFifthOfASecond) {
    Gui().MsgBox("m", "Hello", GUIController::OK, {1, 0, 0, 1}, 2, false);
    EXPECT_TRUE(Has("m_mbox_back"));
    EXPECT_TRUE(Gui().Get<GUISprite>("m_mbox_back")->GameObject->GetComponent<Engine::Animation>()->IsPlaying("show"));
    EXPECT_TRUE(Gui().Get<GUISprite>("m_mbox_scroll")->GameObject->GetComponent<Engine::Animation>()->IsPlaying("open"));
    // 0.18 s lies just before the 0.2 s delay, and 0.18 + 0.04 = 0.22 s just after it.
    RunSeconds(0.18f);
    EXPECT_FALSE(Has("m_mbox_msg"));
    EXPECT_FALSE(Has("m_ok"));
    RunSeconds(0.04f);
    ASSERT_TRUE(Has("m_mbox_msg"));
    EXPECT_TRUE(Has("m_ok"));
    auto* msg = Gui().Get<GUISpriteText>("m_mbox_msg");
    EXPECT_EQ(msg->GetSpriteText()->GetMaterial().GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(msg->GetSpriteText()->Limit(), 5);
    // Objects below the mask receive no taps where it covers them.
    Gui().AddSprite("under", Square("under", 0.05f), {0.2f, 0.1f}, 50, true);
    EXPECT_EQ(Tap({0.2f, 0.1f}), "m_mbox_back");
}

TEST_F(MsgBoxTest, ShortFormIsWhiteAtScaleOne) {
    Gui().MsgBox("s", "abc", 0, 3.0f);
    RunSeconds(0.25f);
    auto* msg = Gui().Get<GUISpriteText>("s_mbox_msg");
    EXPECT_EQ(msg->GetSpriteText()->GetMaterial().GetColor(), Color::White());
    // One line of height 0.026 plus 0.03, so 0.056 in total.
    EXPECT_NEAR(msg->Rect.height, 0.026f + 0.03f, 1e-6f);  // scale 1
}

TEST_F(MsgBoxTest, NormalCloseRemovesTextsAtOnceAndTheBoxAfterHalfASecond) {
    Gui().MsgBox("n", "Save?", GUIController::OK | GUIController::Cancel, 1);
    RunSeconds(0.25f);
    Gui().HideMsgBox(false);
    EXPECT_FALSE(Has("n_mbox_msg"));
    EXPECT_FALSE(Has("n_ok"));
    EXPECT_FALSE(Has("n_cancel"));
    EXPECT_TRUE(Has("n_mbox_back"));
    EXPECT_TRUE(Gui().Get<GUISprite>("n_mbox_back")->GameObject->GetComponent<Engine::Animation>()->IsPlaying("hide"));
    EXPECT_TRUE(Gui().Get<GUISprite>("n_mbox_scroll")->GameObject->GetComponent<Engine::Animation>()->IsPlaying("close"));
    EXPECT_TRUE(Gui().IsMsgboxShow());
    // The checks bracket the half second: 0.45 s after the close the box is still there, and at
    // 0.55 s it is gone. IsMsgboxShow stays true while the box closes, although its texts have
    // already been removed.
    RunSeconds(0.45f);
    EXPECT_TRUE(Has("n_mbox_back"));
    RunSeconds(0.1f);
    EXPECT_FALSE(Has("n_mbox_back"));
    EXPECT_FALSE(Has("n_mbox_scroll"));
    EXPECT_FALSE(Gui().IsMsgboxShow());
}

// The close sequence removes the box it was asked to close and leaves a newer box alone.
TEST_F(MsgBoxTest, ClosingSequenceDoesNotTouchANewerBox) {
    Gui().MsgBox("first", "One", GUIController::OK, 1);
    RunSeconds(0.25f);
    Gui().HideMsgBox(false);
    Gui().MsgBox("second", "Two", GUIController::OK, 1);
    // 0.6 s outlasts both the 0.5 s close of the first box and the 0.2 s text delay of the second,
    // so both sequences have run when the keys are checked.
    RunSeconds(0.6f);
    EXPECT_FALSE(Has("first_mbox_back"));
    EXPECT_FALSE(Has("first_mbox_scroll"));
    EXPECT_TRUE(Has("second_mbox_back"));
    EXPECT_TRUE(Has("second_mbox_scroll"));
    EXPECT_TRUE(Has("second_ok"));
    EXPECT_TRUE(Gui().IsMsgboxShow());
    Gui().HideMsgBox(true);
    EXPECT_FALSE(Gui().IsMsgboxShow());
}

// A tap on the mask before the texts exist closes cleanly: nothing appears afterwards.
TEST_F(MsgBoxTest, CloseBeforeTheTextsAppearCancelsThem) {
    for (bool quick : {true, false}) {
        SCOPED_TRACE(quick);
        Gui().MsgBox("e", "Early", GUIController::OK | GUIController::Cancel, 1);
        RunSeconds(0.1f);
        EXPECT_EQ(Tap({0, 0}), "e_mbox_back");
        Gui().HideMsgBox(quick);
        // 0.1 + 0.7 s passes both the moment the texts were due and the end of a normal close, so
        // a sequence left running would show itself here.
        RunSeconds(0.7f);
        EXPECT_FALSE(Has("e_mbox_msg"));
        EXPECT_FALSE(Has("e_ok"));
        EXPECT_FALSE(Has("e_cancel"));
        EXPECT_FALSE(Has("e_mbox_back"));
        EXPECT_FALSE(Gui().IsMsgboxShow());
    }
}

TEST_F(MsgBoxTest, QuickCloseThenOpenAtOnce) {
    Gui().MsgBox("a", "First", GUIController::OK, 1);
    RunSeconds(0.25f);
    Gui().HideMsgBox(true);
    // The same key is used again with no frame in between, so the quick close has to remove the
    // old objects before it returns. The limit of 6 checked below is the length of "Second";
    // "First" would give 5.
    Gui().MsgBox("a", "Second", GUIController::Cancel, 1);
    RunSeconds(0.25f);
    EXPECT_TRUE(Has("a_cancel"));
    EXPECT_FALSE(Has("a_ok"));
    EXPECT_EQ(Gui().Get<GUISpriteText>("a_mbox_msg")->GetSpriteText()->Limit(), 6);
}

TEST_F(MsgBoxTest, OpeningOverAnOpenBoxOfTheSameKeyFails) {
    Gui().MsgBox("d", "x", 0, 1);
    try {
        // The error names the key of the mask. The box already open survives the failed call: its
        // message still appears after the delay.
        Gui().MsgBox("d", "y", 0, 1);
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "GUIController.Add already key = [d_mbox_back]!");
    }
    RunSeconds(0.25f);
    EXPECT_TRUE(Has("d_mbox_msg"));
}

TEST_F(MsgBoxTest, LabelFormUsesTheDefaultStyleWithABorder) {
    X2D::XGUI::DScreen::Init();
    Gui().MsgBox("l", "Label text", 0, {0, 1, 0, 1}, 1, true);
    RunSeconds(0.25f);
    auto* field = Gui().Get<X2D::XGUI::TextField>("l_mbox_msg");
    ASSERT_NE(field, nullptr);
    // On 1136 x 640 the scales are 1.42 and about 1.333, with a mean s of about 1.377. The field
    // starts near (292.7, 182.3) and measures about 568 x 266.7: its offset from the centre (568,
    // 320) uses the mean, its size the scale of each axis.
    const float s = X2D::XGUI::DScreen::ScreenScale;
    EXPECT_FLOAT_EQ(field->Rect.x, 568 - 200 * s);
    EXPECT_FLOAT_EQ(field->Rect.y, 320 - 100 * s);
    EXPECT_FLOAT_EQ(field->Rect.width, 400 * X2D::XGUI::DScreen::ScreenScaleX);
    EXPECT_FLOAT_EQ(field->Rect.height, 200 * X2D::XGUI::DScreen::ScreenScaleY);
    EXPECT_EQ(field->Mono()->BorderCount, 6);
    EXPECT_EQ(field->Mono()->BorderColor, Color::Black());
    EXPECT_EQ(field->Mono()->Color, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(Gui().HitObjs().size() == 1u);  // only the mask
}

// ---- fitting the text

TEST(MsgBoxLayout, WrapBreaksBetweenWordsOrInsideALongWord) {
    using X2D::XGUI::MsgBoxLayout;
    // The limit is in characters per line and inclusive. "leave the stage now" breaks after 9
    // characters, because adding "stage" would make 15, and a word longer than the limit is cut at
    // it. A line feed already in the text starts the count again, and the spaces at a break
    // disappear.
    struct Case {
        const char* in;
        int chars;
        const char* out;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly ten", 11, "exactly ten"},
        {"leave the stage now", 10, "leave the\nstage now"},
        {"one two\nthree four five", 10, "one two\nthree four\nfive"},
        {"abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"セーブデータを読み込めません", 6, "セーブデータ\nを読み込めま\nせん"},  // code points, no spaces
        {"a  b", 1, "a\nb"},
    };
    for (const auto& c : cases) EXPECT_EQ(MsgBoxLayout::Wrap(c.in, c.chars), c.out) << c.in;
}

TEST(MsgBoxLayout, AShortMessageKeepsThePanelAndItsRows) {
    using X2D::XGUI::MsgBoxLayout;
    const MsgBoxLayout l = MsgBoxLayout::Fit("Overwrite slot 2?", 1, {0.53f, 0.3f});
    EXPECT_EQ(l.text, "Overwrite slot 2?");
    EXPECT_EQ(l.box, (Vector2{MsgBoxLayout::BOX_W, MsgBoxLayout::BOX_H}));
    EXPECT_FLOAT_EQ(l.textY, 0.07f);
    EXPECT_FLOAT_EQ(l.buttonY, -0.07f);
    EXPECT_EQ(l.scale, 1);
}

// Every message the game ships, in both languages, on three screen shapes: the text lies inside
// the panel, the panel inside the screen, and the buttons below the text.
TEST_F(MsgBoxTest, EveryShippedMessageFitsItsBoxOnEveryScreenShape) {
    std::vector<std::string> messages;
    for (const char* table : {"data/sys/msg", "data/sys/msg_ja"}) {
        auto doc = Engine::Resources::LoadXml(table);
        ASSERT_TRUE(doc) << table;
        for (pugi::xml_node m : doc->document_element().children("msg")) {
            std::string text = m.text().get();
            // The tables write a line break as a backslash followed by an n; it becomes a real
            // line feed here. The search restarts from the front and still ends, because a
            // replacement never creates a new match.
            for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
            messages.push_back(text);
        }
    }
    // Guards against passing on empty tables, when the loops below would check nothing.
    ASSERT_GT(messages.size(), 100u);
    for (auto [w, h] : {std::pair{1136, 640}, std::pair{1024, 768}, std::pair{2532, 1170}}) {
        RestartScene(w, h);
        const Engine::Vector3 a = GUIController::ScreenToGUI({0, 0, 0});
        const Engine::Vector3 b = GUIController::ScreenToGUI({static_cast<float>(w), static_cast<float>(h), 0});
        // Half the screen's width and height in GUI units, to compare with the panel's extents,
        // which are half sizes too. fabs makes the result independent of the direction of the
        // axes.
        const float sx = std::fabs(b.x - a.x) / 2, sy = std::fabs(b.y - a.y) / 2;
        for (const auto& msg : messages) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ": " + msg);
            Gui().MsgBox("m", msg, GUIController::OK | GUIController::Cancel, 1);
            RunSeconds(0.25f);
            auto* panel = Gui().Get<GUISprite>("m_mbox_scroll")->GameObject->GetComponentInChildren<Engine::MeshRenderer>();
            auto* text = Gui().Get<GUISpriteText>("m_mbox_msg")->GetSpriteText()->Renderer();
            const Engine::Bounds pb = panel->WorldBounds(), tb = text->WorldBounds();
            EXPECT_LE(pb.extents.x, sx + 1e-4f);
            EXPECT_LE(pb.extents.y, sy + 1e-4f);
            // the text's mesh holds a cell for every character, line feeds too: measure the glyph cells
            EXPECT_GE(tb.Min().x, pb.Min().x - 0.006f);
            EXPECT_LE(tb.Max().x, pb.Max().x + 0.006f);
            EXPECT_GE(tb.Min().y, pb.Min().y);
            EXPECT_LE(tb.Max().y, pb.Max().y);
            const float buttons = Gui().Get<GUISpriteText>("m_ok")->transform()->Position().y;
            // 0.013 is half the height of a 0.026 line, so this compares the upper edge of the
            // button with the lowest edge of the text, and the next check its lower edge with the
            // bottom of the panel.
            EXPECT_LT(buttons + 0.013f, tb.Min().y + 1e-4f) << "the buttons stay below the text";
            EXPECT_GT(buttons - 0.013f, pb.Min().y);
            Gui().HideMsgBox(true);
        }
    }
}

// ---- pointer input

class PointerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // With CanOperator false a press selects nothing, so it has to be on before the first
        // touch.
        Core::GameVar::CanOperator = true;
        // The square reaches 0.05 to each side of (0, 0), so the moves of 0.008 and 0.02 used
        // below both stay on the button and differ in whether they count as a drag.
        Gui().AddSprite("bt", Square("bt", 0.1f), {0, 0}, 100, true);
        input.HitGUI += [this](const std::string& key) { hits.push_back(key); };
    }
    // One frame: the touches are sampled, then the screen polls.
    void Step() {
        Frames(1);
        input.Update();
    }
    Vector2 Px(Vector2 gui) {
        auto p = ScreenOf(gui);
        return {p.x, p.y};
    }
    Core::GUIInputController input;
    std::vector<std::string> hits;
};

TEST_F(PointerTest, TapRaisesTheKey) {
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    EXPECT_NE(Gui().Selected(), nullptr);
    Engine::TouchInjector::End(0, Px({0, 0}));
    Step();
    Step();
    EXPECT_EQ(hits, (std::vector<std::string>{"bt"}));
}

TEST_F(PointerTest, NoKeyWithoutOperatorOrAfterADrag) {
    Core::GameVar::CanOperator = false;
    // Three attempts follow one another and share hits, which is checked once at the end.
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    EXPECT_EQ(Gui().Selected(), nullptr);
    Engine::TouchInjector::End(0, Px({0, 0}));
    Step();
    Step();
    // Pressed with the operator on, switched off before the release.
    Core::GameVar::CanOperator = true;
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    Core::GameVar::CanOperator = false;
    Engine::TouchInjector::End(0, Px({0, 0}));
    Step();
    Step();
    // A move beyond 0.01 turns the press into a drag.
    Core::GameVar::CanOperator = true;
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    Engine::TouchInjector::Move(0, Px({0.02f, 0}));
    Step();
    EXPECT_TRUE(input.IsDragStart());
    EXPECT_EQ(Gui().Selected(), nullptr);
    // Coming back to the starting point does not undo the drag, so the release over the button
    // still raises no key.
    Engine::TouchInjector::Move(0, Px({0, 0}));
    Step();
    Engine::TouchInjector::End(0, Px({0, 0}));
    Step();
    Step();
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(input.IsDragStart());
}

// A touch the system cancels lets the button go: neither its end nor a later release taps it.
TEST_F(PointerTest, ACancelledTouchClearsTheSelection) {
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    ASSERT_NE(Gui().Selected(), nullptr);
    Engine::TouchInjector::Cancel(0);
    Step();
    EXPECT_EQ(Gui().Selected(), nullptr);
    Step();
    Step();
    EXPECT_TRUE(hits.empty());
    // a release through the registry itself finds nothing pressed
    EXPECT_EQ(Gui().MouseUp({Px({0, 0}).x, Px({0, 0}).y, 0}), std::nullopt);
    // and the next touch taps as usual
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    Engine::TouchInjector::End(0, Px({0, 0}));
    Step();
    Step();
    EXPECT_EQ(hits, (std::vector<std::string>{"bt"}));
}

TEST_F(PointerTest, SmallMovesStayATap) {
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    Engine::TouchInjector::Move(0, Px({0.008f, 0}));
    Step();
    EXPECT_FALSE(input.IsDragStart());
    Engine::TouchInjector::End(0, Px({0.008f, 0}));
    Step();
    Step();
    EXPECT_EQ(hits, (std::vector<std::string>{"bt"}));
}

TEST_F(PointerTest, InactiveControllerReleasesOnItsNextPoll) {
    Engine::TouchInjector::Begin(0, Px({0, 0}));
    Step();
    input.IsActive = false;
    Engine::TouchInjector::End(0, Px({0, 0}));
    // An inactive controller does not act on the release, so no key arrives during these two
    // polls. The press is kept: the single Update after IsActive is set again completes the tap
    // without a new frame.
    Step();
    Step();
    EXPECT_TRUE(hits.empty());
    input.IsActive = true;
    input.Update();
    EXPECT_EQ(hits, (std::vector<std::string>{"bt"}));
}

TEST_F(PointerTest, InputDistNeedsExactlyTwoTouches) {
    using Core::XInput::InputHelper;
    // -1 stands for no distance; the test expects it with 0, 1 and 3 touches.
    EXPECT_EQ(InputHelper::GetInputDist(), -1);
    EXPECT_FALSE(InputHelper::GetMouseDown());
    Engine::TouchInjector::Begin(0, {0, 0});
    Frames(1);
    EXPECT_EQ(InputHelper::GetInputDist(), -1);
    EXPECT_TRUE(InputHelper::GetMouseDown());
    // The distance is measured in fractions of the screen: 0.3 of the width and 0.4 of the height
    // give sqrt(0.09 + 0.16) = 0.5.
    Engine::TouchInjector::Begin(1, {1136 * 0.3f, 640 * 0.4f});
    Frames(1);
    EXPECT_NEAR(InputHelper::GetInputDist(), 0.5f, 1e-5f);
    Engine::TouchInjector::Begin(2, {10, 10});
    Frames(1);
    EXPECT_EQ(InputHelper::GetInputDist(), -1);
}

}  // namespace
