/*
 * Drives CameraManager frame by frame and checks where it puts the scene root and how it sets up
 * its two cameras. A test asks for a jump, glide, follow, shake or zoom, calls Step, and reads the
 * root's position or the zoom. Positions are held inside Limit, so the tests of free movement open
 * it first. The expected numbers rest on a frame time of 1/64 second and, for sizes and pixels, on
 * a 1136 x 640 screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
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
        // Init has to run before GameVar::Camera is read. The statics are reset first so that
        // nothing left by an earlier test is picked up.
        GameVar::Init(CameraManager::SPEED_MAX_STAGE, nullptr);
        cam = GameVar::Camera;
    }
    void TearDown() override {
        // Undoes SetUp in reverse: GameVar is disposed before its statics are reset, and both
        // happen before the base fixture is torn down.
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
    // Limit is x, y, width and height, so this allows -100 to 100 on both axes, far beyond any
    // position used here.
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
    // Even a direct jump to (5, 5) is held at the origin while Limit is untouched. The shake below
    // still shows, so it is not held back by the limit.
    EXPECT_EQ(RootPos(), (Vector3{0, 0, 0}));
    cam->Shake(0.1f, 10, 1);
    Step();
    EXPECT_NE(RootPos(), (Vector3{0, 0, 0}));
}

TEST_F(CameraManagerTest, GlideOfOneSecond) {
    OpenLimit();
    // A Vector2 with a time starts a timed glide, while a Vector3 alone jumps.
    cam->SetPos(Engine::Vector2{1, 0}, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(RootPos().x, 0);  // the first frame shows the start
    Step(32);
    // The first frame was at time 0, so 32 more frames make 32/64 = 0.5 seconds, halfway. Another
    // 32 reach the end.
    EXPECT_NEAR(RootPos().x, 0.5f, 1e-5f);
    Step(32);
    EXPECT_FLOAT_EQ(RootPos().x, 1);
    Step(10);
    EXPECT_FLOAT_EQ(RootPos().x, 1);
    // The mode stays on the timer after the glide has ended; it does not fall back to another one.
    EXPECT_EQ(cam->MoveType(), CameraManager::MOVE_TIMER);
}

TEST_F(CameraManagerTest, GlideOfTimeZeroShowsItsEnd) {
    OpenLimit();
    cam->SetPos(Engine::Vector2{2, 1}, 0);
    // One frame is enough here, unlike a longer glide, whose first frame still shows the start.
    Step();
    EXPECT_EQ(RootPos(), (Vector3{2, 1, 0}));
}

TEST_F(CameraManagerTest, OffsetGlideEndsRelativeToTheStart) {
    OpenLimit();
    cam->InitPos({1, 1, 0});
    // The target is the start plus the offset, (1, 1) + (2, 0) = (3, 1). Half a second is 32
    // frames, so 40 are enough to finish.
    cam->SetPosOffset({2, 0}, 0.5f);
    Step(40);
    EXPECT_EQ(RootPos(), (Vector3{3, 1, 0}));
}

TEST_F(CameraManagerTest, FollowApproachesAndStopsWhenNear) {
    OpenLimit();
    auto* target = Engine::SceneObject::Create("target");
    target->transform().SetLocalPosition({-1, 0, 0});  // aim: root at +1
    // The root moves opposite to the target to bring it into view. This target has no parent, so
    // it does not move along with the root.
    cam->SetTarget(target);
    Step();
    float first = RootPos().x;
    // speed eases toward 0.9 x distance at rate 6, times the speed factor 10
    EXPECT_NEAR(first, (0.9f * 6 * STEP) * STEP * 10, 1e-6f);
    Step(200);
    EXPECT_NEAR(RootPos().x, 1, 0.011f);
    float settled = RootPos().x;
    Step(20);
    // Following ends a little short of the aim, within the 0.011 allowed above, and then the root
    // stands still instead of creeping closer.
    EXPECT_FLOAT_EQ(RootPos().x, settled);
}

TEST_F(CameraManagerTest, LimitClampsTheView) {
    // The allowed range is -1 to 1 in x and -0.5 to 0.5 in y, so the jump to (5, -5) ends at (1,
    // -0.5).
    cam->Limit = {-1, -0.5f, 2, 1};
    cam->SetPos(Vector3{5, -5, 0});
    Step();
    EXPECT_EQ(RootPos(), (Vector3{1, -0.5f, 0}));
}

TEST_F(CameraManagerTest, MoveSettersAreIgnoredWhileScrolling) {
    OpenLimit();
    cam->SetPos(Vector3{1, 0, 0});
    // The jump must come before this line, because a scroll speed other than zero makes the later
    // move calls do nothing.
    GameVar::SetScrollSpeed(1);
    auto* target = Engine::SceneObject::Create("target");
    cam->SetTarget(target);
    cam->SetPos(Vector3{9, 9, 0});
    cam->SetPos(Engine::Vector2{9, 9}, 1);
    cam->SetPosOffset({9, 9}, 1);
    EXPECT_EQ(cam->MoveType(), CameraManager::MOVE_DIRECT);
    Step(64);  // the jump keeps running with the scroll added
    // One second of scrolling at speed 1 adds 1 to the jump's x of 1. Had one of the ignored calls
    // got through, x would be heading for 9.
    EXPECT_NEAR(RootPos().x, 2, 1e-4f);
    EXPECT_FLOAT_EQ(RootPos().y, 0);
    cam->SetZoom(0.4f, 1);
    // Zoom is not blocked by scrolling. GetZoom gives the requested value at once, before any
    // frame runs.
    EXPECT_FLOAT_EQ(cam->GetZoom(), 0.4f);
}

TEST_F(CameraManagerTest, ZoomResetIsImmediateAndZoomEases) {
    cam->SetZoomReset(0.3f);
    EXPECT_FLOAT_EQ(cam->CurrentZoom(), 0.3f);
    cam->SetZoom(0.5f, 2);
    // SetZoom changes only the goal; CurrentZoom moves when a frame runs. Here one frame at rate 2
    // covers 2/64 of the 0.2 gap, giving 0.30625.
    EXPECT_FLOAT_EQ(cam->CurrentZoom(), 0.3f);
    Step();
    EXPECT_NEAR(cam->CurrentZoom(), 0.3f + 0.2f * 2 * STEP, 1e-6f);
}

TEST_F(CameraManagerTest, ShakeOfTimeZeroLastsOneFrame) {
    cam->Shake(0.1f, 10, 0);
    Step();
    EXPECT_NE(RootPos(), (Vector3{0, 0, 0}));
    Step();
    // The offset is not added up: the root is back exactly at the origin once the shake ends.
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

TEST_F(CameraManagerTest, BothCamerasLookDownZFromThree) {
    auto* main = cam->MainCam.Get();
    auto* gui = cam->GUICam.Get();
    ASSERT_TRUE(main && gui);
    EXPECT_EQ(main->Object().Name(), "Main Camera");
    EXPECT_EQ(main->Object().Tag(), "MainCamera");
    EXPECT_EQ(gui->Object().Name(), "GUI Camera");
    for (auto* c : {main, gui}) {
        EXPECT_EQ(c->transform().Position(), (Vector3{0, 0, 3}));
        // Turning +z by the camera's rotation gives -z. From z = 3 the clip planes cover z = 2.99
        // down to z = -1, which includes the scene at z = 0.
        Vector3 forward = c->transform().Rotation() * Vector3{0, 0, 1};
        EXPECT_NEAR(forward.z, -1, 1e-5f);
        EXPECT_FLOAT_EQ(c->NearClipPlane(), 0.01f);
        EXPECT_FLOAT_EQ(c->FarClipPlane(), 4);
    }
    EXPECT_EQ(main->CullingMask(), 1u);
    // Bit 0 against bit 8: the masks share no layer, so nothing is drawn by both cameras.
    EXPECT_EQ(gui->CullingMask(), 1u << 8);
    EXPECT_GT(gui->Depth(), main->Depth());
    EXPECT_EQ(gui->ClearFlags(), Engine::CameraClearFlags::Nothing);
    EXPECT_EQ(main->BackgroundColor(), Engine::Color::Black());
}

TEST_F(CameraManagerTest, SizesOnTwoScreens) {
    struct Row {
        int w, h;
        float zoom, gui;
    };
    for (Row r : {Row{1136, 640, 0.2f, 0.15f}, Row{1024, 768, 0.206625f, 0.1996875f}}) {
        SCOPED_TRACE(r.w);
        // Set before the manager is built, since its sizes depend on the screen. The GUI size
        // keeps half the width at 0.26625: times 640/1136 it is 0.15, times 768/1024 it is
        // 0.1996875.
        Engine::Screen::_SetSize(r.w, r.h);
        CameraManager c(CameraManager::SPEED_MAX_STAGE);
        EXPECT_NEAR(CameraManager::DEFAULT_ZOOM, r.zoom, 1e-6f);
        EXPECT_NEAR(c.MainCam->OrthographicSize(), r.zoom, 1e-6f);
        EXPECT_NEAR(c.GUICam->OrthographicSize(), r.gui, 1e-6f);
    }
    // Puts back the size that other tests count on, such as those expecting a zoom of 0.2.
    Engine::Screen::_SetSize(1136, 640);
}

// A screen pixel from the lower left maps to GUI x = 0.26625 (1 - 2 px / W), y = 0.26625 H / W (2 py / H - 1).
TEST_F(CameraManagerTest, GuiCameraPixelConversion) {
    auto* gui = cam->GUICam.Get();
    struct Row {
        float px, py, x, y;
    };
    // The last row traced: x = 0.26625 * (1 - 568/1136) = 0.133125 and y = 0.15 * (960/640 - 1) =
    // 0.075. World x falls as screen x grows because the camera looks down z.
    const Row rows[] = {{0, 0, 0.26625f, -0.15f}, {1136, 640, -0.26625f, 0.15f}, {568, 320, 0, 0}, {284, 480, 0.133125f, 0.075f}};
    for (const auto& r : rows) {
        Vector3 w = gui->ScreenToWorldPoint({r.px, r.py, 1});
        EXPECT_NEAR(w.x, r.x, 1e-5f) << r.px << "," << r.py;
        EXPECT_NEAR(w.y, r.y, 1e-5f) << r.px << "," << r.py;
        // A depth of 1 from a camera at z = 3 is world z = 2, so this is the same point sent back.
        Vector3 back = gui->WorldToScreenPoint({r.x, r.y, 2});
        EXPECT_NEAR(back.x, r.px, 1e-2f);
        EXPECT_NEAR(back.y, r.py, 1e-2f);
    }
}

TEST_F(CameraManagerTest, RollTurnsOnlyTheMainCamera) {
    cam->SetRotZ(90);
    Vector3 up = cam->MainCam->transform().Rotation() * Vector3{0, 1, 0};
    // Only the size is checked, so the roll may turn either way. A roll leaves the viewing
    // direction alone, hence the unchanged forward below.
    EXPECT_NEAR(std::abs(up.x), 1, 1e-5f);
    Vector3 forward = cam->MainCam->transform().Rotation() * Vector3{0, 0, 1};
    EXPECT_NEAR(forward.z, -1, 1e-5f);
    Vector3 guiUp = cam->GUICam->transform().Rotation() * Vector3{0, 1, 0};
    EXPECT_NEAR(guiUp.y, 1, 1e-5f);
}

TEST_F(CameraManagerTest, ZoomReachesTheMainCamera) {
    EXPECT_FLOAT_EQ(cam->MainCam->OrthographicSize(), 0.2f);
    cam->SetZoomReset(0.35f);
    EXPECT_FLOAT_EQ(cam->MainCam->OrthographicSize(), 0.35f);
    cam->SetZoom(0.5f, 1);
    Step();
    // The eased value is passed on to the camera in the same frame, not one frame late.
    EXPECT_FLOAT_EQ(cam->MainCam->OrthographicSize(), cam->CurrentZoom());
    cam->Dispose();
    EXPECT_FALSE(cam->MainCam);
    EXPECT_FALSE(cam->GUICam);
}

}  // namespace
