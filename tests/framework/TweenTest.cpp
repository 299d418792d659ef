/*
 * Checks timed actions by running them on a real TimeManager and reading back what they changed:
 * transforms, material colours, the camera and the stage colour. A typical test adds an action to
 * the fixture's timer, steps to the halfway point to check the blend, then steps past the end to
 * check the final value. Durations are multiples of STEP, so a count of steps maps directly to a
 * share of the duration.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "framework/timeractions/anim/AlphaAnimation.h"
#include "framework/timeractions/anim/ColorAnimation.h"
#include "framework/timeractions/CameraFocusTimerAction.h"
#include "framework/timeractions/anim/CameraLimitAnimation.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/timeractions/anim/PosAnimation.h"
#include "framework/timeractions/anim/ScaleAnimation.h"
#include "framework/timeractions/StageColorTimerAction.h"
#include "framework/TimeManager.h"
#include "stage/StageController.h"
#include "support/TestFixture.h"

using namespace Core;
using namespace Core::TimerActions;
using namespace Core::TimerActions::Anim;
using Engine::Vector3;

namespace {

class TweenTest : public TessTest {
protected:
    // Init comes after the reset, and the timer is fetched last so that it is the one belonging to
    // this test's game state.
    void SetUp() override {
        TessTest::SetUp();
        GameVar::_ResetStatics();
        GameVar::Init(10, nullptr);
        timer = GameVar::Timer;
    }
    void TearDown() override {
        GameVar::Dispose();
        GameVar::_ResetStatics();
        TessTest::TearDown();
    }
    // The frame advances before the timer updates, so each update sees the time of the new frame.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            timer->Update();
        }
    }
    // Shares ownership, so the manager outlives GameVar::Dispose until the fixture itself is
    // destroyed.
    std::shared_ptr<TimeManager> timer;
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(TweenTest, PosAnimationBlendsAndLandsOnItsEnd) {
    auto* obj = Engine::SceneObject::Create("thing");
    obj->transform().SetLocalPosition({1, 1, 0});
    // The vector is an offset, not a target: from (1,1,0), adding (2,0,0) ends at (3,1,0), with
    // (2,1,0) halfway.
    timer->Add(std::make_shared<PosAnimation>(obj, Vector3{2, 0, 0}, &Transition::Linear, 32 * STEP, 0));
    Step(16);
    ExpectNear(obj->transform().LocalPosition(), {2, 1, 0});
    // 16 + 17 = 33 steps, one more than the duration, so the finish does not hang on rounding at
    // the exact end.
    Step(17);
    ExpectNear(obj->transform().LocalPosition(), {3, 1, 0});
    EXPECT_EQ(timer->Count(), 0);
}

TEST_F(TweenTest, ScaleAnimationUsesItsEasing) {
    auto* obj = Engine::SceneObject::Create("thing");
    timer->Add(std::make_shared<ScaleAnimation>(Vector3{0, 0, 0}, Vector3{2, 2, 2}, obj, &Transition::EaseInCubic,
                                                32 * STEP, 0));
    // Halfway, the cubic ease-in gives 0.5^3 = 0.125, and 0.125 * 2 = 0.25; a linear blend would
    // give 1.
    Step(16);
    ExpectNear(obj->transform().LocalScale(), {0.25f, 0.25f, 0.25f});
    // Ending early must jump to the end value although half of the duration is left.
    timer->End();
    ExpectNear(obj->transform().LocalScale(), {2, 2, 2});
}

TEST_F(TweenTest, TweenOfADestroyedTargetDoesNothing) {
    auto* obj = Engine::SceneObject::Create("thing");
    timer->Add(std::make_shared<PosAnimation>(obj, Vector3{2, 0, 0}, &Transition::Linear, 4 * STEP, 0));
    Engine::SceneObject::Destroy(obj);
    Frames(1);  // freed at frame end
    timer->Update();
    // The action must still run out and leave the timer without its target. From here on obj
    // dangles and must not be read.
    Step(6);
    EXPECT_EQ(timer->Count(), 0);
}

TEST_F(TweenTest, AlphaAnimationKeepsTheColourAndFadesTheAlpha) {
    auto* obj = Engine::SceneObject::Create("sprite");
    auto* r = obj->AddComponent<Engine::MeshRenderer>();
    r->GetMaterial().SetColor(Engine::Color{1, 0.5f, 0, 1});
    timer->Add(std::make_shared<AlphaAnimation>(1.0f, 0.0f, obj, &Transition::Linear, 32 * STEP, 0));
    Step(16);
    EXPECT_EQ(r->GetMaterial().GetColor(), (Engine::Color{1, 0.5f, 0, 0.5f}));
    Step(17);
    EXPECT_EQ(r->GetMaterial().GetColor(), (Engine::Color{1, 0.5f, 0, 0}));
}

TEST_F(TweenTest, ColorAnimationBlendsEveryComponent) {
    auto* obj = Engine::SceneObject::Create("sprite");
    auto* r = obj->AddComponent<Engine::MeshRenderer>();
    timer->Add(std::make_shared<ColorAnimation>(Engine::Color{0, 0, 0, 0}, Engine::Color{1, 1, 1, 1}, obj,
                                                &Transition::EaseOutCubic, 32 * STEP, 0));
    Step(16);
    // Cubic ease-out at the midpoint is 1 - 0.5^3 = 0.875.
    EXPECT_EQ(r->GetMaterial().GetColor(), (Engine::Color{0.875f, 0.875f, 0.875f, 0.875f}));
    Step(17);
    EXPECT_EQ(r->GetMaterial().GetColor(), (Engine::Color{1, 1, 1, 1}));
}

TEST_F(TweenTest, CameraLimitAnimationMovesEveryEdge) {
    Engine::Rect start{0, 0, 1, 1}, end{-2, -1, 6, 3};  // edges (0,0,1,1) -> (-2,-1,4,2)
    auto a = std::make_shared<CameraLimitAnimation>(start, end, &Transition::Linear, 32 * STEP, 0);
    EXPECT_EQ(a->GetEndRect(), end);
    timer->Add(a);
    Step(16);
    auto l = GameVar::Camera->Limit;
    // The edges blend, each on its own: xMax goes from 1 to 4, so 2.5 halfway, and yMax from 1 to
    // 2, so 1.5.
    EXPECT_FLOAT_EQ(l.xMin(), -1);
    EXPECT_FLOAT_EQ(l.yMin(), -0.5f);
    EXPECT_FLOAT_EQ(l.xMax(), 2.5f);
    EXPECT_FLOAT_EQ(l.yMax(), 1.5f);
    Step(17);
    EXPECT_EQ(GameVar::Camera->Limit, end);
}

TEST_F(TweenTest, StageColorBlendsFromTheStageColourAtCreation) {
    GameVar::Stage = std::make_shared<Stage::StageController>();
    // Set before the action is made, because the action is given only its target colour and starts
    // from the stage's.
    GameVar::Stage->SetColor({1, 1, 1, 1});
    timer->Add(std::make_shared<StageColorTimerAction>(Engine::Color{0, 0, 0, 1}, 32 * STEP));
    Step(16);
    EXPECT_FLOAT_EQ(GameVar::Stage->Color.r, 0.5f);
    EXPECT_FLOAT_EQ(GameVar::Stage->Color.a, 1);
    Step(17);
    EXPECT_EQ(GameVar::Stage->Color, (Engine::Color{0, 0, 0, 1}));
}

TEST_F(TweenTest, CameraFocusZoomsThenFollowsAndOnlyTheLastWaits) {
    auto* first = Engine::SceneObject::Create("first");
    auto* target = Engine::SceneObject::Create("target");
    timer->Add(std::make_shared<CameraFocusTimerAction>(first, 0.5f, 0));
    timer->Add(std::make_shared<CameraFocusTimerAction>(target, 0.3f, 2 * STEP));
    // Two actions were added but one is counted: the focus with zero duration does not stay in the
    // timer.
    EXPECT_EQ(timer->Count(), 1);
    Step(2);
    EXPECT_EQ(GameVar::Camera->MoveType(), CameraManager::MOVE_DIRECT);
    // The third step passes the 2 * STEP duration, which completes the zoom and switches the
    // camera from direct movement to following.
    Step();
    EXPECT_FLOAT_EQ(GameVar::Camera->GetZoom(), 0.3f);
    EXPECT_EQ(GameVar::Camera->MoveType(), CameraManager::MOVE_FOLLOW);
}

}  // namespace
