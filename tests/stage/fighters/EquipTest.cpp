/*
 * Checks what worn items do to a fighter: the numbers that Attach writes into a ChrStatus, and the
 * models that AttachModel hangs on the bones of a spawned Chr. Both tests call Equip first and
 * Attach or AttachModel after it, and read totals or models only after that second call.
 */
#include <gtest/gtest.h>

#include "gamedata/records/EquipItem.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::ChrStatus;
using Chraracter::Item::EquipItem;

namespace {

std::shared_ptr<EquipItem> Item(int type, int hp, int mp = 0, int atk = 0, int def = 0) {
    auto item = std::make_shared<EquipItem>();
    item->Type = type;
    // Type and HP alone make the key, so two items that agree in both share it, whatever their
    // other numbers.
    item->Key = "t" + std::to_string(type) + "_" + std::to_string(hp);
    item->HP = hp;
    item->MP = mp;
    item->Atk = atk;
    item->Def = def;
    return item;
}

TEST(EquipAttach, PuttingOnHealsByTheBonusTakingOffOnlyClamps) {
    ChrStatus s("t");
    s.BaseHP = 100;
    s.BaseMP = 20;
    s.BaseAtk = 5;
    s.BaseDef = 3;
    s.HP = 80;
    s.MP = 20;
    // HP +50 lifts the maximum from 100 to 150 and the current 80 by the same 50 to 130.
    auto armor = Item(EquipItem::TYPE_ARMOR, 50, 10, 2, 9);
    ASSERT_TRUE(s.Equip(armor));
    EquipItem::Attach(s);
    EXPECT_EQ(s.HPMax, 150);
    EXPECT_EQ(s.HP, 130);
    EXPECT_EQ(s.MPMax, 30);
    EXPECT_FLOAT_EQ(s.MP, 20) << "magic points are not raised";
    EXPECT_EQ(s.Atk, 7);
    EXPECT_EQ(s.Def, 3) << "an item's Def changes nothing";

    EXPECT_FALSE(s.Equip(armor)) << "the worn item comes off";
    EquipItem::Attach(s);
    EXPECT_EQ(s.HPMax, 100);
    EXPECT_EQ(s.HP, 100) << "clamped to the new maximum";
    s.HP = 60;
    EquipItem::Attach(s);
    EXPECT_EQ(s.HP, 60) << "below the maximum it stays";
}

class EquipModelTest : public FighterTest {};

TEST_F(EquipModelTest, AttachModelRebuildsOnBonesAndRefusesBadLists) {
    PutStatus("t_chr");
    auto chr = Spawn("t_chr", "a", {0, 0, 0});
    EXPECT_TRUE(chr->EquipModels.empty());
    chr->Status->Equip(Core::DataManager::GetEquipItem("wood_sword"));
    Chraracter::Item::EquipItem::AttachModel(*chr);
    ASSERT_EQ(chr->EquipModels.size(), 1u);
    // Held as an Engine::Ref so that it can still be asked after the object is destroyed; it then
    // reads false.
    Engine::Ref<Engine::SceneObject> first = chr->EquipModels[0];
    EXPECT_EQ(first->Name(), "wood_sword");
    EXPECT_EQ(first->transform().Parent()->Object().Name(), "hand_r");
    chr->Status->Equip(Core::DataManager::GetEquipItem("fire_sword"));  // replaces the weapon
    EquipItem::AttachModel(*chr);
    ASSERT_EQ(chr->EquipModels.size(), 1u);
    EXPECT_FALSE(first) << "the old model is gone";
    EXPECT_EQ(chr->EquipModels[0]->Name(), "fire_sword");

    auto bad = Item(EquipItem::TYPE_HELMET, 0);
    bad->ModelPath = std::vector<std::string>{"cloth_cap"};
    bad->AttachBone = std::vector<std::string>{"no_such_bone"};
    bad->ModelScale = std::vector<float>{1};
    chr->Status->Equip(bad);
    EXPECT_THROW(EquipItem::AttachModel(*chr), Core::GameException);
    // Two bones for one model: the lists must match in length, even with usable bone names.
    bad->AttachBone = std::vector<std::string>{"head", "head"};
    EXPECT_THROW(EquipItem::AttachModel(*chr), Core::GameException);
}

}  // namespace
