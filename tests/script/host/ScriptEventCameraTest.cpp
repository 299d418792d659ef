// The camera functions and the world-position readers of the script host, on the scene's real
// camera: what the player sees is where the scene root ends up after the camera's frame step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "script/host/HostFixture.h"

using Core::CameraManager;
using Core::GameVar;

namespace {

class CameraHostTest : public HostTest {
protected:
    // Frames with the camera's step, as the stage runs it.
    void CamStep(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            GameVar::Camera->Update();
        }
    }
    static Engine::Vector3 RootPos() { return GameVar::Root->transform().Position(); }
    static CameraManager& Cam() { return *GameVar::Camera; }
};

TEST_F(CameraHostTest, SetCameraPosJumpsWithTwoArgumentsAndGlidesWithThree) {
    Run("setCameraRect(-1, -1, 2, 2); setCameraPos(0.5, 0.25);");
    EXPECT_EQ(Cam().Limit, (Engine::Rect{-1, -1, 2, 2}));
    EXPECT_EQ(Cam().MoveType(), CameraManager::MOVE_DIRECT);
    CamStep(1);
    EXPECT_FLOAT_EQ(RootPos().x, 0.5f);
    EXPECT_FLOAT_EQ(RootPos().y, 0.25f);

    Run("setCameraPos(-0.5, 0.25, 1);");
    EXPECT_EQ(Cam().MoveType(), CameraManager::MOVE_TIMER);
    CamStep(1);
    EXPECT_FLOAT_EQ(RootPos().x, 0.5f) << "a glide shows its start first";
    CamStep(32);
    EXPECT_NEAR(RootPos().x, 0.0f, 0.02f) << "half-way after half the time";
    CamStep(40);
    EXPECT_FLOAT_EQ(RootPos().x, -0.5f);
    EXPECT_FLOAT_EQ(RootPos().y, 0.25f);

    // the limit holds a jump beyond it
    Run("setCameraPos(5, -3);");
    CamStep(1);
    EXPECT_FLOAT_EQ(RootPos().x, 1.0f);
    EXPECT_FLOAT_EQ(RootPos().y, -1.0f);
}

TEST_F(CameraHostTest, CameraShakeMovesTheViewForItsTimeThenItRests) {
    Run("setCameraRect(0, 0, 0, 0); cameraShake(0.05, 20, 0.25);");
    float farthest = 0;
    for (int i = 0; i < 16; ++i) {
        CamStep(1);
        farthest = std::max(farthest, std::abs(RootPos().x) + std::abs(RootPos().y));
        EXPECT_LE(std::abs(RootPos().x), 0.05f + 1e-6f);
    }
    EXPECT_GT(farthest, 0.001f) << "the view never moved";
    CamStep(6);  // past its time
    EXPECT_EQ(RootPos(), (Engine::Vector3{0, 0, 0}));
}

TEST_F(CameraHostTest, CameraResetStopsFollowingAndHoldsTheView) {
    auto* hero = Engine::SceneObject::Create("hero", &GameVar::Root->transform());
    hero->transform().SetLocalPosition({0.4f, 0, 0});
    Run("setCameraRect(-1, -1, 2, 2); setCameraTarget('hero');");
    EXPECT_EQ(Cam().MoveType(), CameraManager::MOVE_FOLLOW);
    CamStep(20);
    const Engine::Vector3 held = RootPos();
    EXPECT_LT(held.x, -0.05f) << "the view followed the hero";
    Run("cameraReset();");
    EXPECT_EQ(Cam().MoveType(), CameraManager::MOVE_DIRECT);
    hero->transform().SetLocalPosition({0.9f, 0, 0});
    CamStep(30);
    EXPECT_FLOAT_EQ(RootPos().x, held.x);
    EXPECT_FLOAT_EQ(RootPos().y, held.y);
}

// The roll turns the world view about the camera's own line of sight: screen up leans, the look
// stays toward -z, and the GUI camera stays upright.
TEST_F(CameraHostTest, CamRotZRollsOnlyTheWorldView) {
    auto up = [](const Engine::Ref<Engine::Camera>& cam) { return cam->transform().Rotation() * Engine::Vector3{0, 1, 0}; };
    auto look = [](const Engine::Ref<Engine::Camera>& cam) { return cam->transform().Rotation() * Engine::Vector3{0, 0, 1}; };
    Run("camRotZ(90);");
    EXPECT_NEAR(std::abs(up(Cam().MainCam).x), 1.0f, 1e-5f);
    EXPECT_NEAR(up(Cam().MainCam).y, 0.0f, 1e-5f);
    EXPECT_NEAR(look(Cam().MainCam).z, -1.0f, 1e-5f);
    EXPECT_NEAR(up(Cam().GUICam).y, 1.0f, 1e-5f);
    Run("camRotZ(0);");
    EXPECT_NEAR(up(Cam().MainCam).y, 1.0f, 1e-5f);
    EXPECT_NEAR(look(Cam().MainCam).z, -1.0f, 1e-5f);
}

// "get_gpos_x" answers the world x (through the moved root), not the local one.
TEST_F(CameraHostTest, GlobalPositionReadersGoThroughTheParents) {
    auto* lamp = Engine::SceneObject::Create("lamp", &GameVar::Root->transform());
    lamp->transform().SetLocalPosition({0.125f, 0, 0.5f});
    Run("setCameraRect(-1, -1, 2, 2); setCameraInitPos(0.25, 0);");
    ScriptEvent& h = Run("g = get_gpos_x('lamp'); l = get_pos_x('lamp'); z = get_gpos_z('lamp'); "
                         "setVar('g', g); setVar('l', l); setVar('z', z);");
    EXPECT_EQ(Var(h, "g"), "0.375");
    EXPECT_EQ(Var(h, "l"), "0.125");
    EXPECT_EQ(Var(h, "z"), "-0.5");
    ScriptEvent& bad = Host("function f(){ get_gpos_x('nothing'); }");
    EXPECT_THROW(bad.Script()->Exec("f"), Core::GameException);
}

}  // namespace
