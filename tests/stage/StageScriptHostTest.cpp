// Host functions of a stage script through the stage as the game runs it (the stage's own
// script host, its fighters and event areas): the two ways out, "clearStage" with the results
// screen and "exitStage" with the save sequence, the event-area and player readers, "set_ai"
// and "setChrEnabled".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "script/host/ScriptEvent.h"
#include "script/Scripter.h"
#include "stage/ClearStageBehaviour.h"
#include "stage/GameSceneFixture.h"
#include "stage/fighters/AIChr.h"

using Core::DataManager;
using Core::GameVar;

namespace {

class StageScriptHostTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // The stage's own links: its script's enter runs and its own variables are the ones saved.
        GameBehaviourScript::_ResetSeams();
        GameBehaviourScript::_SaveGame = [this] {
            ++saves;
            savedVars = DataManager::Vars ? DataManager::Vars->Find("t_flow_cleared") != nullptr : false;
            return true;
        };
        Put("data/script/t_flow.txt",
            "function enter(){ setVar('entered', '1'); } "
            "function win(){ setVar('t_flow_cleared', '1'); clearStage('m_09'); setVar('after', 'yes'); } "
            "function leave(){ setVar('t_flow_cleared', '1'); exitStage('m_08'); setVar('after', 'yes'); } "
            "function probe(){ x = get_current_event_x(); y = get_current_event_y(); px = get_player_x(); "
            "  setVar('ex', x); setVar('ey', y); setVar('px', px); } "
            "function door(f){ if(f){ probe(); } } "
            "function addDoor(){ addEvent('door', 0, -0.05, 0.4, 0.2); } "
            "function grunts(){ addChr('e001', 'grunt', 0.3, 0, 0); addChr('e001', 'fallen', 0.4, 0, 0); } "
            "function calm(){ set_ai('grunt', '<wait rate=\"1\" timer=\"3\"/>'); "
            "  set_ai('fallen', '<wait rate=\"1\" timer=\"3\"/>'); set_ai('nobody', '<wait rate=\"1\" timer=\"3\"/>'); "
            "  set_ai('player', '<wait rate=\"1\" timer=\"3\"/>'); setVar('calmed', 'yes'); } "
            "function freeze(){ setChrEnabled(false); addChr('e001', 'late', 0.5, 0, 0); } "
            "function thaw(){ setChrEnabled(true); }");
        Put("data/stage/t_flow.xml",
            "<stage><start_pos x=\"0.1\" y=\"0\" z=\"0\"/><stage_on_map>m_07</stage_on_map>"
            "<script>t_flow</script></stage>");
        DataManager::CurrentStage = "t_flow";
        DataManager::CurrentStageOnMap.reset();
    }

    Core::ScriptEvent& Host() { return *GameVar::Stage->ScriptEvent(); }
    std::string Var(const std::string& name) {
        const std::optional<std::string>* v = Host().Vars()->Find(name);
        return v && *v ? **v : "<unset>";
    }
    void Exec(const std::string& fn) { Host().Script()->Exec(fn); }

    bool savedVars = false;
};

TEST_F(StageScriptHostTest, ClearStageOpensTheResultsWhoseButtonSavesTheStagesVariables) {
    Start();
    ASSERT_TRUE(GameVar::Stage && GameVar::Stage->ScriptEvent());
    EXPECT_EQ(Var("entered"), "1");
    Exec("win");
    EXPECT_EQ(Var("after"), "yes") << "clearStage answers at once";
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("m_09"));
    auto* results = Engine::SceneObject::Find("clear-stage-ui");
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->GetComponent<ClearStageBehaviour>());
    EXPECT_EQ(saves, 0) << "nothing is saved before the player leaves the results";

    GameVar::DmgCount = 3;
    GameVar::GetExp = 0;
    Tap("clear_stage_bt");
    Seconds(6);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(savedVars) << "the stage script's variables reach the game's before the save";
    EXPECT_EQ(*DataManager::Vars->Find("t_flow_cleared"), std::optional<std::string>("1"));
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("map"));
}

TEST_F(StageScriptHostTest, ExitStageSavesAtOnceWithTheStarsInHandAndLeaves) {
    Start();
    GameVar::ThrowItemCount = 17;
    Exec("leave");
    EXPECT_EQ(Var("after"), "yes") << "exitStage answers at once";
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("m_08"));
    EXPECT_EQ(DataManager::PlayerData->ThrowItemCount.Get(), 17);
    EXPECT_FALSE(Engine::SceneObject::Find("clear-stage-ui")) << "no results screen on the way out";
    Seconds(0.2f);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(savedVars);
    Seconds(6);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("map"));
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("m_08"));
}

// The readers answer the centre of the area the player stands in and the player's ground x;
// outside any area the centre is 0, 0 and the stage says it found none.
TEST_F(StageScriptHostTest, EventAreaAndPlayerReadersAnswerWhereThePlayerIs) {
    Start();
    ExpectError("GetCurrentEventPos current event faild!");
    GameVar::Player->localPosition.x = 0.25f;
    Exec("probe");
    EXPECT_EQ(Var("ex"), "0");
    EXPECT_EQ(Var("ey"), "0");
    EXPECT_EQ(Var("px"), "0.25");

    Exec("addDoor");
    GameVar::Player->localPosition = {0.1f, 0, 0};
    Frames(2);  // the stage sees the player in the area and calls door(true)
    EXPECT_EQ(Var("ex"), "0.2");
    EXPECT_EQ(Var("ey"), "0.05");
    EXPECT_NEAR(std::stof(Var("px")), GameVar::Player->localPosition.x, 1e-6f);
}

// "set_ai" changes the behaviour of a living computer fighter only: a defeated one, a name no
// fighter has and the player are left alone, and the script goes on.
TEST_F(StageScriptHostTest, SetAiOnlyTouchesALivingComputerFighter) {
    Start();
    Exec("grunts");
    auto grunt = std::dynamic_pointer_cast<Chraracter::AIChr>(GameVar::FindChr("grunt"));
    auto fallen = std::dynamic_pointer_cast<Chraracter::AIChr>(GameVar::FindChr("fallen"));
    ASSERT_TRUE(grunt && fallen);
    fallen->IsAlive = false;
    const auto gruntBefore = grunt->CurrentAI(), fallenBefore = fallen->CurrentAI();
    Exec("calm");
    EXPECT_EQ(Var("calmed"), "yes");
    ASSERT_TRUE(grunt->CurrentAI());
    EXPECT_NE(grunt->CurrentAI(), gruntBefore);
    EXPECT_EQ(fallen->CurrentAI(), fallenBefore);
}

// "setChrEnabled" switches every fighter and the flag new fighters take; switching on leaves
// the defeated off.
TEST_F(StageScriptHostTest, SetChrEnabledSwitchesEveryFighterAndTheNewOnes) {
    Start();
    Exec("grunts");
    GameVar::FindChr("fallen")->IsAlive = false;
    Exec("freeze");
    EXPECT_FALSE(GameVar::IsChrEnable);
    for (const auto& chr : GameVar::Chrs) EXPECT_FALSE(chr->IsEnabled) << chr->Name;
    ASSERT_TRUE(GameVar::FindChr("late"));
    Exec("thaw");
    EXPECT_TRUE(GameVar::IsChrEnable);
    EXPECT_TRUE(GameVar::Player->IsEnabled);
    EXPECT_TRUE(GameVar::FindChr("grunt")->IsEnabled);
    EXPECT_TRUE(GameVar::FindChr("late")->IsEnabled);
    EXPECT_FALSE(GameVar::FindChr("fallen")->IsEnabled);
}

}  // namespace
