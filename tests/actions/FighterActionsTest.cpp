// Attack, grab, steal and movement commands against fake fighters.
#include "ActionFixture.h"
#include "engine/anim/ModelTemplate.h"
#include "stage/BarrierObject.h"
#include "stage/Follower.h"
#include "stage/GravityObject.h"

using namespace Core::Actions;
using Core::GameVar;

namespace {

// Shared attack record for the tests below: a 0.1 by 0.1 box at the sender with no depth range of
// its own. The chrhit list runs on the fighter that is struck and the hit list on the attacker, so
// the two anim keys tell them apart in the logs.
const char* const kAtk =
    R"(<atk x="0" y="0" w="0.1" h="0.1" point="5" pow="1.5" z_range="0" blowX="0.2" blowY="0.1" blowPow="0.3" waitTime="0.4">
         <chrhit><anim key="hurt"/></chrhit><hit><anim key="landed"/></hit></atk>)";

// The tests place fake fighters in the shared fighter list, run one XML command and read what the
// fakes recorded: damages, log calls, positions and flags.
class FighterActionsTest : public ActionTest {
protected:
    // The built command is not kept here after Exec returns. Delayed parts, such as the groups of
    // a grab, therefore have to carry what they need until the clock is stepped.
    void Run(const std::string& xml, IActionSender* sender) { Build(xml)->Exec(sender); }
    // Coins flying under the scene root; each follows the thief.
    static int Coins() {
        int n = 0;
        // Only direct children of the scene root are looked at, so a coin parented anywhere else
        // would not be counted.
        for (auto* child : GameVar::Root->transform().Children())
            if (child->Object().Name() == "steal_coin") {
                ++n;
                // An EXPECT is needed here because the ASSERT macros of GoogleTest return without
                // a value and do not compile in a function returning int. A coin without a
                // Follower is still counted.
                EXPECT_NE(child->Object().GetComponent<X2D::Eff::Follower>(), nullptr);
            }
        return n;
    }
};

// One built command runs twice with the hero facing either way. The two enemies stand at 0.08 and
// -0.08, so each run can reach just one of them, and the side it reaches shows which way the box
// was laid.
TEST_F(FighterActionsTest, AttackHitsAheadMirroredForFacingLeft) {
    auto hero = AddChr(std::make_shared<FakePlayer>("hero", PLAYER, Engine::Vector3(0, 0, 0)));
    hero->Status->Atk = 7;
    auto ahead = AddChr(std::make_shared<FakeChr>("ahead", ENEMY, Engine::Vector3(0.08f, 0, 0)));
    auto behind = AddChr(std::make_shared<FakeChr>("behind", ENEMY, Engine::Vector3(-0.08f, 0, 0)));
    auto atk = Build(kAtk);

    atk->Exec(hero.get());
    // This has to be an ASSERT, since the lines below index damages[0] and would read past the end
    // of an empty vector.
    ASSERT_EQ(ahead->damages.size(), 1u);
    EXPECT_TRUE(behind->damages.empty());
    EXPECT_EQ(ahead->damages[0].actor, "hero");
    EXPECT_EQ(ahead->damages[0].atk, 5 + 10);  // 7 x 1.5 truncated
    EXPECT_EQ(ahead->damages[0].blow, Engine::Vector2(0.2f, 0.1f));
    // The struck fighter gets the chrhit animation and the hero the hit animation. Equality on the
    // whole log also proves that neither list ran on the wrong one.
    EXPECT_EQ(ahead->log.calls, (std::vector<std::string>{"anim hurt 1.000000"}));
    EXPECT_EQ(hero->log.calls, (std::vector<std::string>{"anim landed 1.000000"}));

    // The facing is read when the command runs, not when it is built: the same object now hits at
    // -0.08, and the blow's x turns from 0.2 to -0.2 while its y stays 0.1.
    hero->SetDirNow(-1);
    atk->Exec(hero.get());
    ASSERT_EQ(behind->damages.size(), 1u);
    // The count is still one from the first run, so the fighter now behind the hero was not struck
    // again.
    EXPECT_EQ(ahead->damages.size(), 1u);
    EXPECT_EQ(behind->damages[0].blow, Engine::Vector2(-0.2f, 0.1f));
}

