/*
 * Checks the run state that DataManager keeps in static members: difficulty, stage number, player
 * data, variable table and the hand-over between stages. The fixture puts a small set of system
 * records in memory and then runs DataManager::Init, so a test starts from a fresh state. Enemy
 * scaling draws a random level around the stage number, so its tests check a range over many
 * draws, repeat until a wanted level comes up, or use numbers where the drawn level no longer
 * matters.
 */
#include <limits>

#include "DataFixture.h"
#include "framework/GameException.h"
#include "framework/ScopedEntry.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "stage/StageRangeController.h"

using Core::DataManager;
using Core::GameLevelStatus;
using Chraracter::ChrStatus;

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();
}

class GameStateTest : public DataTest {
protected:
    // The records must be in place before Init, because Init reads them and fails when a message
    // file is missing.
    void SetUp() override {
        DataTest::SetUp();
        Put("data/sys/game_center", "<r><achievement><a id=\"combo_10\"/></achievement></r>");
        Put("data/sys/msg", "<r/>");
        Put("data/sys/msg_android", "<r/>");
        DataManager::Init();
    }
    // GotoStage writes these two statics of the scene script. Without the resets a later test
    // could see the level or queue of an earlier one.
    void TearDown() override {
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        DataTest::TearDown();
    }

    // Scales fresh copies of base until the drawn level is the wanted one.
    static ChrStatus ScaledAtLevel(const ChrStatus& base, int level) {
        // The draw cannot be forced, so it is repeated. Set changes the status in place, so each
        // try needs an untouched copy; scaling the same object again would pile growth on growth.
        // A level inside the range has at least 1 chance in 20, so 10000 tries practically fail
        // only when the range is wrong.
        for (int i = 0; i < 10000; ++i) {
            ChrStatus s = base;
            DataManager::GameLevel.Set(s);
            if (s.EnemyDummyLevel == level) return s;
        }
        ADD_FAILURE() << "level " << level << " never drawn";
        return base;
    }
};

TEST_F(GameStateTest, InitLeavesANewRunState) {
    ASSERT_TRUE(DataManager::StageIndex);
    EXPECT_EQ(DataManager::StageIndex->Get(), 1);
    EXPECT_EQ(DataManager::PlayerStatus, nullptr);
    // Until SetGameLevel runs there is no difficulty and the HP rate is 0, so the scaling tests
    // choose a level first.
    EXPECT_FALSE(DataManager::GameLevel.Level);
    EXPECT_EQ(DataManager::GameLevel.HP_Rate, 0);
    ASSERT_TRUE(DataManager::PlayerData);
    EXPECT_EQ(DataManager::PlayerData->Level.Get(), 1);
    EXPECT_EQ(DataManager::PlayerData->RevivalBall.Get(), 1);
    EXPECT_FALSE(DataManager::Stage2StageData->IsEnabled);
    EXPECT_TRUE(DataManager::Vars);
    EXPECT_TRUE(DataManager::Achievements);
    EXPECT_FALSE(DataManager::Achievements->IsUnLock("combo_10"));
    EXPECT_TRUE(DataManager::StageRange);
    EXPECT_FLOAT_EQ(DataManager::PriceRate, 1.0f);
    EXPECT_EQ(DataManager::LevelUpCountRate, 1);
}

TEST_F(GameStateTest, GameVariablesHoldTwoHundred) {
    ASSERT_TRUE(DataManager::Vars);
    EXPECT_EQ(DataManager::Vars->Capacity(), 200);
    // These names fill the table to its limit. The next new name must throw, not enlarge the
    // table.
    for (int i = 0; i < 200; ++i) DataManager::Vars->Add(Numbered("v", i), "1");
    EXPECT_ANY_THROW(DataManager::Vars->Add("one_too_many", "1"));
    DataManager::Reset();
    EXPECT_EQ(DataManager::Vars->Count(), 0);
}

