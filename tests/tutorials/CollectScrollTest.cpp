/*
 * Exercises the scroll board from its colour timer up to a stage script that opens it. Marks in
 * the stage's variables or in the saved ones decide which scrolls count as collected, and they
 * must be set before the board opens. The board then takes control from the player, shows the
 * earlier scrolls, fades in the current one, grants a skill if the set is full, and gives control
 * back as it goes. The tests read the board's state after one frame and wait for its object to
 * vanish before checking the results.
 */
#include <vector>

#include "StageTutorialFixture.h"
#include "script/Object.h"
#include "script/host/ScriptEvent.h"
#include "script/Scripter.h"
#include "framework/sound/SoundController.h"
#include "gamedata/records/ChrStatus.h"
#include "tutorials/CollectScrollBehaviour.h"

using Core::DataManager;
using Core::GameVar;
using Lib::Script::Object;

namespace {

class ColorTimerTest : public TessTest {};

TEST_F(ColorTimerTest, StartsAtTheStartColourAndStopsOnTheEnd) {
    // No frames run inside the loop below, so each Update advances by this same frame time.
    Frames(1);  // a frame time of 1/64 s
    CollectScrollBehaviour::ColorTimer timer;
    timer.Set(0.25f, {1, 1, 1, 0}, {1, 1, 1, 1});
    EXPECT_TRUE(timer.IsColor);
    EXPECT_FLOAT_EQ(timer.Update().a, 0);
    float last = 0;
    int calls = 1;
    // The first Update returned t = 0, so call n returns t = (n - 1) / 16, as 0.25 s is 16 frames.
    // The limit of 100 keeps a timer that never ends from hanging the test.
    while (timer.IsColor && calls < 100) {
        last = timer.Update().a;
        ++calls;
    }
    EXPECT_FLOAT_EQ(last, 1);
    EXPECT_EQ(calls, 18);  // t = 16/16 is not past the end; 17/16 is
}

class CollectScrollTest : public StageTutorialTest {
protected:
    void SetUp() override {
        StageTutorialTest::SetUp();
        Start();
    }
    static std::string Var(const char* id) { return std::string(CollectScrollBehaviour::VAR_PREFIX) + id; }
    // These marks go into the stage's own variables, which stand for the current run. A mark in
    // DataManager::Vars counts as one from an earlier run and changes which scroll is current.
    void Mark(std::initializer_list<const char*> ids) {
        for (const char* id : ids) stageVars->Set(Var(id), std::string("true"));
    }
    CollectScrollBehaviour* Open(const char* id, const char* music = "shop") {
        auto* b = AddBehaviour<CollectScrollBehaviour>("CollectScrollBehaviour");
        // The class name comes first, then the scroll id and the music key, in the order a script
        // passes them to addBehaviour.
        const std::vector<Object> args{Object("CollectScrollBehaviour"), Object(id), Object(music)};
        b->Init(args);
        Frames(1);
        return b;
    }
    bool Gone(CollectScrollBehaviour* b, float seconds) {
        // The board destroys its own object, so the wait watches a Ref instead of b. After a true
        // result b must not be used again. False means that the time ran out first.
        Engine::Ref<Engine::SceneObject> obj = &b->Object();
        return RunUntil([&] { return !obj; }, seconds);
    }
};

TEST_F(CollectScrollTest, FiveOfSixAndTheCurrentCompleteTheSetAndGrantTheThirdSkill) {
    Mark({"1", "2", "3", "4", "5"});
    auto* b = Open("6");
    EXPECT_TRUE(b->IsComplete());
    ASSERT_NE(b->CurrentObj(), nullptr);
    EXPECT_EQ(b->CurrentObj()->Name(), "s6");
    EXPECT_EQ(b->DisplayObjects().size(), 7u);  // "left", "line" and five scrolls
    EXPECT_FALSE(GameVar::CanOperator);
    EXPECT_FALSE(GameVar::Player->IsEnabled);
    // The full set goes on into the skill event before the board disappears, so this wait is
    // longer than the 10 s given to boards that grant nothing.
    ASSERT_TRUE(Gone(b, 30));
    EXPECT_EQ(GameVar::Player->Status->Skill.Special3, "fire_meteor");
    EXPECT_NE(GameVar::FindChr("c000"), nullptr);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(GameVar::Player->IsEnabled);
    EXPECT_TRUE(Visible("pause_bt"));
}

// A stage without music of its own passes no key: the board closes without starting any.
TEST_F(CollectScrollTest, AnEmptyMusicKeyStartsNoMusicWhenTheBoardCloses) {
    Mark({"1"});
    auto* b = Open("2", "");
    ASSERT_TRUE(Gone(b, 10));
    // This fails only if an empty key was recorded as the last music. Having no last music, or a
    // real key from before, passes.
    EXPECT_FALSE(Sound::SoundController::LastPlayBGM().has_value() && Sound::SoundController::LastPlayBGM()->empty());
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(GameVar::Player->IsEnabled);
}

TEST_F(CollectScrollTest, FifthOfSixEndsWithoutASkill) {
    Mark({"1", "2", "3", "4"});
    auto* b = Open("5");
    EXPECT_FALSE(b->IsComplete());
    auto* board = b->Board();
    ASSERT_NE(board, nullptr);
    // A scroll not yet collected keeps its node in the board, but inactive.
    EXPECT_FALSE(board->transform().FindDeep("s6")->Object().ActiveSelf());
    ASSERT_TRUE(Gone(b, 10));
    EXPECT_FALSE(GameVar::Player->Status->Skill.Special3);
    EXPECT_EQ(GameVar::FindChr("c000"), nullptr);
    EXPECT_TRUE(GameVar::CanOperator);
}

TEST_F(CollectScrollTest, TheCurrentScrollBlinksInThoughTheStageScriptMarkedItFirst) {
    Mark({"2", "3"});
    stageVars->Set(Var("4"), std::string("true"));  // the script marks before it opens the board
    auto* b = Open("4");
    ASSERT_NE(b->CurrentObj(), nullptr);
    EXPECT_EQ(b->CurrentObj()->Name(), "s4");
    // The four are "left", "line", s2 and s3. Although s4 is marked, it is left out of the list
    // because it is the current scroll.
    EXPECT_EQ(b->DisplayObjects().size(), 4u);
    // It fades in on its own, after the earlier ones.
    RunSeconds(3.1f);
    auto* r = b->CurrentObj()->GetComponentInChildren<Engine::MeshRenderer>();
    // At about 3.1 s the current scroll is still less than half opaque; two seconds later it has
    // reached full alpha.
    EXPECT_LT(r->GetMaterial().GetColor().a, 0.5f);
    RunSeconds(2);
    EXPECT_FLOAT_EQ(r->GetMaterial().GetColor().a, 1);
}

TEST_F(CollectScrollTest, AScrollCollectedInAnEarlierRunIsOneOfTheEarlierOnes) {
    // Unlike a mark in the stage's variables, this one makes scroll 3 an old one: there is no
    // current object, and the display list holds "left", "line" and s3.
    DataManager::Vars->Set(Var("3"), std::string("true"));
    auto* b = Open("3");
    EXPECT_EQ(b->CurrentObj(), nullptr);
    EXPECT_EQ(b->DisplayObjects().size(), 3u);
    ASSERT_TRUE(Gone(b, 10));
    EXPECT_TRUE(GameVar::CanOperator);
}

TEST_F(CollectScrollTest, AnEmptyBoardIsComplete) {
    // With no scroll nodes under "collect", nothing is left uncollected, so the set counts as
    // complete even with no marks, and id 1 finds no node to become current.
    Put("gui/collect/scroll.model",
        "<model><node name=\"scroll\" layer=\"8\"><node name=\"left\"/><node name=\"line\"/>"
        "<node name=\"collect\"/></node></model>");
    auto* b = Open("1");
    EXPECT_TRUE(b->IsComplete());
    EXPECT_EQ(b->CurrentObj(), nullptr);
}

TEST_F(CollectScrollTest, AFighterOutsideTheTableGetsNoSkillAndTheStageGoesOn) {
    // The set is full, so the skill branch is taken, but this key has no skill to grant. The error
    // is reported and control must still come back, or the stage would be stuck.
    GameVar::Player->Status->Key = "e001";
    Mark({"1", "2", "3", "4", "5"});
    ExpectError("CollectScrollBehaviour player.key e001 unknown!");
    auto* b = Open("6");
    ASSERT_TRUE(Gone(b, 12));
    EXPECT_FALSE(GameVar::Player->Status->Skill.Special3);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(GameVar::Player->IsEnabled);
}

}  // namespace