// Depth is the third part of the position. All targets share x 0.05, well inside the box, so
// depth, group or the enabled flag alone decides who is hit.
TEST_F(FighterActionsTest, AttackDepthWindowGrowsWithTheTargetWidth) {
    auto hero = AddChr(std::make_shared<FakePlayer>("hero", PLAYER));
    // z_range 0: a fighter of width 0.04 is still hit up to 0.008 away in depth.
    auto near = AddChr(std::make_shared<FakeChr>("near", ENEMY, Engine::Vector3(0.05f, 0, 0.0075f)));
    // The depths 0.0075 and 0.0085 lie 0.0005 to either side of the 0.008 limit. A change to the
    // margin rule or to the fake's width shifts that limit and breaks one of the two checks.
    auto far = AddChr(std::make_shared<FakeChr>("far", ENEMY, Engine::Vector3(0.05f, 0, 0.0085f)));
    // This ally stands at the attacker's exact depth, so only sharing the PLAYER group can spare
    // it.
    auto friendly = AddChr(std::make_shared<FakePlayer>("ally", PLAYER, Engine::Vector3(0.05f, 0, 0)));
    auto off = AddChr(std::make_shared<FakeChr>("off", ENEMY, Engine::Vector3(0.05f, 0, 0)));
    off->IsEnabled = false;
    Run(kAtk, hero.get());
    EXPECT_EQ(near->damages.size(), 1u);
    EXPECT_TRUE(far->damages.empty());
    EXPECT_TRUE(friendly->damages.empty());
    EXPECT_TRUE(off->damages.empty());
}

// A sender that is no fighter strikes enemies and players alike. The second half repeats the
// attack from out of reach to show that the hit list depends on a hit.
TEST_F(FighterActionsTest, AttackFromATrapHitsEveryGroupButNoneAndRunsNoHitListOnAMiss) {
    FakeSender trap;
    trap.pos = {0, 0, 0};
    auto a = AddChr(std::make_shared<FakeChr>("a", ENEMY, Engine::Vector3(0.05f, 0, 0)));
    auto p = AddChr(std::make_shared<FakePlayer>("p", PLAYER, Engine::Vector3(0.05f, 0, 0)));
    Run(kAtk, &trap);
    EXPECT_EQ(a->damages.size(), 1u);
    ASSERT_EQ(p->damages.size(), 1u);
    // The trap brings no attack value, so the pow factor of 1.5 adds nothing and the damage is the
    // bare point value of 5.
    EXPECT_EQ(p->damages[0].atk, 5);
    // Two fighters were struck but the hit list ran once: it belongs to the attack, not to each
    // target.
    EXPECT_EQ(trap.log.calls, (std::vector<std::string>{"anim landed 1.000000"}));
    FakeSender far;
    // Five units away, the 0.1 wide box reaches neither fighter, so an entry in this log could
    // only come from a hit list run on a miss.
    far.pos = {5, 0, 0};
    Run(kAtk, &far);
    EXPECT_TRUE(far.log.calls.empty());
}

TEST_F(FighterActionsTest, PlayerHitsCountTheCombo) {
    // The combo counter is installed before the attack because the result is read back from this
    // object.
    GameVar::ComboEff = std::make_shared<ComboEffect>();
    auto hero = AddChr(std::make_shared<FakePlayer>("hero", PLAYER));
    AddChr(std::make_shared<FakeChr>("a", ENEMY, Engine::Vector3(0.05f, 0, 0)));
    AddChr(std::make_shared<FakeChr>("b", ENEMY, Engine::Vector3(0.06f, 0, 0)));
    Run(kAtk, hero.get());
    EXPECT_EQ(GameVar::ComboEff->ComboCount, 1);  // one per attack, not per fighter
}

// Shared grab record. Its single group waits 0.5 s and then runs two commands, one that needs the
// grabber (graboff) and one that does not (sound), which lets the tests tell what still works once
// the grabber has gone.
const char* const kGrab =
    R"(<grab x="0" y="0" w="0.2" h="0.1" z_range="0.05" bone="hand">
         <g delay="0.5"><graboff point="1" pow="0" blowX="1" blowY="0.5" blowPow="0.2" waitTime="0.3"/><sound key="pi"/></g>
       </grab>)";