TEST_F(GameStateTest, ResetKeepsMapsMessagesAndSystemTable) {
    Put("data/map/t_map", "<m><model>a</model></m>");
    Put("data/stage/t_st", "<s/>");
    DataManager::GetMapStatus("t_map");
    DataManager::GetStageStatus("t_st");
    DataManager::SetSysDB("k", "v");
    DataManager::Reset();
    // One map was loaded above, so a size of 1 shows that it outlived Reset, while the stage cache
    // has to be read again.
    EXPECT_EQ(DataManager::_MapStatusDB.size(), 1u);
    EXPECT_TRUE(DataManager::_StageStatusDB.empty());
    EXPECT_EQ(DataManager::GetSysDB("k"), "v");
}

TEST_F(GameStateTest, SetGameLevelRows) {
    struct Row { const char* lv; float hp, mp, atk, def, speed; };
    // The checks compare exactly, so the stored rates must be these same float values. The MP rate
    // stays at 1 in the three rows.
    const Row rows[] = {{"easy", 0.9f, 1, 0.9f, 1, 1}, {"normal", 1.1f, 1, 1.1f, 1.1f, 1.1f}, {"hard", 2, 1, 1.5f, 1.5f, 1.5f}};
    for (const auto& r : rows) {
        DataManager::SetGameLevel(r.lv);
        const GameLevelStatus& g = DataManager::GameLevel;
        EXPECT_EQ(g.Level, r.lv);
        EXPECT_EQ(g.HP_Rate, r.hp);
        EXPECT_EQ(g.MP_Rate, r.mp);
        EXPECT_EQ(g.Atk_Rate, r.atk);
        EXPECT_EQ(g.Def_Rate, r.def);
        EXPECT_EQ(g.Speed_Rate, r.speed);
    }
}

TEST_F(GameStateTest, SetGameLevelRefusesOtherWordsAndKeepsTheLevel) {
    DataManager::SetGameLevel("hard");
    try {
        // The words are case-sensitive, so "Normal" is refused. Starting from hard lets the checks
        // below tell a kept level from one that was cleared or half changed.
        DataManager::SetGameLevel("Normal");
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "DataManager.SetGameLevel(Normal) lv is known!");
    }
    EXPECT_EQ(DataManager::GameLevel.Level, "hard");
    EXPECT_EQ(DataManager::GameLevel.HP_Rate, 2.0f);
}

TEST_F(GameStateTest, EnemyLevelRange) {
    DataManager::SetGameLevel("easy");
    struct Case { int stage, lo, hi; };
    // The range runs from the stage number minus 10 to plus 9, so stage 30 gives 20 to 39. Stage 1
    // would give -9 to 10, and the draws below 1 are raised to 1.
    for (auto c : {Case{1, 1, 10}, Case{30, 20, 39}}) {
        DataManager::StageIndex->Set(c.stage);
        int ones = 0;
        for (int i = 0; i < 400; ++i) {
            ChrStatus s("e");
            DataManager::GameLevel.Set(s);
            EXPECT_GE(s.EnemyDummyLevel, c.lo);
            EXPECT_LE(s.EnemyDummyLevel, c.hi);
            ones += s.EnemyDummyLevel == 1;
        }
        if (c.stage == 1) {
            // The expected count is 400 x 11 / 20 = 220. The limits lie 60 away on both sides,
            // about six standard deviations, so chance hardly ever fails the test.
            EXPECT_GT(ones, 160);  // 11 draws in 20 give level 1
            EXPECT_LT(ones, 280);
        }
    }
}

