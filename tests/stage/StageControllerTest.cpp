/*
 * Checks the stage controller against small models, scripts and enemy files laid over the real
 * content. A test writes these with PutModel, PutScript or Put, and Build then constructs the
 * stage from a record that points at them, so the content has to be in place first. After that
 * StandAt moves the player, and Step runs one update and returns the log lines about areas, which
 * lets a test compare enter and leave calls as plain text. The built stage is held both by the
 * fixture and by GameVar::Stage, and TearDown disposes it before letting both go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"
#include "stage/Parallax.h"
#include "stage/StageController.h"
#include "stage/TrapObject.h"
#include "stage/fighters/FighterFixture.h"

using Core::GameVar;
using Core::Stage::StageController;
using Core::Stage::StageStatus;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// A stage built from overlay content, with a bare player standing where a test puts it.
class StageControllerTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        Core::ScriptEvent::_ResetStatics();
        // Content the markers point to, picked by the text before the underscore: marker t_1 leads
        // to data/trap/t.xml, which names the model t_box, and tree_1 leads to parts/tree.model.
        Put("model/trap/t_box.model", "<model><node name=\"t_box\"><quad size=\"0.1 0.1\"/></node></model>");
        Put("data/trap/t.xml", "<trap><ModelPath>t_box</ModelPath><time>10</time></trap>");
        Put("model/stage/parts/tree.model", "<model><node name=\"tree\"><quad size=\"0.2 0.4\"/></node></model>");
        // No parent, no status and no entry in GameVar::Chrs: the tests here use nothing of the
        // player but its position.
        player = std::make_shared<Chraracter::Player>(nullptr, "player", nullptr, Vector3{});
        GameVar::Player = player;
        // Outside the areas used below, so a stage starts with no current area.
        StandAt(-5, -5);
    }
    void TearDown() override {
        // Empty when a test does not call Build, as in ContentErrorsStopTheBuild.
        if (stage) stage->Dispose();
        GameVar::Stage.reset();
        stage.reset();
        Core::ScriptEvent::_ResetStatics();
        FighterTest::TearDown();
    }
    // A model "model/stage/m" whose root holds the given child nodes.
    static void PutModel(const std::string& children) {
        // The root's own quad gives the model a renderer, which the colour test counts and the
        // Hide test looks up.
        Put("model/stage/m.model", "<model><node name=\"m\"><quad size=\"4 1\"/>" + children + "</node></model>");
    }
    static void PutScript(const std::string& text) { Put(std::string(Core::ScriptEvent::SCRIPT_PATH) + "s.txt", text); }
    // An area function that traces "call <key> true|false", then runs more.
    static std::string Traced(const std::string& key, const std::string& more = "") {
        // The flag f is true on entering and false on leaving. The text starts with "call "
        // because Step picks its lines by that.
        return "function " + key + "(f){ if(f){ trace('call " + key + " true'); } else { trace('call " + key +
               " false'); } " + more + " } ";
    }
    static StageStatus Record(bool enemy = false) {
        StageStatus s;
        s.Key = "t";
        s.ModelKey = "m";
        s.ScriptKey = "s";
        // Left unset, the record has no enemy file and the waves come from the model alone.
        if (enemy) s.EnemyKey = "t";
        return s;
    }
    void Build(bool enemy = false) {
        stage = std::make_shared<StageController>(GameVar::Root.Get(), Record(enemy));
        GameVar::Stage = stage;
    }
    // Depth goes into y and, negated, into z: StandAt(5, 0.5f) gives {5, 0.5, -0.5}.
    void StandAt(float x, float depth) { player->localPosition = {x, depth, -depth}; }
    // Step, then the lines written since the last call that tell of areas.
    std::vector<std::string> Step() {
        // Drops what Build or an earlier Exec logged, so the result covers this one update.
        Engine::Log::ClearEntries();
        stage->Update();
        std::vector<std::string> out;
        // The match is by substring: a line holding " in" or " out" anywhere is taken, so a new
        // log message with such a word during the update would break the exact comparisons.
        for (const auto& e : Engine::Log::Entries())
            if (e.text.find(" in") != std::string::npos || e.text.find(" out") != std::string::npos ||
                e.text.rfind("call ", 0) == 0)
                out.push_back(e.text);
        return out;
    }
    // Three areas: a and b overlap (a first in the list), c alone; each entry traces its key and flag.
    void BuildAreas(const std::string& extra_functions = "") {
        // The quads are centred on their nodes: a covers x 0 to 1, b 0.5 to 1.5 and c 4.5 to 5.5,
        // all over depth 0 to 1. The keys lose what follows the underscore, so a_1 calls function
        // a and c_x calls c.
        PutModel("<node name=\"events\">"
                 "<node name=\"a_1\" pos=\"0.5 0.5 0\"><quad size=\"1 1\"/></node>"
                 "<node name=\"b\" pos=\"1 0.5 0\"><quad size=\"1 1\"/></node>"
                 "<node name=\"c_x\" pos=\"5 0.5 0\"><quad size=\"1 1\"/></node></node>");
        PutScript(Traced("a") + Traced("b") + Traced("c") + extra_functions);
        Build();
    }

    std::shared_ptr<Chraracter::Player> player;
    std::shared_ptr<StageController> stage;
};

TEST_F(StageControllerTest, ModelGroupsBecomeTrapsPartsWavesAndAreas) {
    PutModel("<node name=\"traps\"><node name=\"t_1\" pos=\"1.5 0.25 0\"/></node>"
             "<node name=\"animations\">"
             "<node name=\"tree_near\" pos=\"2 0.1 0.5\" scale=\"2 2 1\"/>"
             "<node name=\"tree_far\" pos=\"3 0.1 -1\"/></node>"
             "<node name=\"chrs\">"
             "<node name=\"2\"><node name=\"k2_a\" pos=\"2 0.2 0\"/></node>"
             "<node name=\"10\"><node name=\"smoke___k10_a_b\" pos=\"10 0.3 0\"/></node>"
             "<node name=\"1\"><node name=\"___k1_a\" pos=\"1 0.1 0\"/><node name=\"k1b_a\" pos=\"1.5 0.1 0\"/></node>"
             "</node>"
             "<node name=\"events\"><node name=\"door_0\" pos=\"1 0.5 0\"><quad size=\"0.4 0.2\"/></node>"
             "<node name=\"exit\" pos=\"3 0.5 0\"><quad size=\"1 1\"/></node></node>"
             "<node name=\"sky\" pos=\"0 0 3\"><quad size=\"10 5\"/></node>"
             "<node name=\"ground\" pos=\"0 0 0.5\"><quad size=\"10 1\"/></node>");
    PutScript("function door(f){ }");
    Build();
    SceneObject* model = stage->Model();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform().Parent(), &GameVar::Root->transform());

    // groups are gone from the model at once
    for (const char* group : {"traps", "animations", "chrs", "events"})
        EXPECT_EQ(model->transform().Find(group), nullptr) << group;

    auto* trapObj = SceneObject::Find("trap_object");
    ASSERT_TRUE(trapObj);
    auto* trap = TrapObject::Of(*trapObj);
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->GetPosition(), (Vector3{1.5f, 0, 0.25f})) << "height 0, depth = marker y";

    std::vector<SceneObject*> trees;
    // Both markers give a part named tree, so a lookup by name could not tell them apart; the
    // children are walked instead, in marker order.
    for (auto* c : model->transform().Children())
        if (c->Object().Name() == "tree") trees.push_back(&c->Object());
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0]->transform().Position(), (Vector3{2, 0.1f, 0.5f}));
    EXPECT_EQ(trees[0]->transform().LocalScale(), (Vector3{2, 2, 1}));
    EXPECT_FALSE(trees[0]->GetComponent<Parallax>());
    EXPECT_TRUE(trees[1]->GetComponent<Parallax>()) << "z outside 0..1";
    EXPECT_TRUE(model->transform().Find("sky")->Object().GetComponent<Parallax>());
    EXPECT_FALSE(model->transform().Find("ground")->Object().GetComponent<Parallax>());

    // waves by group name as text: 1, 10, 2
    ASSERT_EQ(GameVar::StageChrPos.size(), 3u);
    // A marker name splits at ___ into spawn effect and key, and the key ends before its last
    // underscore: smoke___k10_a_b gives the effect smoke and the key k10_a. With nothing in front
    // of ___ the underscores stay in the key, so ___k1_a gives ___k1.
    const auto& w1 = GameVar::StageChrPos[0];
    ASSERT_EQ(w1.size(), 2u);
    EXPECT_EQ(w1[0].Key, "___k1") << "a leading ___ names no effect";
    EXPECT_FALSE(w1[0].BornEff);
    EXPECT_EQ(w1[0].Pos, (Vector3{1, 0, 0.1f}));
    EXPECT_EQ(w1[1].Key, "k1b");
    ASSERT_EQ(GameVar::StageChrPos[1].size(), 1u);
    EXPECT_EQ(GameVar::StageChrPos[1][0].Key, "k10_a");
    EXPECT_EQ(GameVar::StageChrPos[1][0].BornEff, std::optional<std::string>("smoke"));
    EXPECT_EQ(GameVar::StageChrPos[2][0].Key, "k2");

    ASSERT_EQ(GameVar::StageEvents.size(), 2u);
    const auto& door = GameVar::StageEvents[0];
    EXPECT_EQ(door.Key, "door");
    EXPECT_EQ(door.Id, 0);
    EXPECT_FALSE(door.IsRemove);
    // The rectangle starts at its lower corner: the centre 1, 0.5 less half of the size 0.4, 0.2
    // gives 0.8, 0.4.
    EXPECT_NEAR(door.Rect.x, 0.8f, 1e-5f);
    EXPECT_NEAR(door.Rect.y, 0.4f, 1e-5f);
    EXPECT_NEAR(door.Rect.width, 0.4f, 1e-5f);
    EXPECT_NEAR(door.Rect.height, 0.2f, 1e-5f);
    // An area name may do without an underscore and is then the whole key; trap, part and enemy
    // markers without one stop the build.
    EXPECT_EQ(GameVar::StageEvents[1].Key, "exit");
    EXPECT_EQ(GameVar::StageEvents[1].Id, 1);

    // the new host is the current script
    ASSERT_TRUE(stage->ScriptEvent());
    EXPECT_EQ(Core::ScriptEvent::CurrentScript(), stage->ScriptEvent()->Script());
    EXPECT_EQ(stage->Color, (Engine::Color{1, 1, 1, 1}));
}

TEST_F(StageControllerTest, APartTakesItsMarkersWorldPlaceUnderAMovedAndScaledModel) {
    // The model is moved by 1 and doubled in x and y: the part's x is 1 + 0.5 * 2 = 2, its y 0.1 *
    // 2 = 0.2, and its x scale 1.5 * 2 = 3.
    Put("model/stage/m.model", "<model><node name=\"m\" pos=\"1 0 0\" scale=\"2 2 1\">"
                               "<node name=\"animations\"><node name=\"tree_1\" pos=\"0.5 0.1 0.5\" scale=\"1.5 1 1\"/>"
                               "</node></node></model>");
    PutScript("function f(){ }");
    Build();
    auto* tree = stage->Model()->transform().Find("tree");
    ASSERT_TRUE(tree);
    const Vector3 p = tree->Position();
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.y, 0.2f, 1e-5f);
    EXPECT_NEAR(p.z, 0.5f, 1e-5f);
    EXPECT_EQ(tree->LocalScale(), (Vector3{3, 2, 1})) << "the marker's world scale as the local scale";
}

TEST_F(StageControllerTest, StageColourReachesModelAndPartsButNotAreaMarkers) {
    PutModel("<node name=\"animations\"><node name=\"tree_1\" pos=\"2 0 0.5\"/></node>"
             "<node name=\"events\"><node name=\"e\" pos=\"0 0 0\"><quad size=\"1 1\"/></node></node>");
    PutScript("function e(f){ }");
    Build();
    const Engine::Color red{1, 0, 0, 1};
    // No frame has passed since Build, so the markers taken out of the model may not be freed yet;
    // the colour is checked on what still hangs under the model.
    stage->SetColor(red);
    EXPECT_EQ(stage->Color, red);
    std::vector<Engine::MeshRenderer*> renderers;
    stage->Model()->GetComponentsInChildren(renderers);
    ASSERT_EQ(renderers.size(), 2u) << "model and part; the events group has left the model";
    for (auto* r : renderers) EXPECT_EQ(r->GetMaterial().GetColor(), red) << r->Object().Name();
}

TEST_F(StageControllerTest, EnemyFileWavesFollowTheModelsAndHonourTheStageIndex) {
    PutModel("<node name=\"chrs\"><node name=\"w\"><node name=\"m1_a\" pos=\"1 0 0\"/></node></node>");
    PutScript("function f(){ }");
    // The first wave shows the defaults: a missing y is 0 and a missing born_eff is bomb. Element
    // names do not matter at wave level, since w and empty both count as waves, while an XML
    // comment is skipped.
    Put("data/enemy/t.xml",
        "<enemies><!-- note --><w><e key=\"a\" x=\"1.5\" z=\"0.25\"/>"
        "<e key=\"b\" x=\"2\" y=\"0.5\" z=\"0.1\" born_eff=\"fire\"/></w>"
        "<w index=\"5\"><e key=\"c\" x=\"0\" z=\"0\"/></w>"
        "<w index=\"6\"><e key=\"d\" x=\"0\" z=\"0\"/></w>"
        "<empty/></enemies>");
    // Compared with the wave indexes while the stage is built, so it has to be set first.
    Core::DataManager::StageIndex.emplace(5, 0, 1000);
    Engine::Log::ClearEntries();
    Build(true);
    // One wave from the model, then three from the file: the plain one, the one with index 5 and
    // the empty one. A wave is dropped when its index is above the stage index, so at stage index
    // 5 the 5 stays and the 6 goes with a warning.
    ASSERT_EQ(GameVar::StageChrPos.size(), 4u);
    EXPECT_EQ(GameVar::StageChrPos[0][0].Key, "m1");
    const auto& w = GameVar::StageChrPos[1];
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].Key, "a");
    EXPECT_EQ(w[0].Pos, (Vector3{1.5f, 0, 0.25f}));
    EXPECT_EQ(w[0].BornEff, std::optional<std::string>("bomb"));
    EXPECT_TRUE(Engine::Resources::Exists("model/chr/eff/bomb")) << "the default spawn effect ships";
    EXPECT_EQ(w[1].Pos, (Vector3{2, 0.5f, 0.1f}));
    EXPECT_EQ(w[1].BornEff, std::optional<std::string>("fire"));
    EXPECT_EQ(GameVar::StageChrPos[2][0].Key, "c");
    EXPECT_TRUE(GameVar::StageChrPos[3].empty()) << "an empty wave element is an empty wave";
    EXPECT_TRUE(Engine::Log::Contains("_SetEnemy(data/enemy/t)", Engine::LogLevel::Info));
    EXPECT_TRUE(Engine::Log::Contains("6 > 5", Engine::LogLevel::Warning));
}

// The record names an enemy file that this test does not write. The build goes on with the model's
// wave instead of throwing, unlike for a file with broken content.
TEST_F(StageControllerTest, MissingEnemyFileKeepsTheModelsWaves) {
    PutModel("<node name=\"chrs\"><node name=\"w\"><node name=\"m1_a\" pos=\"1 0 0\"/></node></node>");
    PutScript("function f(){ }");
    Build(true);
    EXPECT_EQ(GameVar::StageChrPos.size(), 1u);
}

// One broken input: model holds the child nodes for PutModel, and enemy the text of the enemy
// file, or null for a record without one.
struct BadContent {
    const char* what;
    const char* model;
    const char* enemy;
};

TEST_F(StageControllerTest, ContentErrorsStopTheBuild) {
    const std::vector<BadContent> cases = {
        {"trap marker without _", "<node name=\"traps\"><node name=\"t\"/></node>", nullptr},
        {"part marker without _", "<node name=\"animations\"><node name=\"tree\"/></node>", nullptr},
        {"enemy marker without _", "<node name=\"chrs\"><node name=\"1\"><node name=\"e001\"/></node></node>", nullptr},
        {"two waves of one name",
         "<node name=\"chrs\"><node name=\"1\"><node name=\"a_1\"/></node><node name=\"1\"><node name=\"b_1\"/></node></node>",
         nullptr},
        {"area without renderer", "<node name=\"events\"><node name=\"e\"/></node>", nullptr},
        {"enemy without key", "", "<r><w><e x=\"1\" z=\"1\"/></w></r>"},
        {"enemy without x", "", "<r><w><e key=\"a\" z=\"1\"/></w></r>"},
        {"enemy without z", "", "<r><w><e key=\"a\" x=\"1\"/></w></r>"},
        {"bad number", "", "<r><w><e key=\"a\" x=\"1m\" z=\"1\"/></w></r>"},
        {"bad index", "", "<r><w index=\"two\"><e key=\"a\" x=\"1\" z=\"1\"/></w></r>"},
    };
    PutScript("function f(){ }");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutModel(c.model);
        if (c.enemy) Put("data/enemy/t.xml", c.enemy);
        // Emptied before each case, so that waves left by an earlier one cannot fail the check
        // below.
        GameVar::StageChrPos.clear();
        // The temporary is not stored in GameVar::Stage, so TearDown finds nothing to dispose.
        EXPECT_THROW(StageController(GameVar::Root.Get(), Record(c.enemy != nullptr)), Core::GameException);
        EXPECT_TRUE(GameVar::StageChrPos.empty()) << "a broken enemy file adds no waves";
        Engine::Resources::RemoveOverlay("data/enemy/t.xml");
    }
}

// One area at most is current. Moving from one area straight into another gives just the new
// entry; a leave call comes when the player ends up in no area at all.
TEST_F(StageControllerTest, EnteringAndLeavingAreasCallsTheScript) {
    BuildAreas();
    EXPECT_TRUE(Step().empty()) << "nowhere";

    StandAt(0.7f, 0.5f);  // a and b overlap here: a is first
    EXPECT_EQ(Step(), (std::vector<std::string>{"a in", "call a true"}));
    EXPECT_EQ(stage->CurrentEvent(), std::optional<std::string>("a"));
    EXPECT_TRUE(Step().empty()) << "standing on";

    StandAt(1.2f, 0.5f);  // straight into b: no leave call of a
    EXPECT_EQ(Step(), (std::vector<std::string>{"b in", "call b true"}));
    EXPECT_EQ(stage->CurrentEventId(), 1);

    StandAt(5, 0.5f);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c in", "call c true"}));

    // Depth 3 lies beyond the areas, which end at depth 1.
    StandAt(3, 3);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c out", "call c false"}));
    EXPECT_FALSE(stage->CurrentEvent());
    EXPECT_EQ(stage->CurrentEventId(), -1);
    EXPECT_TRUE(Step().empty());
}

// The removal is asked for inside the entry call, so the area goes within the same update and the
// current area is cleared with it. With no current area left, stepping away has nothing to report.
TEST_F(StageControllerTest, AnAreaThatRemovesItselfFiresOnce) {
    PutModel("<node name=\"events\"><node name=\"once\" pos=\"0.5 0.5 0\"><quad size=\"1 1\"/></node>"
             "<node name=\"later\" pos=\"3 0.5 0\"><quad size=\"1 1\"/></node></node>");
    PutScript(Traced("once", "removeCurrentEvent();") + Traced("later"));
    Build();
    StandAt(0.5f, 0.5f);
    EXPECT_EQ(Step(), (std::vector<std::string>{"once in", "call once true"}));
    ASSERT_EQ(GameVar::StageEvents.size(), 1u);
    EXPECT_EQ(GameVar::StageEvents[0].Key, "later");
    EXPECT_FALSE(stage->CurrentEvent());
    EXPECT_TRUE(Step().empty()) << "gone: no more calls while standing on, no leave call";
    StandAt(3, 3);
    EXPECT_TRUE(Step().empty());
}

// Marking an area outside its entry call only sets the flag. The area leaves the list with the
// next entry, after its call, so it still gives one leave and one more entry.
TEST_F(StageControllerTest, AnAreaMarkedLaterStillGetsItsLeaveCallAndGoesOnTheNextEntry) {
    BuildAreas();
    StandAt(5, 0.5f);
    Step();
    stage->RemoveCurrentEvent();  // as a script would from another function
    EXPECT_TRUE(GameVar::StageEvents[2].IsRemove);
    StandAt(3, 3);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c out", "call c false"}));
    ASSERT_EQ(GameVar::StageEvents.size(), 3u);
    StandAt(5, 0.5f);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c in", "call c true"}));
    EXPECT_EQ(GameVar::StageEvents.size(), 2u);
}

// The area becomes current even though the script, asleep in busy, drops the call. The entry is
// therefore not tried again, and the leave call goes through once the script is free.
TEST_F(StageControllerTest, AnEntryWhileTheScriptIsBusyIsLostButTheLeaveCallComes) {
    BuildAreas("function busy(){ sleep(1); }");
    stage->ScriptEvent()->Script()->Exec("busy");
    StandAt(5, 0.5f);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c in"})) << "dropped";
    EXPECT_EQ(stage->CurrentEvent(), std::optional<std::string>("c"));
    EXPECT_TRUE(Step().empty()) << "not repeated while standing on";
    // Two seconds cover the sleep of one, so the script can take calls again before the player
    // leaves.
    stage->ScriptEvent()->Update(2);  // the sleep ends
    StandAt(3, 3);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c out", "call c false"}));
}

// Ids must stay unique after a removal. With a gone the list holds just b with id 1, so an id
// taken from the list's length would be 1 again and clash with b.
TEST_F(StageControllerTest, AnAreaAddedByTheScriptTakesAnUnusedId) {
    PutModel("<node name=\"events\"><node name=\"a\" pos=\"0.5 0.5 0\"><quad size=\"1 1\"/></node>"
             "<node name=\"b\" pos=\"3 0.5 0\"><quad size=\"1 1\"/></node></node>");
    // The functions a and b trace nothing here, so Step returns just the controller's own "in"
    // lines.
    PutScript("function a(f){ removeCurrentEvent(); } function b(f){ } "
              "function add(){ addEvent('c', 5, 0, 1, 1); }");
    Build();
    StandAt(0.5f, 0.5f);
    Step();  // a goes: the list is now b (id 1)
    stage->ScriptEvent()->Script()->Exec("add");
    ASSERT_EQ(GameVar::StageEvents.size(), 2u);
    EXPECT_NE(GameVar::StageEvents[1].Id, GameVar::StageEvents[0].Id);
    // standing in b, then stepping into c is an entry of c
    StandAt(3, 0.5f);
    EXPECT_EQ(Step(), (std::vector<std::string>{"b in"}));
    StandAt(5.5f, 0.5f);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c in"}));
}

// Without a current area the result is 0, 0 and an error is logged, which the test announces
// before the call. Inside c it is 5, 0.5, the centre of that area.
TEST_F(StageControllerTest, CurrentAreaPosition) {
    BuildAreas();
    ExpectError("GetCurrentEventPos current event faild!");
    EXPECT_EQ(stage->GetCurrentEventPos(), (Engine::Vector2{0, 0}));
    StandAt(5, 0.5f);
    Step();
    EXPECT_EQ(stage->GetCurrentEventPos(), (Engine::Vector2{5, 0.5f}));
}

// Hide reaches two sets: renderers under the scene root, and those under objects tagged StageObjSc
// even outside the root. An untagged object outside the root keeps its renderer on.
TEST_F(StageControllerTest, HideCoversTheWholeSceneAndStageObjects) {
    PutModel("");
    PutScript("function f(){ }");
    Build();
    auto* chr = SceneObject::Create("chr", &GameVar::Root->transform());
    auto* chrRenderer = chr->AddComponent<Engine::MeshRenderer>();
    auto* loose = SceneObject::Create("loaded");
    loose->SetTag("StageObjSc");
    // The renderer sits on a child of the tagged object, so the tag has to count for what hangs
    // below it too.
    auto* child = SceneObject::Create("part", &loose->transform());
    auto* looseRenderer = child->AddComponent<Engine::MeshRenderer>();
    auto* other = SceneObject::Create("other")->AddComponent<Engine::MeshRenderer>();
    stage->Hide();
    EXPECT_FALSE(stage->Model()->GetComponent<Engine::MeshRenderer>()->Enabled());
    EXPECT_FALSE(chrRenderer->Enabled());
    EXPECT_FALSE(looseRenderer->Enabled());
    EXPECT_TRUE(other->Enabled());
}

TEST_F(StageControllerTest, DisposeEndsTheStageScript) {
    BuildAreas();
    Frames(1);  // the markers' group is freed; colours still go to live renderers only
    // TearDown disposes the same stage a second time, so Dispose must bear repeated calls.
    stage->Dispose();
    EXPECT_EQ(Core::ScriptEvent::CurrentScript(), nullptr);
    EXPECT_EQ(stage->ScriptEvent(), nullptr);
    stage->SetColor({0, 1, 0, 1});
    // Areas are still followed after Dispose: the entry is logged and just the script call falls
    // away.
    StandAt(5, 0.5f);
    EXPECT_EQ(Step(), (std::vector<std::string>{"c in"})) << "no script to call";
}

}  // namespace