// Candidates are compared by distance, and on equal distance the one added first stays chosen.
// Here first and second both stand at 0.1, so only their order in the fighter list separates them.
TEST_F(FighterActionsTest, GrabTakesTheNearestAndTheEarlierOnATie) {
    auto grabber = AddChr(std::make_shared<FakeChr>("g", ENEMY));
    auto first = AddChr(std::make_shared<FakePlayer>("first", PLAYER, Engine::Vector3(0.1f, 0, 0)));
    auto second = AddChr(std::make_shared<FakePlayer>("second", PLAYER, Engine::Vector3(0.1f, 0, 0)));
    // At 0.05 this fighter would beat both others. It is disabled before the grab runs, so it must
    // drop out before distances are compared.
    auto nearest = AddChr(std::make_shared<FakePlayer>("nearest", PLAYER, Engine::Vector3(0.05f, 0, 0)));
    nearest->IsEnabled = false;  // disabled fighters are skipped
    Run(kGrab, grabber.get());
    EXPECT_EQ(grabber->GetGrabTarget(), first);
    // A hold disables both sides and also clears IsTransform on the held fighter. The second
    // candidate below stays enabled, which shows that only the chosen one is touched.
    EXPECT_FALSE(first->IsEnabled);
    EXPECT_FALSE(grabber->IsEnabled);
    EXPECT_FALSE(first->IsTransform);
    EXPECT_TRUE(second->IsEnabled);
}

// Follows one hold from grab to release. The grabber faces left, so the victim has to stand at
// negative x to be within the mirrored box.
TEST_F(FighterActionsTest, GrabGroupThrowsOffAfterItsDelay) {
    auto grabber = AddChr(std::make_shared<FakeChr>("g", ENEMY));
    grabber->ColRadius = 0.1f;
    grabber->SetDirNow(-1);
    auto held = AddChr(std::make_shared<FakePlayer>("p", PLAYER, Engine::Vector3(-0.1f, 0, 0)));
    Run(kGrab, grabber.get());
    ASSERT_EQ(grabber->GetGrabTarget(), held);
    // At 0.55 s the group has started but the throw off is still in its own 0.1 s, which ends at
    // about 0.6 s. No damage may show yet.
    StepSeconds(0.55f);  // delay 0.5, then 0.1 s
    EXPECT_TRUE(held->damages.empty());
    // The clock now stands at 0.65 s, past the 0.6 s at which the release is due, so the hold,
    // both enabled flags and the damage can be checked together.
    StepSeconds(0.1f);
    EXPECT_EQ(grabber->GetGrabTarget(), nullptr);
    EXPECT_TRUE(held->IsEnabled);
    EXPECT_TRUE(grabber->IsEnabled);
    ASSERT_EQ(held->damages.size(), 1u);
    EXPECT_EQ(held->damages[0].blow, Engine::Vector2(-1, 0.5f));  // mirrored with the grabber
    EXPECT_NEAR(held->localPosition.x, -0.1f, 1e-6f);
    // localPosition.y carries depth here, as the warp tests below show, so the fighter that stood
    // at depth 0 is released at 0.05.
    EXPECT_NEAR(held->localPosition.y, 0.05f, 1e-6f);
    EXPECT_EQ(Sounds("pi"), 1);
}

// The grabber is destroyed while its group is still waiting. The group must run anyway, leaving
// out the commands that need the grabber.
TEST_F(FighterActionsTest, GrabGroupOfAGrabberThatLeftRunsWithoutIt) {
    auto grabber = AddChr(std::make_shared<FakeChr>("g", ENEMY));
    auto held = AddChr(std::make_shared<FakePlayer>("p", PLAYER, Engine::Vector3(0.05f, 0, 0)));
    Run(kGrab, grabber.get());
    GameVar::RemoveChr(grabber);  // destroyed: it ends as a sender
    // The weak pointer is taken before the local reference is dropped. Without that reset this
    // test would itself keep the fighter alive and the expiry check below would fail.
    std::weak_ptr<Chraracter::Chr> gone = grabber;
    grabber.reset();
    StepSeconds(0.7f);
    // Expiry proves that the waiting group does not own its sender: a shared pointer captured
    // there would have kept the grabber alive.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(held->damages.empty());  // graboff needs the grabber
    EXPECT_EQ(Sounds("pi"), 1);          // the sound does not
}

