#include "PlayFixture.h"

#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

namespace {

using Core::DataManager;
using Core::GameVar;

class MapAndStagePlayTest : public PlayTest {};

// After the first stage: a tap on the next position walks the marker there, the go button enters
// its stage, the waves fall, the results are left and the map shows what the win opened.
TEST_F(MapAndStagePlayTest, WalkToTheNextPositionWinItsStageAndComeBack) {
    Replay("second_stage");
    ASSERT_TRUE(RunUntilScene("map", 180)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 60)) << "still in " << Scene();
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s01"));
    ASSERT_TRUE(RunUntilScene("map", 240)) << "still in " << Scene();
    RunFor(3);
    DataManager::Vars->Clear();
    ASSERT_TRUE(DataManager::LoadGame());
    for (const char* name : {"s00_cleared", "s01_cleared", "s02_unlocked", "s03_unlocked"})
        EXPECT_TRUE(DataManager::Vars->ContainsKey(name)) << name;
    EXPECT_EQ(DataManager::Vars->Get("hottate_event"), std::optional<std::string>("open_shop"));
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s01"));
    ExpectScreen("play_map_after_s01");
}

// A fall in a stage offers a revival ball; taking it puts the fighter back on its feet there.
TEST_F(MapAndStagePlayTest, AFallOffersTheRevivalAndTakingItFightsOn) {
    Replay("revival");
    ASSERT_TRUE(RunUntilScene("map", 180)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 60)) << "still in " << Scene();
    const int balls = DataManager::PlayerData->RevivalBall.Get();
    ASSERT_TRUE(RunUntil([] { return GameVar::Player && GameVar::Player->Status->HP <= 0; }, 120))
        << "the fighter never fell";
    ASSERT_TRUE(RunUntil([] { return GameVar::GUICon && GameVar::GUICon->IsMsgboxShow(); }, 10)) << "no prompt";
    ASSERT_TRUE(RunUntil([] { return GameVar::Player && GameVar::Player->Status->HP > 0; }, 90)) << "no revival";
    EXPECT_EQ(Scene(), "game");
    EXPECT_LT(GameVar::RevivalBallTmp, balls) << "a ball was used";
    RunFor(2);
    ExpectScreen("play_revived");
}

}  // namespace

namespace {

// The stage's pause menu leaves for the map without saving.
TEST_F(MapAndStagePlayTest, TheStagePauseMenuLeavesForTheMapWithoutSaving) {
    Replay("leave_stage");
    ASSERT_TRUE(RunUntilScene("game", 60)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("map", 30)) << "still in " << Scene();
    EXPECT_FALSE(std::filesystem::exists(SaveFile(0)));
    RunFor(4);
    ExpectScreen("play_map_after_leaving");
}

}  // namespace