TEST_F(GameStateTest, ScalingByLevelAndDifficulty) {
    ChrStatus base("e");
    // HP and MP start away from their maxima, so the checks below show that scaling refills both.
    base.BaseHP = 100; base.HPMax = 100; base.HP = 3;
    base.BaseMP = 10; base.MPMax = 10; base.MP = 0;
    base.BaseAtk = 50; base.Atk = 50; base.BaseDef = 4; base.Def = 4;
    base.Exp = 20; base.Speed = 1;

    DataManager::SetGameLevel("normal");
    DataManager::StageIndex->Set(25);
    // Stage 25 draws levels 15 to 34, so level 20 can come up.
    ChrStatus n = ScaledAtLevel(base, 20);
    // 165 is 150 x 1.1: the base of 100 has grown by 50 at level 20 before the rate applies. The
    // result goes into BaseHP as well as HPMax.
    EXPECT_EQ(n.HPMax, 165);
    EXPECT_EQ(n.HP, 165);
    EXPECT_EQ(n.BaseHP, 165);
    EXPECT_EQ(n.Atk, 77);          // 50 + 20, then x1.1
    EXPECT_EQ(n.Def, 6);           // 4 + 2, then x1.1
    EXPECT_EQ(n.Exp, 40);          // grows by level, not by difficulty
    EXPECT_EQ(n.MPMax, 10);
    EXPECT_EQ(n.MP, 10.0f);
    EXPECT_FLOAT_EQ(n.Speed, 1.1f);

    DataManager::SetGameLevel("hard");
    DataManager::StageIndex->Set(1);
    ChrStatus h = ScaledAtLevel(base, 1);
    // 204 is 102 x 2: level 1 adds 2 to the base of 100, and the hard rate then doubles the sum.
    EXPECT_EQ(h.HPMax, 204);
    EXPECT_EQ(h.HP, 204);
}

TEST_F(GameStateTest, DefenceGrowth) {
    DataManager::SetGameLevel("easy");  // Def_Rate 1
    struct Case { int stage, level, growth; };
    // The growth fits one point for ten full levels with a ceiling of 100: level 9 gives 0, level
    // 19 gives 1, and level 5000 gives 100 instead of 500. The stage numbers are chosen so that
    // the wanted level lies in the drawn range.
    for (auto c : {Case{9, 9, 0}, Case{15, 10, 1}, Case{15, 19, 1}, Case{5000, 5000, 100}}) {
        DataManager::StageIndex->Set(c.stage);
        ChrStatus s = ScaledAtLevel(ChrStatus("e"), c.level);
        EXPECT_EQ(s.Def, c.growth) << c.level;
        EXPECT_EQ(s.BaseDef, c.growth) << c.level;
    }
}

TEST_F(GameStateTest, ScalingNearTheIntLimitSaturates) {
    DataManager::SetGameLevel("hard");
    // A draw of up to 9 above the largest int must stop at the limit. A wrapped level would be
    // negative and fail the first check.
    DataManager::StageIndex->Set(kIntMax);
    ChrStatus s("e");
    s.BaseHP = 100; s.HPMax = 100; s.Atk = 50; s.Exp = 20; s.Def = kIntMax;
    DataManager::GameLevel.Set(s);
    EXPECT_GE(s.EnemyDummyLevel, kIntMax - 10);
    EXPECT_EQ(s.HPMax, kIntMax);
    EXPECT_EQ(s.HP, kIntMax);
    EXPECT_EQ(s.Atk, kIntMax);
    EXPECT_EQ(s.Exp, kIntMax);
    EXPECT_EQ(s.Def, kIntMax);
}

TEST_F(GameStateTest, StarGoldPrice) {
    // Both prices fit level x 1001 + 100: level 1 gives 1101 and level 10 gives 10110. At the
    // largest level the product no longer fits an int, so the price stops at the limit.
    EXPECT_EQ(DataManager::GetStarGoldPrice(), 1101);
    DataManager::PlayerData->Level.Set(10);
    EXPECT_EQ(DataManager::GetStarGoldPrice(), 10110);
    DataManager::PlayerData->Level.Set(kIntMax);
    EXPECT_EQ(DataManager::GetStarGoldPrice(), kIntMax);
}

