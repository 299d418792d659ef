/*
 * Tests the script host itself and its functions for flow, GUI, variables and queries. A host
 * becomes the current one when it is built and gives this up when disposed. Its functions either
 * answer at once or hold the script until a timer, a scene's service or a frame update answers.
 * The tests therefore compare variables written before and after a call, ask CurrentExec whether a
 * function is still held, and search the log for stray answers. The last group covers
 * onEnemyKilled, which waits in a queue while another function is active and is delivered from
 * Update.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "framework/GameException.h"
#include "framework/timeractions/TimeScaleTimerAction.h"
#include "framework/gui/GUISprite.h"
#include "framework/gui/TimerBehaviour.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "script/host/HostFixture.h"

using Core::DataManager;
using Core::GameVar;
using Core::ScriptServices;

namespace {

using ScriptEventTest = HostTest;

// ---------------------------------------------------------------- lifecycle

TEST_F(ScriptEventTest, ConstructionMakesTheHostCurrentAndCopiesTheGameVariables) {
    // Set before the host is built, since the copy is taken during construction.
    DataManager::Vars->Set("gold_door", "open");
    ScriptEvent& a = Host("function f(){ setVar('x', 1); }");
    EXPECT_EQ(ScriptEvent::CurrentScript(), a.Script());
    EXPECT_EQ(Var(a, "gold_door"), "open");
    a.Script()->Exec("f");
    EXPECT_EQ(Var(a, "x"), "1");
    EXPECT_FALSE(DataManager::Vars->ContainsKey("x"));  // a copy: the game's table is untouched

    // A shared table is written directly.
    ScriptEvent& b = Host("function f(){ setVar('y', 2); }", DataManager::Vars);
    EXPECT_EQ(ScriptEvent::CurrentScript(), b.Script());
    b.Script()->Exec("f");
    EXPECT_EQ(*DataManager::Vars->Find("y"), "2");
}

TEST_F(ScriptEventTest, DisposeClearsTheCurrentScriptOnlyWhenItIsThisHosts) {
    ScriptEvent& a = Host("function f(){ }");
    ScriptEvent& b = Host("function f(){ }");
    // A second owner of the table, to tell a dropped reference from a cleared table.
    auto shared = b.Vars();
    // The older host is not the current one, so disposing it must leave b in place.
    a.Dispose();
    EXPECT_EQ(ScriptEvent::CurrentScript(), b.Script());
    EXPECT_EQ(a.Script(), nullptr);
    b.Dispose();
    EXPECT_EQ(ScriptEvent::CurrentScript(), nullptr);
    EXPECT_EQ(b.Vars(), nullptr);
    EXPECT_TRUE(shared);  // dropped, not cleared
}

TEST_F(ScriptEventTest, DisposingTheHostFromInsideOneOfItsCallsStopsTheScript) {
    ScriptEvent& h = Host("function f(){ showShop(); x = 1 + 2; setVar('after', x); }");
    // The service disposes the host while its interpreter is still inside Exec. Exec must come
    // back normally although the host has already let go of its script, and the statements after
    // showShop must find nothing to break on.
    Core::ScopedEntry withShowShop(ScriptServices::_ShowShop, [&h] { h.Dispose(); });
    h.Script()->Exec("f");
    EXPECT_EQ(h.Script(), nullptr);
    EXPECT_EQ(ScriptEvent::CurrentScript(), nullptr);
    // An update after the disposal has no script to drive and must simply return.
    h.Update(1);
}

TEST_F(ScriptEventTest, ABrokenOrMissingScriptFailsWithItsCauseAndLeavesThePreviousCurrent) {
    ScriptEvent& ok = Host("function f(){ }");
    PutScript("bad", "function f(){ x = ; }");
    try {
        ScriptEvent broken("bad", nullptr);
        FAIL() << "built";
    } catch (const Core::GameException& e) {
        // rfind with position 0 tests for a prefix. The next check asks for more text behind it,
        // so the compiler's cause is not lost.
        EXPECT_EQ(std::string(e.what()).rfind("script bad: ", 0), 0u) << e.what();
        EXPECT_GT(std::string(e.what()).size(), std::string("script bad: ").size());
    }
    // The current script changes only once a host has been built completely. A failed build, be it
    // a compile error, a missing script or a refused path, leaves the former one in charge.
    EXPECT_EQ(ScriptEvent::CurrentScript(), ok.Script());
    EXPECT_THROW(ScriptEvent("nowhere", nullptr), Core::GameException);
    EXPECT_THROW(ScriptEvent("../../etc/passwd", nullptr), Core::GameException);
    EXPECT_EQ(ScriptEvent::CurrentScript(), ok.Script());
}

TEST_F(ScriptEventTest, TheBuildersHandInTheirTables) {
    PutScript("s", "function f(){ setVar('v', 1); }");
    // With no table carried over from a former stage, the stage host works on a copy of the game's
    // variables.
    DataManager::Stage2StageData->Disabled();
    auto stage = ScriptEvent::ForStage("s");
    EXPECT_NE(stage->Vars(), DataManager::Vars);  // a copy
    auto carried = std::make_shared<ScriptEvent::VarTable>(10);
    // A carried table is handed in as the very same object, so changes made by the next stage's
    // script land in it.
    DataManager::Stage2StageData->Enabled(10, 2, carried);
    auto next = ScriptEvent::ForStage("s");
    EXPECT_EQ(next->Vars(), carried);
    auto map = ScriptEvent::ForMap("s");
    // The map's host shares the game's table, so its writes are kept without copying back.
    EXPECT_EQ(map->Vars(), DataManager::Vars);
    EXPECT_EQ(ScriptEvent::CurrentScript(), map->Script());

    // The loader's host stays alive, and current until a later host replaces it.
    ScriptEvent& loader = ScriptEvent::ForLoaderStep("s");
    EXPECT_EQ(ScriptEvent::CurrentScript(), loader.Script());
    auto scene = ScriptEvent::ForStage("s");
    EXPECT_EQ(ScriptEvent::CurrentScript(), scene->Script());
    // Losing its place as the current script does not stop the loader's host: it still runs and
    // writes its own variables.
    loader.Script()->Exec("f");
    EXPECT_EQ(Var(loader, "v"), "1");
    // This replaces the stored host, so the loader reference above must not be used from here on.
    ScriptEvent::ForLoaderStep("s");  // the next scene's: the old one goes, the new one is current
    EXPECT_NE(ScriptEvent::CurrentScript(), scene->Script());
}

// The entry's result says whether there is a current script, not whether the function ran.
TEST_F(ScriptEventTest, ScriptCallActionsStartFunctionsOfTheCurrentScriptUnlessOneIsCurrent) {
    ScriptEvent& h = Host("function g(a){ setVar('g', a); } function w(){ sleep(1); }");
    const std::vector<std::string> args{"first"};
    ASSERT_TRUE(Core::GameVar::_ScriptExec("g", &args));
    EXPECT_EQ(Var(h, "g"), "first");
    // w stops in its sleep and stays the current function, which is what makes the next call drop.
    h.Script()->Exec("w");
    const std::vector<std::string> later{"second"};
    // Still true, although g does not run and the variable keeps its first value.
    EXPECT_TRUE(Core::GameVar::_ScriptExec("g", &later));
    EXPECT_EQ(Var(h, "g"), "first");  // dropped while a function is current
    h.Dispose();
    EXPECT_FALSE(Core::GameVar::_ScriptExec("g", &args));
}

// Here a runs while b is the current script. The answer of get_platform must go to the interpreter
// that asked; sent to the current one, it would leave a waiting and log a complaint from b, which
// has no call open.
TEST_F(ScriptEventTest, EveryHostAnswersItsOwnInterpreter) {
    ScriptEvent& a = Host("function f(){ p = get_platform(); setVar('p', p); }");
    ScriptEvent& b = Host("function f(){ }");
    ASSERT_EQ(ScriptEvent::CurrentScript(), b.Script());
    a.Script()->Exec("f");
    EXPECT_EQ(Var(a, "p"), "android");
    EXPECT_EQ(a.Script()->CurrentExec(), nullptr);
    EXPECT_FALSE(Engine::Log::Contains("no call waiting"));
}

TEST_F(ScriptEventTest, AnUnknownNameIsLoggedAndAnsweredSoTheScriptGoesOn) {
    ExpectError("script.call GetPlatform not found.");
    // An unknown call has to be answered too, or the script would wait there and never reach
    // setVar.
    ScriptEvent& h = Run("x = GetPlatform(); setVar('after', 'yes');");
    EXPECT_EQ(Var(h, "after"), "yes");
    EXPECT_TRUE(ScriptEvent::IsFunction("get_platform"));
    EXPECT_FALSE(ScriptEvent::IsFunction("Get_platform"));  // exact case
}

TEST_F(ScriptEventTest, OffersExactlyTheGamesFunctions) {
    const auto& names = ScriptEvent::FunctionNames();
    EXPECT_EQ(static_cast<int>(names.size()), ScriptEvent::FUNCTION_COUNT);
    // A set drops repeated names, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(ScriptEventTest, AFailingFunctionRaisesOutOfTheCall) {
    // setOperator takes a flag, and the number 1 does not pass for true.
    ScriptEvent& h = Host("function f(){ setOperator(1); }");
    EXPECT_THROW(h.Script()->Exec("f"), Core::GameException);
    ScriptEvent& g = Host("function f(){ addGUI('k'); }");
    try {
        g.Script()->Exec("f");
        FAIL();
    } catch (const Core::GameException& e) {
        // Arguments are counted from 1 in the message: the key is there, the second one is not.
        EXPECT_NE(std::string(e.what()).find("addGUI: argument 2 missing"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------- answers of the flow, GUI, variable and query functions

struct AnswerCase {
    const char* body;  // statements of f; the answer lands in variable out
    const char* out;
};

// Runs one script per table row and compares the text that ends up in out.
class AnswerTable : public HostTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTable, Answers) {
    // The level and the stage index feed the rows that ask for the game mode and the index; 7
    // doubled gives the 14 there.
    DataManager::GameLevel.Level = "hard";
    DataManager::StageIndex.emplace(7, 0, 1000);
    ScriptEvent& h = Run(GetParam().body);
    // Checked first, because a script still held would otherwise show only as a missing out.
    EXPECT_EQ(h.Script()->CurrentExec(), nullptr) << "still waiting";
    EXPECT_EQ(Var(h, "out"), GetParam().out) << GetParam().body;
}

// Many rows calculate with the answer to show its type. strlen(0.5) measures the text 0.5, which
// has 3 characters, and 3 + 1 gives 4, not 31. An added 'b' joins as text instead, giving 3b. The
// random rows have just one possible result, since the upper bound of randomInt is excluded. The
// add_timer row shows that its call form does not hold the script.
INSTANTIATE_TEST_SUITE_P(
    Host, AnswerTable,
    ::testing::Values(AnswerCase{"setVar('out', 3);", "3"}, AnswerCase{"setVar('out', true);", "True"},
                      AnswerCase{"setVar('out', 0.5);", "0.5"},
                      AnswerCase{"setVar('a', 3); x = getVar('a'); setVar('out', x + 'b');", "3b"},
                      AnswerCase{"x = getVar('never'); setVar('out', x);", "undefined"},
                      AnswerCase{"x = strlen(0.5); setVar('out', x + 1);", "4"},
                      AnswerCase{"x = strlen('abc'); setVar('out', x);", "3"},
                      AnswerCase{"x = get_platform(); setVar('out', x);", "android"},
                      AnswerCase{"x = get_game_mode(); setVar('out', x);", "hard"},
                      AnswerCase{"x = get_stage_index(); setVar('out', x * 2);", "14"},
                      AnswerCase{"x = randomInt(0, 1); setVar('out', x + 1);", "1"},
                      AnswerCase{"x = randomInt(3, 4); if (x == 3) { setVar('out', 'eq'); }", "eq"},
                      AnswerCase{"x = random(2, 2); setVar('out', x);", "2"},
                      AnswerCase{"setSysDB('k', 5); x = getSysDB('k'); setVar('out', x);", "5"},
                      AnswerCase{"trace('hello'); debug(); setOperator(true); setVar('out', 'went on');",
                                 "went on"},
                      AnswerCase{"x = get_root_x(); y = get_root_y(); setVar('out', x + y);", "0"},
                      AnswerCase{"x = add_timer(5, 'call', 'g'); setVar('out', 'went on');", "went on"},
                      AnswerCase{"bgmPlay('apply'); effPlay('coin02', 0, 0, 1, 2.7); effStop('coin02', 0, 0); "
                                 "bgmStop(0, 0); setVar('out', 'played');",
                                 "played"}));

TEST_F(ScriptEventTest, GetLevelupCountAnswersThePointsToSpendAndZeroWithoutAPlayer) {
    ASSERT_TRUE(DataManager::PlayerData);
    DataManager::PlayerData->LevelUpCount.Set(3);
    // The comparison in the script shows that the answer is a number.
    ScriptEvent& h = Run("x = get_levelup_count(); if (x > 0) { setVar('out', x); }");
    EXPECT_EQ(Var(h, "out"), "3");
    DataManager::PlayerData.reset();
    // 0 + 1 gives 1, so a missing player counts as zero and not as no value.
    ScriptEvent& g = Run("x = get_levelup_count(); setVar('out', x + 1);");
    EXPECT_EQ(Var(g, "out"), "1");
}

TEST_F(ScriptEventTest, GetVarOfAVariableSavedWithoutValueAnswersNoValue) {
    // The key exists but holds nothing. The script cannot tell this from a key that was never set.
    DataManager::Vars->Set("empty", std::nullopt);
    ScriptEvent& h = Run("x = getVar('empty'); setVar('out', x);");
    EXPECT_EQ(Var(h, "out"), "undefined");
}

TEST_F(ScriptEventTest, GetSysDBOfAnAbsentKeyAnswersNoValue) {
    ScriptEvent& h = Run("x = getSysDB('absent_key'); setVar('out', x);");
    EXPECT_EQ(Var(h, "out"), "undefined");
}

TEST_F(ScriptEventTest, DequeueFromStageKeyAnswersTheKeyOnce) {
    std::string field = "undefined";
    Core::ScopedEntry withTakeFromStageKey(ScriptServices::_TakeFromStageKey,
                                           [&field] { return std::exchange(field, "undefined"); });
    field = "m_03";
    ScriptEvent& h = Run("a = dequeu_from_stage_key(); b = dequeu_from_stage_key(); setVar('a', a); setVar('b', b);");
    EXPECT_EQ(Var(h, "a"), "m_03");
    EXPECT_EQ(Var(h, "b"), "undefined");
}

TEST_F(ScriptEventTest, IsChallengeIndexFromFortyOneOnEveryTwentieth) {
    // 20 and 40 are multiples of twenty but lie below the start at 41; 41 is in range but no
    // multiple. 60 is the first index to meet both conditions.
    for (auto [index, expected] : {std::pair{20, "False"}, {40, "False"}, {41, "False"}, {60, "True"}, {80, "True"}}) {
        DataManager::StageIndex.emplace(index, 0, 1000);
        ScriptEvent& h = Run("x = isChallengeIndex(); setVar('out', x);");
        EXPECT_EQ(Var(h, "out"), expected) << index;
    }
}

TEST_F(ScriptEventTest, RandomIntDrawsFromMinUpToMaxExcluded) {
    ScriptEvent& h = Host("function f(a, b){ x = randomInt(a, b); setVar('out', x); }");
    // Sixty draws make a missing value very unlikely: with even odds, one of three values stays
    // out with a chance of (2/3)^60, about 3 in 10^11.
    std::set<std::string> zeroOne, truncated;
    for (int i = 0; i < 60; ++i) {
        std::vector<Object> args{Object(0.0f), Object(1.0f)};
        h.Script()->Exec("f", args);
        zeroOne.insert(Var(h, "out"));
        // The bounds lose their fractions before the draw: 2.9 and 5.9 become 2 and 5, which
        // allows 2, 3 and 4.
        args = {Object(2.9f), Object(5.9f)};
        h.Script()->Exec("f", args);
        truncated.insert(Var(h, "out"));
    }
    EXPECT_EQ(zeroOne, (std::set<std::string>{"0"}));
    EXPECT_EQ(truncated, (std::set<std::string>{"2", "3", "4"}));
}

TEST_F(ScriptEventTest, SetVarRefusesNamesThatCannotBeSaved) {
    for (const char* bad : {"a:b", "1abc", "with space", "", "<x>"}) {
        ScriptEvent& h = Host("function f(n){ setVar(n, 1); }");
        // The name comes in as an argument, so it need not be written inside the script text.
        std::vector<Object> args{Object(bad)};
        EXPECT_THROW(h.Script()->Exec("f", args), Core::GameException) << bad;
        // The name is refused before anything is stored.
        EXPECT_FALSE(h.Vars()->ContainsKey(bad));
    }
    // Digits, underscore, dot and hyphen are accepted behind a leading letter.
    ScriptEvent& ok = Run("setVar('stage_1.clear-flag', 1);");
    EXPECT_EQ(Var(ok, "stage_1.clear-flag"), "1");
}

TEST_F(ScriptEventTest, SetVarIntoAFullTableFailsClearly) {
    // Room for a single entry, which the next line fills.
    auto small = std::make_shared<ScriptEvent::VarTable>(1);
    small->Set("a", "1");
    ScriptEvent& h = Host("function f(){ setVar('a', 2); setVar('b', 3); }", small);
    try {
        h.Script()->Exec("f");
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_NE(std::string(e.what()).find("variable table full"), std::string::npos) << e.what();
    }
    // Overwriting a takes no new place and succeeds. The failure on b neither undoes it nor pushes
    // a out.
    EXPECT_EQ(*small->Find("a"), "2");
}

// The resume form holds its function until the countdown has run out. The call form lets the
// function go on and starts another one later.
TEST_F(ScriptEventTest, AddTimerResumeWaitsForTheCountdownCallGoesOnAtOnce) {
    ScriptEvent& h = Host(
        "function f(){ add_timer(1, 'resume'); setVar('after', 'yes'); } "
        "function g(){ setVar('called', 'yes'); } "
        "function c(){ add_timer(0.5, 'call', 'g'); setVar('c_after', 'yes'); }");
    h.Script()->Exec("f");
    EXPECT_EQ(Var(h, "after"), "<unset>");
    EXPECT_NE(h.Script()->CurrentExec(), nullptr);
    // Past the one second asked for, but the countdown rests at zero for a further second, so f is
    // due after about 2 s. The next step brings the total to 2.5 s.
    StepSeconds(1.5f, &h);
    EXPECT_EQ(Var(h, "after"), "<unset>");  // zero, then one more second
    StepSeconds(1.0f, &h);
    EXPECT_EQ(Var(h, "after"), "yes");
    EXPECT_EQ(h.Script()->CurrentExec(), nullptr);

    h.Script()->Exec("c");
    EXPECT_EQ(Var(h, "c_after"), "yes");
    // Long enough for the 0.5 s and the extra second.
    StepSeconds(2.0f, &h);
    EXPECT_EQ(Var(h, "called"), "yes");
}

// "call" with no function name: the countdown ends and calls nothing, without a complaint.
TEST_F(ScriptEventTest, AddTimerCallWithoutANameCallsNothing) {
    ScriptEvent& h = Host("function f(){ add_timer(0.2, 'call'); setVar('after', 'yes'); }");
    h.Script()->Exec("f");
    EXPECT_EQ(Var(h, "after"), "yes");
    StepSeconds(2.0f, &h);
    // The timer's object is gone, so the countdown did end and was not merely still running when
    // the log is searched.
    EXPECT_EQ(Engine::SceneObject::Find("timer"), nullptr);
    EXPECT_FALSE(Engine::Log::Contains("script function not found"));
}

TEST_F(ScriptEventTest, ACountdownOfADisposedHostAnswersNothing) {
    ScriptEvent& h = Host("function f(){ add_timer(0.2, 'resume'); }");
    h.Script()->Exec("f");
    // The countdown lives on in the scene and runs out after its host is gone. It must then find
    // no interpreter to answer.
    h.Dispose();
    StepSeconds(2.0f);
    EXPECT_FALSE(Engine::Log::Contains("no call waiting"));
}

TEST_F(ScriptEventTest, TimeScaleCancelsAPendingRestore) {
    Engine::Time::SetTimeScale(0.2f);
    // Left in place, this action would change the scale again during the hundred steps below and
    // overwrite what the script had set.
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::TimeScaleTimerAction>(1.0f, 0.5f));
    Run("timeScale(0.5);");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
    EXPECT_EQ(GameVar::Timer->Get<Core::TimerActions::TimeScaleTimerAction>(), nullptr);
    Step(100);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
}

// The call holds the script for good: the scene is left before any answer could matter, so the
// variable after it stays unset to the end.
TEST_F(ScriptEventTest, GotoStageAnswersNothingAndLeavesTwoSecondsLater) {
    // Gives the test a scene to leave; its builder does nothing.
    Engine::SceneManager::Register("map", [] {});
    Engine::SceneManager::LoadLevelNow("map");
    // The field is static, so a value left by an earlier scene change has to be cleared first.
    ChangeSceneBehaviourScript::_NextLevel.reset();
    ScriptEvent& h = Run("gotoStage('s_02'); setVar('after', 'yes');");
    EXPECT_EQ(Var(h, "after"), "<unset>");
    EXPECT_TRUE(GameVar::GUICon->ContainsKey("goto_stage_mask"));
    // 1.8 s is still short of the two seconds, and the next step takes the total to 2.2 s.
    StepSeconds(1.8f);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel.has_value());
    StepSeconds(0.4f);
    ASSERT_TRUE(ChangeSceneBehaviourScript::_NextLevel.has_value());
    // The next level is the general game scene; which stage it shows is carried by CurrentStage.
    EXPECT_EQ(*ChangeSceneBehaviourScript::_NextLevel, "game");
    EXPECT_EQ(DataManager::CurrentStage, "s_02");
    EXPECT_EQ(Var(h, "after"), "<unset>");
}

TEST_F(ScriptEventTest, GuiFunctionsWorkTheRegistry) {
    ScriptEvent& h = Run(
        "addGUI('pause_bt', 'black_mask', 0.1, 0.2, 7); setPauseEnabled(false); "
        "addGUI('tmp', 'black_mask', 0, 0, 1); deleteGUI('tmp'); setVar('out', 'done');");
    EXPECT_EQ(Var(h, "out"), "done");
    auto* bt = GameVar::GUICon->Get("pause_bt");
    ASSERT_NE(bt, nullptr);
    EXPECT_FALSE(bt->IsEnabled);
    EXPECT_FALSE(GameVar::GUICon->ContainsKey("tmp"));
}

// Both services keep the callback they are given, so the test decides when the answer comes. Until
// then the script stands at the call.
TEST_F(ScriptEventTest, LaterAnswersOfTheMapAndTheEndingReachTheirHost) {
    std::function<void()> arrived, closed;
    std::string walkedTo;
    Core::ScopedEntry withMoveMap(ScriptServices::_MoveMap, [&](const std::string& key, std::function<void()> done) {
        walkedTo = key;
        arrived = std::move(done);
        // True says that the map has taken the request and will call done later.
        return true;
    });
    Core::ScopedEntry withStartEnding(ScriptServices::_StartEnding,
                                      [&](std::function<void()> done) { closed = std::move(done); });
    ScriptEvent& h = Run("moveMap('m_05'); setVar('walked', 'yes'); start_ending(); setVar('ended', 'yes');");
    EXPECT_EQ(walkedTo, "m_05");
    EXPECT_EQ(Var(h, "walked"), "<unset>");
    // The callback runs the script on within this call, up to start_ending, which hands in the
    // second callback. closed is empty before this point.
    arrived();
    EXPECT_EQ(Var(h, "walked"), "yes");
    EXPECT_EQ(Var(h, "ended"), "<unset>");
    closed();
    EXPECT_EQ(Var(h, "ended"), "yes");
}

// The service accepts the request but receives no callback, so nothing can resume the script
// behind this call.
TEST_F(ScriptEventTest, CheckNotificationIsNeverAnswered) {
    int checks = 0;
    Core::ScopedEntry withCheckNotification(ScriptServices::_CheckNotification, [&] {
        ++checks;
        return true;
    });
    ScriptEvent& h = Run("check_notification(); setVar('after', 'yes');");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(Var(h, "after"), "<unset>");
}

// The map's entries stay installed after the map is gone; they say so, and the call fails as
// a missing entry does instead of leaving the script waiting for an answer that never comes.
TEST_F(ScriptEventTest, MapFunctionsOutsideTheMapFailClearly) {
    Core::ScopedEntry withMoveMap(ScriptServices::_MoveMap,
                                  [](const std::string&, std::function<void()>) { return false; });
    Core::ScopedEntry withCheckNotification(ScriptServices::_CheckNotification, [] { return false; });
    Core::ScopedEntry withShowMapStatus(ScriptServices::_ShowMapStatus, [](bool) { return false; });
    ScriptEvent& h = Host(
        "function walk(){ moveMap('m_05'); } function check(){ check_notification(); } "
        "function status(){ show_map_status(true); }");
    const std::pair<const char*, std::string> calls[] = {
        {"walk", "moveMap"}, {"check", "check_notification"}, {"status", "show_map_status"}};
    for (const auto& [fn, name] : calls) {
        try {
            // One host serves all three calls. A failed call must therefore leave no function
            // held, or the next Exec could not start.
            h.Script()->Exec(fn);
            ADD_FAILURE() << name << " did not fail";
        } catch (const Core::GameException& e) {
            EXPECT_NE(std::string(e.what()).find(name + ": not available in this scene"), std::string::npos) << e.what();
        }
    }
}

// Here the service has no entry at all, in contrast to the map entries above that answer false;
// the message is the same.
TEST_F(ScriptEventTest, AStageFunctionWithoutItsSceneFailsClearly) {
    ScriptEvent& h = Host("function f(){ showShop(); }");
    try {
        h.Script()->Exec("f");
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_NE(std::string(e.what()).find("showShop: not available in this scene"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------- "onEnemyKilled"

class EnemyKilledTest : public HostTest {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so the entry exists only while the base
        // fixture is set up.
        HostTest::SetUp();
        counted.emplace(GameVar::_IsCountedEnemy,
                        [](const Chraracter::Chr& c) { return c.Status && c.Status->Group == 0; });
    }
    void TearDown() override {
        counted.reset();
        HostTest::TearDown();
    }
    // Optional, so that the entry can begin in SetUp and end in TearDown instead of sharing the
    // fixture object's lifetime.
    std::optional<Core::ScopedEntry<bool(const Chraracter::Chr&)>> counted;
};

TEST_F(EnemyKilledTest, ALastEnemyDyingWhileTheScriptSleepsIsDeliveredOnceItWakes) {
    ScriptEvent& h = Host(
        "function enter(){ sleep(1); setVar('woke', 'yes'); } "
        "function onEnemyKilled(){ n = getVar('kills'); setVar('kills', n + 'k'); }");
    h.Vars()->Set("kills", "");
    auto enemy = AddFakeChr("e1");
    h.Script()->Exec("enter");
    GameVar::RemoveChr(enemy);
    // The script sleeps, so the event is counted and not run.
    EXPECT_EQ(h.PendingEnemyKilled(), 1);
    EXPECT_EQ(Var(h, "kills"), "");
    // Half of the sleep. The next step takes the total to 1.5 s, past the one second, so the
    // script wakes and the waiting event follows.
    StepSeconds(0.5f, &h);
    EXPECT_EQ(Var(h, "kills"), "");
    StepSeconds(1.0f, &h);
    EXPECT_EQ(Var(h, "woke"), "yes");
    EXPECT_EQ(Var(h, "kills"), "k");
    StepSeconds(1.0f, &h);
    EXPECT_EQ(Var(h, "kills"), "k");  // once
    EXPECT_EQ(h.PendingEnemyKilled(), 0);
}

// The handler returns a text on purpose. Were it run while enter waits for moveMap, that return
// value could be taken for the walk's answer and end up in x.
TEST_F(EnemyKilledTest, DoesNotTakeTheAnswerOfAPendingCall) {
    std::function<void()> arrived;
    Core::ScopedEntry withMoveMap(ScriptServices::_MoveMap, [&](const std::string&, std::function<void()> done) {
        arrived = std::move(done);
        return true;
    });
    ScriptEvent& h = Host(
        "function enter(){ x = moveMap('m'); setVar('x', x); } "
        "function onEnemyKilled(){ setVar('killed', 'yes'); return 'from onEnemyKilled'; }");
    auto enemy = AddFakeChr("e1");
    h.Script()->Exec("enter");
    GameVar::RemoveChr(enemy);
    // An update alone must not deliver the event while a call is open.
    h.Update(0.1f);
    EXPECT_EQ(Var(h, "killed"), "<unset>");
    EXPECT_EQ(Var(h, "x"), "<unset>");
    arrived();
    EXPECT_EQ(Var(h, "x"), "undefined");  // the walk's own answer: no value
    // Only now is no function held, so this update may run the handler.
    h.Update(0.1f);
    EXPECT_EQ(Var(h, "killed"), "yes");
}

TEST_F(EnemyKilledTest, WhileTheScriptRunsItIsQueuedAndWhenIdleItRunsAtOnce) {
    ScriptEvent& h = Host(
        "function enter(){ removeChr('e1'); k = getVar('killed'); setVar('after', k); } "
        "function onEnemyKilled(){ setVar('killed', 'yes'); }");
    AddFakeChr("e1");
    h.Script()->Exec("enter");
    EXPECT_EQ(Var(h, "after"), "undefined");  // not inside the running function
    h.Update(0.01f);
    EXPECT_EQ(Var(h, "killed"), "yes");

    // Cleared so that the next check can only pass through a new run of the handler.
    h.Vars()->Remove("killed");
    // With no function active, the handler runs inside RemoveChr, without an update in between.
    GameVar::RemoveChr(AddFakeChr("e2"));
    EXPECT_EQ(Var(h, "killed"), "yes");
}

}  // namespace

// Comparing a flag with a number compiles but fails when it runs. The message must then give the
// script's path, the function and the line, which is 1 because the script is a single line.
TEST_F(ScriptEventTest, RunErrorsNameTheScript) {
    ScriptEvent& h = Host("function f(){ x=1; y=true==x; }", nullptr, "named");
    try {
        h.Script()->Exec("f");
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_NE(std::string(e.what()).find("[script data/script/named function f line:1]"), std::string::npos)
            << e.what();
    }
}
