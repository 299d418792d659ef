/*
 * Checks how a fighter moves and shows its motion: falling, pushes, flashes, run speed,
 * push-apart, stage bounds, charging, targets, warps and clip events. Fighters are spawned from
 * small test records, given an order such as Move, Physics or Charge, and then stepped with Frames
 * at 1/64 s each. Where only one fighter may act, its Update is called directly, because a frame
 * would update the others too. Spawn takes x, height and depth, while localPosition keeps depth in
 * y and its negative in z, with the height on the model's own transform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "stage/fighters/FighterFixture.h"
#include "stage/fighters/MotionEvent.h"

using Chraracter::Chr;
using Chraracter::ChrStatus;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class MotionTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        // The step's start command is logged as "t_land.0.start", which is how the falling test
        // sees that the landing skill ran.
        PutSkill("t_land", {{0.01f, 0.1f, 0, 0, 0}}, 0);
        PutStatus("t_chr");
        PutStatus("t_lander", "<skill><Land>t_land</Land></skill>");
    }
};

TEST_F(MotionTest, FallsUnderGravityAndRunsTheLandingSkill) {
    auto chr = Spawn("t_lander", "a", {0, 0.5f, 0});
    EXPECT_FLOAT_EQ(chr->GetModel()->transform().LocalPosition().y, 0.5f);
    // Also bounds the loop below: 200 frames are about 3 s, so a fighter that never lands fails
    // the test instead of hanging it.
    int frames = 0;
    while (chr->GetPosY() > 0 && frames < 200) Frames(1), ++frames;
    // 0.5 = 1.5 t^2: about 0.577 s
    EXPECT_NEAR(frames / 64.0f, 0.577f, 0.03f);
    // Exactly 0, not merely close: landing has to set the height to the ground, since a last step
    // may overshoot it.
    EXPECT_EQ(chr->GetModel()->transform().LocalPosition().y, 0);
    EXPECT_FALSE(chr->IsFly());
    EXPECT_FALSE(chr->IsPhysics());
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"t_land.0.start@a"});

    // standing from the start: never flying, and no push is left running
    auto b = Spawn("t_lander", "b", {1, 0, 0});
    Frames(10);
    EXPECT_FALSE(b->IsPhysics());
    EXPECT_FALSE(b->IsFly());
    EXPECT_EQ(b->localPosition.x, 1);
    // Fighter a is still on the stage and may log the rest of its landing skill in these ten
    // frames, so only lines from b count.
    for (const auto& line : TakeLog()) EXPECT_EQ(line.find("@b"), std::string::npos) << line;
}

TEST_F(MotionTest, APushWithoutTimeKeepsItsPowerUntilLanding) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    // Direction, power and time. The direction is used at its given length: (1, 0.3) scaled to
    // length 1 would bring x to only 0.0599 after eight frames, where 0.0625 is expected.
    chr->Physics({1, 0.3f, 0}, 0.5f, 0);
    Frames(8);
    const float x8 = chr->localPosition.x;
    EXPECT_NEAR(x8, 8 * 0.5f / 64.0f, 1e-4f);  // full power every frame
    while (chr->IsPhysics()) Frames(1);
    const float landed = chr->localPosition.x;
    Frames(5);
    EXPECT_EQ(chr->localPosition.x, landed);
}

// Time 0 on the ground has nothing to fade over and nothing lifts the fighter: it ends at once
// instead of sliding at full power for good. A timed one runs its time.
TEST_F(MotionTest, AGroundPushOfTimeZeroEndsAtOnce) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    chr->Physics({1, 0, 0}, 0.5f, 0);
    Frames(30);
    EXPECT_FALSE(chr->IsPhysics());
    EXPECT_EQ(chr->localPosition.x, 0);
    // 0.25 s is 16 frames, so the first 30 cover the whole push and the next 30 must add nothing.
    chr->Physics({1, 0, 0}, 0.5f, 0.25f);
    Frames(30);
    const float x = chr->localPosition.x;
    EXPECT_GT(x, 0.01f);
    Frames(30);
    EXPECT_EQ(chr->localPosition.x, x) << "the timed push has faded out";
}

TEST_F(MotionTest, FlashFadesFromTwiceItsStrengthAndShakes) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    chr->FlashEffect(0.3f, true, {1, 1, 1, 1}, 0.7f);
    Frames(1);
    auto& mat = chr->Renderers().front()->GetMaterial();
    EXPECT_FLOAT_EQ(mat.GetColor("_BlendColor").a, 1.4f);
    // The shake shifts only the scene object. localPosition, which the game rules work with, stays
    // where it was.
    EXPECT_NE(chr->GetGameObject()->transform().LocalPosition(), chr->localPosition) << "shaking";
    Frames(9);  // 9/64 s later
    // The fade is linear over 0.3 s: 9/64 s is 0.47 of it, which leaves 1.4 x 0.53, about 0.74.
    EXPECT_NEAR(mat.GetColor("_BlendColor").a, 1.4f * (1 - (9 / 64.0f) / 0.3f), 1e-4f);
    Frames(20);
    EXPECT_FLOAT_EQ(mat.GetColor("_BlendColor").a, 0);
    // The alpha is already 0, and one more frame lets the object settle back on localPosition.
    Frames(1);
    EXPECT_EQ(chr->GetGameObject()->transform().LocalPosition(), chr->localPosition) << "ended";
}

TEST_F(MotionTest, RunClipSpeedFollowsTheStepLength) {
    // Short steps play the clip at 700 times the step length (0.004 gives 2.8) and long ones at
    // 200 times (0.01 gives 2). The change lies between 0.005 and 0.0075, so the speed drops there
    // before it climbs again.
    struct Case {
        float speed, clip;
    } cases[] = {{0.001f, 0.7f}, {0.004f, 2.8f}, {0.005f, 3.5f}, {0.0075f, 1.5f}, {0.01f, 2}, {0.02f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        auto chr = Spawn("t_chr", "a", {0, 0, 0});
        chr->Move({-1, 0}, c.speed);
        Frames(1);
        EXPECT_EQ(chr->LastAnimationKey(), "run");
        EXPECT_NEAR(chr->MoveAnimSpeed(), c.clip, 1e-4f);
        EXPECT_NEAR(chr->GetModel()->GetComponent<Engine::Animation>()->GetState("run")->Speed(), c.clip, 1e-4f);
        // The next case spawns on the same spot, so this fighter leaves the stage list first.
        Core::GameVar::RemoveChr(chr);
    }
}

TEST_F(MotionTest, MovesTurnTheFighterOnlyAlongX) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    chr->Move({1, 0}, 0.01f);
    Frames(1);
    EXPECT_EQ(chr->GetDir().x, 1);
    // The model faces -x when unscaled, so facing +x is a mirrored x scale.
    EXPECT_EQ(chr->GetGameObject()->transform().LocalScale(), (Vector3{-1, 1, 1}));
    chr->Move({0, 1}, 0.01f);  // straight along depth
    Frames(1);
    EXPECT_EQ(chr->GetDir().x, 1);
    EXPECT_FLOAT_EQ(chr->localPosition.y, 0.01f);
    // z has to follow as -y whenever depth changes.
    EXPECT_FLOAT_EQ(chr->localPosition.z, -0.01f);
    // a running action blocks moves
    chr->Wait(1);
    // Refused, so x keeps the 0.01 of the first move.
    chr->Move({-1, 0}, 0.01f);
    EXPECT_FLOAT_EQ(chr->localPosition.x, 0.01f);
}

TEST_F(MotionTest, ForcedScrollDriftsAndRunsIdleFighters) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    Core::GameVar::SetScrollSpeed(0.3f);
    Frames(4);
    EXPECT_NEAR(chr->localPosition.x, -0.3f * 4 / 64.0f, 1e-5f);
    EXPECT_EQ(chr->LastAnimationKey(), "run");
    // The direction takes the drift itself, -0.3, and not a unit value, so code that reads it may
    // rely on the sign but not on the size.
    EXPECT_FLOAT_EQ(chr->GetDir().x, -0.3f);
    // Fixed at 2 for a drifting fighter. The step here is 0.3 / 64, about 0.0047, which the rule
    // for Move would turn into about 3.3.
    EXPECT_FLOAT_EQ(chr->GetModel()->GetComponent<Engine::Animation>()->GetState("run")->Speed(), 2);
}

TEST_F(MotionTest, PushApartMovesOnlyTheOtherAlongX) {
    auto a = Spawn("t_chr", "a", {0, 0, 0});
    auto b = Spawn("t_chr", "b", {0.01f, 0, 0});
    // Update on a alone: with Frames, b would push back in the same frame and blur the numbers.
    a->Update();
    // r 0.04, d 0.01, weight 0.2: b moves by 0.2 x 0.03 away from a
    EXPECT_FLOAT_EQ(a->localPosition.x, 0);
    EXPECT_NEAR(b->localPosition.x, 0.016f, 1e-6f);

    // same x, different depth: nothing along depth, nothing along x
    auto c = Spawn("t_chr", "c", {2, 0, 0});
    // The two do overlap, but the line between them has no x part, and only that part of a push is
    // applied.
    auto d = Spawn("t_chr", "d", {2, 0, 0.01f});
    c->Update();
    EXPECT_FLOAT_EQ(d->localPosition.x, 2);
    EXPECT_FLOAT_EQ(d->localPosition.y, 0.01f);

    // a heavier fighter pushes harder, capped at 0.4
    PutStatus("t_heavy", "<ColWeight>10</ColWeight>");
    // The weight ratio would give more than the cap, so e moves by 0.4 x 0.03 = 0.012 to 4.022.
    // The pairs stand 2 apart so that none reaches another.
    auto h = Spawn("t_heavy", "h", {4, 0, 0});
    auto e = Spawn("t_chr", "e", {4.01f, 0, 0});
    h->Update();
    EXPECT_NEAR(e->localPosition.x, 4.01f + 0.4f * 0.03f, 1e-5f);
}

// The push-apart lists the fighters near along x before it pushes: on every layout it must move
// the same fighters by the same amounts as a visit of every pair does.
TEST_F(MotionTest, PushApartMatchesAVisitOfEveryPair) {
    // A fighter reduced to what the push-apart reads; y is the stage depth, given to Spawn as its
    // third number.
    struct Body {
        float x, y, radius, weight = 1;
        bool enabled = true, collision = true;
    };
    // the old visit of every pair, on plain values
    auto everyPair = [](std::vector<Body>& bodies, size_t a) {
        const Body& p = bodies[a];
        for (size_t i = 0; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            if (i == a) continue;
            const float r = p.radius + b.radius;
            // The distance can never be less than its x part, so this skips only bodies that the
            // full test below would skip too.
            if (std::fabs(p.x - b.x) >= r) continue;
            if (!b.enabled || !b.collision) continue;
            // Depth enters the distance a second time, doubled, through z. Two bodies 0.01 apart
            // in depth alone are therefore about 0.022 apart here, while the direction further
            // down uses z undoubled.
            const Vector3 pa{p.x, p.y, 2 * -p.y}, pb{b.x, b.y, 2 * -b.y};
            const float d = Vector3::Distance(pa, pb);
            if (d >= r) continue;
            // For a pusher of weight 1, a body of weight 50 gets 0.004, one of 0.01 gets 20 and is
            // capped at 0.4, and one of weight 0 gets no push, which also avoids the division.
            const float w = b.weight != 0 ? p.weight / b.weight * 0.2f : 0.0f;
            if (!(w > 0.0001f)) continue;
            // Points from the pushed body to the pusher, hence the subtraction below moves the
            // body away.
            const Vector3 n = (Vector3{p.x, p.y, -p.y} - Vector3{b.x, b.y, -b.y}).Normalized();
            b.x -= std::min(w, 0.4f) * (r - d) * n.x;
        }
    };
    std::vector<std::vector<Body>> layouts{
        // on the band's edge (not near), just inside it, and beyond
        {{0, 0, 0.02f}, {0.04f, 0, 0.02f}, {0.0399f, 0.001f, 0.02f}, {-0.0399f, 0, 0.02f}, {0.5f, 0, 0.02f}},
        // a small pusher among wide neighbours: near by their radius, not by its own
        {{0, 0, 0.005f}, {0.09f, 0, 0.1f}, {-0.06f, 0.01f, 0.06f}, {0.2f, 0, 0.1f}},
        // near ones that must be passed over: disabled, not colliding, no weight, heavy, light
        {{0, 0, 0.03f},
         {0.01f, 0, 0.03f, 1, false},
         {-0.01f, 0, 0.03f, 1, true, false},
         {0.02f, 0, 0.03f, 0},
         {-0.02f, 0.01f, 0.03f, 50},
         {0.015f, -0.01f, 0.03f, 0.01f}},
    };
    // a crowd packed along x, pushed by each in turn
    std::vector<Body> crowd;
    // 17 and 40 share no factor, so the 40 bodies take 40 different x slots in a mixed order and
    // list order is not x order. Slots are 0.013 apart and radii 0.01 to 0.026, so each body has
    // several others near.
    for (int i = 0; i < 40; ++i)
        crowd.push_back({0.013f * static_cast<float>((i * 17) % 40) - 0.25f, 0.01f * static_cast<float>((i * 7) % 9) - 0.04f,
                         0.01f + 0.004f * static_cast<float>(i % 5), 0.5f + 0.25f * static_cast<float>(i % 4)});
    layouts.push_back(crowd);

    for (size_t l = 0; l < layouts.size(); ++l) {
        auto& bodies = layouts[l];
        // Fighters of earlier layouts stay on the stage, so layouts start 3 apart, beyond reach of
        // each other. The plain bodies are shifted too, so both sides start from the same floats.
        for (auto& b : bodies) b.x += 3.0f * static_cast<float>(l) - 5;  // each layout on its own
        std::vector<std::shared_ptr<Chr>> chrs;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Body& b = bodies[i];
            auto chr = Spawn("t_chr", "l" + std::to_string(l) + "_" + std::to_string(i), {b.x, 0, b.y});
            // Set after Spawn to replace what the record gave, so one record serves all bodies.
            chr->ColRadius = b.radius;
            chr->IsEnabled = b.enabled;
            chr->Status->ColWeight = b.weight;
            chr->Status->IsCollision = b.collision;
            chrs.push_back(chr);
        }
        // every enabled, colliding one pushes once, in list order (a lone layout: the first only)
        const size_t pushers = l + 1 < layouts.size() ? 1 : bodies.size();
        for (size_t a = 0; a < pushers; ++a) {
            if (!bodies[a].enabled || !bodies[a].collision) continue;
            everyPair(bodies, a);
            chrs[a]->Update();
            // Compared after each pusher and for exact equality, so the first wrong push is the
            // one reported. Even a reordered float sum in the fighter's own push can fail here.
            for (size_t i = 0; i < bodies.size(); ++i)
                ASSERT_EQ(chrs[i]->localPosition.x, bodies[i].x) << "layout " << l << ", pusher " << a << ", fighter " << i;
        }
    }
}

TEST_F(MotionTest, BoundsPutFightersBackOnTheEdgeUnlessTheyDoNotCollide) {
    // Left, lower edge, width and height: x may run from -1 to 1 and depth from -0.5 to 0.5, so 3
    // and -2 are set back to 1 and -0.5.
    Core::GameVar::ChrLimit = {-1, -0.5f, 2, 1};
    auto a = Spawn("t_chr", "a", {3, 0, -2});
    PutStatus("t_ghost", "<IsCollision>false</IsCollision>");
    auto g = Spawn("t_ghost", "g", {3, 0, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(a->localPosition.x, 1);
    EXPECT_FLOAT_EQ(a->localPosition.y, -0.5f);
    EXPECT_FLOAT_EQ(g->localPosition.x, 3);
}

TEST_F(MotionTest, ChargePulsesAndFillsMagicPoints) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    chr->Status->MP = 0;
    auto* ps = chr->GetChargeParticle();
    ASSERT_TRUE(ps);
    EXPECT_FALSE(ps->EmissionEnabled());
    int pulses = 0;
    for (int i = 0; i < 64; ++i) {
        // Charging has to be asked for again before each frame.
        chr->Charge();
        const int before = ps->ParticleCount();
        Frames(1);
        if (ps->ParticleCount() >= before + 5) ++pulses;
    }
    // a pulse once more than 0.2 s has gathered: about four in a second
    EXPECT_GE(pulses, 4);
    EXPECT_LE(pulses, 5);
    // One second of charging gives a fifth of the maximum, 10 of 50.
    EXPECT_NEAR(chr->Status->MP, 50 * 0.2f, 0.01f);
    EXPECT_EQ(chr->LastAnimationKey(), "charge");
    chr->Status->MP = 50;
    for (int i = 0; i < 20; ++i) chr->Charge(), Frames(1);
    EXPECT_FLOAT_EQ(chr->Status->MP, 50);
}

TEST_F(MotionTest, TargetIsTheNearestLivingFoeAndADeadOneStaysWhenNoneIsLeft) {
    auto me = Spawn("t_chr", "me", {0, 0, 0}, ChrStatus::GROUP_PLAYER);
    auto far = Spawn("t_chr", "far", {1, 0, 0});
    auto near = Spawn("t_chr", "near", {-0.5f, 0, 0});
    // Nearest of all at 0.1, but in the same group, so it must be passed over.
    Spawn("t_chr", "mate", {0.1f, 0, 0}, ChrStatus::GROUP_PLAYER);
    EXPECT_EQ(me->GetTarget(), near);
    near->Defeat(false, false);
    EXPECT_EQ(me->GetTarget(), far);
    far->Defeat(false, false);
    // No living foe is left, so the last target is kept instead of null.
    EXPECT_EQ(me->GetTarget(), far);
}

TEST_F(MotionTest, WarpDodgeAndAnimationKeys) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    // With true the numbers are the place itself: x becomes +0.5 although the fighter faces -x.
    // Depth -0.1 shows as z 0.1.
    chr->Warp(true, 0.5f, 0.2f, -0.1f);
    EXPECT_EQ(chr->GetPosition(), (Vector3{0.5f, 0.2f, 0.1f}));
    EXPECT_TRUE(chr->IsPhysics());
    chr->Warp(false, 0.1f, -1, 0);  // facing -x: x goes back
    EXPECT_FLOAT_EQ(chr->localPosition.x, 0.4f);
    // 0.2 - 1 would lie below the ground, so the height stops at 0.
    EXPECT_EQ(chr->GetPosY(), 0);
    chr->Dodge({1, 0});
    EXPECT_FLOAT_EQ(chr->localPosition.x, 0.55f);
    EXPECT_EQ(chr->AnimationKey(), "dodge");
    EXPECT_FLOAT_EQ(chr->GetAction().ActionCompleteTime, Chr::DODGE_TIME);

    chr->SetAnimKey("run", "walk");
    EXPECT_EQ(chr->AnimKeyRun(), "walk");
    try {
        chr->SetAnimKey("jump", "x");
        FAIL();
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "SetAnimKey:jump,x unknown key!");
    }
    // An unknown clip neither throws nor replaces the current key.
    chr->StartAnimation("no_such_clip", 1, true);
    EXPECT_EQ(chr->AnimationKey(), "dodge");
}

TEST_F(MotionTest, ClipEventsRunTheMotionTable) {
    Put("data/mot/t_mot.xml", "<mot><event key=\"step\"><group><rec n=\"g0\"/></group><group><rec n=\"g1\"/></group>"
                              "</event></mot>");
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    auto* events = chr->GetModel()->GetComponent<Chraracter::MotionEvent>();
    ASSERT_TRUE(events);
    events->Init(chr.get(), Core::DataManager::GetMotionStatus("t_mot"));
    // The number picks a group by its index from 0, so 1 runs g1 alone; 2 is past the end and must
    // throw before anything runs.
    events->AnimEventFunc("step", 1);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"g1@a"});
    EXPECT_THROW(events->AnimEventFunc("step", 2), Core::GameException);
    EXPECT_THROW(events->AnimEventFunc("jump", 0), Core::GameException);
    EXPECT_TRUE(TakeLog().empty());

    // A component that outlives its fighter (here on a model of its own) runs nothing for it.
    auto* other = Engine::SceneObject::Create("other_model");
    auto* late = other->AddComponent<Chraracter::MotionEvent>();
    late->Init(chr.get(), Core::DataManager::GetMotionStatus("t_mot"));
    chr->Destroy();
    // The test's own pointer still keeps chr in memory, so it is Destroy that has to silence the
    // event. Group 0 exists and would otherwise log g0.
    late->AnimEventFunc("step", 0);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(MotionTest, HideAndShowReachModelAndShadow) {
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    chr->Hide();
    for (auto& r : chr->Renderers()) EXPECT_FALSE(r->Enabled());
    EXPECT_FALSE(chr->GetShadow()->GetComponentInChildren<Engine::MeshRenderer>()->Enabled());
    chr->Show();
    for (auto& r : chr->Renderers()) EXPECT_TRUE(r->Enabled());
}

}  // namespace
