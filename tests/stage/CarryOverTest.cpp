/*
 * Checks what passes from one stage to the next when GotoStage is called with player points and a
 * variable table, and what is reset when it is called without them. The fixture plays a stage,
 * requests the next one, then disposes and reinitialises GameVar as a scene change would. The
 * hand-over travels through DataManager's static Stage2StageData, so statics are reset around each
 * test.
 */
#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "support/TestFixture.h"

using Core::DataManager;
using Core::GameVar;

class CarryOverTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        DataManager::_ResetStatics();
    }
    // GameVar is still initialised after a test, so it is disposed here, before the base fixture
    // tears down.
    void TearDown() override {
        GameVar::Dispose();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        DataManager::_ResetStatics();
        TessTest::TearDown();
    }
    // A stage that ran up its counters, then the next stage scene starting.
    void PlayThenEnterNext(bool carry) {
        GameVar::Init(10, nullptr);
        GameVar::GetExp = 30;
        GameVar::GetGold = 40;
        GameVar::KilledCount = 5;
        GameVar::DmgCount = 2;
        vars = std::make_shared<DataManager::VarTable>(8);
        if (carry)
            DataManager::GotoStage("s02", 17, 3.5f, vars);
        else
            DataManager::GotoStage("s02", nullptr);
        // GotoStage must come before this: the counters have to be captured while they still hold
        // the old stage's values.
        GameVar::Dispose();
        GameVar::Init(10, nullptr);
    }
    // Kept so a test can compare the pointer itself with the one handed over.
    std::shared_ptr<DataManager::VarTable> vars;
};

TEST_F(CarryOverTest, GotoStageWithPointsCarriesCountersPointsAndTheVariableTable) {
    PlayThenEnterNext(true);
    auto& s2s = *DataManager::Stage2StageData;
    EXPECT_TRUE(s2s.IsEnabled);
    EXPECT_EQ(s2s.PlayerHP, 17);
    EXPECT_FLOAT_EQ(s2s.PlayerMP, 3.5f);
    EXPECT_EQ(s2s.Vars, vars);  // the very table, not a copy
    EXPECT_EQ(GameVar::GetExp, 30);
    EXPECT_EQ(GameVar::GetGold, 40);
    EXPECT_EQ(GameVar::KilledCount, 5);
    EXPECT_EQ(GameVar::DmgCount, 2);
}

TEST_F(CarryOverTest, EnteringAnyOtherWayStartsFromTheSavedState) {
    // Leaves an earlier hand-over enabled, so the test proves that a plain GotoStage switches it
    // off and drops its table, not merely that nothing was set.
    DataManager::Stage2StageData->Enabled(17, 3.5f, std::make_shared<DataManager::VarTable>(8));
    PlayThenEnterNext(false);
    auto& s2s = *DataManager::Stage2StageData;
    EXPECT_FALSE(s2s.IsEnabled);
    EXPECT_EQ(s2s.Vars, nullptr);
    EXPECT_EQ(s2s.PlayerHP, 17);  // kept but not read
    EXPECT_EQ(GameVar::GetExp, 0);
    EXPECT_EQ(GameVar::GetGold, 0);
    EXPECT_EQ(GameVar::KilledCount, 0);
    EXPECT_EQ(GameVar::DmgCount, 0);
}
