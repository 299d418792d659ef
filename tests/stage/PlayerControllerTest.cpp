/*
 * Drives the stage's touch controls with injected fingers and checks what they do to a live
 * player: attacks, steering, dashes, charging and GUI events. A test injects touches, then steps;
 * a step runs one frame and then one controller update, so a press, a move and a release are seen
 * apart when a step lies between them. Distances are written in world units and turned into
 * pixels, which keeps the thresholds independent of the screen size. GUI keys and side drags
 * arrive through the controller's events and are collected in vectors for the checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "stage/Effect.h"
#include "stage/PlayerController.h"
#include "stage/fighters/PlayerFixture.h"

using Core::PlayerController;
using Engine::TouchInjector;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The stage's touch controls over a live player; every frame the controller runs after the
// fighters, as the stage scene calls it.
class PlayerControllerTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        player = MakePlayer();
        // Starts empty so that a charge shows as MP above zero.
        player->Status->MP = 0;
        Core::GameVar::CanOperator = true;
        ctl = std::make_unique<PlayerController>();
        ctl->HitGUI += [this](const std::string& key) { guiKeys.push_back(key); };
        ctl->SideDrag += [this](float rate) { sideDrags.push_back(rate); };
        w = static_cast<float>(Engine::Screen::Width());
        h = static_cast<float>(Engine::Screen::Height());
        auto* cam = Core::GameVar::Camera->MainCam.Get();
        // the world's +x is the screen's left: only the size of a pixel matters here
        unit = std::abs((cam->ScreenToWorldPoint({100, 0, 0}) - cam->ScreenToWorldPoint({0, 0, 0})).x) / 100;
        ASSERT_GT(unit, 0);
    }
    void TearDown() override {
        // The controller goes first, while the player and the stage it works on are still set up.
        ctl->Dispose();
        PlayerTest::TearDown();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            ctl->Update();
        }
    }
    // Pixels for a distance in world units.
    float Px(float world) const { return world / unit; }
    Vector2 Centre() const { return {w * 0.5f, h * 0.5f}; }
    // Press and release fall in neighbouring steps, so the hold is about 1/64 s, well inside the
    // 0.2 s tap window, and the finger does not move.
    void Tap(int finger, Vector2 at) {
        TouchInjector::Begin(finger, at);
        Step();
        TouchInjector::End(finger, at);
        Step();
    }
    bool Attacked() const { return player->IsActionActive(); }
    void EndAction() {
        // Gives the action at most 64 steps, one second at normal speed, so an action that never
        // ends fails a check instead of hanging the test.
        for (int i = 0; i < 64 && player->IsActionActive(); ++i) Step();
    }

    std::shared_ptr<Chraracter::Player> player;
    std::unique_ptr<PlayerController> ctl;
    std::vector<std::string> guiKeys;
    std::vector<float> sideDrags;
    float w = 0, h = 0, unit = 0;
};

TEST_F(PlayerControllerTest, TapAttacksTowardTheTappedHalf) {
    Tap(0, {w * 0.75f, h * 0.5f});
    EXPECT_TRUE(Attacked());
    EXPECT_EQ(player->GetDir().x, -1);
    // The first attack has to be over, or the next check of Attacked() could be answered by it and
    // not by the second tap.
    EndAction();
    Tap(0, {w * 0.25f, h * 0.5f});
    EXPECT_TRUE(Attacked());
    EXPECT_EQ(player->GetDir().x, 1);
}

TEST_F(PlayerControllerTest, LongOrMovingPressIsNoTap) {
    // held 0.2 s of game time or more
    TouchInjector::Begin(0, Centre());
    // The smallest whole number of steps past 0.2 s: 12 would be 0.1875 s, 13 are 0.203 s.
    Step(13);  // 13/64 s
    TouchInjector::End(0, Centre());
    Step();
    EXPECT_FALSE(Attacked());
    // released 0.01 world units or more away
    const Vector2 from = Centre();
    TouchInjector::Begin(0, from);
    Step();
    TouchInjector::End(0, from + Vector2{Px(0.011f), 0});
    Step();
    EXPECT_FALSE(Attacked());
}

TEST_F(PlayerControllerTest, SlowMotionLengthensTheTapWindowInRealTime) {
    // At quarter speed the 0.2 s window lasts 0.8 s of real time, so a hold that would be too long
    // at normal speed is still a tap.
    Engine::Time::SetTimeScale(0.25f);
    TouchInjector::Begin(0, Centre());
    Step(20);  // 0.31 s real, 0.08 s of game time
    TouchInjector::End(0, Centre());
    Step();
    EXPECT_TRUE(Attacked());
}

TEST_F(PlayerControllerTest, DragMovesThePlayerOnlyPastTheMoveDistance) {
    const Vector2 from = Centre();
    TouchInjector::Begin(0, from);
    Step();
    TouchInjector::Move(0, from + Vector2{Px(0.008f), 0});
    Step(3);
    EXPECT_FLOAT_EQ(player->localPosition.x, 0) << "within 0.01 of the press";
    // The finger moves on from 0.013 to 0.058 world units from the press, 0.005 a step: past the
    // 0.01 threshold, yet slow and even.
    for (int i = 1; i <= 10; ++i) {
        TouchInjector::Move(0, from + Vector2{Px(0.008f + 0.005f * static_cast<float>(i)), 0});
        Step();
    }
    EXPECT_LT(player->localPosition.x, -0.02f) << "a drag to the screen's right is toward the world's -x";
    EXPECT_LE(ctl->LastMoveDist(), 0.08f);
    TouchInjector::End(0, from);
    Step();
}

TEST_F(PlayerControllerTest, ASuddenlyFasterDragDashes) {
    const Vector2 from = Centre();
    TouchInjector::Begin(0, from);
    Step();
    // The whole 0.05 comes in a single frame after a resting press, ten times the step of the slow
    // drag in the test before.
    TouchInjector::Move(0, from + Vector2{Px(0.05f), 0});
    Step();
    std::vector<X2D::Eff::Effect*> effs;
    Core::GameVar::Root->GetComponentsInChildren(effs);
    EXPECT_FALSE(effs.empty()) << "the dash effect, on the scene root";
    EXPECT_NEAR(ctl->LastMoveDist(), 0.05f, 0.002f);
}

TEST_F(PlayerControllerTest, GuiTapsAreRaisedWhateverTheStateAndNeverMoveOrAttack) {
    const Vector2 at{w * 0.8f, h * 0.2f};
    // The sprite is placed in GUI coordinates, so the touch point is converted to put the button
    // exactly under the finger.
    const Vector3 g = X2D::XGUI::GUIController::ScreenToGUI({at.x, at.y, 0});
    Gui().AddSprite("pause_bt", "close_bt", {g.x, g.y}, 50, true);
    // With control taken away and play stopped, the tap must still reach HitGUI. The second tap,
    // with both restored, shows that the button also swallows the attack.
    Core::GameVar::CanOperator = false;
    Core::GameVar::Play(false);
    Tap(0, at);
    ASSERT_EQ(guiKeys.size(), 1u);
    EXPECT_EQ(guiKeys[0], "pause_bt");
    Core::GameVar::CanOperator = true;
    Core::GameVar::Play(true);
    Tap(0, at);
    EXPECT_EQ(guiKeys.size(), 2u);
    EXPECT_FALSE(Attacked());
    // a drag that starts on the button does not steer
    TouchInjector::Begin(0, at);
    Step();
    TouchInjector::Move(0, at + Vector2{-Px(0.05f), 0});
    Step(3);
    EXPECT_FLOAT_EQ(player->localPosition.x, 0);
}

TEST_F(PlayerControllerTest, MovingASecondFingerChargesAndStopsSteering) {
    TouchInjector::Begin(0, Centre());
    Step();
    TouchInjector::Begin(1, {w * 0.2f, h * 0.2f});
    // The first finger moves in the same frame as the second one lands, so the MP check shows that
    // a press alone does not charge.
    TouchInjector::Move(0, Centre() + Vector2{Px(0.03f), 0});
    Step();
    EXPECT_FLOAT_EQ(player->Status->MP, 0) << "no charge on the frame the second finger goes down";
    const float x_after_press = player->localPosition.x;
    for (int i = 1; i <= 6; ++i) {
        TouchInjector::Move(1, {w * 0.2f + Px(0.02f) * static_cast<float>(i), h * 0.2f});
        TouchInjector::Move(0, Centre() + Vector2{Px(0.03f + 0.02f * static_cast<float>(i)), 0});
        Step();
    }
    EXPECT_GT(player->Status->MP, 0);
    EXPECT_TRUE(player->IsChargeEff());
    // once charging (total > 0.05), the first finger no longer steers
    EXPECT_LT(std::abs(player->localPosition.x - x_after_press), 0.045f);
}

TEST_F(PlayerControllerTest, ASecondFingerOnTheGuiNeverCharges) {
    const Vector2 at{w * 0.8f, h * 0.2f};
    const Vector3 g = X2D::XGUI::GUIController::ScreenToGUI({at.x, at.y, 0});
    Gui().AddSprite("skill_bt", "close_bt", {g.x, g.y}, 50, true);
    TouchInjector::Begin(0, Centre());
    Step();
    TouchInjector::Begin(1, at);
    Step();
    // The finger travels 0.18 in all, far past the 0.05 that starts a charge elsewhere, so it is
    // the button under its press that prevents it.
    for (int i = 1; i <= 6; ++i) {
        TouchInjector::Move(1, at + Vector2{0, Px(0.03f) * static_cast<float>(i)});
        Step();
    }
    EXPECT_FLOAT_EQ(player->Status->MP, 0);
}

TEST_F(PlayerControllerTest, AThirdFingerHasNoEffect) {
    TouchInjector::Begin(0, Centre());
    Step();
    TouchInjector::Begin(1, Centre());
    Step();
    // This would be an attack if it were the only finger; with two already down it is ignored and
    // the first finger keeps its role.
    Tap(2, {w * 0.9f, h * 0.5f});
    EXPECT_FALSE(Attacked());
    EXPECT_EQ(ctl->FirstDownFingerID(), 0);
}

TEST_F(PlayerControllerTest, LiftingTheFirstFingerHandsSteeringToTheOther) {
    TouchInjector::Begin(0, Centre());
    Step();
    TouchInjector::Begin(1, {w * 0.3f, h * 0.3f});
    Step();
    TouchInjector::End(0, Centre());
    Step();
    EXPECT_EQ(ctl->FirstDownFingerID(), 1);
    TouchInjector::End(1, {w * 0.3f, h * 0.3f});
    Step();
    EXPECT_EQ(ctl->FirstDownFingerID(), 1) << "with no finger left the first finger stays";
}

TEST_F(PlayerControllerTest, EdgePushRaisesSideDragOnlyForADragFromInside) {
    Vector2 at = Centre();
    TouchInjector::Begin(0, at);
    Step();
    // Small steps carry the finger from the middle to 95 % of the width, so the drag begins well
    // inside. The loop ends because Px is positive for a positive distance.
    while (at.x < w * 0.95f) {
        at.x += Px(0.012f);
        TouchInjector::Move(0, at);
        Step();
    }
    Step(2);  // held against the edge
    ASSERT_FALSE(sideDrags.empty());
    EXPECT_GT(sideDrags.back(), 0.9f);
    EXPECT_LE(ctl->LastMoveDist(), 0.08f);
    TouchInjector::End(0, at);
    Step();

    sideDrags.clear();
    at = {w * 0.05f, h * 0.5f};
    TouchInjector::Begin(0, at);
    Step();
    // The finger slides 0.06 units vertically, enough to count as a drag, while creeping one pixel
    // a frame toward the edge. Only the starting point at 5 % of the width keeps it from raising
    // SideDrag.
    for (int i = 0; i < 5; ++i) {
        at.x -= 1;
        at.y += Px(0.012f);
        TouchInjector::Move(0, at);
        Step();
    }
    EXPECT_TRUE(sideDrags.empty()) << "a drag that began within 10 % of an edge";
}

}  // namespace

namespace {

TEST_F(PlayerControllerTest, ACancelledGuiTouchLeavesTheFingerFreeForItsNextPress) {
    const Vector2 at{w * 0.8f, h * 0.2f};
    const Vector3 g = X2D::XGUI::GUIController::ScreenToGUI({at.x, at.y, 0});
    Gui().AddSprite("pause_bt", "close_bt", {g.x, g.y}, 50, true);
    TouchInjector::Begin(0, at);
    Step();
    TouchInjector::Cancel(0);
    Step(2);
    EXPECT_TRUE(guiKeys.empty()) << "a cancel is no release";
    EXPECT_EQ(Gui().Selected(), nullptr) << "nor does the button stay pressed for a later release";
    // Asks the GUI directly: a release at the same point must find no button waiting for it.
    EXPECT_EQ(Gui().MouseUp({at.x, at.y, 0}), std::nullopt);
    const Vector2 from = Centre();
    // Finger 0 is used again on purpose, since a leftover GUI mark on that id would stop this drag
    // from steering.
    TouchInjector::Begin(0, from);
    Step();
    for (int i = 1; i <= 5; ++i) {
        TouchInjector::Move(0, from + Vector2{Px(0.01f) * static_cast<float>(i), 0});
        Step();
    }
    EXPECT_LT(player->localPosition.x, -0.01f) << "the new press steers";
}

}  // namespace
