/*
 * Runs short scripts against the host functions that act on the stage: camera, enemy waves,
 * effects, projectiles, characters, equipment, models and behaviours. A test puts the shared state
 * in GameVar or DataManager into a known form, runs the script, steps time where the result comes
 * later, and then reads that state, the scene objects or the call log of a fake character. That
 * state is static, so a test sets the fields it depends on before its script runs. ExpectFails
 * covers the error side by looking for a part of the message.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "framework/timeractions/anim/CameraLimitAnimation.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/gui/BehaviourBase.h"
#include "script/host/HostFixture.h"
#include "script/host/ScriptBehaviours.h"
#include "engine/anim/Animation.h"
#include "stage/ChrBornEff.h"
#include "stage/Effect.h"
#include "gamedata/records/EffectStatus.h"
#include "stage/fighters/AIChr.h"
#include "stage/StageController.h"
#include "stage/ThrowObject.h"
#include "gamedata/records/ThrowObjectStatus.h"
#include "stage/fighters/Player.h"

using Core::DataManager;
using Core::GameVar;
using Core::ScriptServices;

namespace {

// A projectile with no actor, target or display object, for a test that only needs an entry in
// GameVar::Throws.
class FakeThrow : public ThrowObject {
public:
    void StartAnimation(const std::string&, float, bool) override {}
    Engine::Vector3 GetPosition() override { return {}; }
    Engine::Vector2 GetDir() override { return {}; }
    std::shared_ptr<Chraracter::Chr> GetActor() override { return nullptr; }
    void Physics(Engine::Vector3, float, float) override {}
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override { return nullptr; }
    void Destroy() override {}
    Engine::Ref<Engine::SceneObject> GetGameObject() override { return nullptr; }
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return nullptr; }
};


// The stage's side of the host: fighters built, spawn effects, effects and projectiles.
class StageHostTest : public HostTest {
protected:
    // Runs f and expects an error whose text holds the fragment.
    void ExpectFails(const std::string& body, const std::string& fragment) {
        ScriptEvent& h = Host("function f(){ " + body + " }");
        try {
            h.Script()->Exec("f");
            ADD_FAILURE() << "no error: " << body;
        } catch (const Core::GameException& e) {
            // Only a fragment is compared, so the text around it may change. An exception of
            // another type is not caught here and fails the test through the framework.
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
    // The spawn effects in the scene, in the order they were made.
    static std::vector<ChrBornEff*> Borns() {
        std::vector<ChrBornEff*> out;
        for (auto* obj : Engine::World::Objects())
            if (auto* e = obj->GetComponent<ChrBornEff>()) out.push_back(e);
        return out;
    }
    // A spawn effect plays its clip once its delay is over.
    static bool Playing(ChrBornEff* e) {
        // A spawn effect without an animation below it counts as not playing.
        auto* anim = e->Object().GetComponentInChildren<Engine::Animation>();
        return anim && anim->IsPlaying();
    }
};

TEST_F(StageHostTest, SetCameraSpeedByNameOrNumber) {
    // The last case is a name the function does not know: the speed keeps the 7 set before it.
    // Setting 7 anew for each case keeps one result from passing for the next.
    for (auto [arg, expected] : {std::pair{"'stage'", 10.0f}, {"'map'", 3.0f}, {"4.5", 4.5f}, {"'fast'", 7.0f}}) {
        GameVar::Camera->_SpeedMax = 7;
        Run(std::string("setCameraSpeed(") + arg + ");");
        EXPECT_FLOAT_EQ(GameVar::Camera->_SpeedMax, expected) << arg;
    }
}

TEST_F(StageHostTest, GoNextStageWidensAtOnceOrAfterAPendingWidening) {
    using Core::TimerActions::Anim::CameraLimitAnimation;
    GameVar::Camera->Limit = {0, 0, 1, 0.5f};
    GameVar::ChrLimit = {0, 0, 1, 0.5f};
    Run("goNextStage('L');");
    // The left edge moves by 0.6, from 0 to -0.6, while the right edge stays at 1.
    EXPECT_FLOAT_EQ(GameVar::Camera->Limit.xMin(), -0.6f);
    EXPECT_FLOAT_EQ(GameVar::Camera->Limit.xMax(), 1.0f);
    EXPECT_FLOAT_EQ(GameVar::ChrLimit.xMax(), 1.6f);
    EXPECT_FLOAT_EQ(GameVar::ChrLimit.xMin(), 0.0f);

    std::vector<std::string> arrows;
    Core::ScopedEntry withShowNextStage(ScriptServices::_ShowNextStage,
                                        [&](const std::string& d) { arrows.push_back(d); });
    GameVar::Camera->Limit = {0, 0, 1, 0.5f};
    // With true the widening runs as a timer action. The first call aims at 1 + 0.6 = 1.6; the
    // second must start from that pending end, giving 1.6 + 0.6 = 2.2. Starting from the current
    // limit would give 1.6 again.
    Run("goNextStage('R', true); goNextStage('R', true);");
    EXPECT_EQ(arrows, (std::vector<std::string>{"R", "R"}));
    auto pending = GameVar::Timer->Get<CameraLimitAnimation>();
    ASSERT_NE(pending, nullptr);
    EXPECT_FLOAT_EQ(pending->GetEndRect().xMax(), 2.2f);  // 1.2 in all, from the first one's end
    // The second widening takes the place of the first, so that two actions never pull at the same
    // limit.
    EXPECT_EQ(GameVar::Timer->Count(), 1);
    StepSeconds(1.5f);
    EXPECT_NEAR(GameVar::Camera->Limit.xMax(), 2.2f, 1e-5f);
    EXPECT_NEAR(GameVar::Camera->Limit.xMin(), 0.0f, 1e-5f);

    Run("goNextStage('up');");  // changes nothing
    EXPECT_NEAR(GameVar::Camera->Limit.xMax(), 2.2f, 1e-5f);
}

// The answer is the number of waves still to come: three waves give 2, 1 and 0, and a call with
// none left gives -1. Passing true acts like passing nothing.
TEST_F(StageHostTest, SetStageChrBringsTheWavesInAndCountsWhatIsLeft) {
    using Core::Stage::StageChrStatus;
    // The first wave has three entries with a spawn effect and one without, so one fighter stands
    // there at once and three effects are made.
    GameVar::StageChrPos = {
        {StageChrStatus{"c001", std::string("circle"), {}}, StageChrStatus{"c001", std::nullopt, {}},
         StageChrStatus{"c001", std::string("circle"), {}}, StageChrStatus{"c001", std::string("dust"), {}}},
        {StageChrStatus{"c001", std::nullopt, {1, 0, 0}}},
        {StageChrStatus{"c001", std::nullopt, {2, 0, 0}}},
    };
    ScriptEvent& h = Host(
        "function f(){ a = setStageChr(); setVar('a', a); b = setStageChr(true); setVar('b', b); "
        "c = setStageChr(); setVar('c', c); d = setStageChr(); setVar('d', d); }");
    h.Script()->Exec("f");
    EXPECT_EQ(Var(h, "a"), "2");
    EXPECT_EQ(Var(h, "b"), "1");
    EXPECT_EQ(Var(h, "c"), "0");
    EXPECT_EQ(Var(h, "d"), "-1");
    // One fighter at once in the first wave, one in each other, built from the record.
    ASSERT_EQ(GameVar::Chrs.size(), 3u);
    for (const auto& chr : GameVar::Chrs) {
        EXPECT_NE(dynamic_cast<Chraracter::AIChr*>(chr.get()), nullptr);
        EXPECT_EQ(chr->Name, "c001");
    }
    // The third fighter has the x of the third wave, so the waves came in by their order in the
    // list.
    EXPECT_FLOAT_EQ(GameVar::Chrs[2]->localPosition.x, 2);
    EXPECT_EQ(GameVar::StageChrPosIndex, 3);
    // The others come out of their spawn effects, 0.3 s apart.
    const auto borns = Borns();
    ASSERT_EQ(borns.size(), 3u);
    // The third effect belongs to the fourth entry, as the entry without an effect makes none.
    EXPECT_EQ(borns[2]->Object().Name(), "dust");
    for (auto* e : borns) EXPECT_EQ(e->ChrID, "c001");
    // The checks fall at 0.15, 0.45 and 0.75 s, half-way between starts that lie 0.3 s apart, so a
    // frame more or less does not change the result.
    StepSeconds(0.15f);
    EXPECT_EQ((std::vector<bool>{Playing(borns[0]), Playing(borns[1]), Playing(borns[2])}),
              (std::vector<bool>{true, false, false}));
    StepSeconds(0.3f);
    EXPECT_TRUE(Playing(borns[1]));
    EXPECT_FALSE(Playing(borns[2]));
    StepSeconds(0.3f);
    EXPECT_TRUE(Playing(borns[2]));
}

TEST_F(StageHostTest, SpawnEffectsAndTheBossBarNeedWhatTheyName) {
    // The message gives the resource path that was tried, not just the name from the script.
    ExpectFails("addChrBorn('no_such', 'c001', 0, 0, 0);", "addChrBorn: no spawn effect model/chr/eff/no_such");
    Run("addChrBorn('circle', 'c001', 0.2, 1, 0);");
    // Exactly one effect: the refused call before it left nothing in the scene.
    ASSERT_EQ(Borns().size(), 1u);
    EXPECT_EQ(Borns()[0]->ChrID, "c001");
    ExpectFails("bossHPBar('nobody');", "no character nobody");
}

// A skipped wave still moves the index on. From three waves, false passes over the first, and the
// next call brings in the second and answers 3 - 2 = 1.
TEST_F(StageHostTest, SetStageChrWithFalseSkipsAWaveAndAnswersNoValue) {
    // Empty waves are enough, as only the counting is checked.
    GameVar::StageChrPos = {{}, {}, {}};
    ScriptEvent& h = Host("function f(){ a = setStageChr(false); setVar('a', a); b = setStageChr(); setVar('b', b); }");
    h.Script()->Exec("f");
    EXPECT_EQ(Var(h, "a"), "undefined");
    EXPECT_EQ(Var(h, "b"), "1");  // the second wave came in; one is left
    EXPECT_EQ(GameVar::StageChrPosIndex, 2);
}

TEST_F(StageHostTest, EffFormsAndDirections) {
    using X2D::Eff::Effect;
    // The effects made since the last look.
    std::size_t seen = 0;
    // Keeps its place in the world's object list between calls and looks only at what lies behind
    // it. This relies on new objects being added at the end and on none being removed between two
    // looks.
    auto made = [&] {
        std::vector<Effect*> out;
        const auto& objs = Engine::World::Objects();
        for (; seen < objs.size(); ++seen)
            if (auto* e = objs[seen]->GetComponent<Effect>()) out.push_back(e);
        return out;
    };
    auto* boss = Engine::SceneObject::Create("boss");
    boss->transform().SetLocalPosition({0.5f, 0, 0});
    // Moves the place past everything that exists before the first effect, the boss included.
    made();
    // The record lists the parts of the effect, and each part becomes an Effect of its own, so
    // every successful call below must make this many.
    const auto parts = DataManager::GetEffectStatus("fire_dash")->size();
    ASSERT_GT(parts, 0u);

    // The short form takes its place from a named object, here x 0.5 from the boss. The argument
    // after the direction has no influence.
    Run("eff('fire_dash', 'boss', 'L', 'ignored');");
    auto e = made();
    ASSERT_EQ(e.size(), parts);
    EXPECT_FALSE(e[0]->IsFilp());  // "L" faces -x
    EXPECT_NEAR(e[0]->transform().Position().x, 0.5f, 1e-5f);

    // A second argument that reads as a number selects the form with coordinates, even when it is
    // given as text.
    Run("eff('fire_dash', '1.5', 2, -3, 'R');");
    e = made();
    ASSERT_EQ(e.size(), parts);
    EXPECT_TRUE(e[0]->IsFilp());
    EXPECT_NEAR(e[0]->transform().Position().x, 1.5f, 1e-5f);
    EXPECT_EQ(e[0]->transform().Parent(), &GameVar::Root->transform());  // parented by default

    // The argument after the direction decides on the parent: false leaves the effect outside the
    // scene root, so it does not move with the view.
    Run("eff('fire_dash', 0, 0, 0, 'R', false);");
    e = made();
    ASSERT_EQ(e.size(), parts);
    EXPECT_EQ(e[0]->transform().Parent(), nullptr);

    // Directions are matched exactly, in both forms: a small l is as unknown as up.
    ExpectFails("eff('fire_dash', 0, 0, 0, 'up');", "eff.Dir up unknown type!");
    ExpectFails("eff('fire_dash', 'boss', 'l');", "eff.Dir l unknown type!");
    // The direction is checked before anything is made, so a refused call leaves no parts behind.
    EXPECT_TRUE(made().empty());
}

TEST_F(StageHostTest, ThrowArgumentForms) {
    auto record = std::make_shared<Core::Stage::StageItem::ThrowObjectStatus>();
    // The record's own Vec applies when the script gives none, as in the first throw below.
    record->Vec = {0.25f, 0.5f};
    DataManager::_ThrowObjectDB["star"] = record;
    // Spans -10 to 10 on both axes, so the throw point 1, 2 lies inside.
    GameVar::ChrLimit = {-10, -10, 20, 20};
    AddFakeChr("ninja");
    // The three accepted forms: position only, position with a Vec of two numbers, and both with
    // the name of the thrower.
    Run("throw('star', 1, 2, 3); throw('star', 1, 2, 3, -1, 0.1); throw('star', 1, 2, 3, -1, 0.1, 'ninja');");
    std::vector<ThrowObject*> thrown;
    // Entries can be null references, so they are tested before use.
    for (const auto& t : GameVar::Throws)
        if (t) thrown.push_back(t.Get());
    ASSERT_EQ(thrown.size(), 3u);
    for (auto* t : thrown) EXPECT_EQ(t->Status(), record);
    EXPECT_FLOAT_EQ(thrown[0]->Vec.x, 0.25f);
    EXPECT_FLOAT_EQ(thrown[0]->GetPosition().z, 3);
    EXPECT_FLOAT_EQ(thrown[1]->Vec.x, -1);
    EXPECT_FLOAT_EQ(thrown[1]->Vec.y, 0.1f);
    EXPECT_EQ(thrown[1]->GetActor(), nullptr);
    ASSERT_NE(thrown[2]->GetActor(), nullptr);
    EXPECT_EQ(thrown[2]->GetActor()->Name, "ninja");
    // Five arguments would be a Vec with x but no y. The call is refused, and the list keeps its
    // three entries.
    ExpectFails("throw('star', 1, 2, 3, -1);", "throw: 5 arguments");
    EXPECT_EQ(GameVar::Throws.size(), 3u);
}

// The fake character writes each command it gets into calls, so the exact list shows order and
// converted arguments. Anim on an unknown character or an unknown kind of target adds nothing and
// raises nothing, while chrDir with a bad direction and removeChr with an unknown name raise.
TEST_F(StageHostTest, CharacterCommands) {
    auto chr = AddFakeChr("hero");
    Run("chrDir('hero', 'L'); chrDir('hero', 'R'); warpChr('hero', true, 1, 2, 3); phyChr('hero', 1, 0, 0, 2, 0.5); "
        "anim('chr', 'hero', 'walk', 'TRUE'); anim('chr', 'nobody', 'walk'); anim('bogus', 'x', 'y');");
    // L arrives as 1 and R as -1. Of the phyChr numbers the log shows the x of the vector and the
    // last two.
    EXPECT_EQ(chr->calls, (std::vector<std::string>{"dir 1", "dir -1", "warp global 1.000000 2.000000 3.000000",
                                                     "phy 1.000000 2.000000 0.500000", "anim walk 1.000000 now"}));
    chr->localPosition.x = 0.75f;
    ScriptEvent& h = Run("x = get_chr_x('hero'); setVar('x', x);");
    EXPECT_EQ(Var(h, "x"), "0.75");
    ExpectFails("chrDir('hero', 'up');", "chrDir dir = up unknown!");
    ExpectFails("removeChr('nobody');", "no character nobody");
    Run("removeChr('hero');");
    EXPECT_TRUE(GameVar::Chrs.empty());
}

// "now" is read from its text, as "true" or "false" in any letter case; anything else is the
// argument error, not a quiet false.
TEST_F(StageHostTest, AnimNowMustReadAsAFlag) {
    auto chr = AddFakeChr("hero");
    Run("anim('chr', 'hero', 'a', true); anim('chr', 'hero', 'b', 'false'); anim('chr', 'hero', 'c', 'True');");
    EXPECT_EQ(chr->calls, (std::vector<std::string>{"anim a 1.000000 now", "anim b 1.000000", "anim c 1.000000 now"}));
    ExpectFails("anim('chr', 'hero', 'walk', 'yes');", "anim: argument 4 is no flag [yes]");
    ExpectFails("anim('chr', 'hero', 'walk', 1);", "anim: argument 4 is no flag [1]");
    // The flag is read before the character is looked up. With a good flag an unknown character
    // would be passed over in silence, as in CharacterCommands, and the script's mistake would
    // stay hidden.
    ExpectFails("anim('chr', 'nobody', 'walk', 'soon');", "anim: argument 4 is no flag [soon]");
}

// The bound is 1000 and belongs to the accepted range. Above it the call does no work and logs a
// warning, but the script goes on, unlike with an argument error.
TEST_F(StageHostTest, ParticleSimulateRefusesACountAboveItsBound) {
    auto* ps = Engine::SceneObject::Create("sparks")->AddComponent<Engine::ParticleSystem>();
    // The script gets its own name because the warning is expected to end with the script's path.
    Host("function f(){ particleSimulate('sparks', 0.01, 1001); setVar('after', 'yes'); }", nullptr, "s_sparks");
    hosts.back()->Script()->Exec("f");
    EXPECT_EQ(Var(*hosts.back(), "after"), "yes");
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(Engine::Log::Contains("particleSimulate: count 1001 is above 1000: refused (data/script/s_sparks)",
                                      Engine::LogLevel::Warning));
    Run("particleSimulate('sparks', 0.01, 1000);");
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
}

// The first argument names a scene object that carries the walk, and the object's life is the
// walk's life. Numbers may come as text.
TEST_F(StageHostTest, WalkMovesTheFighterEveryFrameUntilItsObjectGoes) {
    auto chr = AddFakeChr("hero");
    Run("walk('hero_walk', 'hero', '-0.5', 0, '2');");
    Step(3);
    // One move per frame: three steps, three entries, each with the first and the third number.
    EXPECT_EQ(std::count(chr->calls.begin(), chr->calls.end(), "move -0.500000 2.000000"), 3);
    // Destroying the carrier is how a script stops the walk.
    Run("destroy('hero_walk');");
    chr->calls.clear();
    Step(3);
    EXPECT_TRUE(chr->calls.empty());
}

// Two characters must be left alone: p for its group and dead because it no longer lives.
TEST_F(StageHostTest, DefeatAllEnemyDefeatsLivingEnemiesAndClearsTheProjectiles) {
    auto e1 = AddFakeChr("e1");
    auto p = AddFakeChr("p", Chraracter::ChrStatus::GROUP_PLAYER);
    auto dead = AddFakeChr("dead");
    dead->IsAlive = false;
    auto e2 = AddFakeChr("e2");
    auto* star = Engine::SceneObject::Create("star");
    GameVar::Throws.push_back(star->AddComponent<FakeThrow>());
    Run("defeat_all_enemy();");
    EXPECT_EQ(e1->calls, std::vector<std::string>{"defeat"});  // without effect and sound
    EXPECT_EQ(e2->calls, std::vector<std::string>{"defeat"});
    EXPECT_TRUE(p->calls.empty());
    EXPECT_TRUE(dead->calls.empty());
    EXPECT_TRUE(GameVar::Throws.empty());
    // The list is emptied and the scene object goes too. FakeThrow::Destroy does nothing, so the
    // object's end does not come from there.
    EXPECT_TRUE(star->IsDestroyed());
}

TEST_F(StageHostTest, SetExpLvUpFillsTheCounterToTheNextLevel) {
    GameVar::Player = std::make_shared<Chraracter::Player>(nullptr, "player",
                                                           std::make_shared<Chraracter::ChrStatus>("p"), Engine::Vector3{});
    GameVar::Player->Status->Exp = 500;
    GameVar::Player->Status->NextExp = 10000;
    DataManager::StageIndex.emplace(3, 0, 1000);
    GameVar::DmgCount = 0;
    GameVar::GetExp = 100;
    Run("setExpLvUp();");
    // What the player has, the counter and a 3000 bonus for an undamaged stage must meet the next
    // level: 10000 - 500 - 3000 leaves 6500 for the counter.
    EXPECT_EQ(GameVar::GetExp + 3000 + 500, 10000);

    // 9000 + 3000 + 500 = 12500 is past 10000 already. The counter must stay as it is and not be
    // lowered to 6500.
    GameVar::GetExp = 9000;  // already there
    Run("setExpLvUp();");
    EXPECT_EQ(GameVar::GetExp, 9000);

    GameVar::DmgCount = 1;  // no bonus after damage
    GameVar::GetExp = 0;
    Run("setExpLvUp();");
    // Without the bonus the whole gap falls to the counter: 10000 - 500.
    EXPECT_EQ(GameVar::GetExp, 9500);
}

TEST_F(StageHostTest, AddEventNumbersTheNewArea) {
    GameVar::StageEvents.resize(3);
    // Ids follow the positions 0 to 2, so the new area should get 3, which is also its index.
    for (int i = 0; i < 3; ++i) GameVar::StageEvents[static_cast<size_t>(i)].Id = i;
    Run("addEvent('boss_area', 1, 0, 0.5, 0.2);");
    ASSERT_EQ(GameVar::StageEvents.size(), 4u);
    EXPECT_EQ(GameVar::StageEvents[3].Id, 3);
    EXPECT_EQ(GameVar::StageEvents[3].Key, "boss_area");
    EXPECT_FALSE(GameVar::StageEvents[3].IsRemove);
    EXPECT_FLOAT_EQ(GameVar::StageEvents[3].Rect.width, 0.5f);
}

// Naming the item already worn takes it off, so the same call works as a switch.
TEST_F(StageHostTest, EquipTakesOffByTypeAndRebuildsTheFighter) {
    auto chr = AddFakeChr("hero");
    auto sword = std::make_shared<Chraracter::Item::EquipItem>();
    // Type 0 is what the script calls weapon.
    sword->Type = 0;
    DataManager::_EquipItemDB["sword"] = sword;
    Run("equip('hero', 'weapon', 'sword');");
    EXPECT_EQ(chr->Status->Equips.size(), 1u);
    Run("equip('hero', 'weapon', 'sword');");  // worn: taken off
    EXPECT_TRUE(chr->Status->Equips.empty());
    Run("equip('hero', 'weapon', 'sword'); equip('hero', 'weapon', '');");
    EXPECT_TRUE(chr->Status->Equips.empty());
    // Each of the four calls rebuilds the skills once, whether it puts an item on or takes it off.
    EXPECT_EQ(std::count(chr->calls.begin(), chr->calls.end(), "skills"), 4);
    ExpectFails("equip('hero', 'hat', '');", "EquipItem.GetType hat unknown.");
}

// The second model names the first as its parent, so the two must be loaded in this order. R
// mirrors the model by an x scale of -1 and L keeps 1.
TEST_F(StageHostTest, LoadModelPlacesTagsAndParents) {
    Run("loadModel('gui/black_mask', 'm1', 1, 2, 3, 'root', 'R'); loadModel('gui/black_mask', 'm2', 0, 0, 0, 'm1', 'L');"
        "setPos('m2', 1, 0, 0, false); setPos('m2', 1, 0, 0, false);");
    auto* m1 = Engine::SceneObject::Find("m1");
    auto* m2 = Engine::SceneObject::Find("m2");
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(m1->transform().Parent(), &GameVar::Root->transform());
    EXPECT_EQ(m2->transform().Parent(), &m1->transform());
    EXPECT_FLOAT_EQ(m1->transform().LocalScale().x, -1);
    EXPECT_FLOAT_EQ(m2->transform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(m1->transform().LocalPosition().z, 3);
    // With false as its last argument setPos adds to the position: 0 + 1 + 1 = 2.
    EXPECT_FLOAT_EQ(m2->transform().LocalPosition().x, 2);
    EXPECT_EQ(m1->Tag(), "StageObjSc");
    ScriptEvent& h = Run("x = get_pos_x('m2'); z = get_pos_z('m1'); setVar('x', x); setVar('z', z);");
    EXPECT_EQ(Var(h, "x"), "2");
    // The z reader answers with the sign turned: the stored 3 reads as -3.
    EXPECT_EQ(Var(h, "z"), "-3");
}

// ---------------------------------------------------------------- "addBehaviour"

class RecordingBehaviour : public BehaviourBase {
public:
    // Static, because the script creates the component and the test reads the arguments without
    // holding it. Each Init replaces the former list.
    static inline std::vector<Lib::Script::Object> lastArgs;
    void Init(Args args) override { lastArgs.assign(args.begin(), args.end()); }
};
// Registered as a component only, to show that this is not enough for a script to create it.
class PlainComponent : public Engine::Component {};

// The new object is named after the class, and the class name is also the first argument handed to
// Init. Three further arguments therefore give a list of four, and 'two' sits at index 2.
TEST_F(StageHostTest, AddBehaviourCreatesOnlyRegisteredScriptClasses) {
    Core::ScriptBehaviours::Register<RecordingBehaviour>("TestTutorial");
    Engine::ComponentRegistry::Register<PlainComponent>("TestPlain");
    Run("addBehaviour('TestTutorial', 1, 'two', true);");
    auto* obj = Engine::SceneObject::Find("TestTutorial");
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(obj->GetComponent<RecordingBehaviour>(), nullptr);
    ASSERT_EQ(RecordingBehaviour::lastArgs.size(), 4u);
    EXPECT_EQ(RecordingBehaviour::lastArgs[0].AsText(), "TestTutorial");
    EXPECT_EQ(RecordingBehaviour::lastArgs[2].AsText(), "two");
    ExpectFails("addBehaviour('TestPlain');", "no script behaviour TestPlain");
    ExpectFails("addBehaviour('SoundController');", "no script behaviour SoundController");
    // The name is checked before the object is made, so a refused call leaves no empty object in
    // the scene.
    EXPECT_EQ(Engine::SceneObject::Find("TestPlain"), nullptr);
}

}  // namespace

namespace {

// The last argument is the blend time in seconds, and 0 sets the colour within the call.
TEST_F(StageHostTest, SetStageColorAtOnceOrBlended) {
    GameVar::Stage = std::make_shared<Core::Stage::StageController>();
    Run("setStageColor(1, 0, 0, 0);");
    EXPECT_FLOAT_EQ(GameVar::Stage->Color.g, 0);
    Run("setStageColor(0, 0, 1, 2);");
    EXPECT_FLOAT_EQ(GameVar::Stage->Color.b, 0);  // not yet
    // Longer than the 2 s blend, so the end colour has been reached.
    StepSeconds(2.5f);
    EXPECT_NEAR(GameVar::Stage->Color.b, 1, 1e-4f);
    EXPECT_NEAR(GameVar::Stage->Color.r, 0, 1e-4f);
}

// Both calls raise the same error, although the path is the first argument of one and the second
// of the other.
TEST_F(StageHostTest, ResourcePathsFromScriptsStayInsideTheContent) {
    ExpectFails("loadModel('../../../etc/passwd', 'm', 0, 0, 0);", "bad resource path");
    ExpectFails("addGUI('k', '../../../etc/passwd', 0, 0, 1);", "bad resource path");
}

}  // namespace
