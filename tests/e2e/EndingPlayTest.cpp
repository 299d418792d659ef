#include "PlayFixture.h"

#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "stage/fighters/PlayerData.h"
#include "tutorials/EndingBehaviour.h"

namespace {

using Core::DataManager;
using Core::GameVar;

// The positions of the road before the last stage, in map order.
const char* const kRoad[] = {"s00", "s01", "s03", "s04", "s05", "s06", "s07", "s08", "s09", "s10"};

// A player who has walked the whole road: every road stage won, the shop and the arena open, the
// last stage "s30" open, with what such a walk gives: the level, the three specials of the road's
// reward events, the shop's fire sword, a few revival balls. Reaching it by play takes an hour of
// replays, so the slot is written by the game's own save code before start-up; the road's stages
// are won in play by the other play tests and the boss stage's grant by the test below.
class EndingPlayTest : public PlayTest {
protected:
    static constexpr int LEVEL = 30;
    static constexpr unsigned long long PLAY_TIME = 3 * 3600 + 25 * 60;  // 03:25 on the road

    void SetUp() override {
        TessTest::SetUp();
        DataManager::Init();
        DataManager::SaveSlot = 0;
        DataManager::SetGameLevel("easy");
        DataManager::LoadPlayerStatus("c001");
        DataManager::PlayerData->Reset();
        DataManager::PlayerData->Level.Set(LEVEL);
        // the level-ups' points spent on the map's status window, half on HP, half on attack
        auto& status = *DataManager::PlayerStatus;
        status.BaseHP += (LEVEL - 1) - (LEVEL - 1) / 2;
        status.BaseAtk += (LEVEL - 1) / 2;
        status.Skill.Special1 = "fire_ground";
        status.Skill.Special2 = "fire_dash";
        status.Skill.Special3 = "fire_meteor";
        ASSERT_TRUE(status.Equip(DataManager::GetEquipItem("fire_sword")));
        DataManager::PlayerData->EquipItems.emplace_back("fire_sword", true);
        DataManager::PlayerData->RevivalBall.Set(9);
        auto vars = Engine::Resources::LoadXml("data/sys/default_var");
        ASSERT_TRUE(vars);
        DataManager::LoadVars(vars->document_element());
        for (const char* pos : kRoad) {
            DataManager::Vars->Set(std::string(pos) + "_unlocked", "1");
            DataManager::Vars->Set(std::string(pos) + "_cleared", "1");
        }
        for (const char* open : {"s02_unlocked", "arena1_unlocked", "s30_unlocked"}) DataManager::Vars->Set(open, "1");
        DataManager::Vars->Set("hottate_event", "open_shop");
        // what the boss stage s05 wrote when it was won (its results freed the master then)
        DataManager::Vars->Set("challenge_sisyo", "2");
        DataManager::CurrentStageOnMap = "s10";
        DataManager::StageIndex->Set(static_cast<int>(std::size(kRoad)) + 1);
        DataManager::TotalPlayTime = PLAY_TIME;
        pugi::xml_document freed;
        auto item = freed.append_child("Achievements").append_child("item");
        item.append_attribute("key") = "unlock_chr_sisyo";
        item.append_attribute("val") = "True";
        DataManager::Achievements->LoadXml(freed.document_element());
        ASSERT_TRUE(DataManager::SaveGame());
        DataManager::_ResetStatics();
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
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s10")) << "the continued slot";
    ASSERT_TRUE(RunUntilScene("game", 60)) << "still in " << Scene();
    EXPECT_TRUE(DataManager::Achievements->IsUnLock("unlock_chr_sisyo"));
    EXPECT_FALSE(DataManager::Achievements->IsUnLock("unlock_chr_c027p"));
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s30"));

    auto ending = [] { return Engine::SceneObject::Find(EndingBehaviour::OBJECT_NAME); };
    ASSERT_TRUE(RunUntil([&] { return ending() != nullptr; }, 400))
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