TEST_F(GameStateTest, HandOverArmsAndDisarms) {
    auto vars = std::make_shared<DataManager::VarTable>(20);
    DataManager::GotoStage("s05", 42, 7.5f, vars);
    EXPECT_EQ(DataManager::CurrentStage, "s05");
    EXPECT_TRUE(DataManager::Stage2StageData->IsEnabled);
    EXPECT_EQ(DataManager::Stage2StageData->PlayerHP, 42);
    EXPECT_EQ(DataManager::Stage2StageData->PlayerMP, 7.5f);
    EXPECT_EQ(DataManager::Stage2StageData->Vars, vars);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "game");
    EXPECT_EQ(ChangeSceneBehaviourScript::_TempQueue, nullptr);

    auto queue = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"#LoadPlayer:c001"});
    // The overload with a queue must undo what the first call armed. If IsEnabled or Vars stayed
    // set, stage s06 would still carry the hand-over meant for s05.
    DataManager::GotoStage("s06", queue);
    EXPECT_EQ(DataManager::CurrentStage, "s06");
    EXPECT_FALSE(DataManager::Stage2StageData->IsEnabled);
    EXPECT_EQ(DataManager::Stage2StageData->Vars, nullptr);
    EXPECT_EQ(ChangeSceneBehaviourScript::_TempQueue, queue);
}

TEST_F(GameStateTest, ClearStageTakesTheRunningStagesMapPosition) {
    // Declared outside the block because the lambda below holds a reference to it, and the count
    // is read after both entries are gone.
    int shown = 0;
    {
        Core::ScopedEntry running(DataManager::_RunningStageOnMap, [] { return std::optional<std::string>("s07"); });
        Core::ScopedEntry results(DataManager::_ShowClearStage, [&] { ++shown; });
        DataManager::ClearStage();
    }
    EXPECT_EQ(DataManager::CurrentStageOnMap, "s07");
    EXPECT_EQ(shown, 1);
}

TEST_F(GameStateTest, SysDBMissingKeyLogsAndGivesNull) {
    EXPECT_EQ(DataManager::GetSysDB("never_set"), std::nullopt);
    EXPECT_TRUE(Engine::Log::Contains("never_set", Engine::LogLevel::Warning));
    DataManager::SetSysDB("a", "1");
    DataManager::SetSysDB("a", "2");
    EXPECT_EQ(DataManager::GetSysDB("a"), "2");
}

TEST_F(GameStateTest, LoadPlayerStatusDisposesTheOldOne) {
    Put("data/equip/t_w", "<e/>");
    Put("data/status/t_p", "<c><Equip><e>t_w</e></Equip><AI>x</AI></c>");
    DataManager::LoadPlayerStatus("t_p");
    // Holds on to the first status so that it can still be inspected once the second load has
    // replaced it.
    auto first = DataManager::PlayerStatus;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Equips.size(), 1u);
    DataManager::LoadPlayerStatus("t_p");
    EXPECT_NE(DataManager::PlayerStatus, first);
    // The replaced status is emptied even while someone still holds it, so code that keeps an old
    // status must not count on its equipment or AI key.
    EXPECT_TRUE(first->Equips.empty());
    EXPECT_FALSE(first->AIKey);
    EXPECT_EQ(DataManager::PlayerStatus->Equips.size(), 1u);
}

TEST_F(GameStateTest, PlayerDataReset) {
    auto& p = *DataManager::PlayerData;
    // These values differ from the ones Reset must leave, so a field it forgets shows up below.
    p.Gold.Set(500); p.Level.Set(9); p.RevivalBall.Set(4); p.SkillLv2.Set(3); p.ThrowItemCount.Set(8);
    p.PerfectClearStageCount = 2;
    p.EquipItems.emplace_back("sword", true);
    p.Reset();
    EXPECT_EQ(p.Gold.Get(), 0);
    EXPECT_EQ(p.Level.Get(), 1);
    EXPECT_EQ(p.RevivalBall.Get(), 1);
    EXPECT_EQ(p.SkillLv2.Get(), 1);
    EXPECT_EQ(p.ThrowItemCount.Get(), 0);
    EXPECT_EQ(p.PerfectClearStageCount, 0);
    EXPECT_TRUE(p.EquipItems.empty());
    // 1 - 5 would give -4, and the counter stops at its floor instead.
    p.RevivalBall.Add(-5);
    EXPECT_EQ(p.RevivalBall.Get(), 1);  // never below one
}
