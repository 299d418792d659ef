/*
 * Launches projectiles from small XML records, steps the game frame by frame and checks where they
 * fly, whom they hit and how they end. The records carry note actions that log their sender and
 * position, which shows when the start, land, hit and timer lists ran. Live projectiles are shared
 * through GameVar::Throws in launch order. A frame lasts DT, 1/64 of a second, and the expected
 * numbers follow from frame counts. A projectile can end during a frame, so tests that expect this
 * watch it through a Ref.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Xml.h"
#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "stage/ProjectileFixture.h"
#include "stage/ThrowObject.h"

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class ThrowObjectTest : public ProjectileTest {
protected:
    // A straight, weightless flier with a start note.
    ThrowObject::StatusPtr Flier(const std::string& extra = "") {
        // The extra elements go in behind the fixed ones, so a test can add a list such as "land"
        // without repeating the record.
        return Record("t_fly", "<move type=\"phy\" x=\"1\" y=\"0\"/><speed>1</speed><posY>0.5</posY>"
                               "<start><note n=\"start\"/></start>" +
                                   extra);
    }
    // The drawn place differs from GetPosition: its y is height plus depth and its z is the
    // negated depth.
    static Vector3 Drawn(ThrowObject* t) { return t->transform().LocalPosition(); }
};

TEST_F(ThrowObjectTest, LaunchFormsPlaceMirrorAndList) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{1, 0.02f, 0.5f});  // faces -x, rect 0.04 x 0.08
    auto rec = Flier();

    // The launch height is the thrower's 0.02 plus 0.5 of its 0.08 body height, so 0.06. With
    // depth 0.5 it is drawn at y = 0.56 and z = -0.5.
    auto* a = ThrowObject::Launch(rec, thrower, {1, 0.5f});
    EXPECT_EQ(a->Object().Name(), "throw_object");
    EXPECT_EQ(a->transform().Parent(), &Core::GameVar::Root->transform());
    EXPECT_EQ(a->GetPosition(), (Vector3{1, 0.02f + 0.04f, 0.5f})) << "from the thrower, raised by PosY of its height";
    EXPECT_NEAR(Drawn(a).y, 0.56f, 1e-6f);
    EXPECT_EQ(Drawn(a).z, -0.5f);
    EXPECT_EQ(a->GetDir(), (Vector2{-1, 0}));
    EXPECT_EQ(a->Vec, (Vector2{-1, 0.5f})) << "mirrored for a thrower facing -x";
    EXPECT_EQ(a->GetActor(), thrower);
    ASSERT_EQ(NoteAction::Count("start"), 1);
    EXPECT_EQ(NoteAction::Calls()[0].sender, a);

    thrower->SetDirNow(1);
    // The offset is added to the usual launch point: (1, 0.06, 0.5) becomes (1.1, 0.26, 0.8). The
    // thrower now faces +x, so the vector keeps its sign.
    auto* b = ThrowObject::LaunchOffset(rec, thrower, {1, 0}, {0.1f, 0.2f, 0.3f});
    EXPECT_NEAR(b->GetPosition().x, 1.1f, 1e-6f);
    EXPECT_NEAR(b->GetPosition().y, 0.26f, 1e-6f);
    EXPECT_NEAR(b->GetPosition().z, 0.8f, 1e-6f);
    EXPECT_EQ(b->Vec, (Vector2{1, 0}));

    // An absolute start keeps no direction, is not mirrored and is held inside the movement range
    // (x and depth only).
    Core::GameVar::ChrLimit = {-1, 0, 2, 1};
    // The range runs from -1 to 1 in x and from 0 to 1 in depth. So (-5, 3, 4) becomes (-1, 3, 1)
    // with its height untouched, and (5, 0, -4) further down becomes (1, 0, 0).
    auto* c = ThrowObject::LaunchFrom(rec, {-5, 3, 4}, {-1, 0}, nullptr);
    EXPECT_EQ(c->GetPosition(), (Vector3{-1, 3, 1}));
    EXPECT_EQ(c->GetDir(), (Vector2{0, 0}));
    EXPECT_EQ(c->Vec, (Vector2{-1, 0}));
    EXPECT_EQ(c->GetActor(), nullptr);
    EXPECT_EQ(c->GetTarget(), nullptr);
    auto* d = ThrowObject::LaunchFrom(rec, {5, 0, -4}, {1, 0}, thrower);
    EXPECT_EQ(d->GetPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(d->GetDir(), (Vector2{0, 0})) << "a given start ignores the thrower's facing";

    ASSERT_EQ(Core::GameVar::Throws.size(), 4u);
    EXPECT_EQ(Core::GameVar::Throws[0].Get(), a);
    EXPECT_EQ(Core::GameVar::Throws[3].Get(), d);
    EXPECT_EQ(a->GetDisplayObject().Get(), &a->Object());
    EXPECT_EQ(a->GetGameObject().Get(), &a->Object());
}

TEST_F(ThrowObjectTest, FlightGravityAndLanding) {
    auto rec = Record("t_fall", "<move type=\"phy\" x=\"1\" y=\"0\"/><speed>2</speed><gravity>4</gravity>"
                                "<land><note n=\"land\"/></land>");
    auto* t = ThrowObject::LaunchFrom(rec, {0, 0.1f, 0}, {1, 0}, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(t->GetPosition().x, 2 * DT);
    // drawn before this frame's gravity step
    EXPECT_FLOAT_EQ(t->transform().LocalPosition().y, 0.1f);
    EXPECT_FLOAT_EQ(t->GravityTmp, -4 * DT);
    // Fall speed built up in one frame moves the projectile in the next. Frame 1 leaves the height
    // at 0.1, and frame 2 takes off 4/64 of speed for 1/64 of a second.
    Frames(1);
    EXPECT_FLOAT_EQ(t->GetPosition().y, 0.1f - 4 * DT * DT);

    int landed_at = 0;
    // Two frames have already run, so counting goes on at 3. The bound of 200 makes a projectile
    // that never lands fail the assertion below instead of looping forever.
    for (int f = 3; f < 200 && !landed_at; ++f) {
        Frames(1);
        if (NoteAction::Count("land")) landed_at = f;
    }
    ASSERT_GT(landed_at, 0);
    EXPECT_EQ(t->GetPosition().y, 0);
    EXPECT_EQ(t->transform().LocalPosition().y, 0) << "placed again on the ground";
    // One landing so far plus five more frames on the ground make the six notes checked next.
    // Landing does not end a projectile by itself; its record has to say so.
    Frames(5);
    EXPECT_EQ(NoteAction::Count("land"), 6) << "lands again on every frame it stays down";
    EXPECT_EQ(t->GetPosition().y, 0);

    // Weightless and level above the ground: never lands.
    auto* level = ThrowObject::LaunchFrom(Flier("<land><note n=\"level_land\"/></land>"), {0, 0.05f, 0}, {1, 0},
                                          nullptr);
    Frames(100);
    EXPECT_EQ(NoteAction::Count("level_land"), 0);
    EXPECT_FLOAT_EQ(level->GetPosition().y, 0.05f);
}

TEST_F(ThrowObjectTest, LifeTimeRunsTimerActionsEveryFrameAfterIt) {
    // With no time element the life time is 0, which means endless and not already over. That is
    // why its timer list stays silent to the end of the test.
    auto endless = Record("t_endless", "<move type=\"phy\" x=\"0\" y=\"0\"/><timer><note n=\"endless\"/></timer>");
    auto timed = Record("t_timed", "<move type=\"phy\" x=\"0\" y=\"0\"/><time>0.1</time>"
                                   "<timer><note n=\"timed\"/></timer>");
    auto ranged = Record("t_ranged", "<move type=\"phy\" x=\"0\" y=\"0\"/><time max=\"0.5\">0.2</time>");
    ThrowObject::LaunchFrom(endless, {0, 1, 0}, {0, 0}, nullptr);
    ThrowObject::LaunchFrom(timed, {0, 1, 0}, {0, 0}, nullptr);
    // The life time is drawn anew at each launch, so twenty launches sample the range from 0.2 to
    // 0.5.
    for (int i = 0; i < 20; ++i) {
        const float life = ThrowObject::LaunchFrom(ranged, {}, {}, nullptr)->LifeTime();
        EXPECT_GE(life, 0.2f);
        EXPECT_LE(life, 0.5f);
    }
    Frames(6);  // 6/64 s
    EXPECT_EQ(NoteAction::Count("timed"), 0);
    Frames(1);  // 7/64 s > 0.1 s
    EXPECT_EQ(NoteAction::Count("timed"), 1);
    // One timer note so far and ten more frames make eleven: a passed life time does not remove
    // the projectile, it runs the list again each frame.
    Frames(10);
    EXPECT_EQ(NoteAction::Count("timed"), 11);
    EXPECT_EQ(NoteAction::Count("endless"), 0) << "no life time, no timer actions";
}

TEST_F(ThrowObjectTest, RepeatedHitTestSparesTheThrowersGroup) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 0, 0});
    thrower->SetDirNow(1);
    auto foe = AddChr("foe", ENEMY, Vector3{0.05f, 0, 0});
    // The mate stands on the same spot as the foe, so only its group can spare it. The one behind
    // stands at the mirrored place, which checks that the rectangle follows the facing.
    auto mate = AddChr("mate", PLAYER, Vector3{0.05f, 0, 0});
    auto behind = AddChr("behind", ENEMY, Vector3{-0.05f, 0, 0});
    auto rec = Record("t_hit", "<move type=\"phy\" x=\"0\" y=\"0\"/>"
                               "<atk x=\"0.03\" y=\"0\" w=\"0.04\" h=\"0.04\" point=\"7\" pow=\"0\" z_range=\"0.01\" "
                               "blowX=\"1\" blowY=\"0.5\" blowPow=\"1\" waitTime=\"0.2\"/>"
                               "<chrhit><note n=\"chrhit\"/></chrhit><hit><note n=\"hit\"/></hit>");
    auto* t = ThrowObject::Launch(rec, thrower, {0, 0});
    // Six frames are 0.094 seconds and seven are 0.109, so the first hit test falls in frame 7.
    Frames(6);
    EXPECT_TRUE(foe->hits.empty()) << "no hit test before more than 0.1 s";
    Frames(1);
    ASSERT_EQ(foe->hits.size(), 1u);
    EXPECT_EQ(foe->hits[0].actor, "thrower");
    EXPECT_EQ(foe->hits[0].atk, 7);
    EXPECT_TRUE(mate->hits.empty());
    EXPECT_TRUE(behind->hits.empty()) << "the rectangle lies ahead of a thrower facing +x";
    ASSERT_EQ(NoteAction::Count("chrhit"), 1);
    // The two lists run with different senders: "chrhit" first, on behalf of the struck fighter,
    // then "hit", on behalf of the projectile.
    EXPECT_EQ(NoteAction::Calls()[0].sender, foe.get());
    ASSERT_EQ(NoteAction::Count("hit"), 1);
    EXPECT_EQ(NoteAction::Calls()[1].sender, t);
    Frames(7);
    EXPECT_EQ(foe->hits.size(), 2u) << "again every 7 frames (more than 0.1 s)";

    // A dead thrower has no group: every group is hit.
    thrower->Die();
    // The projectile flies on after its thrower's death, unlike an attached one, and its next hit
    // test comes after the usual seven frames.
    Frames(7);
    EXPECT_EQ(foe->hits.size(), 3u);
    EXPECT_EQ(mate->hits.size(), 1u);
}

TEST_F(ThrowObjectTest, TargetedMovesFixAndApproach) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 0, 0});
    auto fix = Record("t_fix", "<move type=\"target_fix\" count=\"1\" rnd_size=\"0\"/><posY>0.5</posY><start><note n=\"s\"/></start>");
    // Launch and target differ here. The start list runs at the thrower, at height 0.5 of 0.08,
    // and then the projectile is put on the target point. With rnd_size 0 it lands there exactly.
    auto* f = ThrowObject::LaunchAt(fix, thrower, {0.5f, 0.3f, 0.2f});
    ASSERT_EQ(NoteAction::Calls().size(), 1u);
    EXPECT_EQ(NoteAction::Calls()[0].pos, (Vector3{0, 0.04f, 0})) << "start actions run at the launch point";
    EXPECT_EQ(f->GetPosition(), (Vector3{0.5f, 0.3f, 0.2f}));
    // Drawn at height 0.3 plus depth 0.2.
    EXPECT_NEAR(f->transform().LocalPosition().y, 0.5f, 1e-6f);
    Frames(10);
    EXPECT_EQ(f->GetPosition(), (Vector3{0.5f, 0.3f, 0.2f}));

    auto allow = Record("t_allow", "<move type=\"target_allow\" count=\"1\" rnd_size=\"0\"/><speed>0.64</speed>"
                                    "<posY>0.5</posY>");
    auto* a = ThrowObject::LaunchAt(allow, thrower, {0.3f, 0.04f, 0.4f});  // same height as the launch
    Frames(1);
    // One frame covers 0.01. The way is (0.3, 0, 0.4) with length 0.5, so x gets 0.6 of the step
    // and depth gets 0.8.
    const float step = 0.64f * DT;
    EXPECT_NEAR(a->GetPosition().x, step * 0.6f, 1e-6f);
    EXPECT_NEAR(a->GetPosition().z, step * 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(a->GetPosition().y, 0.04f) << "height is left to gravity";
    // The whole way of 0.5 takes about 50 frames at 0.01 each, so 60 more leave some to spare for
    // settling exactly on the point.
    Frames(60);
    EXPECT_EQ(a->GetPosition(), (Vector3{0.3f, 0.04f, 0.4f})) << "sits on its point once within 0.01";
    Frames(10);
    EXPECT_EQ(a->GetPosition(), (Vector3{0.3f, 0.04f, 0.4f}));

    // Higher target: the height difference takes a share of the speed but is not flown.
    auto* high = ThrowObject::LaunchAt(allow, thrower, {0.3f, 0.44f, 0});
    // The difference is (0.3, 0.4, 0), again 0.5 long. So x moves by 0.6 of the step as before,
    // while the 0.8 meant for height is dropped.
    Frames(1);
    EXPECT_NEAR(high->GetPosition().x, step * 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(high->GetPosition().y, 0.04f);
}

TEST_F(ThrowObjectTest, AttachFollowsTheThrowerAndEndsWithIt) {
    auto thrower = AddChr("thrower", ENEMY, Vector3{0, 0, 0});
    auto rec = Record("t_attach", "<move type=\"attach\"/><posY>1</posY><shadow>2</shadow>");
    auto* t = ThrowObject::Launch(rec, thrower, {0, 0});
    Engine::Ref<SceneObject> shadow(t->Shadow());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->Name(), "shadow");
    EXPECT_EQ(shadow->transform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(shadow->transform().Parent(), &Core::GameVar::Root->transform());
    // A fighter's localPosition holds depth in y and the negated depth in z, with the height kept
    // apart in Height. These values therefore mean x 0.4, height 0.2 and depth 0.1.
    thrower->localPosition = {0.4f, 0.1f, -0.1f};
    thrower->Height = 0.2f;
    Frames(1);
    EXPECT_EQ(t->GetPosition(), (Vector3{0.4f, 0.2f, 0.1f})) << "the launch height offset is not kept";
    // The shadow stays on the ground: its y is the depth of 0.1 without the height of 0.2.
    EXPECT_EQ(shadow->transform().LocalPosition(), (Vector3{0.4f, 0.1f, 0}));
    Engine::Ref<ThrowObject> ref(t);
    thrower->Die();
    // One frame is enough for the projectile to notice the death and to take its shadow and its
    // list entry with it.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(shadow);
    EXPECT_EQ(LiveThrows(), 0);
    EXPECT_TRUE(Core::GameVar::Throws.empty()) << "leaves the list when its object goes";
}

TEST_F(ThrowObjectTest, PhyRotTurnsToItsVelocity) {
    // Gravity 64 takes exactly 1 off the vertical speed per frame, so (1, 1) becomes level after a
    // single step.
    auto rec = Record("t_rot", "<move type=\"phy_rot\" x=\"1\" y=\"1\"/><speed>1</speed><gravity>64</gravity>");
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 1, 0});
    thrower->SetDirNow(1);
    auto* t = ThrowObject::Launch(rec, thrower, {1, 1});
    EXPECT_NEAR(t->transform().LocalEulerAngles().z, 45, 1e-3f) << "+x onto the velocity (1, 1)";
    Frames(1);
    // velocity now (1, 1 - 1): level
    EXPECT_NEAR(t->transform().LocalEulerAngles().z, 45, 1e-3f) << "turned before this frame's gravity";
    // The turn comes before gravity within a frame, so the level velocity left by the last frame
    // shows in the angle only now.
    Frames(1);
    EXPECT_NEAR(t->transform().LocalEulerAngles().z, 0, 1e-3f);

    thrower->SetDirNow(-1);
    auto* m = ThrowObject::Launch(rec, thrower, {1, 0});
    // velocity (-1, 0) with the 180 degree offset: the mirrored front along it
    EXPECT_NEAR(m->transform().LocalEulerAngles().z, 0, 1e-3f);
    EXPECT_EQ(m->Vec, (Vector2{-1, 0}));
}

TEST_F(ThrowObjectTest, HomingWaitsThenTurnsWithGrowingRate) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 0, 0});
    thrower->SetDirNow(1);
    // The foe is above and also deeper in the scene, which lets the test watch the turn and the
    // depth approach separately.
    auto foe = AddChr("foe", ENEMY, Vector3{0, 2, 0.5f});  // straight above
    thrower->target = foe;
    auto rec = Record("t_home", "<move type=\"homing\" x=\"1\" y=\"0\" rot_speed=\"640\" pow_time=\"0.5\" "
                                "start_time=\"0.25\"/><speed>0.5</speed>");
    auto* t = ThrowObject::Launch(rec, thrower, {1, 0});
    auto* proc = dynamic_cast<ThrowObject::MoveProcHoming*>(t->MoveProc());
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->Target(), foe);
    Frames(16);  // 0.25 s: still unguided
    EXPECT_EQ(t->Vec, (Vector2{1, 0}));
    EXPECT_EQ(t->GetPosition().z, 0);
    Frames(1);  // homing begins: p = 1/64 / 0.5
    // The share is 1/64 / 0.5 = 0.03125. A full turn step is 640/64 = 10 degrees, so the first one
    // is 0.3125 degrees.
    const float p1 = DT / 0.5f;
    EXPECT_NEAR(proc->Rotation(), DT * 640 * p1, 1e-4f);
    EXPECT_NEAR(t->GetPosition().z, 0.5f * DT * 0.25f * p1, 1e-6f) << "depth closes by a quarter of the speed";
    Frames(1);
    // The share has doubled to 0.0625, so this frame adds 0.625 degrees and the total is 0.9375.
    const float p2 = 2 * DT / 0.5f;
    EXPECT_NEAR(proc->Rotation(), DT * 640 * (p1 + p2), 1e-3f) << "the turn rate grows";
    Frames(64);
    const Vector3 at = t->GetPosition();
    // The wanted angle is taken from x and height alone; depth has no part in the turn and is
    // checked on its own below.
    const float toward = std::atan2(2 - at.y, 0 - at.x) * Engine::Mathf::Rad2Deg;
    EXPECT_NEAR(proc->Rotation(), toward, 2) << "heads for the target";
    EXPECT_GT(at.z, 0.05f);
    EXPECT_LT(at.z, 0.5f) << "depth closes slowly";
}

TEST_F(ThrowObjectTest, HomingRetargetsToTheFirstLivingFoe) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 0, 0});
    auto mate = AddChr("mate", PLAYER, Vector3{1, 0, 0});
    auto dead = AddChr("dead", ENEMY, Vector3{1, 0, 0});
    auto foe = AddChr("foe", ENEMY, Vector3{1, 0, 0});
    // The mate and the dead enemy were added before the foe and stand on the same spot. A search
    // that ignored group or life would stop at one of them.
    dead->Die();
    auto rec = Record("t_seek", "<move type=\"homing\" x=\"1\" y=\"0\" rot_speed=\"90\" pow_time=\"1\" "
                                "start_time=\"0\"/><speed>0.5</speed>");
    auto* t = ThrowObject::Launch(rec, thrower, {1, 0});  // the thrower has no target
    auto* proc = dynamic_cast<ThrowObject::MoveProcHoming*>(t->MoveProc());
    // With start_time 0 the first frame already homes, and the missing target is found in it.
    Frames(1);
    EXPECT_EQ(proc->Target(), foe);
    (void)mate;

    // Without a thrower nothing is looked for.
    auto* lone = ThrowObject::LaunchFrom(rec, {}, {1, 0}, nullptr);
    Frames(1);
    EXPECT_EQ(dynamic_cast<ThrowObject::MoveProcHoming*>(lone->MoveProc())->Target(), nullptr);
}

TEST_F(ThrowObjectTest, BoomerangComesBackAndEnds) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 0, 0});
    thrower->SetDirNow(1);
    auto rec = Record("t_boom", "<move type=\"boomerang\" x=\"1\" y=\"0\" rot_speed=\"720\" pow_time=\"0\" "
                                "start_time=\"0.2\"/><speed>1</speed><posY>0.5</posY>");
    auto* t = ThrowObject::Launch(rec, thrower, {1, 0});
    Engine::Ref<ThrowObject> ref(t);
    // A boomerang flies with the homing mover and has its own thrower as target from the launch
    // on.
    EXPECT_EQ(dynamic_cast<ThrowObject::MoveProcHoming*>(t->MoveProc())->Target(), thrower);
    int gone_at = 0;
    // At most 320 frames, or 5 seconds, so a boomerang that keeps circling fails the check below
    // instead of hanging the test.
    for (int f = 1; f <= 320 && !gone_at; ++f) {
        Frames(1);
        if (!ref) gone_at = f;
    }
    // The start time of 0.2 seconds is 12.8 frames, so it flies straight that long and cannot be
    // back by frame 13.
    EXPECT_GT(gone_at, 13) << "flies out first";
    EXPECT_LT(gone_at, 320) << "reaches its thrower";
    EXPECT_TRUE(Core::GameVar::Throws.empty());

    // A dead thrower: the boomerang hunts the first living foe instead.
    auto foe = AddChr("foe", ENEMY, Vector3{2, 0, 0});
    // The thrower is still alive at the launch and dies before the first frame, so the mover has
    // to change its target in flight.
    auto* b = ThrowObject::Launch(rec, thrower, {1, 0});
    thrower->Die();
    Frames(1);
    EXPECT_EQ(dynamic_cast<ThrowObject::MoveProcHoming*>(b->MoveProc())->Target(), foe);
}

TEST_F(ThrowObjectTest, DestroyTakesShadowAndListEntry) {
    auto rec = Record("t_die", "<move type=\"phy\" x=\"0\" y=\"0\"/><gravity>1</gravity><shadow>1</shadow>"
                               "<land><note n=\"land\"/><destroy/><note n=\"after\"/></land>"
                               "<timer><note n=\"timer\"/></timer><time>0.001</time>");
    // Starting on the ground with a tiny life time puts both lists within two frames. Frame 1 only
    // builds up fall speed and runs the timer; frame 2 sinks below the ground and lands, and
    // landing is handled before the timer.
    auto* t = ThrowObject::LaunchFrom(rec, {0, 0, 0}, {0, 0}, nullptr);
    Engine::Ref<ThrowObject> ref(t);
    Engine::Ref<SceneObject> shadow(t->Shadow());
    ASSERT_TRUE(shadow);
    // The token is held weakly here and expires with the projectile, which lets a holder see that
    // the sender has ended.
    auto token = t->SenderToken();
    Frames(1);  // on the ground, not below it yet
    EXPECT_EQ(NoteAction::Count("land"), 0);
    EXPECT_EQ(NoteAction::Count("timer"), 1);
    Frames(1);
    EXPECT_EQ(NoteAction::Count("land"), 1);
    EXPECT_EQ(NoteAction::Count("after"), 1) << "the list runs to its end";
    EXPECT_EQ(NoteAction::Count("timer"), 1) << "nothing more this frame once it is destroyed";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(shadow);
    EXPECT_TRUE(token.expired());
    EXPECT_TRUE(Core::GameVar::Throws.empty());

    // Destroyed by other means (a script destroying its object): the shadow still goes.
    auto* u = ThrowObject::LaunchFrom(rec, {0, 1, 0}, {0, 0}, nullptr);
    Engine::Ref<SceneObject> shadow2(u->Shadow());
    // This destroys the scene object directly and not through the projectile's own Destroy, so the
    // clean-up must hang on the object's end.
    SceneObject::Destroy(&u->Object());
    Frames(1);
    EXPECT_FALSE(shadow2);
    EXPECT_TRUE(Core::GameVar::Throws.empty());

    // And with the scene.
    auto* w = ThrowObject::LaunchFrom(rec, {0, 1, 0}, {0, 0}, nullptr);
    Engine::Ref<ThrowObject> wref(w);
    Core::GameVar::Dispose();
    Frames(1);
    EXPECT_FALSE(wref);
    // Builds the game state again that Dispose took down above.
    Core::GameVar::Init(1, nullptr);
}

TEST_F(ThrowObjectTest, AnEndedProjectilesObjectServesTheNextAsNew) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 0, 0});
    thrower->SetDirNow(1);
    auto foe = AddChr("foe", ENEMY, Vector3{0, 2, 0.5f});
    thrower->target = foe;
    // A homing flier under gravity with a mark on it and a shadow, turned and fallen a while.
    auto homing = Record("t_hunt", "<move type=\"homing\" x=\"1\" y=\"0\" rot_speed=\"640\" pow_time=\"0.5\" "
                                   "start_time=\"0\"/><speed>0.5</speed><gravity>1</gravity><shadow>1</shadow>"
                                   "<time>2</time><start><eff key=\"t_mark\"/></start>");
    auto* first = ThrowObject::Launch(homing, thrower, {1, 0.5f});
    // Kept for comparing addresses once the first projectile has ended.
    SceneObject* obj = &first->Object();
    Engine::Ref<ThrowObject> ref(first);
    const auto oldSender = first->SenderToken();
    Frames(20);
    ASSERT_TRUE(ref);
    // The state must be changed by now, or finding it at zero later would prove nothing.
    EXPECT_NE(first->GravityTmp, 0);
    first->Destroy();
    Frames(1);
    ASSERT_FALSE(ref);
    EXPECT_TRUE(Core::GameVar::Throws.empty());

    // The second record has no gravity, shadow or life time and there is no thrower, so a leftover
    // value would not be hidden by a new one.
    auto* next = ThrowObject::LaunchFrom(Flier(), {0.5f, 0.1f, 0.2f}, {1, 0}, nullptr);
    EXPECT_EQ(&next->Object(), obj) << "the kept object is launched again";
    // The object is in use again, yet a handle to the first projectile must not come back to life
    // with it.
    EXPECT_FALSE(ref) << "an old handle stays ended";
    EXPECT_TRUE(oldSender.expired()) << "commands bound to the first stay ended";
    EXPECT_FALSE(next->SenderToken().expired());
    EXPECT_EQ(next->Object().Name(), "throw_object");
    EXPECT_EQ(next->transform().Parent(), &Core::GameVar::Root->transform());
    EXPECT_EQ(next->transform().ChildCount(), 0) << "its mark went back to the effects";
    EXPECT_EQ(next->transform().LocalEulerAngles(), (Vector3{0, 0, 0}));
    EXPECT_EQ(next->transform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(next->GetPosition(), (Vector3{0.5f, 0.1f, 0.2f}));
    EXPECT_EQ(next->GetActor(), nullptr);
    EXPECT_EQ(next->Shadow(), nullptr);
    EXPECT_EQ(next->GravityTmp, 0);
    EXPECT_EQ(next->Gravity, 0);
    EXPECT_EQ(next->LifeTime(), 0);
    EXPECT_TRUE(dynamic_cast<ThrowObject::MoveProcPhy*>(next->MoveProc()));
    EXPECT_FALSE(dynamic_cast<ThrowObject::MoveProcHoming*>(next->MoveProc()));
    ASSERT_EQ(Core::GameVar::Throws.size(), 1u);
    EXPECT_EQ(Core::GameVar::Throws[0].Get(), next);
    Frames(1);
    EXPECT_FLOAT_EQ(next->GetPosition().x, 0.5f + DT) << "flies as a new one";
    EXPECT_FLOAT_EQ(next->GetPosition().y, 0.1f);
}

TEST_F(ThrowObjectTest, PausedProjectilesStandStill) {
    auto rec = Record("t_pause", "<move type=\"phy\" x=\"1\" y=\"0\"/><speed>1</speed><gravity>1</gravity>"
                                 "<time>0.05</time><timer><note n=\"timer\"/></timer>");
    auto* t = ThrowObject::LaunchFrom(rec, {0, 1, 0}, {1, 0}, nullptr);
    // Twenty frames would be well past the life time of 0.05 seconds, so the missing timer note
    // shows that the pause stops the clock as well as the flight.
    Core::GameVar::Play(false);
    Frames(20);
    EXPECT_EQ(t->GetPosition(), (Vector3{0, 1, 0}));
    EXPECT_EQ(t->GravityTmp, 0);
    EXPECT_EQ(NoteAction::Count("timer"), 0);
    Core::GameVar::Play(true);
    // Three frames are 0.047 seconds and four are 0.0625, so the timer list runs once, in the
    // fourth.
    Frames(4);
    EXPECT_EQ(NoteAction::Count("timer"), 1) << "time counts on from where it stood";
    EXPECT_GT(t->GetPosition().x, 0);
}

TEST_F(ThrowObjectTest, CommandsLaunchThroughTheInstalledEntries) {
    auto thrower = AddChr("thrower", PLAYER, Vector3{0, 0, 0});
    thrower->SetDirNow(1);
    auto foe = AddChr("foe", ENEMY, Vector3{1, 0, 0.2f});
    thrower->target = foe;
    // Record makes the entry known under its key, which is how the throw commands below find it.
    Record("t_child", "<move type=\"phy\" x=\"0\" y=\"0\"/><start><note n=\"child\"/></start>");
    Record("t_rain", "<move type=\"target_fix\" count=\"3\" rnd_size=\"0\"/>");
    // A parent that throws a child from where it is and tunes its own flight.
    auto parent = Record("t_parent", "<move type=\"phy\" x=\"1\" y=\"1\"/><gravity>2</gravity>"
                                     "<start><throw key=\"t_child\" x=\"1\" y=\"0\"/>"
                                     "<throw_vec vec_x=\"2\" vec_y=\"0.5\" g=\"3\" g_tmp_add=\"0.25\"/></start>");
    // The parent enters the list before its start actions run, so it comes ahead of the child it
    // throws from them.
    auto* p = ThrowObject::Launch(parent, thrower, {1, 1});
    ASSERT_EQ(Core::GameVar::Throws.size(), 2u);
    EXPECT_EQ(Core::GameVar::Throws[0].Get(), p);
    ThrowObject* child = Core::GameVar::Throws[1].Get();
    EXPECT_EQ(child->GetPosition(), p->GetPosition());
    EXPECT_EQ(child->GetDir(), (Vector2{0, 0})) << "a projectile's child has no direction";
    EXPECT_EQ(child->GetActor(), thrower);
    EXPECT_EQ(p->Vec, (Vector2{2, 0.5f}));
    // The command multiplies gravity, 2 * 3 = 6, but adds to the fall speed, 0 + 0.25, and
    // replaces the vector outright.
    EXPECT_EQ(p->Gravity, 6);
    EXPECT_EQ(p->GravityTmp, 0.25f);

    auto cmd = Core::DataManager::_GetAction(
        Engine::Xml::Parse("<throw key=\"t_rain\"/>", "test")->first_child());
    // Run for a fighter, the command aims at that fighter's target. A count of 3 launches three
    // projectiles, which brings the list from 2 to 5.
    cmd->Exec(thrower.get());
    ASSERT_EQ(Core::GameVar::Throws.size(), 5u);
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(Core::GameVar::Throws[i]->GetPosition(), (Vector3{1, 0, 0.2f})) << "on the target";
}

}  // namespace
