/*
 * Builds stage s01 from the shipped content and plays it up to its clearing. Build puts the player
 * and the stage into GameVar; the waves then come while RunSeconds lets time pass, and DefeatAll
 * takes the enemies away between them. After moving the player, the tests call Update on the stage
 * themselves to run the area check. The stage index has to be set before Build, as the waves are
 * chosen there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "framework/ScopedEntry.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "stage/Parallax.h"
#include "stage/StageController.h"
#include "stage/StageServices.h"
#include "stage/TrapObject.h"
#include "stage/fighters/FighterFixture.h"

using Core::GameVar;
using Engine::SceneObject;

namespace {

// The shipped stage s01 played through with its real records, script and enemies.
class StageContentTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        Core::ScriptEvent::_ResetStatics();
        Core::ScriptEvent::InstallSeams();
        Core::Stage::InstallStageServices();
        // Index 1 leaves out the wave that starts at index 4, so two waves remain unless a test
        // sets another index.
        Core::DataManager::StageIndex.emplace(1, 0, 1000);
        Core::DataManager::LoadPlayerStatus("c001");
    }
    void TearDown() override {
        // The stage goes while the script statics and the base fixture are still up; a test may
        // also end without having built one.
        if (GameVar::Stage) GameVar::Stage->Dispose();
        GameVar::Stage.reset();
        Core::ScriptEvent::_ResetStatics();
        FighterTest::TearDown();
    }
    void Build() {
        const auto record = Core::DataManager::GetStageStatus("s01");
        // The player is in GameVar before the stage is constructed, and its start position comes
        // from the same record the stage gets.
        player = Chraracter::Chr::Create<Chraracter::Player>(&GameVar::Root->transform(), "player",
                                                             Core::DataManager::PlayerStatus, record.StartPos);
        GameVar::Player = player;
        GameVar::AddChr(player);
        GameVar::Stage = std::make_shared<Core::Stage::StageController>(GameVar::Root.Get(), record);
    }
    int Enemies() const {
        int n = 0;
        // GameVar::Chrs holds the player as well, because Build adds it, so it is skipped by
        // pointer.
        for (const auto& c : GameVar::Chrs)
            if (c != player) ++n;
        return n;
    }
    void DefeatAll() {
        // RemoveChr changes the list that the range loop walks, so the inner loop stops after one
        // removal and the outer one starts a fresh walk.
        while (Enemies() > 0)
            for (const auto& c : GameVar::Chrs)
                if (c != player) {
                    GameVar::RemoveChr(c);
                    break;
                }
    }
    std::shared_ptr<Chraracter::Player> player;
};

TEST_F(StageContentTest, TheFirstStageBuildsFromItsRecord) {
    Build();
    auto& stage = *GameVar::Stage;
    EXPECT_EQ(stage.Status().Key, "s01");
    ASSERT_TRUE(stage.Model());
    // one wave in the model, one of the enemy file's two below stage index 4
    EXPECT_EQ(GameVar::StageChrPos.size(), 2u);
    ASSERT_EQ(GameVar::StageEvents.size(), 1u);
    EXPECT_EQ(GameVar::StageEvents[0].Key, "goal");
    auto* trap = SceneObject::Find("trap_object");
    ASSERT_TRUE(trap);
    EXPECT_TRUE(TrapObject::Of(*trap));
    for (const char* layer : {"sky", "hills"})
        EXPECT_TRUE(stage.Model()->transform().Find(layer)->Object().GetComponent<Parallax>()) << layer;
    EXPECT_FALSE(stage.Model()->transform().Find("ground")->Object().GetComponent<Parallax>());
    EXPECT_TRUE(stage.Model()->transform().Find("bush")->Object().GetComponent<Parallax>());
}

TEST_F(StageContentTest, WavesComeOneByOneAndTheFlagClearsTheStage) {
    // Replaces the index 1 of SetUp and must stand before Build. With 4 the wave limited to that
    // index joins, making three.
    Core::DataManager::StageIndex.emplace(4, 0, 1000);
    Build();
    auto& stage = *GameVar::Stage;
    ASSERT_EQ(GameVar::StageChrPos.size(), 3u);
    bool results = false;
    Core::ScopedEntry showResults(Core::DataManager::_ShowClearStage, [&] { results = true; });
    stage.ScriptEvent()->Script()->Exec("enter");
    RunSeconds(2);
    EXPECT_EQ(Enemies(), 1) << "the model's wave";

    // the flag stays shut while enemies are left
    const auto goal = GameVar::StageEvents[0].Rect.Center();
    // The area's rectangle lies in x and depth, and a player at depth d has y = d and z = -d.
    player->localPosition = {goal.x, goal.y, -goal.y};
    stage.Update();
    EXPECT_EQ(GameVar::StageEvents.size(), 1u);
    // Back out of the area, so that the later arrival counts as a new entry.
    player->localPosition = {-0.1f, 0.04f, -0.04f};
    stage.Update();

    DefeatAll();
    RunSeconds(2);
    EXPECT_EQ(Enemies(), 2) << "the file's first wave";
    DefeatAll();
    RunSeconds(2);
    EXPECT_EQ(Enemies(), 3) << "the wave from stage index 4 on";
    DefeatAll();
    RunSeconds(1);

    player->localPosition = {goal.x, goal.y, -goal.y};
    stage.Update();
    EXPECT_TRUE(GameVar::StageEvents.empty()) << "the flag fires once";
    EXPECT_EQ(Core::DataManager::CurrentStageOnMap, std::optional<std::string>("s01"));
    EXPECT_TRUE(results);
    // the map's scheme: this position cleared, the shop and the road on opened
    const auto& vars = *stage.ScriptEvent()->Vars();
    for (const char* name : {"s01_cleared", "s02_unlocked", "s03_unlocked"})
        EXPECT_EQ(vars.Get(name), std::optional<std::string>("1")) << name;
    EXPECT_EQ(vars.Get("hottate_event"), std::optional<std::string>("open_shop"));
}

// Standing at the flag while the last waves fall: the flag opens without stepping out and in.
TEST_F(StageContentTest, TheFlagOpensForAPlayerAlreadyStandingAtIt) {
    Build();
    auto& stage = *GameVar::Stage;
    bool results = false;
    Core::ScopedEntry showResults(Core::DataManager::_ShowClearStage, [&] { results = true; });
    stage.ScriptEvent()->Script()->Exec("enter");
    RunSeconds(2);
    const auto goal = GameVar::StageEvents[0].Rect.Center();
    player->localPosition = {goal.x, goal.y, -goal.y};
    stage.Update();
    EXPECT_FALSE(results) << "enemies are left";
    // At index 1 there are two waves: the first round removes the model's wave and lets the file's
    // wave come, the second removes that one and ends the loop. The limit of three stops a run
    // whose enemies do not run out.
    for (int wave = 0; wave < 3 && Enemies() > 0; ++wave) {
        DefeatAll();
        RunSeconds(2);
        player->localPosition = {goal.x, goal.y, -goal.y};
        stage.Update();
    }
    EXPECT_EQ(Enemies(), 0);
    EXPECT_TRUE(results) << "the flag checked again while the player stood in it";
    EXPECT_EQ(Core::DataManager::CurrentStageOnMap, std::optional<std::string>("s01"));
}

}  // namespace