// Here the grabber vanishes inside its own list: runaway comes first, the anim after it would need
// the freed fighter, and the closing sound shows that the list was still carried through to its
// end.
TEST_F(FighterActionsTest, GrabGroupStopsUsingAGrabberThatLeavesMidList) {
    auto grabber = AddChr(std::make_shared<FakeChr>("g", ENEMY));
    auto held = AddChr(std::make_shared<FakePlayer>("p", PLAYER, Engine::Vector3(0.05f, 0, 0)));
    Run(R"(<grab x="0" y="0" w="0.2" h="0.1" z_range="0.05" bone="hand">
             <g delay="0"><runaway/><anim key="after"/><sound key="pi"/></g></grab>)",
        grabber.get());
    std::weak_ptr<Chraracter::Chr> gone = grabber;
    grabber.reset();  // only the scene list holds it now: runaway frees it
    StepSeconds(0.2f);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(Sounds("pi"), 1);
}

// The hold is set directly with SetGrabTarget and neither fighter is put in the fighter list, so
// the commands have to find the victim through the grabber's grab target.
TEST_F(FighterActionsTest, GrabAttackAndThrowOffOfADeadHeldFighter) {
    auto grabber = std::make_shared<FakeChr>("g", ENEMY);
    grabber->Status->Atk = 10;
    auto held = std::make_shared<FakePlayer>("p", PLAYER);
    grabber->SetGrabTarget(held, "hand");
    // A real grab leaves its victim disabled, so the same state is set by hand. The damage must
    // get through in spite of it.
    held->IsEnabled = false;
    Run(R"(<grab_atk point="2" pow="0.5"/>)", grabber.get());
    ASSERT_EQ(held->damages.size(), 1u);
    // Point 2 plus half of the grabber's attack of 10 gives 7.
    EXPECT_EQ(held->damages[0].atk, 7);
    EXPECT_FALSE(held->IsEnabled);  // set back
    // From here on the victim is dead but still held. Neither command may add damage, so the count
    // of one has to stand twice.
    held->IsAlive = false;
    Run(R"(<grab_atk point="2" pow="0.5"/>)", grabber.get());
    EXPECT_EQ(held->damages.size(), 1u);
    Run(R"(<graboff point="1" pow="0" blowX="1" blowY="0" blowPow="0.2" waitTime="0.3"/>)", grabber.get());
    EXPECT_EQ(held->damages.size(), 1u);
    // Instead of damage the dead fighter receives a push built from blowX, blowY and blowPow. The
    // last value is 0.5 and not the waitTime of 0.3.
    EXPECT_EQ(held->log.calls, (std::vector<std::string>{"phy 1.000000 0.000000 0.200000 0.500000"}));
    // Nothing held any more: nothing happens.
    EXPECT_NO_THROW(Run(R"(<graboff point="1" pow="0" blowX="1" blowY="0" blowPow="0" waitTime="0"/>)", grabber.get()));
    EXPECT_NO_THROW(Run(R"(<grab_atk point="1" pow="0"/>)", grabber.get()));
}

// The number of coins goes by steps of the amount: 10 gives 3, 11 and 100 give 6, and 101 gives
// 10. The cases sit right at the two edges, where an off-by-one would show.
TEST_F(FighterActionsTest, StealAmountsDecideTheCoins) {
    struct Case {
        int amount, coins;
    };
    for (const Case c : {Case{10, 3}, Case{11, 6}, Case{100, 6}, Case{101, 10}}) {
        // Each amount needs a fresh world. Coins and fighters left from the round before would add
        // to the coin count and to the gold taken.
        GameVar::Init(10, scene);
        GameVar::Chrs.clear();
        auto hero = AddChr(std::make_shared<FakePlayer>("hero", PLAYER));
        hero->root = Engine::SceneObject::Create("hero_root");
        AddChr(std::make_shared<FakeChr>("e", ENEMY, Engine::Vector3(0.05f, 0, 0)));
        GameVar::GetGold = 0;
        // With min equal to max the amount is fixed, so the coin count can be tied to one exact
        // number.
        const std::string xml =
            Cat(R"(<steal x="0" y="0" w="0.1" h="0.1" z_range="0.01" min=")", c.amount, R"(" max=")", c.amount, R"("/>)");
        Run(xml, hero.get());
        EXPECT_EQ(GameVar::GetGold, c.amount);
        EXPECT_EQ(Coins(), c.coins) << c.amount;
    }
}

