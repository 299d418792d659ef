/*
 * Drives MapController over a five-position test map and checks where the marker stands, what it
 * plays and which events it raises. Walks start from a tap (press and release) or from a script's
 * moveMap call, then advance leg by leg as Update runs once a frame. The fixture writes map,
 * scenery, script and clips first, then builds the controller and records its events. Script
 * variables, the operator flag and the time scale are shared state that outlives a single
 * controller, so tests set them in a deliberate order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "framework/GameException.h"
#include "scenes/worldmap/MapController.h"
#include "scenes/worldmap/MapFixture.h"
#include "script/Scripter.h"
#include "stage/Parallax.h"

namespace {

using Core::Map::MapController;
using Core::Map::MapStatus;

// Links are listed at one end but can be walked both ways: b does not name a, yet the marker walks
// back from c towards a. The only way from a to c leads through b, which lets tests stop or block
// a walk halfway.
class MapControllerTest : public MapTest {
protected:
    // a - b - c along x, one unit apart; l (locked) above a; s at the same place as c
    static constexpr const char* GRAPH =
        "<g>"
        "<p name='a' x='0' y='0' z='0.1'><l>b</l><l>l</l></p>"
        "<p name='b' x='1' y='0' z='0.1'><l>c</l></p>"
        "<p name='c' x='2' y='0' z='0.1'><l>s</l></p>"
        "<p name='l' x='0' y='1' z='0.1'/>"
        "<p name='s' x='2' y='0' z='0.1'/>"
        "</g>";

    void SetUp() override {
        MapTest::SetUp();
        Put("data/map/t_pos.xml", GRAPH);
        // Placeholder positions are relative to their group at x 0.5, so flag_1 ends up at 0.75
        // and tree_a_b at -0.5. The part's name is what stands before the first underscore.
        Put("model/map/t_map.model",
            "<model><node name='t_map'>"
            "<node name='ground' pos='0 0 0'/>"
            "<node name='far' pos='0 0.5 -0.5'/>"
            "<node name='near' pos='0 0 1.5'/>"
            "<node name='animations' pos='0.5 0 0'>"
            "<node name='flag_1' pos='0.25 0.5 0.05' rot='0 0 90' scale='2 2 1'/>"
            "<node name='tree_a_b' pos='-1 0 0.05'/>"
            "</node></node></model>");
        // The goal is read when the function runs, so one script serves several tests. 'arrived'
        // is set after moveMap returns and so shows whether the waiting script was resumed.
        Put("data/script/t_map.txt",
            "function enter(){ g = getVar('goal'); moveMap(g); setVar('arrived', 'yes'); }\n");
        Put("mot/t/run.clip", "<clip length='1' wrap='loop'><track node='fig' prop='rot.z'><key t='0' v='0'/></track></clip>");
        Put("mot/t/idle.clip", "<clip length='1' wrap='loop'><track node='fig' prop='rot.z'><key t='0' v='0'/></track></clip>");
        // l is left out on purpose: a tap must refuse it, while a script may still walk there.
        Unlock({"a", "b", "c", "s"});

        // The player object carries position and mirroring; its child plays the run and idle
        // clips.
        player = Engine::SceneObject::Create("player", &Root()->transform());
        figure = Engine::SceneObject::Create("figure", &player->transform());
        auto* anim = figure->AddComponent<Engine::Animation>();
        anim->AddClip("mot/t/run", "run");
        anim->AddClip("mot/t/idle", "idle");
    }
    void TearDown() override {
        // As a member, the controller would otherwise live until the fixture's destructor, after
        // the base teardown has run.
        ctrl.reset();
        MapTest::TearDown();
    }

    // The status names scenery, script and position graph, in that order. Handlers are attached
    // after construction, so nothing raised by the constructor is recorded. If the constructor
    // throws, ctrl keeps its former value.
    MapController& Make(const std::string& start = "a", MapStatus status = {"t_map", "t_map", "t_pos"}) {
        ctrl = std::make_unique<MapController>(Root(), player, figure, status, start);
        ctrl->ChangeOperator += [this](bool on) { ops.push_back(on); };
        ctrl->SelectStage += [this] { ++selects; };
        return *ctrl;
    }
    // One frame of the map screen.
    void Step(int n = 1) {
        // The controller is not a scene component, so its Update is called by hand after each
        // engine frame.
        for (int i = 0; i < n; ++i) {
            Frames(1);
            ctrl->Update();
        }
    }
    // Steps until the walk ends (bounded).
    int WalkToEnd() {
        // Returns the number of frames used. The cap turns a walk that never ends into a failed
        // expectation instead of a hang.
        int n = 0;
        while (ctrl->IsMove() && n < 10000) {
            Step();
            ++n;
        }
        return n;
    }
    Engine::Vector2 At(const std::string& key) {
        // Adds the root's offset, which the controller takes off again in its hit test, so taps
        // still land when the map is panned.
        auto p = ctrl->PosLink()->Get(key).Pos;
        auto r = Root()->transform().Position();
        return {p.x + r.x, p.y + r.y};
    }
    void TapOn(const std::string& key) {
        ctrl->MouseDown(At(key));
        ctrl->MouseUp(At(key));
    }
    Engine::Animation& Figure() { return *figure->GetComponent<Engine::Animation>(); }
    void Go(const std::string& goal) {
        Core::DataManager::Vars->Set("goal", goal);
        ctrl->ScriptEvent()->Script()->Exec("enter");
    }
    bool Arrived() { return Core::DataManager::Vars->ContainsKey("arrived"); }

    Engine::SceneObject* player = nullptr;
    Engine::SceneObject* figure = nullptr;
    std::unique_ptr<MapController> ctrl;
    // One entry per event: false at the start of each leg, true when the whole walk is over.
    std::vector<bool> ops;
    int selects = 0;
};

TEST_F(MapControllerTest, LoadsTheSceneryAndStandsTheMarkerOnTheStart) {
    auto& c = Make("b");
    EXPECT_EQ(c.CurrentStageKey(), "b");
    EXPECT_EQ(player->transform().LocalPosition(), (Engine::Vector3{1, 0, 0.1f}));

    // parts outside the 0..1 depth band are parallax layers
    Engine::SceneObject* model = c.MapModel();
    ASSERT_NE(model, nullptr);
    for (const char* name : {"ground", "far", "near"}) {
        const bool layer = std::string(name) != "ground";
        EXPECT_EQ(model->transform().Find(name)->Object().GetComponent<Parallax>() != nullptr, layer) << name;
    }

    // placeholders become parts of the map model at their world place; the group goes
    EXPECT_EQ(model->transform().Parent(), &Root()->transform());
    Engine::Transform* flag = model->transform().Find("flag");
    Engine::Transform* tree = model->transform().Find("tree");
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_NEAR(flag->Position().x, 0.75f, 1e-5f);
    EXPECT_NEAR(flag->Position().y, 0.5f, 1e-5f);
    EXPECT_NEAR(flag->LocalEulerAngles().z, 90, 1e-3f);
    EXPECT_NEAR(flag->LocalScale().x, 2, 1e-5f);
    EXPECT_NEAR(tree->Position().x, -0.5f, 1e-5f);
    // a part with a clip of its name sways from a random point of it; one without stands still
    auto* sway = flag->Object().GetComponent<Engine::Animation>();
    ASSERT_NE(sway, nullptr);
    ASSERT_TRUE(sway->IsPlaying("idle"));
    // The start time is random, so just its range can be checked, and before a frame advances it.
    EXPECT_GE(sway->GetState("idle")->Time(), 0);
    EXPECT_LE(sway->GetState("idle")->Time(), sway->GetState("idle")->Length());
    EXPECT_EQ(tree->Object().GetComponent<Engine::Animation>(), nullptr);
    // Removal of the placeholder group is expected by the next frame, not at the moment the
    // constructor returns.
    Frames(1);
    EXPECT_EQ(model->transform().Find("animations"), nullptr);

    EXPECT_EQ(c.ScriptEvent()->Vars(), Core::DataManager::Vars) << "the map script works on the game variables";
    EXPECT_EQ(Core::ScriptEvent::CurrentScript(), c.ScriptEvent()->Script());
}

TEST_F(MapControllerTest, BadMapDataIsAnError) {
    // Three separate failures: a start key missing from the graph, no scenery name, and a
    // placeholder without the underscore part.
    EXPECT_THROW(Make("zz"), Core::GameException);
    EXPECT_THROW(Make(std::string("a"), MapStatus{std::nullopt, "t_map", "t_pos"}), Core::GameException);
    Put("model/map/t_bad.model",
        "<model><node name='t_bad'><node name='animations'><node name='flag'/></node></node></model>");
    EXPECT_THROW(Make("a", MapStatus{"t_bad", "t_map", "t_pos"}), Core::GameException);
}

TEST_F(MapControllerTest, ATapWalksTheMarkerLegByLegAtTwoSecondsAUnit) {
    auto& c = Make();
    Step();
    EXPECT_TRUE(Figure().IsPlaying("idle"));
    c.MouseDown(At("c"));
    EXPECT_EQ(c.Selected(), &c.PosLink()->Get("c"));
    c.MouseUp(At("c"));
    EXPECT_EQ(c.Selected(), nullptr);
    EXPECT_TRUE(c.IsMove());
    EXPECT_EQ(c.CurrentStageKey(), "c") << "the goal, from the walk's start";
    EXPECT_EQ(ops, (std::vector<bool>{false}));

    // the first leg, one unit: 2 s at 1/64 s a frame, and the frame that reaches its end
    Step(64);
    // The first frame of a leg adds no progress, so frame n shows (n - 1) / 128 of the unit:
    // 63/128 after 64 frames, and the end at frame 129.
    EXPECT_NEAR(player->transform().LocalPosition().x, 63.0f / 128, 1e-4f);
    EXPECT_EQ(player->transform().LocalScale(), (Engine::Vector3{-1, 1, 1})) << "mirrored toward +x";
    EXPECT_TRUE(Figure().IsPlaying("run"));
    Step(64);
    EXPECT_EQ(c.CurrentPos()->StageKey, "a");
    Step(1);
    EXPECT_EQ(c.CurrentPos()->StageKey, "b");
    EXPECT_EQ(ops, (std::vector<bool>{false, false})) << "each leg turns the buttons off";
    EXPECT_EQ(WalkToEnd(), 129);
    EXPECT_EQ(c.CurrentStageKey(), "c");
    // Compared exactly: arrival puts the marker on the position itself, with no rounding left from
    // the interpolation.
    EXPECT_EQ(player->transform().LocalPosition(), c.PosLink()->Get("c").Pos);
    EXPECT_EQ(ops, (std::vector<bool>{false, false, true}));
    Step();
    EXPECT_TRUE(Figure().IsPlaying("idle"));

    // and back toward -x: not mirrored
    TapOn("a");
    Step(2);
    EXPECT_EQ(player->transform().LocalScale(), (Engine::Vector3{1, 1, 1}));
    EXPECT_EQ(selects, 0);
}

TEST_F(MapControllerTest, ATapOnTheMarkersOwnPositionAsksToEnterIt) {
    auto& c = Make();
    TapOn("a");
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(c.IsMove());
    EXPECT_TRUE(ops.empty());
}

TEST_F(MapControllerTest, PressesThatSelectNothing) {
    auto& c = Make();
    // a locked position cannot be pressed
    TapOn("l");
    EXPECT_EQ(c.Selected(), nullptr);
    EXPECT_FALSE(c.IsMove());
    // a release outside the pressed square, or after a drag, walks nowhere
    c.MouseDown(At("b"));
    c.MouseUp(At("c"));
    EXPECT_FALSE(c.IsMove());
    c.MouseDown(At("b"));
    // Starting a drag drops the selection, so the release that follows has nothing to walk to,
    // even on the same square.
    c.DragStart(At("b"));
    EXPECT_EQ(c.Selected(), nullptr);
    c.MouseUp(At("b"));
    EXPECT_FALSE(c.IsMove());
    // the hit test is in map coordinates: the view's pan is taken off
    Root()->transform().SetLocalPosition({-1, 0, 0});
    // With the root at x -1, a press at 0 becomes 0 - (-1) = 1 on the map, where b stands.
    c.MouseDown({0, 0});
    ASSERT_NE(c.Selected(), nullptr);
    EXPECT_EQ(c.Selected()->StageKey, "b");
    // input off: no selection, and the press is a stop request
    c.MouseUp({0, 0});
    Core::GameVar::CanOperator = false;
    c.MouseDown(At("c"));
    EXPECT_EQ(c.Selected(), nullptr);
    EXPECT_TRUE(c.IsMoveCancel());
    EXPECT_EQ(selects, 0);
}

TEST_F(MapControllerTest, APressDuringAWalkStopsItAtTheEndOfTheLeg) {
    auto& c = Make();
    Go("c");
    ASSERT_TRUE(c.IsMove());
    // Ten frames are well inside the first leg's 129, so the stop has to wait for b.
    Step(10);
    c.MouseDown(At("c"));
    EXPECT_TRUE(c.IsMove());
    EXPECT_EQ(c.Selected(), nullptr);
    WalkToEnd();
    EXPECT_EQ(c.CurrentStageKey(), "b");
    EXPECT_EQ(player->transform().LocalPosition(), c.PosLink()->Get("b").Pos);
    EXPECT_FALSE(c.IsMoveCancel());
    EXPECT_EQ(ops, (std::vector<bool>{false, true}));
    // Being resumed does not mean the goal was reached: the script asked for c and goes on at b.
    EXPECT_TRUE(Arrived()) << "the waiting script goes on";
}

TEST_F(MapControllerTest, AStopRequestWhileStandingEndsTheNextWalkAfterItsFirstLeg) {
    auto& c = Make();
    // With input off, a press counts as a stop request even where no position lies. Input must be
    // back on before the tap, or the tap would select nothing.
    Core::GameVar::CanOperator = false;
    c.MouseDown({-1, -1});  // the status window's stop call
    Core::GameVar::CanOperator = true;
    TapOn("c");
    WalkToEnd();
    EXPECT_EQ(c.CurrentStageKey(), "b");
    // the request is spent: the next walk goes all the way
    TapOn("c");
    WalkToEnd();
    EXPECT_EQ(c.CurrentStageKey(), "c");
}

TEST_F(MapControllerTest, TheScriptWalksTheMarkerAndGoesOnWhenItArrives) {
    auto& c = Make();
    Go("c");
    EXPECT_TRUE(c.IsMove());
    // moveMap holds the script while the walk runs, so the line after it has not been executed
    // yet.
    EXPECT_FALSE(Arrived());
    EXPECT_TRUE(Engine::Log::Contains("a , c", Engine::LogLevel::Info));
    WalkToEnd();
    EXPECT_TRUE(Arrived());
    EXPECT_EQ(ops.back(), true);
    // the script's clock runs on real time, whatever the time scale
    Put("data/script/t_sleep.txt", "function enter(){ sleep(1); setVar('woke', 'yes'); }");
    // Make builds the new controller before its assignment drops the old one; resetting first
    // keeps the two from existing together. The recorded events are cleared as well, since Make
    // does not do that.
    ctrl.reset();
    ops.clear();
    auto& d = Make("a", MapStatus{"t_map", "t_sleep", "t_pos"});
    d.ScriptEvent()->Script()->Exec("enter");
    Engine::Time::SetTimeScale(0);
    // 70 frames at 1/64 s are about 1.09 s, just past the script's one-second sleep.
    Step(70);
    EXPECT_TRUE(Core::DataManager::Vars->ContainsKey("woke"));
    // The time scale is global, so it is put back for whatever runs next.
    Engine::Time::SetTimeScale(1);
}

TEST_F(MapControllerTest, AScriptCanChainWalksFromTheMomentItIsResumed) {
    Put("data/script/t_chain.txt", "function enter(){ moveMap('b'); moveMap('c'); setVar('arrived', 'yes'); }");
    auto& c = Make("a", MapStatus{"t_map", "t_chain", "t_pos"});
    c.ScriptEvent()->Script()->Exec("enter");
    // The loop ends at the first frame without a walk, so a full count of 258 proves that the
    // second walk began in the same Update that finished the first.
    int frames = WalkToEnd();
    EXPECT_EQ(c.CurrentStageKey(), "c");
    EXPECT_EQ(frames, 2 * 129);
    EXPECT_TRUE(Arrived()) << "the second walk resumes the script as well";
    EXPECT_EQ(ops, (std::vector<bool>{false, false, true})) << "no buttons between the two walks";
}

TEST_F(MapControllerTest, AScriptWalkToTheMarkersPositionEntersItAndDoesNotResume) {
    auto& c = Make();
    Go("a");
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(c.IsMove());
    // No walk starts, so no arrival can resume the script; the extra frames show that it stays
    // waiting.
    Step(5);
    EXPECT_FALSE(Arrived());
}

TEST_F(MapControllerTest, AScriptWalkCanEndOnALockedPosition) {
    auto& c = Make();
    // A lock stops taps and passing through, but not a script walk that ends there.
    Go("l");
    WalkToEnd();
    EXPECT_EQ(c.CurrentStageKey(), "l");
    EXPECT_TRUE(Arrived());
}

TEST_F(MapControllerTest, AnUnreachableGoalStartsNoWalkAndAWaitingScriptGoesOn) {
    // Locking b cuts the only route to c, although c itself stays open.
    Core::DataManager::Vars->Remove("b_unlocked");
    auto& c = Make();
    Go("c");
    EXPECT_FALSE(c.IsMove());
    EXPECT_EQ(selects, 0);
    // Checked without a single Step: the refused walk releases the script at once, unlike a walk
    // to the marker's own position.
    EXPECT_TRUE(Arrived());
    EXPECT_EQ(c.CurrentStageKey(), "a");
    EXPECT_TRUE(Engine::Log::Contains("no way from a to c", Engine::LogLevel::Warning));
}

TEST_F(MapControllerTest, ALegOfNoLengthEndsAtOnce) {
    auto& c = Make("c");
    c.MoveEvent("s", false);
    EXPECT_TRUE(c.IsMove());
    // c and s share a place, so the leg has no length and one Update finishes it, yet it still
    // raises the usual off and on events.
    Step();
    EXPECT_FALSE(c.IsMove());
    EXPECT_EQ(c.CurrentStageKey(), "s");
    EXPECT_EQ(ops, (std::vector<bool>{false, true}));
}

TEST_F(MapControllerTest, WhileInactiveNothingMovesAndNothingIsPressed) {
    auto& c = Make();
    TapOn("b");
    c.IsActive = false;
    // 300 frames would be more than twice the 129 this leg needs, yet the walk is held, not
    // dropped, and completes once active again.
    Step(300);
    EXPECT_TRUE(c.IsMove());
    EXPECT_EQ(player->transform().LocalPosition(), c.PosLink()->Get("a").Pos);
    c.MouseDown(At("c"));
    EXPECT_FALSE(c.IsMoveCancel());
    c.IsActive = true;
    WalkToEnd();
    EXPECT_EQ(c.CurrentStageKey(), "b");
}

TEST_F(MapControllerTest, DisposeLetsGoOfTheScriptWalk) {
    auto& c = Make();
    c.Dispose();
    // The walk service is static and can be called after the controller has let go; it then
    // answers false.
    EXPECT_FALSE(Core::ScriptServices::_MoveMap("b", nullptr));
    EXPECT_EQ(c.CurrentStageKey(), "");
    EXPECT_EQ(c.PosLink(), nullptr);
    // Calls arriving after Dispose must do nothing, although the graph and the current position
    // are gone.
    c.Update();
    c.MouseDown({0, 0});
    c.MouseUp({0, 0});
}

}  // namespace
