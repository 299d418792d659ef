/*
 * Places traps from XML records written for each test and drives them frame by frame through
 * FighterTest, checking the show and hide cycle, hits on fighters, scrolling, bobbing, pausing and
 * ending. The action lists in a record only leave notes in RecAction's log, so a test reads what
 * the trap did, and on which frame, from that log. PutTrap has to write the record before Place
 * builds a trap from it. Most expected frame numbers follow from counting steps of 1/64 s until a
 * time is strictly passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "stage/TrapObject.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::ChrStatus;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// A power of two, so sums of steps are exact in float and frame counts can be compared exactly: 16
// steps are 0.25 s to the last bit.
constexpr float DT = 1.0f / 64.0f;  // the fixture's fixed step

class TrapTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        // A record's ModelPath is looked up under model/trap/, so PutTrap writes just t_box. The
        // clip is played by the last part of its path, "open".
        Put("model/trap/t_box.model",
            "<model><node name=\"t_box\"><anim clips=\"mot/trap/t/open\"/><quad size=\"0.1 0.1\"/></node></model>");
        Put("mot/trap/t/open.clip", "<clip length=\"0.5\"><track prop=\"scale.y\"><key t=\"0\" v=\"0\"/>"
                                    "<key t=\"0.5\" v=\"1\"/></track></clip>");
        PutStatus("t_f");
    }

    // A trap record on the test model; lists note "show", "hide", "end", "hit" and "chrhit".
    static void PutTrap(const std::string& key, float time, int count, bool begin_show, const std::string& extra = "",
                        const std::string& atk = "x=\"-0.1\" y=\"0\" w=\"0.2\" h=\"0.1\" point=\"1\" z_range=\"0.02\" "
                                                 "blowX=\"0\" blowY=\"0\" blowPow=\"0\" waitTime=\"0\"") {
        Put("data/trap/" + key + ".xml",
            "<trap><ModelPath>t_box</ModelPath><time>" + std::to_string(time) + "</time><count>" +
                std::to_string(count) + "</count><IsBeginShow>" + (begin_show ? "true" : "false") +
                "</IsBeginShow><atk " + atk + "/><show><rec n=\"show\"/></show><hide><rec n=\"hide\"/></hide>"
                "<end><rec n=\"end\"/></end><hit><rec n=\"hit\"/></hit><chrhit><rec n=\"chrhit\"/></chrhit>" +
                extra + "</trap>");
    }
    // Callers get a plain pointer and no test deletes it: the trap belongs to a scene object under
    // Root and is not to be used after Destroy.
    static TrapObject* Place(const std::string& key, Vector3 pos = {}) {
        return TrapObject::Create(Core::DataManager::GetTrapObjectStatus(key), pos);
    }
    // The frame numbers (from 1) on which each note was logged.
    std::map<std::string, std::vector<int>> RunNoting(int frames) {
        // Reading a note that never came makes an empty list, so tests can ask for .empty() on it.
        // Notes left in the log from before the call would be counted under frame 1.
        std::map<std::string, std::vector<int>> at;
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            for (const auto& entry : TakeLog()) at[entry].push_back(f);
        }
        return at;
    }
};

TEST_F(TrapTest, PlacementAndSenderSide) {
    PutTrap("t", 1, 0, false);
    auto* trap = Place("t", {0.5f, 0.3f, 0.2f});
    // A placement is x, height, depth. Depth goes to the drawn y and, negated, to the drawn z, so
    // (0.5, 0.3, 0.2) is drawn at (0.5, 0.2, -0.2), while GetPosition still gives the placed
    // values.
    SceneObject& obj = trap->Object();
    EXPECT_EQ(obj.Name(), "trap_object");
    EXPECT_EQ(obj.transform().Parent(), &Core::GameVar::Root->transform());
    // the height is not drawn
    EXPECT_EQ(obj.transform().LocalPosition(), (Vector3{0.5f, 0.2f, -0.2f}));
    ASSERT_TRUE(trap->GetModel());
    EXPECT_EQ(trap->GetModel()->transform().Parent(), &obj.transform());
    EXPECT_EQ(trap->GetModel()->transform().LocalPosition(), Vector3{});
    // Half a turn, where the sine behind the bobbing is zero, so a trap starts out drawn at its
    // placed depth.
    EXPECT_FLOAT_EQ(trap->ZRad(), 3.1415927f);
    EXPECT_TRUE(trap->IsZRad);
    EXPECT_FALSE(trap->IsShow());

    EXPECT_EQ(trap->GetPosition(), (Vector3{0.5f, 0.3f, 0.2f}));
    EXPECT_EQ(trap->GetDir(), (Engine::Vector2{0, 0}));
    EXPECT_EQ(trap->GetActor(), nullptr);
    EXPECT_EQ(trap->GetTarget(), nullptr);
    EXPECT_EQ(trap->GetDisplayObject().Get(), &obj);
    EXPECT_EQ(trap->GetGameObject().Get(), &obj);

    trap->StartAnimation("open", 3, false);
    auto* anim = trap->GetModel()->GetComponent<Engine::Animation>();
    EXPECT_TRUE(anim->IsPlaying("open"));
    trap->StartAnimation("no_such_clip", 1, true);  // nothing to play

    // Both handles are taken before Destroy because the trap must not be touched afterwards. The
    // token has to expire within the call; the scene object is given one frame to go.
    auto token = trap->SenderToken();
    Engine::Ref<SceneObject> ref(&obj);
    trap->Destroy();
    EXPECT_TRUE(token.expired()) << "delayed commands stop seeing it at once";
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(TrapTest, BadPlacementsAreErrors) {
    EXPECT_THROW(TrapObject::Create(nullptr, {}), Core::GameException);
    Put("data/trap/t_nomodel.xml", "<trap><ModelPath>none_such</ModelPath></trap>");
    // Caught by hand because EXPECT_THROW checks the type but not the message, which has to name
    // the full model path.
    try {
        Place("t_nomodel");
        ADD_FAILURE() << "no exception";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "missing model model/trap/none_such");
    }
    Frames(1);
    EXPECT_FALSE(SceneObject::Find("trap_object")) << "the half-built trap is removed";
}

TEST_F(TrapTest, HiddenAndShownPhasesAlternateForever) {
    PutTrap("t", 0.25f, 0, false);
    auto* trap = Place("t");
    // After 16 steps the timer is exactly 0.25, which is not yet past it, so the flip comes on
    // step 17 and the timer restarts at 0. Flips therefore fall on 17, 34, 51 and 68; carrying the
    // extra step over would bring the second one to 33.
    auto at = RunNoting(70);
    // 17 frames are the first to pass 0.25 s; the excess is dropped at every flip
    EXPECT_EQ(at["show@?"], (std::vector<int>{17, 51}));
    EXPECT_EQ(at["hide@?"], (std::vector<int>{34, 68}));
    EXPECT_TRUE(at["end@?"].empty()) << "a count of 0 never ends";
    // A shown phase is counted when it runs out, here on frames 34 and 68.
    EXPECT_EQ(trap->ShownCount(), 2);
    EXPECT_FALSE(trap->IsShow());
}

TEST_F(TrapTest, OneShownPhaseHidesAndEndsOnTheSameFrame) {
    PutTrap("t", 0.25f, 1, true);
    auto* trap = Place("t");
    EXPECT_TRUE(trap->IsShow());
    auto at = RunNoting(60);
    EXPECT_TRUE(at["show@?"].empty()) << "no show actions for a trap that begins shown";
    EXPECT_EQ(at["hide@?"], std::vector<int>{17});
    EXPECT_EQ(at["end@?"], std::vector<int>{17});
    EXPECT_TRUE(trap->IsEnd());
    EXPECT_FALSE(trap->Enabled());
    // an ended trap stays in the scene
    EXPECT_TRUE(SceneObject::Find("trap_object"));
    // The trap has already ended by itself, so a further End must not run the list again.
    trap->End();
    EXPECT_TRUE(TakeLog().empty()) << "ends once";
}

TEST_F(TrapTest, EndRunsTheEndActionsOnceAndStopsEverything) {
    PutTrap("t", 0.05f, 0, true, "<IsScroll>true</IsScroll>");
    Spawn("t_f", "f", {});
    auto* trap = Place("t");
    // No frame runs before the log is read: End runs its list within the call.
    trap->End();
    trap->End();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"end@?"});
    Core::GameVar::SetScrollSpeed(1);
    const Vector3 drawn = trap->Object().transform().LocalPosition();
    // Long enough to tell: with a time of 0.05 s, a trap still running would flip on frame 4 and
    // every fourth frame after.
    Frames(30);
    EXPECT_TRUE(TakeLog().empty()) << "neither hits nor cycles";
    EXPECT_EQ(trap->Object().transform().LocalPosition(), drawn) << "nor scrolls";
}

TEST_F(TrapTest, HitsEnabledFightersOfEveryGroupEveryTenthOfASecondWhileShown) {
    PutTrap("t", 0.25f, 0, true);
    // The box spans x from -0.1 to 0.1 and 0.02 in depth. "e" and "off" both stand inside it, so
    // "off" can be missed only for its flag, and "far" only for its depth.
    auto player = Spawn<Chraracter::Player>("t_f", "p", {0, 0, 0}, ChrStatus::GROUP_PLAYER);
    auto enemy = Spawn("t_f", "e", {0.05f, 0, 0.01f}, ChrStatus::GROUP_ENEMY);
    auto off = Spawn("t_f", "off", {-0.05f, 0, 0}, ChrStatus::GROUP_ENEMY);
    auto far = Spawn("t_f", "far", {0, 0, 0.3f}, ChrStatus::GROUP_ENEMY);
    off->IsEnabled = false;
    Place("t");
    auto at = RunNoting(40);
    // first test after more than 0.1 s: frame 7, then every 7 frames while shown (frames 1..17);
    // the hidden phase (18..34) neither tests nor counts toward the next test
    EXPECT_EQ(at["hit@?"], (std::vector<int>{7, 14, 38}));
    EXPECT_EQ(at["chrhit@p"], (std::vector<int>{7, 14, 38}));
    EXPECT_EQ(at["chrhit@e"], (std::vector<int>{7, 14, 38}));
    EXPECT_TRUE(at["chrhit@off"].empty()) << "not enabled";
    EXPECT_TRUE(at["chrhit@far"].empty()) << "out of the depth window";
    // with no actor the attack value is the record's own (a roll around 1: at most 5)
    EXPECT_GE(player->Status->HP, 100 - 3 * 5);
    EXPECT_LT(player->Status->HP, 100);
    EXPECT_LT(enemy->Status->HP, 100);
    EXPECT_EQ(off->Status->HP, 100);
}

TEST_F(TrapTest, AHitActionThatEndsTheTrapStopsItsFrame) {
    // the phase would also end on the hit frame (7)
    PutTrap("t", 0.1f, 0, true);
    Spawn("t_f", "f", {});
    auto* trap = Place("t");
    // also runs for the end action itself: ending again from there must not recurse
    RecAction::Hook = [trap](Core::Actions::IActionSender* sender) {
        if (sender == trap) trap->End();
    };
    auto at = RunNoting(30);
    EXPECT_EQ(at["hit@?"], std::vector<int>{7});
    EXPECT_EQ(at["end@?"], std::vector<int>{7});
    EXPECT_TRUE(at["hide@?"].empty()) << "an ended trap does not go on to hide";
    // The phase was cut short, and a phase that does not run out is not counted.
    EXPECT_EQ(trap->ShownCount(), 0);
}

TEST_F(TrapTest, ScrollsAndBobsButHitsAtItsPlacedDepth) {
    PutTrap("t", 10, 0, true, "<IsScroll>true</IsScroll><ZRadLen>0.1</ZRadLen><ZRadSpeed>4</ZRadSpeed>");
    PutTrap("t_still", 10, 0, true);
    Core::GameVar::SetScrollSpeed(0.5f);
    auto* trap = Place("t", {1, 0, 0.2f});
    auto* still = Place("t_still", {1, 0, 0.2f});
    for (int n = 1; n <= 20; ++n) {
        Frames(1);
        const float x = 1 - 0.5f * DT * static_cast<float>(n);
        // drawn with the phase before this frame's advance
        const float d = 0.2f + std::sin(3.1415927f + 4 * DT * static_cast<float>(n - 1)) * 0.1f;
        const Vector3 p = trap->Object().transform().LocalPosition();
        EXPECT_NEAR(p.x, x, 1e-5f) << n;
        EXPECT_NEAR(p.y, d, 1e-5f) << n;
        EXPECT_NEAR(p.z, -d, 1e-5f) << n;
        EXPECT_NEAR(trap->GetPosition().z, 0.2f, 1e-6f) << "the hit test ignores the bobbing";
    }
    EXPECT_EQ(still->Object().transform().LocalPosition(), (Vector3{1, 0.2f, -0.2f})) << "never moved";

    // frozen bobbing: the offset stays, the scroll goes on
    trap->IsZRad = false;
    // A frame draws the phase before advancing it, so the picture is one step behind. This frame
    // lets it catch up; without it the depth would still change once after the freeze.
    Frames(1);
    const Vector3 before = trap->Object().transform().LocalPosition();
    Frames(10);
    const Vector3 after = trap->Object().transform().LocalPosition();
    EXPECT_NEAR(after.y, before.y, 1e-6f);
    EXPECT_NEAR(after.x, before.x - 0.5f * DT * 10, 1e-5f);

    // a fighter at the bobbed depth is missed, one at the placed depth is hit
    TakeLog();
    Spawn("t_f", "placed", {after.x, 0, 0.2f});
    Spawn("t_f", "drawn", {after.x, 0, 0.2f + 0.1f});
    // Hit tests come every seven frames, so eight must contain one. The trap scrolls at most
    // 0.0625 in that time, less than the 0.1 from its middle to the edge of the box.
    auto at = RunNoting(8);
    EXPECT_FALSE(at["chrhit@placed"].empty());
    EXPECT_TRUE(at["chrhit@drawn"].empty());
}

TEST_F(TrapTest, NothingHappensWhileTheGameIsPaused) {
    PutTrap("t", 0.05f, 0, true, "<IsScroll>true</IsScroll>");
    Spawn("t_f", "f", {});
    auto* trap = Place("t");
    Core::GameVar::SetScrollSpeed(1);
    Core::GameVar::Play(false);
    const Vector3 drawn = trap->Object().transform().LocalPosition();
    Frames(40);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(trap->Timer(), 0);
    EXPECT_EQ(trap->Object().transform().LocalPosition(), drawn);
    Core::GameVar::Play(true);
    // 0.05 s is passed on the fourth step, so the hide note is in the log well before the seventh,
    // provided the pause left the timer at 0.
    Frames(7);
    EXPECT_FALSE(TakeLog().empty());
}

}  // namespace
