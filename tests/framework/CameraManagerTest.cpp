#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "support/TestFixture.h"

using Core::CameraManager;
using Core::GameVar;
using Engine::Vector3;

namespace {

class CameraManagerTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        GameVar::_ResetStatics();
        GameVar::Init(CameraManager::SPEED_MAX_STAGE, nullptr);
        cam = GameVar::Camera;
    }
    void TearDown() override {
        GameVar::Dispose();
        GameVar::_ResetStatics();
        TessTest::TearDown();
    }
    // One frame of the scene: time advances, then the scene component runs its camera.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            cam->Update();
        }
    }
    Vector3 RootPos() { return GameVar::Root->transform().Position(); }
    void OpenLimit() { cam->Limit = {-100, -100, 200, 200}; }

    std::shared_ptr<CameraManager> cam;
};

TEST_F(CameraManagerTest, WithoutALimitTheRootStaysAtTheOriginButShakes) {
    auto* target = Engine::SceneObject::Create("target", &GameVar::Root->transform());
    target->transform().SetLocalPosition({3, 2, 0});
    cam->SetTarget(target);
    Step(30);
    EXPECT_EQ(RootPos(), (Vector3{0, 0, 0}));
    cam->SetPos(Vector3{5, 5, 0});
    Step();
    EXPECT_EQ(RootPos(), (Vector3{0, 0, 0}));
    cam->Shake(0.1f, 10, 1);
    Step();
    EXPECT_NE(RootPos(), (Vector3{0, 0, 0}));
}

TEST_F(CameraManagerTest, GlideOfOneSecond) {
    OpenLimit();
    cam->SetPos(Engine::Vector2{1, 0}, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(RootPos().x, 0);  // the first frame shows the start
    Step(32);
    EXPECT_NEAR(RootPos().x, 0.5f, 1e-5f);
    Step(32);
    EXPECT_FLOAT_EQ(RootPos().x, 1);
    Step(10);
    EXPECT_FLOAT_EQ(RootPos().x, 1);
    EXPECT_EQ(cam->MoveType(), CameraManager::MOVE_TIMER);
}

TEST_F(CameraManagerTest, GlideOfTimeZeroShowsItsEnd) {
    OpenLimit();
    cam->SetPos(Engine::Vector2{2, 1}, 0);
    Step();
    EXPECT_EQ(RootPos(), (Vector3{2, 1, 0}));
}

TEST_F(CameraManagerTest, OffsetGlideEndsRelativeToTheStart) {
    OpenLimit();
    cam->InitPos({1, 1, 0});
    cam->SetPosOffset({2, 0}, 0.5f);
    Step(40);
    EXPECT_EQ(RootPos(), (Vector3{3, 1, 0}));
}

TEST_F(CameraManagerTest, FollowApproachesAndStopsWhenNear) {
    OpenLimit();
    auto* target = Engine::SceneObject::Create("target");
    target->transform().SetLocalPosition({-1, 0, 0});  // aim: root at +1
    cam->SetTarget(target);
    Step();
    float first = RootPos().x;
    // speed eases toward 0.9 x distance at rate 6, times the speed factor 10
    EXPECT_NEAR(first, (0.9f * 6 * STEP) * STEP * 10, 1e-6f);
    Step(200);
    EXPECT_NEAR(RootPos().x, 1, 0.011f);
    float settled = RootPos().x;
    Step(20);
    EXPECT_FLOAT_EQ(RootPos().x, settled);
}

TEST_F(CameraManagerTest, LimitClampsTheView) {
    cam->Limit = {-1, -0.5f, 2, 1};
    cam->SetPos(Vector3{5, -5, 0});
    Step();
    EXPECT_EQ(RootPos(), (Vector3{1, -0.5f, 0}));
}

TEST_F(CameraManagerTest, MoveSettersAreIgnoredWhileScrolling) {
    OpenLimit();
    cam->SetPos(Vector3{1, 0, 0});
    GameVar::SetScrollSpeed(1);
    auto* target = Engine::SceneObject::Create("target");
    cam->SetTarget(target);
    cam->SetPos(Vector3{9, 9, 0});
    cam->SetPos(Engine::Vector2{9, 9}, 1);
    cam->SetPosOffset({9, 9}, 1);
    EXPECT_EQ(cam->MoveType(), CameraManager::MOVE_DIRECT);
    Step(64);  // the jump keeps running with the scroll added
    EXPECT_NEAR(RootPos().x, 2, 1e-4f);
    EXPECT_FLOAT_EQ(RootPos().y, 0);
    cam->SetZoom(0.4f, 1);
    EXPECT_FLOAT_EQ(cam->GetZoom(), 0.4f);
}

TEST_F(CameraManagerTest, ZoomResetIsImmediateAndZoomEases) {
    cam->SetZoomReset(0.3f);
    EXPECT_FLOAT_EQ(cam->CurrentZoom(), 0.3f);
    cam->SetZoom(0.5f, 2);
    EXPECT_FLOAT_EQ(cam->CurrentZoom(), 0.3f);
    Step();
    EXPECT_NEAR(cam->CurrentZoom(), 0.3f + 0.2f * 2 * STEP, 1e-6f);
}

TEST_F(CameraManagerTest, ShakeOfTimeZeroLastsOneFrame) {
    cam->Shake(0.1f, 10, 0);
    Step();
    EXPECT_NE(RootPos(), (Vector3{0, 0, 0}));
    Step();
    EXPECT_EQ(RootPos(), (Vector3{0, 0, 0}));
}

TEST_F(CameraManagerTest, ShakeIsAppliedUpToTheFrameItsTimeDropsBelowZero) {
    cam->Shake(0.1f, 10, 2 * STEP);
    int shaken = 0;
    for (int i = 0; i < 6; ++i) {
        Step();
        if (RootPos() != Vector3{0, 0, 0}) ++shaken;
    }
    EXPECT_EQ(shaken, 3);  // 2/64 -> 1/64 -> 0 -> below 0
}

TEST_F(CameraManagerTest, DefaultZoomAtTheReferenceScreen) {
    EXPECT_FLOAT_EQ(CameraManager::DEFAULT_ZOOM, 0.2f);
    EXPECT_FLOAT_EQ(cam->GetZoom(), 0.2f);
    EXPECT_FLOAT_EQ(CameraManager::GUICamRateScale(), 1.0f);
}

}  // namespace
