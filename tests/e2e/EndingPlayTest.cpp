#include "PlayFixture.h"
#include "RoadSave.h"

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "tutorials/EndingBehaviour.h"

namespace {

using Core::DataManager;
using Core::GameVar;

// A player who has walked the whole road up to the last stage "s30", with what such a walk gives:
// the level, the three specials of the road's reward events, the shop's fire sword, a few revival
// balls, the master freed by the boss stage's achievement (UnlockPlayTest wins it in play).
class EndingPlayTest : public PlayTest {
protected:
    static constexpr unsigned long long PLAY_TIME = 3 * 3600 + 25 * 60;  // 03:25 on the road

    void SetUp() override {
        TessTest::SetUp();
        RoadSave save;
        save.won = 10;
        save.level = 30;
        save.kit = true;
        save.revivalBalls = 9;
        save.playTime = PLAY_TIME;
        save.freed = {"unlock_chr_sisyo"};
        save.onMap = "s30";  // walked there
        ASSERT_TRUE(save.Write());
        Scenes::GameStartup::Start();
    }
};

// The last stage from the map: its waves and its boss fall, the ending plays with the player's own
// fighter, the results report the clear time, the game-clear and the last fighter's achievements
// are won, and the stage's save brings the player back to the map with the game cleared.
TEST_F(EndingPlayTest, TheLastStageEndsTheGame) {
    Replay("ending");
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    ASSERT_TRUE(RunUntil([] { return DataManager::CurrentStageOnMap.has_value(); }, 10));
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s30")) << "the continued slot";
    ASSERT_TRUE(RunUntilScene("game", 60)) << "still in " << Scene();
    EXPECT_TRUE(DataManager::Achievements->IsUnLock("unlock_chr_sisyo"));
    EXPECT_FALSE(DataManager::Achievements->IsUnLock("unlock_chr_c027p"));
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s30"));

    auto ending = [] { return Engine::SceneObject::Find(EndingBehaviour::OBJECT_NAME); };
    ASSERT_TRUE(RunUntil([&] { return ending() != nullptr; }, 700))
        << "no ending; the fighter " << (GameVar::Player && GameVar::Player->Status->HP > 0 ? "stands" : "fell");
    EXPECT_FALSE(GameVar::CanOperator) << "the stage holds the player still during the ending";
    RunFor(6);
    ASSERT_TRUE(ending());
    ExpectScreen("play_ending");
    ASSERT_TRUE(RunUntil([&] { return ending() == nullptr; }, 120)) << "the ending never closed";

    // the results: after the achievements, the clear time (the play time so far)
    auto gui = [](const char* key) { return GameVar::GUICon && GameVar::GUICon->ContainsKey(key); };
    ASSERT_TRUE(RunUntil([&] { return gui("leaderboard_icon_clear_time"); }, 60)) << "no clear time";
    EXPECT_GE(DataManager::TotalPlayTime, PLAY_TIME);
    EXPECT_TRUE(DataManager::Achievements->IsUnLock("game_clear_easy"));
    EXPECT_TRUE(DataManager::Achievements->IsUnLock("unlock_chr_c027p"));
    EXPECT_FALSE(DataManager::Achievements->IsUnLock("game_clear_normal"));
    RunFor(0.5f);
    ExpectScreen("play_results_clear_time");

    // the results' button saves; the ending leads back to the world map
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    Engine::TouchInjector::Stop();  // the rest of the replay's fight taps are not meant for the map
    RunFor(3);
    DataManager::Vars->Clear();
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_TRUE(DataManager::Vars->ContainsKey("s30_cleared"));
    EXPECT_EQ(DataManager::Vars->Get("challenge_c027p"), std::optional<std::string>("2"));
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s30"));
    ExpectScreen("play_map_after_ending");
}

}  // namespace
