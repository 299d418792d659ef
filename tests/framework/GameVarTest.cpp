/*
 * Checks the static scene state of GameVar: its set-up and disposal, the list of fighters with the
 * enemy count, and pausing. Init has to run before fighters are added, and Dispose ends the scene
 * but keeps the stage counters for a possible carry-over. GameVar reaches higher-level code
 * through replaceable hooks; the fixture puts its own lambdas there, so each test decides what
 * counts as an enemy and records the calls made. The last test runs without the fixture and checks
 * the default enemy hook against real records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/ScopedEntry.h"
#include "framework/TimeManager.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"
#include "support/TestFixture.h"

using Core::GameVar;

namespace {

// A fighter whose kind the test picks: a counted enemy, or anything else (player, map object).
class FakeChr : public Chraracter::Chr {
public:
    FakeChr(std::string name, bool enemy, std::vector<std::string>* destroyed = nullptr)
        : Chr(nullptr, std::move(name), nullptr, {}), enemy(enemy), destroyed_(destroyed) {}
    bool enemy;
    int destroys = 0;
    // Counts the calls on this fighter and, if a shared log was given, adds its name there, which
    // shows the order across fighters. The base version still has to run.
    void Destroy() override {
        ++destroys;
        if (destroyed_) destroyed_->push_back(Name);
        Chr::Destroy();
    }

private:
    std::vector<std::string>* destroyed_;
};

class SceneComponent : public Engine::Component {};

class GameVarTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        GameVar::_ResetStatics();
        // The scene state is tested alone: what it reaches above it answers as the test says.
        counted.emplace(GameVar::_IsCountedEnemy,
                        [](const Chraracter::Chr& c) { return static_cast<const FakeChr&>(c).enemy; });
        level.emplace(GameVar::_ApplyGameLevel, [this](Chraracter::Chr& c) { leveled.push_back(c.Name); });
        // Stores the enemy count as it stands at the time of the call, so a test can see that it
        // was already lowered.
        killed.emplace(GameVar::_OnEnemyKilled, [this] { killedCalls.push_back(GameVar::EnemyCount); });
        carry.emplace(GameVar::_IsCarryOver, [this] { return carryOver; });
        progress.emplace(GameVar::_ProgressThrowItemCount, [this] { return progressThrowItems; });
        auto* obj = Engine::SceneObject::Create("scene");
        mono = obj->AddComponent<SceneComponent>();
    }
    void TearDown() override {
        // The lambdas capture this, so the hooks must be given up before the fixture goes away.
        counted.reset();
        level.reset();
        killed.reset();
        carry.reset();
        progress.reset();
        GameVar::_ResetStatics();
        TessTest::TearDown();
    }
    // Optional, so that the hooks can be installed in SetUp and dropped in TearDown and not with
    // the fixture's own construction.
    std::optional<Core::ScopedEntry<bool(const Chraracter::Chr&)>> counted;
    std::optional<Core::ScopedEntry<void(Chraracter::Chr&)>> level;
    std::optional<Core::ScopedEntry<void()>> killed;
    std::optional<Core::ScopedEntry<bool()>> carry;
    std::optional<Core::ScopedEntry<int()>> progress;
    std::shared_ptr<FakeChr> Enemy(std::string name) { return std::make_shared<FakeChr>(std::move(name), true, &destroyed); }
    std::shared_ptr<FakeChr> Other(std::string name) { return std::make_shared<FakeChr>(std::move(name), false, &destroyed); }

    bool carryOver = false;
    int progressThrowItems = 0;
    std::vector<std::string> leveled, destroyed;
    std::vector<int> killedCalls;
    SceneComponent* mono = nullptr;
};

TEST_F(GameVarTest, InitBuildsTheSceneState) {
    // The values are set away from their defaults first, so the checks below prove that Init
    // resets them and does not merely find them clear.
    GameVar::CanOperator = true;
    GameVar::IsChrEnable = true;
    GameVar::SetScrollSpeed(2);
    GameVar::ChrLimit = {1, 2, 3, 4};
    GameVar::Init(10, mono);
    ASSERT_TRUE(GameVar::Root);
    EXPECT_EQ(GameVar::Root->Name(), "root");
    EXPECT_TRUE(GameVar::Timer);
    ASSERT_TRUE(GameVar::Camera);
    EXPECT_FLOAT_EQ(GameVar::Camera->_SpeedMax, 10);
    EXPECT_FALSE(GameVar::CanOperator);
    EXPECT_FALSE(GameVar::IsChrEnable);
    EXPECT_FLOAT_EQ(GameVar::ScrollSpeed(), 0);
    EXPECT_FALSE(GameVar::IsScroll);
    EXPECT_TRUE(GameVar::IsPlaying());
    EXPECT_EQ(GameVar::Mono.Get(), mono);
    // The limit is not part of the reset and keeps what was set before Init.
    EXPECT_EQ(GameVar::ChrLimit, (Engine::Rect{1, 2, 3, 4}));
}

TEST_F(GameVarTest, InitResetsOrCarriesTheStageCounters) {
    for (bool carry : {false, true}) {
        SCOPED_TRACE(carry ? "carried over" : "fresh");
        GameVar::GetExp = 11;
        GameVar::GetGold = 12;
        GameVar::KilledCount = 13;
        GameVar::DmgCount = 14;
        GameVar::ThrowItemCount = 15;
        GameVar::RevivalBallTmp = 2;
        carryOver = carry;
        // A fresh stage takes its throw items from this hook and not from zero, so the count
        // becomes 7. A carried-over stage ignores the hook and keeps 15.
        progressThrowItems = 7;
        GameVar::Init(10, mono);
        EXPECT_EQ(GameVar::GetExp, carry ? 11 : 0);
        EXPECT_EQ(GameVar::GetGold, carry ? 12 : 0);
        EXPECT_EQ(GameVar::KilledCount, carry ? 13 : 0);
        EXPECT_EQ(GameVar::DmgCount, carry ? 14 : 0);
        EXPECT_EQ(GameVar::ThrowItemCount, carry ? 15 : 7);
        // Kept in both cases, unlike the counters above.
        EXPECT_EQ(GameVar::RevivalBallTmp, 2);
        // Ends this round's scene, so that the second Init does not build on top of the first.
        GameVar::Dispose();
    }
}

TEST_F(GameVarTest, DisposeDestroysFightersInOrderAndKeepsTheCounters) {
    GameVar::Init(10, mono);
    auto* root = GameVar::Root.Get();
    auto child = Engine::SceneObject::Create("stage", &root->transform());
    GameVar::AddChr(Enemy("a"));
    GameVar::AddChr(Other("b"));
    GameVar::Player = std::make_shared<Chraracter::Player>(nullptr, "player", nullptr, Engine::Vector3{});
    GameVar::StageChrPosIndex = 3;
    GameVar::GetGold = 40;
    GameVar::Play(false);
    GameVar::Dispose();
    // Fighters are destroyed in the order they were added. The player is a plain Player that does
    // not write to this log, so its name is not expected.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(GameVar::Chrs.empty());
    EXPECT_FALSE(GameVar::Player);
    EXPECT_FALSE(GameVar::Root);
    // Destroying the root takes its children along. The child can still be asked here because
    // destroyed objects are freed in a later step.
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_FALSE(GameVar::Timer);
    EXPECT_FALSE(GameVar::Camera);
    EXPECT_FALSE(GameVar::Mono);
    EXPECT_EQ(GameVar::EnemyCount, 0);
    EXPECT_EQ(GameVar::StageChrPosIndex, 0);
    // Gold has to survive Dispose, or the next Init would have nothing to carry over.
    EXPECT_EQ(GameVar::GetGold, 40);
    // Dispose does not lift the pause; it takes the next Init to make the game play again.
    EXPECT_FALSE(GameVar::IsPlaying());
}

TEST_F(GameVarTest, CountedEnemiesAreLeveledAndCounted) {
    GameVar::Init(10, mono);
    GameVar::AddChr(Enemy("e1"));
    GameVar::AddChr(Other("map_object"));
    GameVar::AddChr(Enemy("e2"));
    EXPECT_EQ(GameVar::EnemyCount, 2);
    EXPECT_EQ(leveled, (std::vector<std::string>{"e1", "e2"}));
    // Fighters that are not counted are still listed; they only skip the level and the enemy
    // count.
    EXPECT_EQ(GameVar::Chrs.size(), 3u);
}

TEST_F(GameVarTest, LastEnemyRemovedCallsOnEnemyKilledOnce) {
    GameVar::Init(10, mono);
    auto e1 = Enemy("e1"), e2 = Enemy("e2"), friendChr = Other("friend");
    GameVar::AddChr(e1);
    GameVar::AddChr(friendChr);
    GameVar::AddChr(e2);
    GameVar::RemoveChr(e1);
    // The first removal took e1 off the list, so this one must not lower the count. Otherwise it
    // would reach 0 with e2 still alive and report the last enemy too early.
    GameVar::RemoveChr(e1);  // twice: must not count again
    EXPECT_EQ(GameVar::EnemyCount, 1);
    EXPECT_TRUE(killedCalls.empty());
    GameVar::RemoveChr(friendChr);
    EXPECT_EQ(GameVar::EnemyCount, 1);
    GameVar::RemoveChr(e2);
    // The recorded 0 shows that the count is lowered before the hook is called.
    EXPECT_EQ(killedCalls, std::vector<int>{0});
    GameVar::RemoveChr(e2);
    EXPECT_EQ(GameVar::EnemyCount, 0);
    EXPECT_EQ(killedCalls.size(), 1u);
}

TEST_F(GameVarTest, CountNeverGoesBelowZero) {
    GameVar::Init(10, mono);
    auto e = Enemy("e");
    GameVar::AddChr(e);
    GameVar::EnemyCount = 0;  // the enemy-count action may set it
    GameVar::RemoveChr(e);
    EXPECT_EQ(GameVar::EnemyCount, 0);
    // The hook belongs to the step from 1 to 0. With the count already at 0 there is no such step,
    // so removing a listed enemy stays silent.
    EXPECT_TRUE(killedCalls.empty());
}

TEST_F(GameVarTest, RemoveClosesUpMarksAndDestroys) {
    GameVar::Init(10, mono);
    auto a = Other("a"), b = Other("b"), c = Other("c");
    for (auto& x : {a, b, c}) GameVar::AddChr(x);
    GameVar::RemoveChr(b);
    ASSERT_EQ(GameVar::Chrs.size(), 2u);
    EXPECT_EQ(GameVar::Chrs[0], a);
    EXPECT_EQ(GameVar::Chrs[1], c);
    EXPECT_TRUE(b->IsRemoved);
    EXPECT_EQ(b->destroys, 1);
    auto stranger = Other("stranger");
    // A fighter that was never added is still marked and destroyed, and the list is left as it
    // was.
    GameVar::RemoveChr(stranger);
    EXPECT_TRUE(stranger->IsRemoved);
    EXPECT_EQ(stranger->destroys, 1);
    EXPECT_EQ(GameVar::Chrs.size(), 2u);
}

TEST_F(GameVarTest, FindChrReturnsTheFirstOfThatName) {
    GameVar::Init(10, mono);
    auto first = Other("twin"), second = Other("twin");
    GameVar::AddChr(Other("x"));
    GameVar::AddChr(first);
    GameVar::AddChr(second);
    // The search goes in the order of adding and compares names with regard to case; no match
    // gives null.
    EXPECT_EQ(GameVar::FindChr("twin"), first);
    EXPECT_EQ(GameVar::FindChr("Twin"), nullptr);
}

TEST_F(GameVarTest, SetChrEnabledLeavesTheDeadDisabled) {
    GameVar::Init(10, mono);
    auto alive = Other("alive"), dead = Other("dead");
    dead->IsAlive = false;
    GameVar::AddChr(alive);
    GameVar::AddChr(dead);
    GameVar::SetChrEnabled(true);
    EXPECT_TRUE(alive->IsEnabled);
    EXPECT_FALSE(dead->IsEnabled);
    EXPECT_TRUE(GameVar::IsChrEnable);
    // A fighter made while the flag is on starts enabled, even without being added to the list.
    EXPECT_TRUE(Other("new")->IsEnabled);
    GameVar::SetChrEnabled(false);
    EXPECT_FALSE(alive->IsEnabled);
    EXPECT_FALSE(dead->IsEnabled);
}

// Play(false) twice, or Play(true) while playing, changes nothing.
TEST_F(GameVarTest, PlaySwitchesOnlyOnChange) {
    GameVar::Init(10, mono);
    auto* obj = Engine::SceneObject::Create("sparks");
    auto* ps = obj->AddComponent<Engine::ParticleSystem>();
    ps->SetEmissionEnabled(false);  // switched off by its owner
    // The game is already playing, so this must not switch on an emitter that its owner turned
    // off.
    GameVar::Play(true);
    EXPECT_FALSE(ps->EmissionEnabled());
    GameVar::Play(false);
    ps->SetEmissionEnabled(true);
    // A second pause does nothing, so the emitter switched on during the pause keeps running. The
    // last Play(false) below is a real change and does stop it.
    GameVar::Play(false);
    EXPECT_TRUE(ps->EmissionEnabled());
    EXPECT_FALSE(GameVar::IsPlaying());
    GameVar::Play(true);
    EXPECT_TRUE(ps->EmissionEnabled());
    GameVar::Play(false);
    EXPECT_FALSE(ps->EmissionEnabled());
}

// A resume restarts only the emitters the pause stopped: one its owner keeps off (a fighter's
// charge sparks, fired in pulses) stays off, and one that went during the pause is skipped.
TEST_F(GameVarTest, ResumeRestartsOnlyTheEmittersThePauseStopped) {
    GameVar::Init(10, mono);
    auto* running = Engine::SceneObject::Create("smoke")->AddComponent<Engine::ParticleSystem>();
    auto* kept = Engine::SceneObject::Create("charge_p")->AddComponent<Engine::ParticleSystem>();
    auto* gone = Engine::SceneObject::Create("spark")->AddComponent<Engine::ParticleSystem>();
    kept->SetEmissionEnabled(false);
    // The second round shows that the set of stopped emitters is built anew at each pause and not
    // used up by the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameVar::Play(false);
        EXPECT_FALSE(running->EmissionEnabled());
        EXPECT_FALSE(kept->EmissionEnabled());
        if (round == 0) {
            Engine::SceneObject::Destroy(&gone->Object());
            // The memory is freed during the pause, so the resume must notice that the emitter is
            // gone and not follow a stale pointer.
            Engine::World::FreeDestroyed();
        }
        GameVar::Play(true);
        EXPECT_TRUE(running->EmissionEnabled());
        EXPECT_FALSE(kept->EmissionEnabled());
    }
    // A pause that outlives its scene restarts nothing of the next one.
    GameVar::Play(false);
    GameVar::Dispose();
    GameVar::Init(10, mono);
    auto* next = Engine::SceneObject::Create("next")->AddComponent<Engine::ParticleSystem>();
    next->SetEmissionEnabled(false);
    GameVar::Play(false);
    // Only emitters stopped by the pause just before may restart. If entries were left from the
    // old scene, or every emitter were switched on, next would come on here.
    GameVar::Play(true);
    EXPECT_FALSE(next->EmissionEnabled());
}

TEST_F(GameVarTest, PauseStopsAnimationsOffTheGuiLayer) {
    GameVar::Init(10, mono);
    auto clip = std::make_shared<Engine::AnimationClip>();
    auto* world = Engine::SceneObject::Create("fighter", &GameVar::Root->transform());
    auto* worldAnim = world->AddComponent<Engine::Animation>();
    worldAnim->AddClip(clip, "idle");
    worldAnim->AddClip(clip, "walk");
    auto* gui = Engine::SceneObject::Create("button");
    // Layer 8 holds the GUI, whose buttons have to keep animating while the game is paused.
    gui->SetLayer(8);
    auto* guiAnim = gui->AddComponent<Engine::Animation>();
    guiAnim->AddClip(clip, "over");
    GameVar::Play(false);
    // Every clip state is switched off, "walk" as well as "idle", though neither was started.
    for (auto& s : worldAnim->States()) EXPECT_FALSE(s->Enabled()) << s->Name();
    EXPECT_TRUE(guiAnim->GetState("over")->Enabled());
    GameVar::Play(true);
    for (auto& s : worldAnim->States()) EXPECT_TRUE(s->Enabled()) << s->Name();
}

TEST_F(GameVarTest, ScrollSpeedSetsIsScroll) {
    // Any speed other than zero counts as scrolling, negative ones included. This works without
    // Init.
    GameVar::SetScrollSpeed(-0.5f);
    EXPECT_TRUE(GameVar::IsScroll);
    GameVar::SetScrollSpeed(0);
    EXPECT_FALSE(GameVar::IsScroll);
}

}  // namespace

// The defaults read the global game state: an enemy record of the data counts, a map object does not.
TEST(GameVarDefaults, CountedEnemyFollowsTheRecord) {
    // A new record counts as an enemy as it is. The fighter shares the record, so the changes to
    // it below take effect without making a new fighter.
    auto status = std::make_shared<Chraracter::ChrStatus>("e");
    Chraracter::Chr enemy(nullptr, "e", status, {});
    EXPECT_TRUE(GameVar::_IsCountedEnemy(enemy));
    status->Group = Chraracter::ChrStatus::GROUP_PLAYER;
    EXPECT_FALSE(GameVar::_IsCountedEnemy(enemy));
    status->Group = Chraracter::ChrStatus::GROUP_ENEMY;
    // The group is back to enemy, so the type alone now decides that a map object is not counted.
    status->Type = Chraracter::ChrType::MapObj;
    EXPECT_FALSE(GameVar::_IsCountedEnemy(enemy));
    // A fighter without a record is simply not counted, so the hook has to test for null before
    // reading it.
    Chraracter::Chr none(nullptr, "n", nullptr, {});
    EXPECT_FALSE(GameVar::_IsCountedEnemy(none));
}
