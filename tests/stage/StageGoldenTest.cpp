/*
 * Opens stage s01 with the player at its start position, runs 1.5 seconds of game time and
 * compares the drawn picture with the stored image "stage_s01_open". Set-up brings in the drawing
 * backend, script seams, stage services and player data before the test body builds the player,
 * then the stage, then the camera view.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "framework/CameraManager.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "stage/StageController.h"
#include "stage/StageServices.h"
#include "stage/fighters/FighterFixture.h"
#include "support/Golden.h"

using Core::GameVar;

namespace {

constexpr int W = 284, H = 160;

// The first stage as the stage scene opens it: layers, scenery, the trap and the first wave.
class StageGoldenTest : public FighterTest {
protected:
    Engine::SoftwareSurface* surface = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Engine::SoftwareSurface>(W, H);
        // SetBackend takes over the unique_ptr, so this plain pointer is the test's way back to
        // the pixels at the end.
        surface = s.get();
        FighterTest::SetUp();
        Engine::Render::SetBackend(std::move(s));
        Core::ScriptEvent::_ResetStatics();
        Core::ScriptEvent::InstallSeams();
        Core::Stage::InstallStageServices();
        Core::DataManager::StageIndex.emplace(1, 0, 1000);
        Core::DataManager::LoadPlayerStatus("c001");
    }
    void TearDown() override {
        // A failed test may leave no stage, hence the check. The stage goes before the base
        // fixture takes down what it stands on.
        if (GameVar::Stage) GameVar::Stage->Dispose();
        GameVar::Stage.reset();
        Core::ScriptEvent::_ResetStatics();
        FighterTest::TearDown();
    }
};

TEST_F(StageGoldenTest, FirstStageOpens) {
    const auto record = Core::DataManager::GetStageStatus("s01");
    auto player = Chraracter::Chr::Create<Chraracter::Player>(&GameVar::Root->transform(), "player",
                                                              Core::DataManager::PlayerStatus, record.StartPos);
    GameVar::Player = player;
    GameVar::AddChr(player);
    GameVar::Stage = std::make_shared<Core::Stage::StageController>(GameVar::Root.Get(), record);
    player->Status->Speed = 0;
    // the scene centres the view on the player
    GameVar::Camera->InitPos(-player->GetGameObject()->transform().LocalPosition());
    // The test calls the script's "enter" itself, with player, stage and camera already in place.
    GameVar::Stage->ScriptEvent()->Script()->Exec("enter");
    RunSeconds(1.5f);
    ::ExpectGolden(*surface, "stage_s01_open");
}

}  // namespace