// Each victim costs the shared gold 20: the first leaves 10 of the 30, and the second would lead
// to -10, which is held at 0.
TEST_F(FighterActionsTest, EnemyStealRobsEveryoneInRangeAndNeverGoesBelowZero) {
    auto thief = AddChr(std::make_shared<FakeChr>("thief", ENEMY));
    AddChr(std::make_shared<FakePlayer>("p1", PLAYER, Engine::Vector3(0.04f, 0, 0)));
    AddChr(std::make_shared<FakePlayer>("p2", PLAYER, Engine::Vector3(0.06f, 0, 0)));
    GameVar::GetGold = 30;
    // The upper bound is exclusive, so 20 to 21 can only yield 20. That keeps the text checked
    // below predictable.
    Run(R"(<steal x="0" y="0" w="0.1" h="0.1" z_range="0.01" min="20" max="21"/>)", thief.get());
    EXPECT_EQ(GameVar::GetGold, 0);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "G-20");
    EXPECT_EQ(texts[0].color, Engine::Color(1, 0, 1, 1));
    // Two victims give two texts but a single sound.
    EXPECT_EQ(Sounds("coin02"), 1);
    EXPECT_EQ(HudText("get_gold_txt"), "0");
    EXPECT_TRUE(HudVisible("get_gold_txt"));
    EXPECT_TRUE(HudVisible("get_gold_ico"));
    FakeSender trap;
    EXPECT_NO_THROW(Run(R"(<steal x="0" y="0" w="1" h="1" z_range="1" min="1" max="2"/>)", &trap));
}

// Direction 0 counts as facing right, so x stays 0.5 rather than becoming 0. With -1 only x
// changes sign; y and z are passed on as written.
TEST_F(FighterActionsTest, PushKeepsTheSignOfXForAZeroDirection) {
    FakeSender s;
    s.dir = {0, 0};
    Run(R"(<phy x="0.5" y="0.2" z="0.1" pow="2" time="0.3"/>)", &s);
    s.dir = {-1, 0};
    Run(R"(<phy x="0.5" y="0.2" z="0.1" pow="2" time="0.3"/>)", &s);
    EXPECT_EQ(s.log.calls, (std::vector<std::string>{"phy 0.500000 0.200000 0.100000 2.000000 0.300000",
                                                     "phy -0.500000 0.200000 0.100000 2.000000 0.300000"}));
}

TEST_F(FighterActionsTest, WarpGlobalWhenZIsGivenElseRelative) {
    auto chr = std::make_shared<FakeChr>("c", ENEMY, Engine::Vector3(1, 0, 0.5f));
    chr->SetDirNow(-1);
    Run(R"(<warp x="0.2" y="0.1"/>)", chr.get());
    EXPECT_NEAR(chr->localPosition.x, 0.8f, 1e-6f);
    EXPECT_NEAR(chr->Height, 0.1f, 1e-6f);
    // The position vector is x, height, depth, while localPosition.y holds the depth and Height
    // stands apart. Mixing the two up is easy when adding checks here.
    EXPECT_NEAR(chr->localPosition.y, 0.5f, 1e-6f);
    Run(R"(<warp x="0.2" y="0" z="0"/>)", chr.get());
    EXPECT_NEAR(chr->localPosition.x, 0.2f, 1e-6f);
    EXPECT_NEAR(chr->localPosition.y, 0.0f, 1e-6f);
    EXPECT_NEAR(chr->Height, 0.0f, 1e-6f);
}

TEST_F(FighterActionsTest, WarpSenderPutsTheThrowerWhereItsProjectileIs) {
    auto thrower = std::make_shared<FakeChr>("c", ENEMY);
    FakeThrow shot;
    shot.thrower = thrower;
    shot.pos = {0.4f, 0.02f, 0.3f};
    Run("<warp_sender/>", &shot);
    EXPECT_EQ(thrower->GetPosition(), shot.pos);
    Run(R"(<warp_sender y="0.05"/>)", &shot);
    // The y attribute is added to the projectile's height: 0.02 + 0.05 = 0.07.
    EXPECT_NEAR(thrower->Height, 0.07f, 1e-6f);
}

