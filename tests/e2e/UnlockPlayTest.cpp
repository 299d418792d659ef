#include "PlayFixture.h"
#include "RoadSave.h"

#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

namespace {

using Core::DataManager;
using Core::GameVar;

// The stages whose win frees a fighter or wins a challenge, played from the map position in front
// of them: the stage falls, its results announce the achievement, the stage's save keeps the
// variable it reads and the system file the achievement, which the next start-up reads back.
class UnlockPlayTest : public PlayTest {
protected:
    void SetUp() override { TessTest::SetUp(); }

    void Start(const RoadSave& save) {
        ASSERT_TRUE(save.Write());
        Scenes::GameStartup::Start();
    }

    // From the title's continue to the map again, through the stage `stage` entered by the go
    // button, checking the announcement of `achievement` on the way.
    void WinAndCheck(const char* replay, const char* stage, const char* achievement, const char* variable,
                     const char* picture) {
        Replay(replay);
        ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
        ASSERT_TRUE(RunUntilScene("game", 60)) << "still in " << Scene();
        EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>(stage));
        EXPECT_FALSE(DataManager::Achievements->IsUnLock(achievement));
        ASSERT_TRUE(RunUntil([] { return GameVar::GUICon && GameVar::GUICon->ContainsKey("achievement_icon_0"); }, 400))
            << "no achievement announced; the fighter "
            << (GameVar::Player && GameVar::Player->Status->HP > 0 ? "stands" : "fell");
        EXPECT_TRUE(DataManager::Achievements->IsUnLock(achievement));
        RunFor(0.5f);
        ExpectScreen(picture);
        ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
        Engine::TouchInjector::Stop();  // the rest of the replay's fight taps are not meant for the map
        RunFor(3);
        DataManager::Vars->Clear();
        ASSERT_TRUE(DataManager::LoadGame());
        EXPECT_EQ(DataManager::Vars->Get(variable), std::optional<std::string>("2"));
        // the next start-up reads the achievement back from the system file
        DataManager::Init();
        EXPECT_TRUE(DataManager::Achievements->IsUnLock(achievement));
    }
};

// The boss stage s05 frees the old master ("challenge_sisyo").
TEST_F(UnlockPlayTest, TheBossStageFreesTheMaster) {
    RoadSave save;
    save.won = 4;
    save.level = 6;
    save.revivalBalls = 5;
    save.onMap = "s05";
    Start(save);
    WinAndCheck("boss_stage", "s05", "unlock_chr_sisyo", "challenge_sisyo", "play_unlock_sisyo");
}

// After the ending the arena hands out its champion's bout a03, whose win is the arena's challenge.
TEST_F(UnlockPlayTest, TheArenaChampionsBoutWinsTheChallenge) {
    RoadSave save;
    save.won = 11;
    save.level = 33;
    save.kit = true;
    save.revivalBalls = 5;
    save.freed = {"unlock_chr_sisyo", "unlock_chr_c027p", "game_clear_easy"};
    save.onMap = "arena1";
    Start(save);
    WinAndCheck("arena_champion", "a03", "unlock_chr_org1", "challenge_org1", "play_unlock_org1");
}

}  // namespace