namespace {

// As a stage script opens it: the script marks the scroll, then starts the board.
TEST_F(CollectScrollTest, StageScriptOpensTheBoardWithItsIdAndMusic) {
    Put("data/script/t_scroll.txt",
        "function enter(){\n"
        "    setVar('collect_scroll_2', 'true');\n"
        "    addBehaviour('CollectScrollBehaviour', '2', 'shop');\n"
        "}\n");
    auto host = Core::ScriptEvent::ForStage("t_scroll");
    stageVars = host->Vars();
    host->Script()->Exec("enter");
    Frames(1);
    auto* obj = Engine::SceneObject::Find("CollectScrollBehaviour");
    ASSERT_NE(obj, nullptr);
    auto* b = obj->GetComponent<CollectScrollBehaviour>();
    ASSERT_NE(b->CurrentObj(), nullptr);
    EXPECT_EQ(b->CurrentObj()->Name(), "s2");
    host->Dispose();
}

TEST_F(CollectScrollTest, AScriptCallWithoutTheMusicFailsAndLeavesTheStageAlone) {
    Put("data/script/t_scroll.txt", "function enter(){\n    addBehaviour('CollectScrollBehaviour', '2');\n}\n");
    auto host = Core::ScriptEvent::ForStage("t_scroll");
    // The missing argument surfaces as an exception out of Exec. The checks after it make sure
    // that no half-built board stays behind and that control was never taken.
    EXPECT_THROW(host->Script()->Exec("enter"), std::exception);
    Frames(2);
    EXPECT_EQ(Engine::SceneObject::Find("CollectScrollBehaviour"), nullptr);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(GameVar::Player->IsEnabled);
    host->Dispose();
}

TEST(TutorialServices, EveryLessonAndEventIsKnownToTheScriptHost) {
    // Starting from an empty registry proves that Install itself adds the names. The clear at the
    // end keeps them from reaching later tests, since this test has no fixture to clean up.
    Core::ScriptBehaviours::_Clear();
    Tutorials::TutorialServices::Install();
    Tutorials::TutorialServices::Install();  // twice is fine
    for (const char* cls : {"FirstTutorialBehaviour", "HowtoMapControlBehaviour", "HowtoLevelUpBehaviour",
                            "CollectScrollBehaviour", "GetFirstSkillEventBehaviour", "GetSecondSkillEventBehaviour",
                            "GetThirdSkillEventBehaviour", "GetSyurikenBehaviour", "GetGravitySyurikenBehaviour",
                            "ShowStageNum"})
        EXPECT_TRUE(Core::ScriptBehaviours::Has(cls)) << cls;
    Core::ScriptBehaviours::_Clear();
}

}  // namespace
