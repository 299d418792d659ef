#include "PlayFixture.h"

#include "gamedata/DataManager.h"

namespace {

using Core::DataManager;

class NewGamePlayTest : public PlayTest {};

// A new player's first minutes: title, difficulty and slot, character select, the first stage
// won by tapping and walking, its results, and the world map with the next position open.
TEST_F(NewGamePlayTest, FromTheTitleThroughTheFirstStageToTheMap) {
    Replay("first_stage");
    ASSERT_TRUE(RunUntilScene("chr_select", 30)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 20)) << "still in " << Scene();
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s00"));
    EXPECT_EQ(DataManager::GameLevel.Level, std::optional<std::string>("easy"));
    ASSERT_TRUE(RunUntilScene("map", 150)) << "still in " << Scene();
    RunFor(4);
    // the stage's save: the slot holds the cleared stage and the position it opens
    ASSERT_TRUE(std::filesystem::exists(SaveFile(0)));
    DataManager::Vars->Clear();
    ASSERT_TRUE(DataManager::LoadGame());
    EXPECT_TRUE(DataManager::Vars->ContainsKey("s00_cleared"));
    EXPECT_TRUE(DataManager::Vars->ContainsKey("s01_unlocked"));
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s00"));
    ExpectScreen("play_first_map");
}

}  // namespace

namespace {

// The map's pause menu saves and leaves for the title; continuing that slot brings the same map
// back: the position, the unlocks and the fighter.
TEST_F(NewGamePlayTest, SaveOnTheMapThenContinueFromTheTitle) {
    Replay("save_and_continue");
    ASSERT_TRUE(RunUntilScene("map", 180)) << "still in " << Scene();
    const auto firstSave = std::filesystem::last_write_time(SaveFile(0));
    const auto level = DataManager::PlayerData->Level.Get();
    ASSERT_TRUE(RunUntilScene("title", 40)) << "still in " << Scene();
    EXPECT_NE(std::filesystem::last_write_time(SaveFile(0)), firstSave) << "the exit saves";
    DataManager::Vars->Clear();
    DataManager::CurrentStageOnMap.reset();
    ASSERT_TRUE(RunUntilScene("map", 40)) << "still in " << Scene();
    RunFor(3);
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s00"));
    EXPECT_TRUE(DataManager::Vars->ContainsKey("s01_unlocked"));
    EXPECT_EQ(DataManager::PlayerData->Level.Get(), level);
    EXPECT_EQ(DataManager::PlayerStatus->Name, std::optional<std::string>("Ren"));
    ExpectScreen("play_map_continued");
}

}  // namespace
