/*
 * Launches real projectile records against model-less fighters and checks their whole life: the
 * start effect, the hit, the end of the flight and the wipe-out by a barrier. The fixture supplies
 * the stage state, and the tests advance it frame by frame. Projectiles are watched through an
 * Engine::Ref, which turns false once the object is gone, so the raw pointer from Launch is not
 * used after that.
 */
#include <gtest/gtest.h>

#include "engine/anim/ModelTemplate.h"
#include "engine/content/Xml.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "stage/BarrierObject.h"
#include "stage/GravityObject.h"
#include "stage/ProjectileFixture.h"
#include "stage/ThrowObject.h"

using Engine::SceneObject;
using Engine::Vector3;

namespace {

// The shipped projectile records with their effects.
class ProjectileContentTest : public ProjectileTest {};

TEST_F(ProjectileContentTest, ThrowingStarFliesHitsAndGoes) {
    auto thrower = AddChr("player", PLAYER, Vector3{0, 0, 0});
    thrower->SetDirNow(1);
    auto foe = AddChr("foe", ENEMY, Vector3{0.3f, 0, 0});
    auto* t = ThrowObject::Launch(Core::DataManager::GetThrowObjectStatus("syuriken1"), thrower, {1, 0});
    Engine::Ref<ThrowObject> ref(t);
    ASSERT_TRUE(t->Shadow());
    // One frame has to run before the effect's model is looked up below the projectile.
    Frames(1);
    auto* look = t->transform().FindDeep("star");
    ASSERT_TRUE(look) << "the start effect hangs on the projectile";
    EXPECT_TRUE(look->Object().GetComponent<Engine::MeshRenderer>());
    Frames(40);
    EXPECT_EQ(foe->hits.size(), 1u);
    EXPECT_FALSE(ref) << "gone at its first hit";
    EXPECT_TRUE(Core::GameVar::Throws.empty());
}

TEST_F(ProjectileContentTest, GravityStarCarriesItsField) {
    auto thrower = AddChr("player", PLAYER, Vector3{0, 0, 0});
    thrower->SetDirNow(1);
    auto* t = ThrowObject::Launch(Core::DataManager::GetThrowObjectStatus("gravity_syuriken"), thrower, {1, 0});
    EXPECT_TRUE(t->Object().GetComponent<GravityObject>());
    Engine::Ref<ThrowObject> ref(t);
    // 100 frames of 1/64 s are 1.56 s, just past the record's life, and no fighter stands in the
    // way to end it sooner.
    Frames(100);  // 1.5 s life
    EXPECT_FALSE(ref);
}

TEST_F(ProjectileContentTest, FireballHuntsAndBarrierWipesItOut) {
    auto thrower = AddChr("boss", ENEMY, Vector3{1, 0, 0});
    auto player = AddChr("player", PLAYER, Vector3{0, 0, 0});
    // Has to be set before the launch, because the homing move takes its target from the thrower.
    thrower->target = player;
    auto* t = ThrowObject::Launch(Core::DataManager::GetThrowObjectStatus("fireball"), thrower, {1, 0.4f});
    Engine::Ref<ThrowObject> ref(t);
    EXPECT_EQ(dynamic_cast<ThrowObject::MoveProcHoming*>(t->MoveProc())->Target(), player);
    // The barrier is built from XML as a command and run with the player as sender, so it is
    // attached to the player. Its radius of 0.12 is met well before the fighter at the centre.
    Core::DataManager::_GetAction(Engine::Xml::Parse("<barrier radius=\"0.12\" time=\"3\" attach=\"true\" "
                                                     "del_eff=\"throw_del\" del_sound=\"hit11\"/>",
                                                     "test")
                                      ->first_child())
        ->Exec(player.get());
    // 192 frames are 3 s, the barrier's own lifetime, so the fireball has to arrive while it still
    // stands.
    for (int f = 0; f < 192 && ref; ++f) Frames(1);
    EXPECT_FALSE(ref) << "deleted before it reached the player";
    EXPECT_TRUE(player->hits.empty());
}

TEST_F(ProjectileContentTest, EffectModelsLoad) {
    for (const char* path : {"eff/syuriken", "eff/gravity_syuriken", "eff/fireball", "eff/barrier", "eff/gravity",
                             "eff/throw_del"}) {
        auto* obj = Engine::ModelTemplate::Instantiate(path, nullptr);
        // Stops at the first model that fails, since the object is destroyed right after; the path
        // names the culprit.
        ASSERT_TRUE(obj) << path;
        SceneObject::Destroy(obj);
    }
    for (const char* key : {"syuriken", "gravity_syuriken", "fireball", "barrier", "gravity", "throw_del"})
        EXPECT_EQ(Core::DataManager::GetEffectStatus(key)->size(), 1u) << key;
}

}  // namespace
