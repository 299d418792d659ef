/*
 * Runs barrier and gravity actions from short XML elements and checks how they move characters,
 * delete projectiles and come to an end. A test first places characters and projectiles, then
 * executes the action for a sender, then steps frames and compares positions or tests whether
 * references still hold. Results are read back from shared state: the world's object list, the
 * projectile list in GameVar and the sound controller's items. Positions go in as x, height,
 * depth, while a character's localPosition holds x, depth, negated depth.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Xml.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "gamedata/DataManager.h"
#include "stage/BarrierObject.h"
#include "stage/Effect.h"
#include "stage/GravityObject.h"
#include "stage/ProjectileFixture.h"
#include "stage/ThrowObject.h"

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// An owner without a fighter (a trap, a pickup).
class LooseSender : public Core::Actions::IActionSender {
public:
    Vector3 pos;
    // Stays empty unless a test sets it. The gravity action attaches its field to the sender's
    // object, so the gravity test creates one before running the action; the barrier test leaves
    // it empty.
    Engine::Ref<SceneObject> root;
    void StartAnimation(const std::string&, float, bool) override {}
    Vector3 GetPosition() override { return pos; }
    Vector2 GetDir() override { return {1, 0}; }
    std::shared_ptr<Chraracter::Chr> GetActor() override { return nullptr; }
    void Physics(Vector3, float, float) override {}
    Engine::Ref<SceneObject> GetDisplayObject() override { return root; }
    void Destroy() override {}
    Engine::Ref<SceneObject> GetGameObject() override { return root; }
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return nullptr; }
    // Lets a test end the sender while the C++ object stays alive, so what happens afterwards can
    // still be observed.
    void End() { _EndSender(); }
};

class BarrierGravityTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        // Zero movement on both axes keeps a projectile at its launch point, so the distances
        // worked out in the tests still hold when the barrier examines it.
        still = Record("t_still", "<move type=\"phy\" x=\"0\" y=\"0\"/>");
        sticky = Record("t_sticky", "<move type=\"phy\" x=\"0\" y=\"0\"/><is_destroy>false</is_destroy>");
    }
    // Parses one element, builds its action and executes it at once for the sender. The chain is a
    // single expression, so temporaries made in it last until Exec returns.
    static void Run(const std::string& xml, Core::Actions::IActionSender* sender) {
        Core::DataManager::_GetAction(Engine::Xml::Parse(xml, "test")->first_child())->Exec(sender);
    }
    BarrierObject* Barrier(Core::Actions::IActionSender* sender, float radius, float time, bool attach) {
        Run("<barrier radius=\"" + std::to_string(radius) + "\" time=\"" + std::to_string(time) +
                "\" attach=\"" + (attach ? "true" : "false") + "\" del_eff=\"t_mark\" del_sound=\"hit11\"/>",
            sender);
        // Keeps the last match in the object list, not the first. A test that creates two barriers
        // relies on this to get the newer one from the second call; null comes back if there is
        // none.
        BarrierObject* last = nullptr;
        for (auto* obj : Engine::World::Objects())
            if (auto* b = obj->GetComponent<BarrierObject>()) last = b;
        return last;
    }
    // Adds a character and gives it a root object under the game's root. Barrier tests compare
    // that object's position with the character's, and the gravity action needs it on the owner to
    // hold the field.
    template <class... A>
    std::shared_ptr<Dummy> Placed(A&&... args) {
        auto chr = AddChr(std::forward<A>(args)...);
        chr->root = SceneObject::Create(chr->Name, &Core::GameVar::Root->transform());
        return chr;
    }
    static int Marks() {
        int n = 0;
        // Skips objects already marked destroyed, since the list may still hold them.
        for (auto* obj : Engine::World::Objects())
            if (!obj->IsDestroyed() && obj->GetComponent<X2D::Eff::Effect>()) ++n;
        return n;
    }
    static int Sounds(const std::string& id) {
        int n = 0;
        for (const auto& item : Sound::SoundController::Items())
            if (item->ID == id && !item->IsRemove) ++n;
        return n;
    }
    ThrowObject::StatusPtr still, sticky;
};

// One frame covers the push, the characters exempt from it and the clamp to the stage limits. The
// owner stands at the origin with radius 0.1, so a character at x 0.05 overlaps by 0.05 and moves
// 0.035, to 0.085.
TEST_F(BarrierGravityTest, BarrierShovesFoesAlongXAndClampsThem) {
    auto owner = Placed("owner", PLAYER, Vector3{0, 0, 0});
    auto ahead = Placed("ahead", ENEMY, Vector3{0.05f, 0, 0});
    auto slant = Placed("slant", ENEMY, Vector3{-0.03f, 0, 0.04f});
    auto mate = Placed("mate", PLAYER, Vector3{0.05f, 0, 0});
    auto ghost = Placed("ghost", ENEMY, Vector3{0.05f, 0, 0});
    ghost->Status->IsCollision = false;
    auto off = Placed("off", ENEMY, Vector3{0.05f, 0, 0});
    off->IsEnabled = false;
    // Exactly on the barrier's centre, so the distance is zero and there is no direction to
    // normalise.
    auto centre = Placed("centre", ENEMY, Vector3{0, 0, 0});
    auto far = Placed("far", ENEMY, Vector3{5, 0, 3});
    Core::GameVar::ChrLimit = {-1, -1, 2, 2};  // x and depth in [-1, 1]

    auto* b = Barrier(owner.get(), 0.1f, 0, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GroupID(), PLAYER);
    EXPECT_EQ(b->transform().Parent(), &Core::GameVar::Root->transform());
    Core::GameVar::Play(false);  // barriers work on while paused
    Frames(1);

    EXPECT_NEAR(ahead->localPosition.x, 0.05f + 0.05f * 0.7f, 1e-6f) << "0.7 of the overlap, away from it";
    EXPECT_EQ(ahead->root->transform().LocalPosition(), ahead->localPosition) << "the root object follows";
    // The squares sum to 0.0009 + 0.0032 = 0.0041, so d is about 0.064 and the overlap 0.036. Of
    // that, 0.7 is 0.025, and the x share 0.03 / d leaves a shift of 0.0118, to about -0.0418.
    const float d = std::sqrt(0.03f * 0.03f + 2 * 0.04f * 0.04f);  // depth counts twice in the drawn point
    EXPECT_NEAR(slant->localPosition.x, -0.03f - 0.03f / d * (0.1f - d) * 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(slant->localPosition.y, 0.04f) << "pushed along x only";
    for (const auto& spared : {mate, ghost, off}) EXPECT_EQ(spared->localPosition.x, 0.05f) << spared->Name;
    EXPECT_EQ(centre->localPosition.x, 0) << "no direction to push along";
    // Depth 3 is clamped to 1, which shows up as y 1 and z -1.
    EXPECT_EQ(far->localPosition, (Vector3{1, 1, -1})) << "held in range even outside the circle";
    EXPECT_EQ(far->root->transform().LocalPosition(), (Vector3{1, 1, -1}));
    EXPECT_EQ(mate->root->transform().LocalPosition(), Vector3{}) << "spared ones are not touched";
}

// Seven projectiles are launched and four must go. Survival takes a living thrower of the
// barrier's group, a distance beyond the radius, or a record that refuses deletion.
TEST_F(BarrierGravityTest, BarrierDeletesProjectilesOfOtherGroups) {
    auto owner = Placed("owner", PLAYER, Vector3{0, 0, 0});
    auto foe = Placed("foe", ENEMY, Vector3{3, 0, 0});
    auto mate = Placed("mate", PLAYER, Vector3{-3, 0, 0});
    auto fallen = Placed("fallen", PLAYER, Vector3{-3, 0, 0});
    fallen->Die();
    Engine::Ref<ThrowObject> foes(ThrowObject::LaunchFrom(still, {0.05f, 0, 0}, {}, foe));
    Engine::Ref<ThrowObject> foes2(ThrowObject::LaunchFrom(still, {0.05f, 0, 0.04f}, {}, foe));  // d 0.094
    // Depth is doubled before squaring here: sqrt(0.05² + 0.12²) = 0.13, outside the radius. The
    // sum used for characters, with depth squared twice, would give 0.098 and delete it.
    Engine::Ref<ThrowObject> deep(ThrowObject::LaunchFrom(still, {0.05f, 0, 0.06f}, {}, foe));   // d 0.13
    Engine::Ref<ThrowObject> mates(ThrowObject::LaunchFrom(still, {0.05f, 0, 0}, {}, mate));
    Engine::Ref<ThrowObject> orphan(ThrowObject::LaunchFrom(still, {0, 0.05f, 0}, {}, fallen));
    Engine::Ref<ThrowObject> loose(ThrowObject::LaunchFrom(still, {0, 0.05f, 0}, {}, nullptr));
    Engine::Ref<ThrowObject> proof(ThrowObject::LaunchFrom(sticky, {0, 0, 0}, {}, foe));
    Barrier(owner.get(), 0.1f, 0, false);
    Frames(1);

    EXPECT_FALSE(foes);
    EXPECT_FALSE(foes2) << "consecutive entries are both examined";
    EXPECT_TRUE(deep) << "depth counts twice";
    EXPECT_TRUE(mates) << "its own group's living thrower";
    EXPECT_FALSE(orphan) << "a dead thrower of its own group does not protect";
    EXPECT_FALSE(loose);
    EXPECT_TRUE(proof) << "a record may refuse deletion";
    EXPECT_EQ(Marks(), 4) << "the delete effect on every deleted projectile";
    EXPECT_EQ(Sounds("hit11"), 4);
    // The survivors keep their launch order after the removals.
    ASSERT_EQ(Core::GameVar::Throws.size(), 3u);
    EXPECT_EQ(Core::GameVar::Throws[0], deep);
    EXPECT_EQ(Core::GameVar::Throws[1], mates);
    EXPECT_EQ(Core::GameVar::Throws[2], proof);
}

// With no actor the group is -1, which matches neither side, so both characters are pushed and
// both projectiles deleted.
TEST_F(BarrierGravityTest, SenderWithoutActorServesNoGroup) {
    LooseSender trap;
    auto mate = Placed("mate", PLAYER, Vector3{0.05f, 0, 0});
    auto foe = Placed("foe", ENEMY, Vector3{-0.05f, 0, 0});
    Engine::Ref<ThrowObject> a(ThrowObject::LaunchFrom(still, {0, 0, 0}, {}, mate));
    Engine::Ref<ThrowObject> b(ThrowObject::LaunchFrom(still, {0, 0, 0}, {}, foe));
    auto* barrier = Barrier(&trap, 0.1f, 0, true);
    EXPECT_EQ(barrier->GroupID(), -1);
    Frames(1);
    EXPECT_GT(mate->localPosition.x, 0.05f);
    EXPECT_LT(foe->localPosition.x, -0.05f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);

    // An attached barrier follows its sender, and stays where it was once the sender has ended.
    trap.pos = {0.5f, 0.1f, 0.2f};
    Frames(1);
    EXPECT_EQ(barrier->Position(), trap.pos);
    EXPECT_EQ(barrier->transform().LocalPosition(), (Vector3{0.5f, 0.2f, -0.2f}));
    // The sender ends before its position changes, so the barrier must hold the last position it
    // followed rather than read the new one.
    trap.End();
    trap.pos = {0.9f, 0, 0};
    Frames(1);
    EXPECT_EQ(barrier->Position(), (Vector3{0.5f, 0.1f, 0.2f}));
}

// A time of 0 means no limit. With 1/64 s frames, a time of 0.1 survives six frames (0.094 s) and
// ends on the seventh (0.109 s).
TEST_F(BarrierGravityTest, BarrierLivesItsTimeThenEnds) {
    auto owner = Placed("owner", PLAYER, Vector3{0, 0, 0});
    // A Ref tests false once its object is destroyed, so it can be checked after the barrier has
    // ended.
    Engine::Ref<BarrierObject> timed(Barrier(owner.get(), 0.1f, 0.1f, false));
    Engine::Ref<BarrierObject> endless(Barrier(owner.get(), 0.1f, 0, false));
    owner->localPosition.x = 0.5f;
    Frames(6);
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->Position(), Vector3{}) << "not attached: stays put";
    Frames(1);  // 7/64 s
    EXPECT_FALSE(timed);
    Frames(200);
    EXPECT_TRUE(endless);
    owner->Destroy();
    Frames(1);
    EXPECT_TRUE(endless) << "the sender's end does not end it";
}

// The shift along the ground is (1 - distance) * k, so its sign flips at distance 1: positive
// pushes away, negative pulls in. Beyond the radius of 2 nothing moves.
TEST_F(BarrierGravityTest, GravityFieldPushesNearAndPullsBeyondOne) {
    auto owner = Placed("owner", PLAYER, Vector3{0, 0, 0});
    auto near = Placed("near", ENEMY, Vector3{0.5f, 0, 0});
    auto beyond = Placed("beyond", ENEMY, Vector3{1.5f, 0, 0});
    auto side = Placed("side", ENEMY, Vector3{0, 0, 0.5f});
    auto high = Placed("high", ENEMY, Vector3{0, 0.5f, 0.5f});
    auto outside = Placed("outside", ENEMY, Vector3{2.5f, 0, 0});
    auto mate = Placed("mate", PLAYER, Vector3{0.5f, 0, 0});
    auto fallen = Placed("fallen", ENEMY, Vector3{-0.5f, 0, 0});
    // Dead and disabled together, yet still moved; the barrier, by contrast, spares disabled
    // characters.
    fallen->Die();
    fallen->IsEnabled = false;
    Run("<gravity radius=\"2\" pow=\"1\" time=\"0\"/>", owner.get());
    auto* field = owner->root->GetComponent<GravityObject>();
    ASSERT_TRUE(field) << "on the sender's own object";
    EXPECT_EQ(field->GroupID(), PLAYER);
    Core::GameVar::Play(false);
    Frames(1);

    // The strength 1, halved, over one frame: 0.0078. At distance 0.5 the shift is half of that,
    // about 0.0039.
    const float k = 1.0f / 2 * DT;
    EXPECT_NEAR(near->localPosition.x, 0.5f + 0.5f * k, 1e-6f) << "inside distance 1 it pushes away";
    EXPECT_NEAR(beyond->localPosition.x, 1.5f - 0.5f * k, 1e-6f) << "beyond it, it pulls in";
    EXPECT_NEAR(side->localPosition.y, 0.5f + 0.5f * k, 1e-6f) << "along depth";
    EXPECT_NEAR(side->localPosition.x, 0, 1e-6f);
    // Height 0.5 and depth 0.5 give distance 0.707. The whole remaining 0.293 * k goes along
    // depth, with no share lost to height.
    const float dh = std::sqrt(0.5f);
    EXPECT_NEAR(high->localPosition.y, 0.5f + (1 - dh) * k, 1e-6f) << "height counts in the distance only";
    EXPECT_EQ(high->Height, 0.5f);
    EXPECT_EQ(outside->localPosition.x, 2.5f);
    EXPECT_EQ(mate->localPosition.x, 0.5f);
    EXPECT_NEAR(fallen->localPosition.x, -0.5f - 0.5f * k, 1e-6f) << "dead or disabled, it is moved";
}

// Unlike a barrier, a field does not outlive its sender.
TEST_F(BarrierGravityTest, GravityFieldEndsWithItsTimeOrItsSender) {
    auto owner = Placed("owner", PLAYER, Vector3{0, 0, 0});
    auto foe = Placed("foe", ENEMY, Vector3{0.5f, 0, 0});
    Run("<gravity radius=\"2\" pow=\"-1\" time=\"0.1\"/>", owner.get());
    Engine::Ref<GravityObject> timed(owner->root->GetComponent<GravityObject>());
    Frames(7);
    EXPECT_FALSE(timed);
    // Seven frames of pull are counted, so the frame in which the time runs out still acts. The
    // pull grows slightly as the foe nears, adding about 0.0006 in total, hence the wider
    // tolerance.
    EXPECT_NEAR(foe->localPosition.x, 0.5f - 7 * 0.25f * DT, 1e-3f) << "a negative strength pulls in";

    LooseSender trap;
    trap.root = SceneObject::Create("trap");
    Run("<gravity radius=\"2\" pow=\"1\" time=\"0\"/>", &trap);
    Engine::Ref<GravityObject> field(trap.root->GetComponent<GravityObject>());
    EXPECT_EQ(field->GroupID(), -1);
    Frames(10);
    EXPECT_TRUE(field);
    trap.End();
    // Taken after the sender ends, to show that the frame removing the field gives no last push.
    const float x = foe->localPosition.x;
    Frames(1);
    EXPECT_FALSE(field) << "its sender has ended";
    EXPECT_EQ(foe->localPosition.x, x);
}

}  // namespace
