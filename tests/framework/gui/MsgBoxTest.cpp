#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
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
    Gui().MsgBox("a", "Second", GUIController::Cancel, 1);
    RunSeconds(0.25f);
    EXPECT_TRUE(Has("a_cancel"));
    EXPECT_FALSE(Has("a_ok"));
    EXPECT_EQ(Gui().Get<GUISpriteText>("a_mbox_msg")->GetSpriteText()->Limit(), 6);
}

TEST_F(MsgBoxTest, OpeningOverAnOpenBoxOfTheSameKeyFails) {
    Gui().MsgBox("d", "x", 0, 1);
    try {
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

// ---- pointer input

class PointerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Core::GameVar::CanOperator = true;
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
    Engine::TouchInjector::Move(0, Px({0, 0}));
    Step();
    Engine::TouchInjector::End(0, Px({0, 0}));
    Step();
    Step();
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(input.IsDragStart());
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
    Step();
    Step();
    EXPECT_TRUE(hits.empty());
    input.IsActive = true;
    input.Update();
    EXPECT_EQ(hits, (std::vector<std::string>{"bt"}));
}

TEST_F(PointerTest, InputDistNeedsExactlyTwoTouches) {
    using Core::XInput::InputHelper;
    EXPECT_EQ(InputHelper::GetInputDist(), -1);
    EXPECT_FALSE(InputHelper::GetMouseDown());
    Engine::TouchInjector::Begin(0, {0, 0});
    Frames(1);
    EXPECT_EQ(InputHelper::GetInputDist(), -1);
    EXPECT_TRUE(InputHelper::GetMouseDown());
    Engine::TouchInjector::Begin(1, {1136 * 0.3f, 640 * 0.4f});
    Frames(1);
    EXPECT_NEAR(InputHelper::GetInputDist(), 0.5f, 1e-5f);
    Engine::TouchInjector::Begin(2, {10, 10});
    Frames(1);
    EXPECT_EQ(InputHelper::GetInputDist(), -1);
}

}  // namespace
