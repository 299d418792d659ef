/*
 * Spawns the fighter "c001" and checks what its record turns into: drawn position, status with
 * equipment added, models on bones, clips, shadow and the list of renderers.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/render/MeshRenderer.h"
#include "gamedata/records/EquipItem.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::Chr;
using Engine::Vector3;

TEST_F(FighterTest, BuildsC001FromItsRecordWithEquipmentOnBones) {
    auto chr = Spawn("c001", "player", {0.2f, 0, 0.1f}, Chraracter::ChrStatus::GROUP_PLAYER);
    auto* go = chr->GetGameObject().Get();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->Name(), "player");
    EXPECT_EQ(go->transform().LocalPosition(), (Vector3{0.2f, 0.1f, -0.1f}));
    // 120 + cap 10 + armor 20; the sword adds 3 attack
    EXPECT_EQ(chr->Status->HPMax, 150);
    // Hit points start at the maximum raised by the equipment, 150, not at the bare 120.
    EXPECT_EQ(chr->Status->HP, 150);
    EXPECT_EQ(chr->Status->Atk, 15);
    EXPECT_EQ(chr->Status->Def, 2);
    ASSERT_EQ(chr->EquipModels.size(), 2u);
    EXPECT_EQ(chr->EquipModels[0]->transform().Parent()->Object().Name(), "hand_r");
    EXPECT_EQ(chr->EquipModels[1]->transform().Parent()->Object().Name(), "head");
    auto* anim = chr->GetModel()->GetComponent<Engine::Animation>();
    for (const auto& key : Chr::MOTION_KEYS) EXPECT_TRUE(anim->HasClip(key)) << key;
    for (const char* key : {"atk1", "atk2", "atk3"}) EXPECT_TRUE(anim->HasClip(key)) << key;
    EXPECT_FLOAT_EQ(chr->ColRadius, 0.02f);
    ASSERT_TRUE(chr->GetShadow());
    // The shadow shares the fighter's x and depth on screen but stays at z 0, where the fighter
    // itself is at -0.1.
    EXPECT_EQ(chr->GetShadow()->transform().LocalPosition(), (Vector3{0.2f, 0.1f, 0}));
    // flashes reach the fighter's own model only
    for (auto& r : chr->Renderers()) {
        for (auto& eq : chr->EquipModels) {
            auto* t = &r->Object().transform();
            // Climbs from each renderer to the root, so equipment nested at any depth below a bone
            // would be found.
            for (; t; t = t->Parent()) EXPECT_NE(t, &eq->transform());
        }
    }
    Frames(3);
    EXPECT_EQ(chr->LastAnimationKey(), "idle");
}
