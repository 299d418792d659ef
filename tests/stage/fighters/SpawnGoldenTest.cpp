/*
 * Draws one staged scene into a software surface and compares it with a stored picture; the frame
 * counts fix which moment of the effects is shown.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "framework/CameraManager.h"
#include "stage/ChrBornEff.h"
#include "stage/ChrHPBar.h"
#include "stage/fighters/FighterFixture.h"
#include "support/Golden.h"

namespace {

constexpr int W = 192, H = 128;

class SpawnGoldenTest : public FighterTest {
protected:
    Engine::SoftwareSurface* surface = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Engine::SoftwareSurface>(W, H);
        // The backend takes ownership below, so the raw pointer is kept for the comparison.
        // SetBackend follows the base SetUp, which starts the engine with the null backend.
        surface = s.get();
        FighterTest::SetUp();
        Engine::Render::SetBackend(std::move(s));
        Core::GameVar::Camera->SetZoomReset(0.07f);
    }
};

TEST_F(SpawnGoldenTest, BlobStepsOutOfTheDustUnderTheBossBar) {
    auto player = Spawn("c001", "player", {0.04f, 0, -0.03f}, Chraracter::ChrStatus::GROUP_PLAYER);
    player->Status->Speed = 0;
    ChrHPBar::Create(player);
    mono->Run = false;  // the fighters hold still
    Frames(70);         // the bar has faded in and filled
    player->Status->HP = player->Status->HPMax * 2 / 3;
    ASSERT_NE(ChrBornEff::Create("dust", "e001", {-0.03f, 0, -0.03f}, 0), nullptr);
    ASSERT_NE(ChrBornEff::Create("circle", "e001", {0.1f, 0, -0.01f}, 10), nullptr);
    RunSeconds(0.35f);  // the blob has just come out of the dust
    // The player and the dust's blob; the circle has brought nothing out yet.
    ASSERT_EQ(Core::GameVar::Chrs.size(), 2u);
    mono->Run = true;
    Frames(1);
    ::ExpectGolden(*surface, "spawn_dust_boss_bar");
}

}  // namespace
