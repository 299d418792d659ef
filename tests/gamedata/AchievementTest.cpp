/*
 * Checks which achievement ids are reported for a given game state and how the unlocked flags are
 * stored and read back. The fixture supplies that state: a combo object, a map that answers the
 * manager's stage variable queries, and the static player data. A test sets some of these inputs
 * and then runs a check. CheckFresh clears the flags first, so it shows every condition met at
 * that moment, while a plain Check reports just the ids that are newly met.
 */
#include <map>

#include "SaveFixture.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/ScopedEntry.h"
#include "stage/ComboEffect.h"

using Core::AchievementManager;
using Core::DataManager;
using Core::GameVar;

class AchievementTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        GameVar::ComboEff = std::make_shared<ComboEffect>();
        // No stage runs here: its variables are the test's.
        stageVar.emplace(AchievementManager::_StageVar, [this](const std::string& name) -> std::optional<std::string> {
            // A variable the test has not set answers nullopt, which is different from an empty
            // value.
            auto it = stageVars.find(name);
            if (it == stageVars.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override {
        // The callback captures this fixture and reads its map, so it is withdrawn before the rest
        // is torn down.
        stageVar.reset();
        GameVar::ComboEff.reset();
        SaveTest::TearDown();
    }

    // Optional, so that the registration can begin in SetUp and end in TearDown instead of living
    // as long as the fixture object.
    std::optional<Core::ScopedEntry<std::optional<std::string>(const std::string&)>> stageVar;
    static AchievementManager& Manager() { return *DataManager::Achievements; }
    // Replaces the owned list instead of adding to it, so rows of a table can call it one after
    // another.
    static void OwnItems(int n) {
        DataManager::PlayerData->EquipItems.clear();
        for (int i = 0; i < n; ++i) DataManager::PlayerData->EquipItems.emplace_back("e" + std::to_string(i), true);
    }
    // What a fresh table (nothing unlocked) finds in the current state.
    static std::vector<std::string> CheckFresh() {
        // Check leaves out ids whose flag is already set, so without this an earlier check would
        // hide conditions that still hold.
        for (auto& entry : Manager()._List) entry.second = false;
        return Manager().Check();
    }

    std::map<std::string, std::string> stageVars;
};

using Ids = std::vector<std::string>;

TEST_F(AchievementTest, TheIdFileListsEveryAchievementLocked) {
    const auto& list = Manager()._List;
    ASSERT_EQ(list.size(), 47u);
    EXPECT_EQ(list.front().first, "play_time_1");
    EXPECT_EQ(list.back().first, "skill_c027p_sp3");
    for (const auto& [id, flag] : list) EXPECT_FALSE(flag) << id;
    EXPECT_TRUE(CheckFresh().empty());
    EXPECT_THROW(Manager().IsUnLock("no_such_id"), Core::GameException);
}

// Each threshold is tried just below and exactly on its value: 9 and 10, 49 and 50 for combos, 14
// and 15, 29 and 30 for perfect clears, 47 and 48 for owned items. The id perfect_clear_50 is met
// at 15, half of the 30 that complete the set.
TEST_F(AchievementTest, CountBoundaries) {
    struct Case {
        int combo, perfect, owned;
        Ids met;
    } cases[] = {
        {9, 0, 47, {}},
        {10, 1, 0, {"combo_10", "perfect_clear_first"}},
        {49, 14, 0, {"combo_10", "perfect_clear_first"}},
        {50, 15, 48, {"combo_10", "combo_50", "perfect_clear_first", "perfect_clear_50", "equip_complete"}},
        {0, 29, 0, {"perfect_clear_first", "perfect_clear_50"}},
        {0, 30, 0, {"perfect_clear_first", "perfect_clear_50", "perfect_clear_complete"}},
        // Past the exact counts they stay reachable.
        {0, 31, 49, {"perfect_clear_first", "perfect_clear_50", "perfect_clear_complete", "equip_complete"}},
        {10000, 0, 0,
         {"combo_10", "combo_50", "combo_100", "combo_200", "combo_500", "combo_1000", "combo_5000", "combo_10000"}},
    };
    for (const auto& c : cases) {
        GameVar::ComboEff->MaxComboCount = c.combo;
        DataManager::PlayerData->PerfectClearStageCount = c.perfect;
        OwnItems(c.owned);
        // The flags are cleared for each row, so a row lists all ids its numbers meet, not just
        // those added since the row before.
        EXPECT_EQ(CheckFresh(), c.met) << c.combo << " " << c.perfect << " " << c.owned;
    }
}

// An all-time best of 500 would meet five combo ids. The stage best of 9 meets none, and so does a
// missing combo object.
TEST_F(AchievementTest, TheStageBestComboCountsNotTheAllTimeBest) {
    DataManager::MaxComboCount = 500;
    GameVar::ComboEff->MaxComboCount = 9;
    EXPECT_TRUE(CheckFresh().empty());
    GameVar::ComboEff.reset();  // no stage loaded
    EXPECT_TRUE(CheckFresh().empty());
}

TEST_F(AchievementTest, PlayTimeInWholeHours) {
    DataManager::TotalPlayTime = 3599;
    EXPECT_TRUE(CheckFresh().empty());
    DataManager::TotalPlayTime = 3600;
    EXPECT_EQ(CheckFresh(), Ids{"play_time_1"});
    // A total of 1000 hours also meets the four lower limits, so five ids come back together.
    DataManager::TotalPlayTime = 1000 * AchievementManager::ONE_HOUR;
    EXPECT_EQ(CheckFresh(), (Ids{"play_time_1", "play_time_5", "play_time_10", "play_time_100", "play_time_1000"}));
}

TEST_F(AchievementTest, GameClearNeedsTheDifficultyAndTheClearedVariable) {
    DataManager::SetGameLevel("hard");
    EXPECT_TRUE(CheckFresh().empty());
    stageVars["s30_cleared"] = "1";
    EXPECT_EQ(CheckFresh(), Ids{"game_clear_hard"});
    DataManager::SetGameLevel("normal");
    EXPECT_EQ(CheckFresh(), Ids{"game_clear_normal"});
    // The variable has to be exactly 1; a larger value does not count as cleared.
    stageVars["s30_cleared"] = "2";
    EXPECT_TRUE(CheckFresh().empty());
}

TEST_F(AchievementTest, ChallengesAreWonAtTwo) {
    stageVars["challenge_sisyo"] = "1";
    stageVars["challenge_org1"] = "2";
    EXPECT_EQ(CheckFresh(), Ids{"unlock_chr_org1"});
    stageVars["challenge_c027p"] = "2";
    stageVars["challenge_sisyo"] = "2";
    // The order is that of the id file, not the alphabetical order of the map that holds the
    // variables.
    EXPECT_EQ(CheckFresh(), (Ids{"unlock_chr_sisyo", "unlock_chr_c027p", "unlock_chr_org1"}));
}

TEST_F(AchievementTest, SkillsBySlot) {
    EXPECT_TRUE(CheckFresh().empty());  // no player yet
    DataManager::LoadPlayerStatus("c001");
    auto& skill = DataManager::PlayerStatus->Skill;
    skill.Special1 = "fire_ground";
    // The value and the id differ here: c028p in the second slot unlocks skill_c027p_sp2.
    skill.Special2 = "c028p";
    skill.Special3 = "fire_ground";  // right key, wrong slot
    EXPECT_EQ(CheckFresh(), (Ids{"skill_fire_ground", "skill_c027p_sp2"}));
    skill = {};
    skill.Special3 = "c029p_sp1";
    EXPECT_EQ(CheckFresh(), Ids{"skill_c027p_sp3"});
}

// Uses Check directly, because the flags it leaves set are what is tested. With 100 after 60, just
// combo_100 is new.
TEST_F(AchievementTest, AnIdIsReturnedOnceAndIdsMetTogetherComeInFileOrder) {
    DataManager::LoadPlayerStatus("c001");
    DataManager::PlayerStatus->Skill.Special3 = "wand_of_god";
    stageVars["challenge_sisyo"] = "2";
    GameVar::ComboEff->MaxComboCount = 60;
    DataManager::TotalPlayTime = 5 * 3600;
    const Ids first = Manager().Check();
    EXPECT_EQ(first, (Ids{"play_time_1", "play_time_5", "combo_10", "combo_50", "unlock_chr_sisyo",
                          "skill_wand_of_god"}));
    for (const auto& id : first) EXPECT_TRUE(Manager().IsUnLock(id)) << id;
    EXPECT_TRUE(Manager().Check().empty());
    GameVar::ComboEff->MaxComboCount = 100;
    EXPECT_EQ(Manager().Check(), Ids{"combo_100"});
}

TEST_F(AchievementTest, IdsTheTablesDoNotKnowAreNeverMet) {
    Put("data/sys/game_center",
        "<r><achievement><item id=\"combo_10\"/><!-- x --><item id=\"secret\"/></achievement>"
        "<other><item id=\"skipped\"/></other></r>");
    // A second manager is built because the constructor reads the id file. The one made during
    // set-up still holds the full list.
    AchievementManager manager;
    ASSERT_EQ(manager._List.size(), 2u);
    GameVar::ComboEff->MaxComboCount = 10;
    EXPECT_EQ(manager.Check(), Ids{"combo_10"});
    // The id is listed, so the query answers false instead of throwing as it does for an unlisted
    // one.
    EXPECT_FALSE(manager.IsUnLock("secret"));
}

// The first text repeats an id and the second has an item without one.
TEST_F(AchievementTest, ABadIdFileIsAnError) {
    for (const char* xml : {"<r><achievement><item id=\"a\"/><item id=\"a\"/></achievement></r>",
                            "<r><achievement><item/></achievement></r>"}) {
        Put("data/sys/game_center", xml);
        EXPECT_THROW(AchievementManager(), Core::GameException) << xml;
    }
}

TEST_F(AchievementTest, UnlockedIdsSurviveARestart) {
    Manager()._List[2].second = true;  // play_time_10
    ASSERT_TRUE(DataManager::_SaveSysData());
    // Dropping the statics and running Init again stands for a restart, so the flag can come back
    // just from the saved file.
    DataManager::_ResetStatics();
    DataManager::Init();
    EXPECT_TRUE(Manager().IsUnLock("play_time_10"));
    EXPECT_FALSE(Manager().IsUnLock("play_time_1"));

    // Stored flags of ids the file no longer lists are ignored; ids the file lacks stay locked.
    PutStored("sys.dat", "<data><Achievements><item key=\"gone\" val=\"True\"/>"
                         "<item key=\"unlock_chr_sisyo\" val=\"true\"/><item val=\"True\"/></Achievements></data>");
    DataManager::_ResetStatics();
    DataManager::Init();
    EXPECT_FALSE(Engine::Log::Contains("system data load failed!"));
    EXPECT_TRUE(Manager().IsUnLock("unlock_chr_sisyo"));
    EXPECT_FALSE(Manager().IsUnLock("play_time_10"));
    // The condition is met now, but the stored flag already marks the id as unlocked, so it is not
    // reported again.
    stageVars["challenge_sisyo"] = "2";
    EXPECT_TRUE(Manager().Check().empty());
}

TEST_F(AchievementTest, ANonBooleanFlagIsAFormatError) {
    pugi::xml_document doc;
    doc.load_string("<Achievements><item key=\"combo_10\" val=\"yes\"/></Achievements>");
    EXPECT_THROW(Manager().LoadXml(doc.document_element()), Core::GameException);
    doc.load_string("<Achievements><item key=\"combo_10\"/></Achievements>");
    EXPECT_THROW(Manager().LoadXml(doc.document_element()), Core::GameException);
}
