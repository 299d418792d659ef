#include "PlayFixture.h"

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

namespace {

using Core::DataManager;
using Core::GameVar;

class MapAndStagePlayTest : public PlayTest {
protected:
    static bool InStage(const char* key) {
        return Scene() == "game" && DataManager::CurrentStage == std::optional<std::string>(key);
    }
};

// After the first stage and the map lesson's arena: a tap on the next position walks the marker
// there, the go button enters its stage, the waves fall, the results are left and the map shows
// what the win opened.
TEST_F(MapAndStagePlayTest, WalkToTheNextPositionWinItsStageAndComeBack) {
    Replay("second_stage");
    ASSERT_TRUE(RunUntil([] { return InStage("s01"); }, 300)) << "still in " << Scene();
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
    ASSERT_TRUE(RunUntil([] { return InStage("s01"); }, 300)) << "still in " << Scene();
    const int balls = DataManager::PlayerData->RevivalBall.Get();
    ASSERT_TRUE(RunUntil([] { return GameVar::Player && GameVar::Player->Status->HP <= 0; }, 120))
        << "the fighter never fell; in " << Scene()
        << (GameVar::Player ? " with HP " + std::to_string(GameVar::Player->Status->HP) : std::string(", no fighter"));
    ASSERT_TRUE(RunUntil([] { return GameVar::GUICon && GameVar::GUICon->IsMsgboxShow(); }, 10)) << "no prompt";
    ASSERT_TRUE(RunUntil([] { return GameVar::Player && GameVar::Player->Status->HP > 0; }, 90)) << "no revival";
    EXPECT_EQ(Scene(), "game");
    EXPECT_LT(GameVar::RevivalBallTmp, balls) << "a ball was used";
    RunFor(2);
    ExpectScreen("play_revived");
}

}  // namespace

namespace {

// The stage's pause menu leaves for the map without saving: left after its lesson, s00 is not won,
// so the map holds no lesson yet and the marker stands on s00.
TEST_F(MapAndStagePlayTest, TheStagePauseMenuLeavesForTheMapWithoutSaving) {
    Replay("leave_stage");
    ASSERT_TRUE(RunUntilScene("game", 60)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    EXPECT_FALSE(std::filesystem::exists(SaveFile(0)));
    RunFor(4);
    EXPECT_FALSE(Engine::SceneObject::Find("HowtoMapControlBehaviour")) << "a map lesson before s00 is won";
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s00"));
    EXPECT_TRUE(GameVar::CanOperator);
    ExpectScreen("play_map_after_leaving");
}

}  // namespace