// The order matters, as each step starts from the facing the one before it left. The foe at 0.5 is
// to the left of the fighter at 1, hence -1.
TEST_F(FighterActionsTest, WarpTargetAndDirTurnTowardTheTarget) {
    auto chr = std::make_shared<FakeChr>("c", ENEMY, Engine::Vector3(1, 0, 0));
    Run(R"(<dir val="target"/>)", chr.get());  // no target: unchanged
    EXPECT_EQ(chr->GetDir().x, 1);
    auto foe = std::make_shared<FakePlayer>("p", PLAYER, Engine::Vector3(0.5f, 0, 0.2f));
    chr->target = foe;
    Run(R"(<dir val="target"/>)", chr.get());
    EXPECT_EQ(chr->GetDir().x, -1);
    Run(R"(<dir val="R"/>)", chr.get());
    EXPECT_EQ(chr->GetDir().x, 1);
    Run(R"(<warp_target x="0.1" y="0"/>)", chr.get());
    // The target's 0.5 plus 0.1 gives 0.6. The tolerance is wider than elsewhere, so the landing
    // spot may be off by about a thousandth.
    EXPECT_NEAR(chr->localPosition.x, 0.6f, 0.0011f);
    EXPECT_NEAR(chr->localPosition.y, 0.2f, 0.0011f);
    EXPECT_NEAR(chr->Height, 0.2f, 1e-6f);  // the target's depth value as height
    // From 0.6 the target at 0.5 lies to the left, so the warp itself turned the fighter; the dir
    // command before it had set 1.
    EXPECT_EQ(chr->GetDir().x, -1);
}

TEST_F(FighterActionsTest, MovementFromATrapDoesNothing) {
    FakeSender trap;
    // These commands act on a fighter. Content may attach them to any sender, so they have to
    // return quietly, and the streamed XML names the one that threw.
    for (const char* xml :
         {R"(<warp x="1" y="1"/>)", "<warp_sender/>", R"(<warp_target x="0" y="0"/>)", R"(<dir val="L"/>)",
          "<runaway/>", R"(<grab x="0" y="0" w="1" h="1" z_range="1" bone="b"/>)", R"(<grab_atk point="1" pow="1"/>)",
          R"(<graboff point="1" pow="1" blowX="0" blowY="0" blowPow="0" waitTime="0"/>)"})
        EXPECT_NO_THROW(Run(xml, &trap)) << xml;
}

TEST_F(FighterActionsTest, RunAwayRemovesTheActor) {
    auto chr = AddChr(std::make_shared<FakeChr>("c", ENEMY));
    Run("<runaway/>", chr.get());
    EXPECT_TRUE(GameVar::Chrs.empty());
    // The local pointer keeps the fighter alive after it has left the list, which is why its flag
    // can still be read.
    EXPECT_TRUE(chr->IsRemoved);
}

// The two fields live in different places: gravity is a component on the sender's own root, while
// the barrier is a separate scene object found by its name. TRUE in capitals is accepted for
// attach.
TEST_F(FighterActionsTest, FieldsAreSetUpOnTheSender) {
    FakeSender s;
    s.root = Engine::SceneObject::Create("owner");
    Run(R"(<gravity radius="0.5" pow="-1" time="3"/>)", &s);
    auto* field = s.root->GetComponent<GravityObject>();
    ASSERT_NE(field, nullptr);
    EXPECT_FLOAT_EQ(field->TimeLeft(), 3);
    Run(R"(<barrier radius="0.3" time="2" attach="TRUE" del_eff="pop" del_sound="pi"/>)", &s);
    auto* barrier = Engine::SceneObject::Find("barrier");
    ASSERT_NE(barrier, nullptr);
    ASSERT_NE(barrier->GetComponent<BarrierObject>(), nullptr);
    EXPECT_FLOAT_EQ(barrier->GetComponent<BarrierObject>()->Radius(), 0.3f);
    EXPECT_FLOAT_EQ(barrier->GetComponent<BarrierObject>()->TimeLeft(), 2);
}

}  // namespace
