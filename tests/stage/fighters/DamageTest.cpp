/*
 * Checks how fighters take damage and die, whom an attack's rectangle reaches, and what happens to
 * a held fighter when either side of a grab goes away. Probe fighters record the results reported
 * back to them, and the fixture collects damage numbers and logged actions. Damage is rolled at
 * random, so tests either check a range or seed the generator for a wanted roll. A fighter takes
 * one hit per frame, which is why a frame is run between hits that must both count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "framework/ScopedEntry.h"
#include "stage/GameItem.h"
#include "stage/ComboEffect.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::Action;
using Chraracter::Chr;
using Chraracter::ChrStatus;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Counts what the base class leaves to subclasses.
class Probe : public Chr {
public:
    using Chr::Chr;
    // Counts how often a dead fighter has been handed on. Tests ask for more than zero, not for an
    // exact number.
    int dedUpdates = 0;
    // Filled on the attacker with the names of its victims, not on the fighter that was hit.
    std::vector<std::string> hits, kills;
    void _DedAnimCompleteUpdate() override { ++dedUpdates; }
    void HitDamageResult(Chr* chr) override { hits.push_back(chr->Name); }
    void DefeatResult(Chr* chr) override { kills.push_back(chr->Name); }
};

class DamageTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        PutStatus("t_chr");
    }
    std::shared_ptr<Probe> Make(const std::string& name, int group, Vector3 pos = {}) {
        return Spawn<Probe>("t_chr", name, pos, group);
    }
    // The roll the next Damage call will make for attack value atk, seeded from seed.
    static int RollFor(uint32_t seed, int atk) {
        // Repeats the roll that Damage makes, then seeds again so that Damage draws the same
        // number. The upper bound is exclusive: attack 10 rolls 5 to 14. This holds only while the
        // roll is the first number Damage draws and uses these same bounds.
        Engine::Random::Seed(seed);
        int roll = Engine::Random::Range(atk - 5, atk + 5);
        Engine::Random::Seed(seed);
        return roll < 2 ? 1 : roll;
    }
    static uint32_t SeedRolling(int atk, int wanted) {
        // Tries seeds in order and returns the first that fits. A roll outside the range for atk,
        // such as 10 for attack 5, finds none and fails the test.
        for (uint32_t s = 1; s < 10000; ++s)
            if (RollFor(s, atk) == wanted) return s;
        ADD_FAILURE() << "no seed rolls " << wanted;
        return 0;
    }
};

TEST_F(DamageTest, RollStaysInItsRangeAndLowRollsBecomeOne) {
    auto target = Make("t", ChrStatus::GROUP_ENEMY);
    std::set<int> seen3, seen10;
    for (int i = 0; i < 400; ++i) {
        // Hit points are refilled before each hit, so the difference is that one hit's damage and
        // the target cannot die.
        target->Status->HP = 1000;
        Frames(1);  // a new frame for every hit
        target->Damage(nullptr, 3, {}, 0, 0);
        seen3.insert(1000 - target->Status->HP);
        target->Status->HP = 1000;
        Frames(1);
        target->Damage(nullptr, 10, {}, 0, 0);
        seen10.insert(1000 - target->Status->HP);
    }
    // Attack 3 rolls -2 to 7, and whatever is below 2 becomes 1, which leaves 1 to 7.
    EXPECT_EQ(seen3, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(*seen10.begin(), 5);
    EXPECT_EQ(*seen10.rbegin(), 14);
}

// An attack at the int limit (a stored status) rolls and adds its combo bonus inside the range.
TEST_F(DamageTest, AttacksAtTheIntLimitSaturate) {
    auto actor = Make("a", ChrStatus::GROUP_PLAYER, {1, 0, 0});
    auto target = Make("t", ChrStatus::GROUP_ENEMY);
    // Level 6 adds three times the roll, as 5 becomes 20 in the table of the next test, so near
    // the limit the bonus would overflow even where the roll itself fits.
    actor->ComboCount = 6;
    for (int atk : {INT_MAX, INT_MAX - 3, INT_MIN}) {
        SCOPED_TRACE(atk);
        // A killing hit in an earlier round leaves the target disabled, and a disabled fighter
        // ignores hits, so both flags are set again.
        target->IsAlive = target->IsEnabled = true;
        target->Status->HP = INT_MAX;
        Frames(1);
        target->Damage(actor, atk, {}, 0, 0);
        // For INT_MIN this is the only check: the damage must not push the hit points below zero
        // or wrap them round.
        EXPECT_GE(target->Status->HP, 0);
        if (atk > 0) {
            EXPECT_LE(target->Status->HP, 5);  // the roll is saturated, not wrapped
        }
    }
}

TEST_F(DamageTest, CancelLevelBonusRoundsHalfToEvenAndSetsScaleAndColour) {
    auto actor = Make("a", ChrStatus::GROUP_PLAYER, {1, 0, 0});
    auto target = Make("t", ChrStatus::GROUP_ENEMY);
    // The bonus is roll x level / 2, rounded half to even and then added. Roll 5 at level 1 gives
    // 2.5, rounded to 2, so 7; roll 7 gives 3.5, rounded to 4, so 11. Rounding the sum instead
    // would turn 7.5 into 8 and fail the second case.
    struct Case {
        int level, roll, damage;
        Engine::Color color;
    } cases[] = {
        {0, 5, 5, {1, 0, 0, 1}},       {1, 5, 7, {1, 0.313f, 0, 1}}, {1, 7, 11, {1, 0.313f, 0, 1}},
        {2, 5, 10, {1, 0.662f, 0, 1}}, {3, 5, 13, {1, 1, 0, 1}},      {4, 5, 15, {1, 1, 0, 1}},
        {5, 5, 17, {1, 1, 0.568f, 1}}, {6, 5, 20, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.roll));
        actor->ComboCount = c.level;
        target->Status->HP = 1000;
        Frames(1);
        // Seeded after the frame has run and right before the hit, so nothing the frame does can
        // use up the wanted number.
        Engine::Random::Seed(SeedRolling(5, c.roll));
        target->Damage(actor, 5, {}, 0, 0);
        EXPECT_EQ(1000 - target->Status->HP, c.damage);
        ASSERT_EQ(NewTexts().size(), 1u);
        EXPECT_EQ(NewTexts()[0].text, std::to_string(c.damage));
        // The number grows with the level, from 0.8 at level 0 to 3.2 at level 6.
        EXPECT_FLOAT_EQ(NewTexts()[0].scale, 0.8f + 0.4f * c.level);
        EXPECT_EQ(NewTexts()[0].color, c.color);
    }
    // the number floats at (x, depth + height, drawn z)
    target->Warp(true, 0.3f, 0.1f, -0.2f);
    Frames(1);
    target->Damage(nullptr, 5, {}, 0, 0);
    ASSERT_EQ(NewTexts().size(), 1u);
    EXPECT_NEAR(NewTexts()[0].pos.x, 0.3f, 1e-5f);
    // Drawn z -0.2 means depth 0.2, and the height 0.1 on top makes 0.3.
    EXPECT_NEAR(NewTexts()[0].pos.y, 0.3f, 1e-5f);
    EXPECT_NEAR(NewTexts()[0].pos.z, -0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(NewTexts()[0].scale, 0.8f);
}

TEST_F(DamageTest, ASecondHitInOneFrameChangesAndReportsNothing) {
    auto actor = Make("a", ChrStatus::GROUP_PLAYER, {1, 0, 0});
    auto target = Make("t", ChrStatus::GROUP_ENEMY);
    target->Damage(actor, 20, {}, 0, 0);  // before the first frame as well
    const int hp = target->Status->HP;
    EXPECT_LT(hp, 100);
    target->Damage(actor, 20, {}, 0, 0);
    EXPECT_EQ(target->Status->HP, hp);
    // The attacker is told of the first hit only; the second one in the frame is dropped before it
    // is reported.
    EXPECT_EQ(actor->hits, std::vector<std::string>{"t"});
    Frames(1);
    target->Damage(actor, 20, {}, 0, 0);
    EXPECT_LT(target->Status->HP, hp);
}

TEST_F(DamageTest, BlowThrowsUpAndLandsWithTheKnockDown) {
    auto target = Make("t", ChrStatus::GROUP_ENEMY);
    target->Damage(nullptr, 3, {0.02f, 0.5f}, 1, 2);
    EXPECT_FLOAT_EQ(target->PhysicsVec().y, 0.5f);
    // The upward part of the blow decides the reaction: with 0.5 the fighter is thrown, while with
    // 0 it takes the plain hurt action, as the next test shows.
    EXPECT_EQ(target->GetAction().Type, Action::TYPE_BLOW_UPPER);
    EXPECT_EQ(target->AnimationKey(), "blow_upper");
    // Counts frames up to take-off and on to the landing. The limits of 5 and 100 end the loops if
    // the fighter does not rise or does not come down, so the checks fail instead of hanging.
    int frames = 0;
    while (!target->IsFly() && frames < 5) Frames(1), ++frames;
    while (target->IsFly() && frames < 100) Frames(1), ++frames;
    EXPECT_EQ(target->GetPosY(), 0);
    EXPECT_EQ(target->AnimationKey(), "blow_down");
    // up at 0.5 against gravity 3: a third of a second in the air
    EXPECT_NEAR(frames / 64.0f, 1.0f / 3.0f, 0.05f);
    EXPECT_TRUE(Engine::SceneObject::Find("eff")) << "the down_hit effect";
}

TEST_F(DamageTest, BlowWithoutLiftSlidesBackAndWaits) {
    auto target = Make("t", ChrStatus::GROUP_ENEMY);
    target->Damage(nullptr, 3, {0.02f, 0}, 1, 0.4f);
    EXPECT_EQ(target->GetAction().Type, Action::TYPE_DMG);
    // The last argument of Damage is the length of the hurt action in seconds.
    EXPECT_FLOAT_EQ(target->GetAction().ActionCompleteTime, 0.4f);
    EXPECT_EQ(target->AnimationKey(), "dmg");
    Frames(32);  // 0.5 s: the push has faded after 0.3 s
    // The push fades evenly from 0.02 to nothing, so the way covered is about 0.003, and ten more
    // frames must not add to it.
    const float x = target->localPosition.x;
    // integral of 0.02 * (1 - t / 0.3) over 0.3 s
    EXPECT_NEAR(x, 0.02f * 0.15f, 0.0005f);
    Frames(10);
    EXPECT_FLOAT_EQ(target->localPosition.x, x);
    EXPECT_FALSE(target->GetAction().IsActive);
}

TEST_F(DamageTest, NoWaitFighterLosesHpButKeepsItsAction) {
    PutStatus("t_nowait", "<IsDamageNoWait>true</IsDamageNoWait>");
    auto target = Spawn("t_nowait", "t", {}, ChrStatus::GROUP_ENEMY);
    // Gives the fighter a running action for the hit to leave alone. Without the flag, a blow with
    // this lift would replace it with the thrown action.
    target->Wait(1);
    target->Damage(nullptr, 10, {0.1f, 0.5f}, 1, 1);
    EXPECT_LT(target->Status->HP, 100);
    EXPECT_EQ(target->GetAction().Type, Action::TYPE_OTHER);
    EXPECT_FLOAT_EQ(target->GetAction().ActionCompleteTime, 1);
}

TEST_F(DamageTest, DeathRunsEffectScriptDropsKillCreditAndDeathWait) {
    // The upper count is exclusive, so 1 to 3 means one or two coins; the rate of 100 makes each
    // of them certain.
    PutStatus("t_drop", "<DropItem min=\"1\" max=\"3\"><item key=\"coin\" rate=\"100\"/></DropItem>"
                        "<Event><Defeat>on_boss</Defeat></Event>");
    std::vector<std::string> scripts;
    // No stage script runs here: the defeat event's call is recorded.
    Core::ScopedEntry script(Core::GameVar::_ScriptExec,
                             [&](const std::string& name, const std::vector<std::string>* args) {
                                 scripts.push_back(name);
                                 EXPECT_EQ(args, nullptr);
                                 return true;
                             });
    Put("model/item/t_coin.model", "<model><node name=\"t_coin\"><quad size=\"0.02 0.02\"/></node></model>");
    Put("data/item/coin.xml", "<item><Type>gold</Type><ModelPath>t_coin</ModelPath></item>");
    auto actor = Make("a", ChrStatus::GROUP_PLAYER, {1, 0, 0});
    auto target = Spawn<Probe>("t_drop", "t", {}, ChrStatus::GROUP_ENEMY);
    // One hit point is enough for a certain kill, because no roll is below 1.
    target->Status->HP = 1;
    target->Damage(actor, 10, {}, 0, 0);
    EXPECT_EQ(target->Status->HP, 0);
    EXPECT_FALSE(target->IsAlive);
    EXPECT_FALSE(target->IsEnabled);
    EXPECT_EQ(target->AnimationKey(), "ded");
    EXPECT_EQ(target->GetAction().Type, Action::TYPE_OTHER);
    // The dead fighter is held in a wait of 10 seconds, which keeps other actions from starting
    // meanwhile.
    EXPECT_FLOAT_EQ(target->GetAction().ActionCompleteTime, 10);
    EXPECT_EQ(scripts, std::vector<std::string>{"on_boss"});
    int drops = 0;
    // Drops are counted by looking through all objects of the world, leaving out those already
    // marked as destroyed.
    for (auto* obj : Engine::World::Objects())
        if (auto* item = obj->GetComponent<GameItem>(); item && !obj->IsDestroyed()) {
            ++drops;
            EXPECT_FLOAT_EQ(item->GetPosition().y, 0.04f);  // raised by half the rectangle
        }
    EXPECT_TRUE(drops == 1 || drops == 2) << drops;
    EXPECT_EQ(actor->kills, std::vector<std::string>{"t"});
    EXPECT_TRUE(Engine::SceneObject::Find("eff")) << "ded_p";
    // a disabled fighter ignores further hits
    Frames(1);
    target->Damage(actor, 10, {}, 0, 0);
    // The one entry is the killing hit, which is reported both as a hit and as a kill.
    EXPECT_EQ(actor->hits.size(), 1u);
}

TEST_F(DamageTest, ADeadFighterAlwaysReachesTheDeathHandOn) {
    // the death clip plays to three quarters
    auto a = Make("a", ChrStatus::GROUP_ENEMY);
    a->Defeat(false, false);
    Frames(1);
    // After one frame the clip has barely begun, so the hand-on must not have come yet.
    EXPECT_EQ(a->dedUpdates, 0);
    Frames(40);
    EXPECT_GT(a->dedUpdates, 0);

    // the death clip is missing
    auto b = Make("b", ChrStatus::GROUP_ENEMY);
    // Without the clip there is no three-quarter mark to wait for, and the hand-on has to come
    // from the end of the action instead.
    b->GetModel()->GetComponent<Engine::Animation>()->RemoveClip("ded");
    b->Defeat(false, false);
    Frames(2);  // the first frame of a death ends after the action clock
    EXPECT_GT(b->dedUpdates, 0);

    // speed 0
    auto c = Make("c", ChrStatus::GROUP_ENEMY);
    // At speed 0 the death clip would stand still and not reach its mark, so the fighter must be
    // handed on without it.
    c->Status->AnimSpeed = 0;
    c->Status->HP = 1;
    c->Damage(nullptr, 10, {}, 0, 0);
    Frames(2);
    EXPECT_GT(c->dedUpdates, 0);
}

TEST_F(DamageTest, DeathSkillEndingEarlyStillHandsOnAndRunsWithoutCost) {
    PutSkill("t_ded", {{0.01f, 0.05f, 0, 0, 0}}, 0, 99);  // costs more MP than the fighter has
    // No seed is set here, so the test relies on a rate of 2 starting the skill at the first
    // death.
    PutStatus("t_dedskill", "<DedSkillRate>2</DedSkillRate><skill><Ded>t_ded</Ded></skill>");
    auto d = Spawn<Probe>("t_dedskill", "d", {}, ChrStatus::GROUP_ENEMY);
    d->Status->HP = 1;
    // With no magic points left a skill that costs 99 could not be paid for, so its start in the
    // log shows that death skills are free.
    d->Status->MP = 0;
    d->Damage(nullptr, 10, {}, 0, 0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"t_ded.0.start@d"}) << "straight through the running action";
    // the skill's clip is not "ded": once the skill is over the hand-on comes anyway
    d->StartAnimation("idle", 1, true);
    Frames(6);
    EXPECT_GT(d->dedUpdates, 0);
}

TEST_F(DamageTest, DamageSkillReplacesTheHurtReaction) {
    PutSkill("t_dmg", {{0.01f, 0.3f, 0, 0, 0}}, 0, 99);
    PutStatus("t_dmgskill", "<DamageSkillRate>2</DamageSkillRate><skill><Damage>t_dmg</Damage></skill>");
    auto d = Spawn<Probe>("t_dmgskill", "d", {}, ChrStatus::GROUP_ENEMY);
    // This blow has no lift and would normally end in the hurt action. TYPE_OTHER shows that the
    // skill's own action took its place.
    d->Damage(nullptr, 10, {0.1f, 0}, 1, 1);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"t_dmg.0.start@d"});
    EXPECT_EQ(d->GetAction().Type, Action::TYPE_OTHER);
}

// ---- the hit test

class AttackTest : public DamageTest {};

TEST_F(AttackTest, HitsFoesInsideTheMirroredRectangleAndDepthWindow) {
    auto player = Make("p", ChrStatus::GROUP_PLAYER, {0, 0, 0});
    auto front = Make("front", ChrStatus::GROUP_ENEMY, {-0.05f, 0, 0});  // in front of a fighter facing -x
    auto behind = Make("behind", ChrStatus::GROUP_ENEMY, {0.05f, 0, 0});
    auto deep = Make("deep", ChrStatus::GROUP_ENEMY, {-0.05f, 0, 0.05f});
    auto mate = Make("mate", ChrStatus::GROUP_PLAYER, {-0.05f, 0, 0});
    // With direction -1 the rectangle from 0 to 0.06 covers -0.06 to 0. That takes in the fighter
    // at -0.05 and leaves out the one at 0.05.
    const Engine::Rect area{0, 0, 0.06f, 0.06f};
    Core::Actions::ActionList none;
    EXPECT_TRUE(Core::GameVar::Attack(player.get(), player, {-1, 0}, player->GetPosition(), area, 0, 1, 0.03f,
                                      nullptr, nullptr, {0.2f, 0}, 0.3f, 0.2f));
    EXPECT_LT(front->Status->HP, 100);
    EXPECT_EQ(behind->Status->HP, 100);
    EXPECT_EQ(deep->Status->HP, 100) << "0.05 deep > 0.03 + 0.2 x 0.04";
    // This fighter stands exactly where the hit enemy does, so only its group spares it.
    EXPECT_EQ(mate->Status->HP, 100);
    EXPECT_EQ(player->hits, std::vector<std::string>{"front"});
    EXPECT_LT(front->PhysicsVec().x, 0) << "blow x is mirrored with the rectangle";

    Frames(1);
    // The same rectangle turned to +x now reaches the fighter at 0.05, which the first attack
    // missed.
    EXPECT_TRUE(Core::GameVar::Attack(player.get(), player, {1, 0}, player->GetPosition(), area, 0, 1, 0.03f,
                                      nullptr, nullptr, {0.2f, 0}, 0.3f, 0.2f));
    EXPECT_LT(behind->Status->HP, 100);
}

TEST_F(AttackTest, AttackValueGroupAndComboCounting) {
    // Attack counts combos on this shared object, so it has to be in place before the first
    // attack.
    Core::GameVar::ComboEff = std::make_shared<ComboEffect>();
    auto player = Make("p", ChrStatus::GROUP_PLAYER, {0, 0, 0});
    auto e1 = Make("e1", ChrStatus::GROUP_ENEMY, {-0.02f, 0, 0});
    auto e2 = Make("e2", ChrStatus::GROUP_ENEMY, {-0.03f, 0, 0});
    auto e3 = Make("e3", ChrStatus::GROUP_ENEMY, {-0.04f, 0, 0});
    for (auto& e : {e1, e2, e3}) e->Status->HP = 1;
    const Engine::Rect area{0, 0, 0.1f, 0.06f};
    Core::GameVar::Attack(player.get(), player, {-1, 0}, {0, 0, 0}, area, 0, 1, 0.03f, nullptr, nullptr, {}, 0, 0);
    EXPECT_EQ(Core::GameVar::ComboEff->ComboCount, 1) << "three kills count one";
    for (auto& e : {e1, e2, e3}) EXPECT_FALSE(e->IsAlive);

    // enemies never count; a dead thrower's projectile hits both sides with its point only
    auto enemy = Make("enemy", ChrStatus::GROUP_ENEMY, {0.5f, 0, 0});
    auto victim = Make("victim", ChrStatus::GROUP_ENEMY, {0.5f, 0, 0});
    Frames(1);
    Core::GameVar::Attack(enemy.get(), enemy, {-1, 0}, {0, 0, 0}, area, 0, 1, 0.03f, nullptr, nullptr, {}, 0, 0);
    // The enemy's attack does hit the player, as the next check shows, yet the count stays at 1.
    EXPECT_EQ(Core::GameVar::ComboEff->ComboCount, 1);
    EXPECT_LT(player->Status->HP, 100);
    enemy->IsAlive = false;
    // High hit points let both survive, so the damage can be read off as a difference.
    player->Status->HP = victim->Status->HP = 1000;
    Frames(1);
    Engine::Random::Seed(7);
    // From x 0.5 the rectangle reaches from -0.1 to 0.6 and so covers the player at 0 and the
    // victim at 0.5. The point value 20 alone rolls 15 to 24; a share of 5 times the thrower's
    // attack would lift the result above that.
    Core::GameVar::Attack(enemy.get(), enemy, {1, 0}, {0.5f, 0, 0}, {-0.6f, 0, 0.7f, 0.06f}, 20, 5, 0.03f, nullptr,
                          nullptr, {}, 0, 0);
    EXPECT_LT(player->Status->HP, 1000);
    EXPECT_LT(victim->Status->HP, 1000);
    EXPECT_GE(1000 - victim->Status->HP, 15);
    EXPECT_LE(1000 - victim->Status->HP, 24) << "no share of the dead thrower's attack";
}

TEST_F(AttackTest, HitActionsMaySpawnAndRemoveFightersSafely) {
    auto player = Make("p", ChrStatus::GROUP_PLAYER, {0, 0, 0});
    auto e1 = Make("e1", ChrStatus::GROUP_ENEMY, {-0.02f, 0, 0});
    auto e2 = Make("e2", ChrStatus::GROUP_ENEMY, {-0.03f, 0, 0});
    Put("data/skill/t_dummy.xml", "<skill/>");
    Core::Actions::ActionList chrhit{std::make_shared<RecAction>("chrhit")};
    Core::Actions::ActionList hit{std::make_shared<RecAction>("hit")};
    // The hook runs inside the attack, for each recorded action. The sender is the victim for
    // "chrhit" and the attacker for "hit", so the branch is taken once. It captures this test's
    // locals by reference and must not be called after the test has ended.
    RecAction::Hook = [&](Core::Actions::IActionSender* sender) {
        auto actor = sender->GetActor();
        if (actor == e1) {
            Core::GameVar::RemoveChr(e2);  // removed before its turn
            Spawn<Probe>("t_chr", "late", {-0.02f, 0, 0}, ChrStatus::GROUP_ENEMY);
        }
    };
    const Engine::Rect area{0, 0, 0.1f, 0.06f};
    EXPECT_TRUE(Core::GameVar::Attack(player.get(), player, {-1, 0}, {0, 0, 0}, area, 0, 1, 0.03f, &chrhit, &hit, {}, 0,
                                      0));
    // One "chrhit" means that neither the removed fighter nor the one spawned inside the rectangle
    // was hit, though the attack was still going through its targets.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"chrhit@e1", "hit@p"}));
    // The local shared pointer keeps the removed fighter readable.
    EXPECT_EQ(e2->Status->HP, 100);
    // Three remain: the player, the first enemy and the late one.
    EXPECT_EQ(Core::GameVar::Chrs.size(), 3u);
}

TEST_F(AttackTest, TwoProjectilesOnOneEnemyInAFrameDamageOnceButBothRunTheirActions) {
    auto e = Make("e", ChrStatus::GROUP_ENEMY, {0, 0, 0});
    Core::Actions::ActionList hit1{std::make_shared<RecAction>("hit1")};
    Core::Actions::ActionList hit2{std::make_shared<RecAction>("hit2")};
    const Engine::Rect area{-0.05f, 0, 0.1f, 0.1f};
    // There is no attacker and the factor is 0, so the point value 10 makes up the whole attack.
    Core::GameVar::Attack(e.get(), nullptr, {1, 0}, {0, 0, 0}, area, 10, 0, 0.03f, nullptr, &hit1, {}, 0, 0);
    const int hp = e->Status->HP;
    Core::GameVar::Attack(e.get(), nullptr, {1, 0}, {0, 0, 0}, area, 10, 0, 0.03f, nullptr, &hit2, {}, 0, 0);
    EXPECT_EQ(e->Status->HP, hp);
    // The second hit changes no hit points, but it still counts as a hit for the action list.
    EXPECT_EQ(TakeLog().size(), 2u);
}

// ---- grabs

TEST_F(DamageTest, ADestroyedGrabberSetsItsCatchFreeWhereItIsDrawn) {
    auto grabber = Make("g", ChrStatus::GROUP_ENEMY, {0, 0, 0});
    auto held = Make("h", ChrStatus::GROUP_PLAYER, {0.1f, 0, 0});
    // Moves the held fighter's model from its own object to the grabber's bone, so from here on
    // the bone decides where it is drawn.
    grabber->SetGrabTarget(held, "hand_r");
    held->IsEnabled = false;  // grabs switch their catch off
    EXPECT_FALSE(held->IsTransform);
    EXPECT_EQ(held->GetModel()->transform().Parent()->Object().Name(), "hand_r");
    // Has to be read before the removal, since the model leaves the bone then.
    const Vector3 drawn = held->GetModel()->transform().Position();
    Core::GameVar::RemoveChr(grabber);
    EXPECT_TRUE(held->IsTransform);
    EXPECT_TRUE(held->IsEnabled);
    ASSERT_TRUE(held->GetModel());
    EXPECT_EQ(held->GetModel()->transform().Parent(), &held->GetGameObject()->transform());
    // The fighter takes over the place where it was last drawn, so it does not jump back to where
    // it was grabbed at 0.1.
    EXPECT_NEAR(held->localPosition.x, drawn.x, 1e-5f);
    Frames(1);
}

TEST_F(DamageTest, ARemovedCatchLeavesTheHold) {
    auto grabber = Make("g", ChrStatus::GROUP_ENEMY, {0, 0, 0});
    auto held = Make("h", ChrStatus::GROUP_PLAYER, {0.1f, 0, 0});
    grabber->SetGrabTarget(held, "hand_r");
    // Watches the model itself, because it hangs on the grabber's bone and would not go away with
    // its owner's object alone.
    Engine::Ref<Engine::SceneObject> model = held->GetModel();
    Engine::Transform* bone = grabber->GetModel()->transform().FindDeep("hand_r");
    ASSERT_TRUE(bone);
    ASSERT_EQ(model->transform().Parent(), bone);
    Core::GameVar::RemoveChr(held);
    // The grabber must forget its catch as soon as the catch is removed; a later release then
    // finds nothing and returns null.
    EXPECT_EQ(grabber->GetGrabTarget(), nullptr);
    EXPECT_EQ(grabber->ReleaseGrabTarget(), nullptr);
    // Gives the destruction time to take effect before the bone is checked for leftovers.
    Frames(2);
    EXPECT_FALSE(model) << "the removed fighter's model does not stay on the grabber's bone";
    EXPECT_EQ(bone->ChildCount(), 0);
}

TEST_F(DamageTest, ReleaseGivesTheModelBack) {
    auto grabber = Make("g", ChrStatus::GROUP_ENEMY, {0, 0, 0});
    auto held = Make("h", ChrStatus::GROUP_PLAYER, {0.1f, 0, 0});
    // Releasing with nothing held is allowed and returns null.
    EXPECT_EQ(grabber->ReleaseGrabTarget(), nullptr);
    grabber->SetGrabTarget(held, "hand_r");
    Frames(2);
    EXPECT_EQ(grabber->ReleaseGrabTarget(), held);
    EXPECT_TRUE(held->IsTransform);
    EXPECT_EQ(held->GetModel()->transform().Parent(), &held->GetGameObject()->transform());
    // The scale is checked too, since changing parents could leave the bone's scale on the model.
    EXPECT_EQ(held->GetModel()->transform().LocalScale(), (Vector3{1, 1, 1}));
}

}  // namespace
