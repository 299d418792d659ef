/*
 * Plays one moment of a fight into a small software surface and compares the picture with a stored
 * one. SetUp makes the surface the render backend, and the test steps a fixed number of frames so
 * that the pose is the same on each run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/render/Texture.h"
#include "framework/CameraManager.h"
#include "stage/fighters/FighterFixture.h"
#include "support/Golden.h"

namespace {

constexpr int W = 192, H = 128;

class FighterGoldenTest : public FighterTest {
protected:
    Engine::SoftwareSurface* surface = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Engine::SoftwareSurface>(W, H);
        // Taken before the move below hands ownership to Render; it is good only while that
        // backend stays set.
        surface = s.get();
        FighterTest::SetUp();
        Engine::Render::SetBackend(std::move(s));
        Core::GameVar::Camera->SetZoomReset(0.07f);
    }
    void ExpectGolden(const std::string& name) { ::ExpectGolden(*surface, name); }
};

TEST_F(FighterGoldenTest, C001MidAttackOnTheBlob) {
    auto player = Spawn("c001", "player", {0.03f, 0, -0.03f}, Chraracter::ChrStatus::GROUP_PLAYER);
    auto blob = Spawn("e001", "blob", {-0.025f, 0, -0.03f});
    blob->SetDirNow(1);
    Frames(2);
    ASSERT_TRUE(player->Attack(Chraracter::Skill::Skills::TYPE_DEFAULT));
    Frames(8);  // past the hit at 0.1 s: the blob flashes and slides back
    // Makes sure the hit landed before the picture is compared.
    EXPECT_LT(blob->Status->HP, blob->Status->HPMax);
    ExpectGolden("fighter_c001_atk1");
}

}  // namespace
