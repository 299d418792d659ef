/*
 * Feeds small text tables to the range controller and checks which stage key a progress index
 * gives. A line holds an upper bound and a key, and the first bound not below the index wins; past
 * the last bound the index wraps into the loop section. Tables are written as resource overlays.
 * DataManager and the scene change keep static state, so the fixture resets it.
 */
#include <climits>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "stage/StageRangeController.h"
#include "support/TestFixture.h"

using Core::DataManager;
using Core::StageRangeController;

class StageRangeTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        DataManager::_ResetStatics();
    }
    void TearDown() override {
        DataManager::_ResetStatics();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        TessTest::TearDown();
    }
    static void Table(const std::string& key, const std::string& text) {
        Engine::Resources::SetOverlay("data/stage_range/" + key + ".txt", text);
    }
    StageRangeController range;
};

TEST_F(StageRangeTest, IndicesPastTheTableCycleThroughTheLoopSection) {
    // The text mixes line ends, a tab and an empty line, all of which must be accepted.
    Table("t", "10>a\r\n#loop_start\r\n20\t>b\n\n30>c\r40>d\n");
    range._Init("t");
    EXPECT_EQ(range.LoopStart(), 20);
    EXPECT_EQ(range.LoopEnd(), 40);
    struct Case {
        int index;
        const char* key;
    };
    // The loop covers 21 to 40, a length of 20. So 41 counts as 21 and gives "c", 55 as 35 gives
    // "d", and INT_MAX as 27 gives "c".
    for (auto c : std::vector<Case>{{-3, "a"}, {5, "a"}, {10, "a"}, {11, "b"}, {20, "b"}, {25, "c"}, {35, "d"},
                                    {40, "d"}, {41, "c"}, {45, "c"}, {55, "d"}, {60, "d"}, {61, "c"},
                                    {INT_MAX, "c"}})
        EXPECT_EQ(range.Get(c.index), c.key) << c.index;
    // The first line of the loop is only played in its own range.
    for (int i = 41; i < 400; ++i) EXPECT_NE(range.Get(i), "b") << i;
}

TEST_F(StageRangeTest, WithoutLoopMarkTheLoopStartsAtTheFirstEntry) {
    Table("t", "10>a\n20>b\n30>c\n");
    range._Init("t");
    EXPECT_EQ(range.LoopStart(), 10);
    // The loop covers 11 to 30: 31 counts as 11, 41 as 21 and 51 as 11 again, so "a" does not come
    // back.
    EXPECT_EQ(range.Get(31), "b");
    EXPECT_EQ(range.Get(41), "c");
    EXPECT_EQ(range.Get(51), "b");
}

TEST_F(StageRangeTest, OneLineLoopSectionStaysOnTheLastLine) {
    Table("t", "10>a\n#loop_start\n20>b\n");
    range._Init("t");
    EXPECT_EQ(range.Get(15), "b");
    // Loop start and end are both 20, which leaves no length to wrap by, so the last line stays.
    EXPECT_EQ(range.Get(21), "b");
    EXPECT_EQ(range.Get(1000000), "b");
}

TEST_F(StageRangeTest, TheSameTableIsReadOnce) {
    Table("t", "10>a\n");
    range._Init("t");
    Table("t", "10>changed\n");
    range._Init("t");
    EXPECT_EQ(range.Get(1), "a");
    Table("u", "10>u\n");
    range._Init("u");
    EXPECT_EQ(range.Get(1), "u");
    EXPECT_EQ(range.CurrentKey(), "u");
}

TEST_F(StageRangeTest, BadTablesRaiseAndKeepTheLoadedOne) {
    Table("good", "10>a\n20>b\n");
    range._Init("good");
    for (const char* text : {"x>a\n", "10 a\n", "10>a\n#loop_start\n", "20>a\n10>b\n", "10>a\n10>b\n"}) {
        // The same key is used for each bad text. A failed load must not count as loaded, or the
        // next one would be skipped without an error.
        Table("bad", text);
        EXPECT_THROW(range._Init("bad"), Core::GameException) << text;
        EXPECT_EQ(range.CurrentKey(), "good");
        EXPECT_EQ(range.Get(15), "b");
    }
    EXPECT_THROW(range._Init("missing"), Core::GameException);
    StageRangeController empty;
    EXPECT_THROW(empty.Get(1), Core::GameException);
}

TEST_F(StageRangeTest, GotoStageEntersTheStageOfTheProgressIndexWithoutCarryOver) {
    Table("stage_range1", "3>s10\n#loop_start\n6>s11\n9>s12\n");
    DataManager::StageIndex.emplace(1, 1, INT_MAX);
    // 8 lies above 6 and not above 9, which selects "s12".
    DataManager::StageIndex->Set(8);
    // Switched on first, so the test can see GotoStage switch it off.
    DataManager::Stage2StageData->Enabled(5, 2, nullptr);
    range.GotoStage("stage_range1");
    EXPECT_EQ(DataManager::CurrentStage, "s12");
    EXPECT_FALSE(DataManager::Stage2StageData->IsEnabled);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "game");
    EXPECT_EQ(ChangeSceneBehaviourScript::_TempQueue, nullptr);
}
