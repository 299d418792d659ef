#include "PlayFixture.h"

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "tutorials/FirstTutorialBehaviour.h"

namespace {

using Core::DataManager;
using Core::GameVar;

class NewGamePlayTest : public PlayTest {
protected:
    static FirstTutorialBehaviour* Lesson() {
        auto* obj = Engine::SceneObject::Find("FirstTutorialBehaviour");
        return obj ? obj->GetComponent<FirstTutorialBehaviour>() : nullptr;
    }
    static int Index() { return Lesson() ? Lesson()->EventIndex() : -1; }
};

// A new player's first minutes: title, difficulty and slot, character select, the first stage's
// lesson passed by the touches its finger asks for (a drag, the combo, an attack to each side of
// the practice dummy), the stage won by tapping and walking, its results, and the world map with
// the next position open, its own lesson starting.
TEST_F(NewGamePlayTest, FromTheTitleThroughTheFirstStageAndItsLessonToTheMap) {
    Replay("first_stage");
    ASSERT_TRUE(RunUntilScene("chr_select", 30)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 20)) << "still in " << Scene();
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s00"));
    EXPECT_EQ(DataManager::GameLevel.Level, std::optional<std::string>("easy"));
    ASSERT_TRUE(RunUntil([] { return Lesson(); }, 3)) << "no lesson on the first stage";
    EXPECT_EQ(GameVar::EnemyCount, 0) << "the first wave waits for the lesson";
    ASSERT_TRUE(RunUntil([] { return Lesson() && Lesson()->EventIndex() == 7; }, 30)) << "stuck at " << Index();
    // the left half lit, the finger on it, the caption typing
    ASSERT_TRUE(RunUntil([] { return Lesson() && Lesson()->CanOperator(); }, 3));
    RunFor(0.6f);
    ExpectScreen("play_first_lesson_left_attack");
    ASSERT_TRUE(RunUntil([] { return !Lesson(); }, 20)) << "stuck at " << Index();
    EXPECT_TRUE(Engine::SceneObject::Find(FirstTutorialBehaviour::DUMMY_NAME)) << "the dummy stays";
    EXPECT_TRUE(GameVar::CanOperator);
    // the dummy down, the stage's waves come
    ASSERT_TRUE(RunUntil([] { return !Engine::SceneObject::Find(FirstTutorialBehaviour::DUMMY_NAME); }, 20));
    ASSERT_TRUE(RunUntil([] { return GameVar::EnemyCount > 0; }, 3)) << "no wave after the dummy";
    ASSERT_TRUE(RunUntilScene("map", 150)) << "still in " << Scene();
    RunFor(4);
    // the stage's save: the slot holds the cleared stage, the positions it opens and the lesson seen
    ASSERT_TRUE(std::filesystem::exists(SaveFile(0)));
    DataManager::Vars->Clear();
    ASSERT_TRUE(DataManager::LoadGame());
    for (const char* name : {"s00_cleared", "s01_unlocked", "arena1_unlocked", "tutorial1_shown"})
        EXPECT_TRUE(DataManager::Vars->ContainsKey(name)) << name;
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s00"));
    EXPECT_TRUE(Engine::SceneObject::Find("HowtoMapControlBehaviour")) << "no map lesson";
    ExpectScreen("play_first_map");
}

}  // namespace

namespace {

// The map's pause menu saves and leaves for the title; continuing that slot brings the same map
// back: the position, the unlocks, the lessons seen and the fighter. The map is the second visit's,
// after the map lesson's arena, so no lesson holds it.
TEST_F(NewGamePlayTest, SaveOnTheMapThenContinueFromTheTitle) {
    Replay("save_and_continue");
    ASSERT_TRUE(RunUntil([] { return Scene() == "game" && DataManager::CurrentStage == std::optional<std::string>("a01"); },
                         240))
        << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    RunFor(1);
    const auto firstSave = std::filesystem::last_write_time(SaveFile(0));
    const auto level = DataManager::PlayerData->Level.Get();
    ASSERT_TRUE(RunUntilScene("title", 40)) << "still in " << Scene();
    EXPECT_NE(std::filesystem::last_write_time(SaveFile(0)), firstSave) << "the exit saves";
    DataManager::Vars->Clear();
    DataManager::CurrentStageOnMap.reset();
    ASSERT_TRUE(RunUntilScene("map", 40)) << "still in " << Scene();
    RunFor(3);
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("arena1"));
    for (const char* name : {"s01_unlocked", "how_map_shown", "tutorial1_shown"})
        EXPECT_TRUE(DataManager::Vars->ContainsKey(name)) << name;
    EXPECT_FALSE(Engine::SceneObject::Find("HowtoMapControlBehaviour")) << "the map lesson again";
    EXPECT_EQ(DataManager::PlayerData->Level.Get(), level);
    EXPECT_EQ(DataManager::PlayerStatus->Name, std::optional<std::string>("Ren"));
    ExpectScreen("play_map_continued");
}

}  // namespace
