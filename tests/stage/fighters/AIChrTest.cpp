/*
 * Runs computer-driven fighters against passive foes and checks how they pick a target, draw a
 * behaviour element, move, attack and leave after death. PutEnemy writes the behaviour list and
 * the status record, Enemy spawns from them, and Foe adds a target of the player's group. A
 * fighter's first update just takes a target and the second draws an element, so many tests run a
 * frame or two before they look. Positions, timers and RecAction's log then show what the element
 * did.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/render/MeshRenderer.h"
#include "framework/ScopedEntry.h"
#include "stage/fighters/AIChr.h"
#include "stage/fighters/AI_Atk.h"
#include "stage/fighters/AI_AtkHorizontal.h"
#include "stage/fighters/AI_AtkVertical.h"
#include "stage/fighters/AI_Esc.h"
#include "stage/fighters/AI_Follow.h"
#include "stage/fighters/AI_RunAway.h"
#include "stage/fighters/AI_Rush.h"
#include "stage/fighters/AI_Wait.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::AIChr;
using Chraracter::AIChrTimer;
using Chraracter::Chr;
using Chraracter::ChrStatus;
using Engine::Vector3;
namespace AI = Chraracter::AI;

namespace {

constexpr int ENEMY = ChrStatus::GROUP_ENEMY;
constexpr int PLAYER = ChrStatus::GROUP_PLAYER;

class AIChrTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        PutStatus("t_foe");
        // A started skill appears in the log as t_hit.0.start@t_e or t_sp5.0.start@t_e, which is
        // how the tests tell that an attack happened and which one.
        PutSkill("t_hit", {{0.05f, 0.1f, 0, 0, 0}}, 0);
        PutSkill("t_sp5", {{0.05f, 0.1f, 0, 0, 0}}, 0);
    }
    // An enemy record with this AI list (children of <ai>) and its own extra fields.
    void PutEnemy(const std::string& key, const std::string& ai, const std::string& extra = "<IsAIFollow>false</IsAIFollow>") {
        // The default extra turns following off, so a distant target does not push the listed
        // elements aside. A test that passes its own extra replaces this default and has to repeat
        // the flag if it still wants it.
        Put("data/ai/" + key + ".xml", "<ai>" + ai + "</ai>");
        PutStatus(key, "<AI>" + key + "</AI>" + extra +
                           "<skill><Default>t_hit</Default><Special5>t_sp5</Special5></skill>");
    }
    // The record key is also the fighter's name, so log entries of an enemy made from t_e end in
    // @t_e.
    std::shared_ptr<AIChr> Enemy(const std::string& key, Vector3 pos = {}) {
        return Spawn<AIChr>(key, key, pos, ENEMY);
    }
    std::shared_ptr<Chr> Foe(const std::string& name, Vector3 pos) { return Spawn<Chr>("t_foe", name, pos, PLAYER); }
    // Looks without emptying the log, so an entry from any earlier point still counts until
    // TakeLog is called.
    static bool Logged(const std::string& entry) {
        for (const auto& e : RecAction::Log())
            if (e == entry) return true;
        return false;
    }
};

TEST_F(AIChrTest, ConstructionTakesTheEnemyGroupAndTheSharedSlots) {
    PutEnemy("t_e", R"(<wait rate="1" timer="2"/><follow rate="0.5" timer="1"/>)");
    auto a = Enemy("t_e");
    auto status = Core::DataManager::GetChrStatus("t_e", true);
    // Set to the wrong group on purpose: an AIChr puts itself in the enemy group whatever its
    // record says.
    status->Group = PLAYER;
    auto b = Chr::Create<AIChr>(&Core::GameVar::Root->transform(), "b", status, Vector3{});
    EXPECT_EQ(b->Status->Group, ENEMY);
    ASSERT_EQ(a->AISlots().size(), 2u);
    // Since fighters share these objects, what belongs to one fighter, such as AITimer,
    // CurrentSpeed and RushUpdateTimer, is kept on the fighter and not in the element.
    EXPECT_EQ(a->AISlots()[0], b->AISlots()[0]);  // one element object per key
    EXPECT_NE(dynamic_cast<AI::AI_Wait*>(a->AISlots()[0].get()), nullptr);
    EXPECT_EQ(a->CurrentSpeed, 0);
    EXPECT_EQ(a->DedEffCount(), 0);

    a->SetCurrentAI(a->AISlots()[1]);
    EXPECT_EQ(a->CurrentAI(), a->AISlots()[1]);
    // SetCurrentAI loads the fighter's timer from the element, here the 1 of the follow entry.
    EXPECT_FLOAT_EQ(a->AITimer(), 1);
}

TEST_F(AIChrTest, FirstFrameTakesTheNearestLivingFoeAndRunsNoElement) {
    PutEnemy("t_e", R"(<wait rate="1" timer="2"/>)");
    auto e = Enemy("t_e", {0, 0, 0});
    auto far = Foe("far", {0.5f, 0, 0});
    auto dead = Foe("dead", {0.05f, 0, 0});
    dead->IsAlive = false;
    auto near1 = Foe("near1", {-0.2f, 0, 0});
    auto near2 = Foe("near2", {0.2f, 0, 0});  // as near: the first in list order wins
    // The ally at 0.01 and the dead foe at 0.05 are both nearer than 0.2, so a search that forgot
    // the group or the life check would take one of them.
    Spawn<AIChr>("t_e", "ally", {0.01f, 0, 0}, ENEMY);
    // From here the test calls Update itself, to look at the state between two single updates.
    mono->Run = false;
    e->Update();
    EXPECT_EQ(e->GetTarget(), near1);
    EXPECT_EQ(e->CurrentAI(), nullptr);
    e->Update();
    EXPECT_NE(e->CurrentAI(), nullptr);
    EXPECT_NEAR(e->TargetDist(), 0.2f, 1e-5f);
}

struct DrawCase {
    const char* rates;
    int expected;  // slot index, -1 none
};

TEST_F(AIChrTest, WeightedDrawPicksTheLargestPositiveWeight) {
    // No case has more than one positive rate, so the outcome is certain whatever the random
    // numbers are.
    const DrawCase cases[] = {{"1 0 0", 0}, {"0 0 1", 2}, {"0 0 0", -1}};
    int n = 0;
    for (const auto& c : cases) {
        std::istringstream in(c.rates);
        std::string ai;
        // The timer of 0.05 s runs out after a few frames, so the 60 frames below hold many draws
        // and not just one.
        for (float r; in >> r;) ai += "<wait rate=\"" + std::to_string(r) + "\" timer=\"0.05\"/>";
        const std::string key = "t_draw" + std::to_string(n++);
        PutEnemy(key, ai);
        auto e = Enemy(key);
        Foe("p" + key, {0.1f, 0, 0});
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            if (c.expected < 0) {
                ASSERT_EQ(e->CurrentAI(), nullptr) << c.rates;
            } else if (e->CurrentAI()) {
                ASSERT_EQ(e->CurrentAI(), e->AISlots()[static_cast<size_t>(c.expected)]) << c.rates;
            }
        }
        // The loop accepts a missing element, so without this check a fighter that never drew
        // anything would pass.
        if (c.expected >= 0) {
            EXPECT_NE(e->CurrentAI(), nullptr) << c.rates;
        }
        // Foes of earlier cases stay in the scene; the checks look at the drawn element and not at
        // which foe is the target.
        Core::GameVar::RemoveChr(e);
    }
}

TEST_F(AIChrTest, NoPositiveDrawKeepsThePreviousElementForItsOwnTime) {
    PutEnemy("t_e", R"(<wait rate="0" timer="0.5"/>)");
    auto e = Enemy("t_e");
    Foe("p", {0.1f, 0, 0});
    Frames(1);
    // Its 0.25 s differs from the slot's 0.5 s, so the upper limit on AITimer below tells whose
    // time was reloaded. In 0.9 s the time runs out at least three times, and each draw at rate 0
    // fails.
    auto own = std::make_shared<AI::AI_Wait>();
    own->Timer = 0.25f;
    e->SetCurrentAI(own);
    RunSeconds(0.9f);
    EXPECT_EQ(e->CurrentAI(), own);
    EXPECT_GT(e->AITimer(), 0);
    EXPECT_LE(e->AITimer(), 0.25f);
}

TEST_F(AIChrTest, FarEnemyFollowsInOneSecondPeriodsAndDrawsOnlyWhenNear) {
    PutEnemy("t_e", R"(<wait rate="1" timer="5"/>)", "<IsAIFollow>true</IsAIFollow><Speed>1</Speed>");
    auto e = Enemy("t_e", {0, 0, 0});
    auto p = Foe("p", {2, 0, 0});
    p->Status->Speed = 0;
    Frames(2);
    ASSERT_NE(dynamic_cast<AI::AI_Follow*>(e->CurrentAI().get()), nullptr);
    // The timer is set to 1 and counted down within the same frame, which leaves 1 - 1/64 =
    // 0.984375.
    EXPECT_NEAR(e->AITimer(), 1 - STEP, 1e-4f);
    // Keeping this pointer keeps the old element alive, so the new one cannot get the same address
    // and compare as equal.
    auto first = e->CurrentAI();
    RunSeconds(1.05f);
    EXPECT_NE(e->CurrentAI(), first);  // a fresh follow period
    EXPECT_NE(dynamic_cast<AI::AI_Follow*>(e->CurrentAI().get()), nullptr);
    EXPECT_GT(e->localPosition.x, 0);  // it walks toward the target

    e->localPosition.x = 1.7f;  // within 0.5
    // Without an element the next frame chooses at once; otherwise the running follow period would
    // have to end first. The target is now 0.3 away, so the slots are drawn from.
    e->SetCurrentAI(nullptr);
    Frames(1);
    EXPECT_EQ(e->CurrentAI(), e->AISlots()[0]);
}

TEST_F(AIChrTest, SpeedRampsWhileMovingAndDropsAfterAStill) {
    PutEnemy("t_e", "", "<IsAIFollow>false</IsAIFollow><Speed>0.03</Speed>");
    auto e = Enemy("t_e");
    Foe("p", {8, 0, 0});
    e->SetCurrentAI(std::make_shared<AI::AI_Follow>());
    e->GetTarget();
    Frames(1);  // the first move is at speed 0
    EXPECT_EQ(e->localPosition.x, 0);
    EXPECT_NEAR(e->CurrentSpeed, 0.01f * STEP, 1e-7f);
    RunSeconds(1);
    // Speed grows by 0.01 for each second of movement: 65 steps give about 0.01016. Three more
    // seconds would bring it past 0.04, so the limit of 0.03 is what shows next.
    EXPECT_NEAR(e->CurrentSpeed, 0.01f * (1 + STEP), 1e-5f);
    RunSeconds(3);
    EXPECT_FLOAT_EQ(e->CurrentSpeed, 0.03f);  // capped at the status speed
    e->SetCurrentAI(std::make_shared<AI::AI_Wait>());
    Frames(1);
    EXPECT_EQ(e->CurrentSpeed, 0);
}

TEST_F(AIChrTest, MoveSpeedIsPerFiftiethOfASecond) {
    PutEnemy("t_e", "");
    auto e = Enemy("t_e");
    Frames(1);
    e->Move({1, 0}, 0.01f);
    // One step is 50 / 64 = 0.78125 of a fiftieth of a second, so a speed of 0.01 moves the
    // fighter 0.0078125.
    EXPECT_NEAR(e->localPosition.x, STEP * 50 * 0.01f, 1e-6f);
}

TEST_F(AIChrTest, DeadTargetCostsOneWholeFrameThenTheNearestIsTaken) {
    PutEnemy("t_e", R"(<wait rate="1" timer="9"/>)");
    auto e = Enemy("t_e", {0, 0, 0});
    auto p = Foe("p", {0.1f, 0, 0});
    auto q = Foe("q", {0.3f, 0, 0});
    Frames(3);
    ASSERT_EQ(e->GetTarget(), p);
    Core::GameVar::SetScrollSpeed(1);  // an idle fighter drifts with the scroll: shows the frame ran
    p->IsAlive = false;
    const float x = e->localPosition.x;
    mono->Run = false;
    e->Update();
    // The scroll would have moved it, so an unchanged x shows that the update stopped once it
    // found the target dead.
    EXPECT_EQ(e->localPosition.x, x);  // no fighter update this frame
    e->Update();
    EXPECT_EQ(e->GetTarget(), q);
    EXPECT_LT(e->localPosition.x, x);
}

TEST_F(AIChrTest, HitTakesTheAttackerAsTargetAndATrapHitDropsIt) {
    PutEnemy("t_e", R"(<wait rate="1" timer="9"/>)");
    auto e = Enemy("t_e", {0, 0, 0});
    auto p = Foe("p", {0.1f, 0, 0});
    auto q = Foe("q", {0.5f, 0, 0});
    Frames(2);
    ASSERT_EQ(e->GetTarget(), p);
    // q is farther away than p, so the search for the nearest foe could not have chosen it; only
    // the hit can.
    e->Damage(q, 1, {}, 0, 0);
    EXPECT_EQ(e->GetTarget(), q);
    Frames(1);
    // A null attacker, as with a trap that has no actor, clears the target. The next update
    // searches afresh and finds p, the nearer of the two.
    e->Damage(nullptr, 1, {}, 0, 0);
    mono->Run = false;
    e->Update();
    EXPECT_EQ(e->GetTarget(), p);
}

TEST_F(AIChrTest, AttackTurnsToTheTargetAndRefusesWhenDisabledOrEmpty) {
    PutEnemy("t_e", "");
    auto e = Enemy("t_e", {0, 0, 0});
    Foe("p", {0.3f, 0, 0});
    Frames(1);
    // Facing away from the foe, so the direction shows whether Attack turned it: a refused attack
    // leaves it at -1 and a started one makes it 1.
    e->SetDirNow(-1);
    EXPECT_FALSE(e->Attack(3));  // no skill in that slot: no attack, no error
    EXPECT_EQ(e->GetDir().x, -1);
    EXPECT_TRUE(e->Attack(0));
    EXPECT_EQ(e->GetDir().x, 1);
    EXPECT_TRUE(Logged("t_hit.0.start@t_e"));
    // Lets the first attack finish, so that the refusal below comes from the disabled flag and not
    // from an attack still running.
    RunSeconds(0.5f);
    e->IsEnabled = false;
    EXPECT_FALSE(e->Attack(0));
}

TEST_F(AIChrTest, AtkApproachesUntilWithinReachThenAttacks) {
    PutEnemy("t_e", R"(<atk type="default" dist="0.1" dir="default" rate="1" timer="0.2"/>)");
    auto e = Enemy("t_e", {0, 0, 0});
    e->Status->Speed = 0.02f;
    e->CurrentSpeed = 0.02f;
    auto p = Foe("p", {0.5f, 0, 0});
    RunSeconds(0.5f);
    EXPECT_GT(e->localPosition.x, 0);
    EXPECT_FALSE(Logged("t_hit.0.start@t_e"));
    RunSeconds(3);
    EXPECT_TRUE(Logged("t_hit.0.start@t_e"));
    EXPECT_LE(p->localPosition.x - e->localPosition.x, 0.11f);

    p->IsEnabled = false;  // a disabled target: the element does nothing
    // The earlier attack is still in the log and Logged would find it again.
    TakeLog();
    RunSeconds(1);
    EXPECT_FALSE(Logged("t_hit.0.start@t_e"));
}

TEST_F(AIChrTest, HorizontalLinesUpInDepthBeforeAttacking) {
    PutEnemy("t_e", R"(<atk type="default" dist="0.1" dir="horizontal" rate="1" timer="0.2"/>)");
    auto e = Enemy("t_e", {0.05f, 0, 0});
    e->Status->Speed = 0.01f;
    auto p = Foe("p", {0, 0, 0.2f});
    Frames(2);
    // Set by hand so that the next step has a known length: 0.6 * 0.01 * 50 / 64 = 0.0046875 in
    // depth.
    e->CurrentSpeed = 0.01f;
    Frames(1);
    EXPECT_NEAR(e->localPosition.x, 0.05f, 1e-6f);  // close in x: only depth moves
    // Depth is the z of a spawn position but the y of localPosition.
    EXPECT_NEAR(e->localPosition.y, 0.6f * 0.01f * 50 * STEP, 1e-5f);
    RunSeconds(2);
    EXPECT_NEAR(e->localPosition.y, 0.2f, 0.011f);
    EXPECT_TRUE(Logged("t_hit.0.start@t_e"));
    (void)p;
}

TEST_F(AIChrTest, VerticalNeverApproachesInX) {
    PutEnemy("t_e", R"(<atk type="default" dist="0.1" dir="vertical" rate="1" timer="0.2"/>)");
    auto e = Enemy("t_e", {0, 0, 0});
    e->Status->Speed = 0.02f;
    // One unit off in x is far beyond the reach of 0.1. The element closes the 0.3 in depth and
    // then stays there without attacking.
    Foe("p", {1, 0, 0.3f});
    RunSeconds(4);
    EXPECT_NEAR(e->localPosition.x, 0, 1e-6f);
    EXPECT_NEAR(e->localPosition.y, 0.3f, 0.011f);
    EXPECT_FALSE(Logged("t_hit.0.start@t_e"));
}

TEST_F(AIChrTest, EscAndRunAwayMoveAwayAndRunAwayFiresTheFifthSpecialOnCompletion) {
    PutEnemy("t_e", R"(<runaway rate="1" timer="0.5"/>)");
    auto e = Enemy("t_e", {0, 0, 0});
    e->Status->Speed = 0.02f;
    Foe("p", {0.2f, 0, 0});
    RunSeconds(0.4f);
    EXPECT_LT(e->localPosition.x, 0);
    EXPECT_FALSE(Logged("t_sp5.0.start@t_e"));
    // The element is drawn on the second frame and lasts 0.5 s, so 0.4 s falls before its end and
    // 0.7 s after it. The skill belongs to the end, not to the retreat itself.
    RunSeconds(0.3f);
    EXPECT_TRUE(Logged("t_sp5.0.start@t_e"));

    PutEnemy("t_esc", R"(<esc rate="1" timer="0.5"/>)");
    auto f = Enemy("t_esc", {1, 0, 0});
    f->Status->Speed = 0.02f;
    // This foe is nearer to f than the first one and stands on its left, so moving away means a
    // growing x.
    Foe("q", {0.9f, 0, 0});
    RunSeconds(1);
    EXPECT_GT(f->localPosition.x, 1);
}

TEST_F(AIChrTest, RushPulsesItsActionsAndRunsTheCompleteListOnReplacement) {
    PutEnemy("t_e", R"(<rush rate="1" timer="0.5" speed="2"><update><rec n="pulse"/></update>)"
                    R"(<complete><rec n="done"/></complete></rush>)");
    auto e = Enemy("t_e", {0, 0, 0});
    e->Status->Speed = 0.001f;
    e->SetDirNow(1);
    Foe("p", {1, 0, 0});
    Frames(1);  // takes the target
    RunSeconds(0.45f);
    EXPECT_NEAR(e->localPosition.x, 0.001f * 2 * 50 * 0.45f, 0.01f);
    int pulses = 0;
    for (const auto& l : RecAction::Log()) pulses += l == "pulse@t_e";
    // 0.1 s is 6.4 steps, so a pulse comes every seventh step and the 28 steps of this stretch
    // hold four.
    EXPECT_EQ(pulses, 4);  // every 0.1 s and a step
    EXPECT_FALSE(Logged("done@t_e"));
    // Passes the 0.5 s mark. The single slot is then drawn again, and the complete list runs even
    // though the same rush follows itself.
    RunSeconds(0.1f);
    EXPECT_TRUE(Logged("done@t_e"));
    EXPECT_LT(e->RushUpdateTimer, 0.05f);
}

TEST_F(AIChrTest, DeadEnemyBlinksElevenTimesThenLeavesAndTheCountReachesZero) {
    PutEnemy("t_e", "");
    auto e = Enemy("t_e");
    auto p = Foe("p", {0.2f, 0, 0});
    // The foe is of the player's group and is not counted.
    ASSERT_EQ(Core::GameVar::EnemyCount, 1);
    int killed = 0;
    Core::ScopedEntry onKilled(Core::GameVar::_OnEnemyKilled, [&] { ++killed; });
    e->Status->HP = 1;
    e->Damage(p, 50, {}, 0, 0);
    ASSERT_FALSE(e->IsAlive);
    int toggles = 0;
    bool shown = true;
    int frames = 0;
    // The frame limit, a little over 9 s, turns a fighter that never leaves into a failed check
    // instead of an endless loop.
    while (!e->IsRemoved && frames < 600) {
        Frames(1);
        ++frames;
        // Leaves before the renderers are looked at, so that the frame of removal cannot add a
        // toggle.
        if (e->IsRemoved) break;
        auto* mr = e->Renderers().empty() ? nullptr : e->Renderers()[0].Get();
        if (mr && mr->Enabled() != shown) {
            shown = mr->Enabled();
            ++toggles;
        }
    }
    EXPECT_TRUE(e->IsRemoved);
    EXPECT_EQ(toggles, 10);  // the 11th blink is the leave
    // A wait of 0.45 s after death, then eleven blinks 0.1 s apart.
    EXPECT_NEAR(frames * STEP, 0.45f + 1.1f, 0.15f);
    EXPECT_EQ(Core::GameVar::EnemyCount, 0);
    EXPECT_EQ(killed, 1);
    // The status is let go on removal, so code that still holds the fighter must not read HP or
    // the group from it.
    EXPECT_EQ(e->Status, nullptr);
    EXPECT_EQ(Core::GameVar::FindChr("t_e"), nullptr);
}

TEST_F(AIChrTest, MapObjectLeavesWithoutBlinking) {
    PutEnemy("t_obj", "", "<Type>MapObj</Type>");
    auto e = Enemy("t_obj");
    // Starting one past the limit makes the blinking count as already done, so just the 0.45 s
    // wait is left after the defeat.
    EXPECT_EQ(e->DedEffCount(), AIChr::DED_EFF_COUNT + 1);
    e->Defeat(false, false);
    int frames = 0;
    while (!e->IsRemoved && frames < 200) {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(e->IsRemoved);
    EXPECT_NEAR(frames * STEP, 0.45f, 0.05f);
}

TEST_F(AIChrTest, TimedFighterDiesOnTimeAndLeavesWithoutBlinking) {
    PutEnemy("t_e", "");
    auto t = Chr::Create<AIChrTimer>(&Core::GameVar::Root->transform(), "ally",
                                     Core::DataManager::GetChrStatus("t_e", false), Vector3{}, PLAYER, 3.0f);
    // Built with Chr::Create directly, so it has to be put on the list by hand before frames will
    // reach it.
    Core::GameVar::AddChr(t);
    // Unlike a plain AIChr, the timed one keeps the group it was given.
    EXPECT_EQ(t->Status->Group, PLAYER);
    RunSeconds(2.9f);
    EXPECT_TRUE(t->IsAlive);
    // 3.1 s in total, just past its life of 3 s. It is dead but still on the list, and leaves
    // after the usual 0.45 s, within the next half second.
    RunSeconds(0.2f);
    EXPECT_FALSE(t->IsAlive);
    EXPECT_TRUE(t->IsEnd());
    EXPECT_FALSE(t->IsRemoved);
    RunSeconds(0.5f);
    EXPECT_TRUE(t->IsRemoved);
    EXPECT_TRUE(Core::GameVar::Chrs.empty());
}

TEST_F(AIChrTest, AddChrCommandBuildsPlainAndTimedFighters) {
    PutEnemy("t_e", "");
    // The last argument is the lifetime and picks the class: 0 builds a plain fighter, which turns
    // to the enemy group despite the PLAYER passed here, and 2 builds a timed one, which keeps it.
    auto plain = AIChr::New("t_e", Core::DataManager::GetChrStatus("t_e", false), {0.3f, 0, 0.1f}, PLAYER, 0);
    auto timed = AIChr::New("t_e", Core::DataManager::GetChrStatus("t_e", false), {0.3f, 0, 0.1f}, PLAYER, 2);
    ASSERT_NE(dynamic_cast<AIChr*>(plain.get()), nullptr);
    // A timed fighter is cast to AIChr just as well, so only this failed cast shows that the plain
    // kind was built.
    EXPECT_EQ(dynamic_cast<AIChrTimer*>(plain.get()), nullptr);
    EXPECT_EQ(plain->Status->Group, ENEMY);
    ASSERT_NE(dynamic_cast<AIChrTimer*>(timed.get()), nullptr);
    EXPECT_EQ(timed->Status->Group, PLAYER);
    EXPECT_FLOAT_EQ(plain->localPosition.y, 0.1f);
}

}  // namespace

namespace {

TEST_F(AIChrTest, TheBlobClosesInAndAttacksWithItsShippedBehaviours) {
    auto blob = Spawn<AIChr>("e001", "blob", {0, 0, 0}, ENEMY);
    ASSERT_EQ(blob->AISlots().size(), 4u);
    auto p = Foe("p", {0.4f, 0, 0.05f});
    bool attacked = false;
    // Allows up to 8 s and stops on the first frame with an active attack, so distance and
    // direction are read at that moment and not after the blob has moved on.
    for (int i = 0; i < 8 * 64 && !attacked; ++i) {
        Frames(1);
        attacked = blob->GetAction().IsActive;
    }
    EXPECT_TRUE(attacked);
    EXPECT_LT(blob->TargetDist(), 0.1f);
    EXPECT_EQ(blob->GetDir().x, 1);  // turned to its target
}

}  // namespace
