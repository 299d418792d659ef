/*
 * Runs the shop against a small made-up catalogue and checks its money, its stock, its equipment
 * and what its GUI shows. A test builds the shop, presses buttons by handing their keys straight
 * to it, lets time pass for slides and message boxes, then reads back texts, tints and visibility.
 * Purchases change the global player data, player status and run counters, so the checks compare
 * those with the screen. Records and gold have to be in place before the shop is initialised,
 * because that is when it builds its pages.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "gamedata/notice/NotificationManager.h"
#include "stage/EquipListView.h"
#include "stage/ShopBehaviour.h"
#include "stage/ShopFixture.h"
#include "gamedata/records/EquipItem.h"

namespace {

using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

class ShopBehaviourTest : public ShopTest {
protected:
    // Stands in for the stage's own loop: an empty component whose enabled flag shows whether the
    // shop has paused the stage.
    class StageLoop : public Engine::Component {};

    void SetUp() override {
        ShopTest::SetUp();
        ShopBehaviour::_ResetStatics();
        Core::Notification::NotificationManager::_Vars.clear();
        stage = Engine::SceneObject::Create("Game")->AddComponent<StageLoop>();
        // Prices are chosen against the 500 gold set below: all of these can be afforded, so a
        // refusal in a test has another cause.
        PutEquip("w0", "weapon", 100);
        PutEquip("w1", "weapon", 300);
        PutEquip("cap", "helmet", 50);
        Put("data/equip/lv.xml", "<equip><Name>Big Sword</Name><Type>weapon</Type><NeedLevel>5</NeedLevel>"
                                 "<HP>3</HP><Atk>9</Atk><Gold>100</Gold></equip>");
        // The made-up item borrows an existing picture, as its list icon needs a texture under its
        // own key.
        Put("tex/shop/lv.png", *Engine::Resources::LoadBytes("tex/shop/wood_sword"));
        // Type "blade" has two pages, with w0, w1 and lv on the first and cap on the second;
        // "bullet" has one. The goods become item_0, a revival ball for 200, and item_1, ten stars
        // for 150.
        Put("data/shop/t.xml",
            "<shop><weapon><a type=\"blade\"><p><e key=\"w0\"/><e key=\"w1\"/><e key=\"lv\"/></p>"
            "<p><e key=\"cap\"/></p></a><b type=\"bullet\"><p><e key=\"cap\"/></p></b></weapon>"
            "<item><e key=\"revival\" name=\"Ball\" count=\"1\" gold=\"200\" ico=\"revival\"/>"
            "<e key=\"throw_item\" name=\"Stars\" count=\"10\" gold=\"150\" ico=\"throw_item\"/></item></shop>");
        Core::DataManager::PlayerData->Gold.Set(500);
    }
    void TearDown() override {
        // Notice variables are static, so an unlock flag left here would lift the level
        // requirement in later tests.
        Core::Notification::NotificationManager::_Vars.clear();
        ShopBehaviour::_ResetStatics();
        ShopTest::TearDown();
    }
    // Anything a test wants the shop to find at its start, such as worn equipment or stage gold,
    // must be set before this call.
    ShopBehaviour* Make() {
        shop = Engine::SceneObject::Create("shopBehaviour")->AddComponent<ShopBehaviour>();
        shop->Init("t");
        return shop;
    }
    // Skips touch and hit testing, so a key is accepted here even when its button is hidden or off
    // screen.
    void Key(const std::string& key) { shop->_Input_HitGUI(key); }
    std::string Text(const std::string& key) { return Shown(Gui().Get<GUISpriteText>(key)); }
    Engine::Color TextColor(const std::string& key) {
        return Gui().Get<GUISpriteText>(key)->GetSpriteText()->GetMaterial().GetColor();
    }
    bool Visible(const std::string& key) { return Gui().Get(key)->IsVisible; }
    Engine::Color ButtonTint() {
        return Gui().Get<GUISprite>("buy_bt")->GameObject->GetComponentInChildren<Engine::MeshRenderer>()->GetMaterial().GetColor();
    }
    // The sliding parent's x is -1 when the shop is closed and 0 when it is fully open.
    float GuiX() { return Engine::SceneObject::Find("shop_gui")->transform().LocalPosition().x; }

    StageLoop* stage = nullptr;
    ShopBehaviour* shop = nullptr;
};

TEST_F(ShopBehaviourTest, InitBanksTheStageGoldAndWaitsOffScreen) {
    Core::GameVar::GetGold = 120;
    Core::GameVar::RevivalBallTmp = 2;
    Core::GameVar::ThrowItemCount = 7;
    Make();
    EXPECT_FALSE(shop->Enabled());
    // 500 already owned plus 120 from the stage make 620, and the stage counter drops to 0 so the
    // same gold cannot be banked twice.
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 620);
    EXPECT_EQ(Core::GameVar::GetGold, 0);
    EXPECT_EQ(Text("have_gold"), "620");
    EXPECT_EQ(Text("your_lv"), "Lv:1");
    EXPECT_EQ(Text("have_revival"), "2");
    EXPECT_EQ(Text("throw_num_txt"), "x7");
    EXPECT_FALSE(Visible("buy_bt"));
    EXPECT_FALSE(Visible("lv_lock"));
    EXPECT_FALSE(Visible("equip_equip_ico1"));
    EXPECT_FLOAT_EQ(GuiX(), -1);
    // the list page hangs under the sliding parent too
    auto* icon = Gui().Get<GUISprite>("equip_w0");
    EXPECT_EQ(icon->GameObject->transform().Parent(), &Engine::SceneObject::Find("shop_gui")->transform());
    // The first of two pages: there is one to go to and none to go back to.
    EXPECT_TRUE(Visible("shop_next_bt"));
    EXPECT_FALSE(Visible("shop_prew_bt"));
    // gold picked up later is not the shop's
    Core::GameVar::GetGold = 50;
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 620);
}

TEST_F(ShopBehaviourTest, ShowTakesOverTheStageAndClosingHandsItBack) {
    Make();
    shop->Show();
    EXPECT_FALSE(Core::GameVar::CanOperator);
    EXPECT_FALSE(stage->Enabled());
    EXPECT_TRUE(shop->Enabled());
    // Long enough for the slide to finish; control is withheld while the page moves, on the way in
    // and on the way out.
    RunSeconds(0.45f);
    EXPECT_TRUE(Core::GameVar::CanOperator);
    EXPECT_NEAR(GuiX(), 0, 1e-6f);
    Key("equip_w0");
    Key("shop_back_bt");
    // The closing slide has begun but the stage is still paused; it is enabled again once the page
    // is off screen.
    EXPECT_FALSE(Core::GameVar::CanOperator);
    RunSeconds(0.45f);
    EXPECT_TRUE(Core::GameVar::CanOperator);
    EXPECT_NEAR(GuiX(), -1, 1e-6f);
    EXPECT_FALSE(shop->Enabled());
    EXPECT_TRUE(stage->Enabled());
    EXPECT_FALSE(Visible("buy_bt")) << "the selection is cleared";
    shop->Show();  // and it opens again
    EXPECT_TRUE(shop->Enabled());
}

TEST_F(ShopBehaviourTest, BuyingEquipsAtOnceAndTheButtonThenTogglesIt) {
    Make();
    auto& status = *Core::DataManager::PlayerStatus;
    // Fills the weapon slot with another item, so that the purchase has something to replace.
    status.Equip(Core::DataManager::GetEquipItem("w1"));
    Key("equip_w0");
    EXPECT_TRUE(Visible("buy_bt"));
    EXPECT_TRUE(Visible("equip_select_back"));
    EXPECT_EQ(Text("buy_bt_label"), "Buy");
    EXPECT_EQ(Slots(Gui().Get<GUISpriteText>("buy_bt_label")), "  Buy  ") << "in the middle of its button";
    EXPECT_EQ(ButtonTint(), ShopBehaviour::BtColor_Buy);
    EXPECT_EQ(Text("need_gold"), "100");
    EXPECT_EQ(TextColor("need_gold"), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(Text("need_lv"), "Lv:0");
    Key("buy_bt");
    EXPECT_TRUE(Gui().IsMsgboxShow());
    // The confirmation keys do not exist until the box has opened, so the test waits before it
    // looks for them.
    RunSeconds(0.5f);  // the box's texts and buttons come after its opening
    EXPECT_TRUE(Has("buy_confirm_ok"));
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 500) << "nothing is paid before the confirmation";
    Key("buy_confirm_ok");
    // 500 - 100 = 400. Payment, ownership, equipping and the redraw all happen within this one key
    // press, with no frame in between.
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 400);
    EXPECT_EQ(Text("have_gold"), "400");
    ASSERT_EQ(Core::DataManager::PlayerData->EquipItems.size(), 1u);
    EXPECT_EQ(Core::DataManager::PlayerData->EquipItems[0].first, "w0");
    EXPECT_EQ(status.GetEquipedItem(0)->Key, "w0") << "replaces the worn weapon";
    EXPECT_EQ(Text("buy_bt_label"), "Unequip");
    EXPECT_EQ(ButtonTint(), ShopBehaviour::BtColor_Unequip);
    EXPECT_TRUE(Visible("check_w0"));
    EXPECT_TRUE(Visible("equip_equip_ico1"));
    RunSeconds(0.3f);

    // An owned item uses the same button as a toggle, and its tint and label follow the state:
    // Unequip while worn, Equip when not.
    Key("buy_bt");  // owned: straight off, no box, no gold
    EXPECT_FALSE(status.GetEquipedItem(0));
    EXPECT_EQ(Text("buy_bt_label"), "Equip");
    EXPECT_EQ(ButtonTint(), ShopBehaviour::BtColor_Equip);
    EXPECT_FALSE(Visible("equip_equip_ico1"));
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 400);
    Key("buy_bt");
    EXPECT_EQ(status.GetEquipedItem(0)->Key, "w0");
}

TEST_F(ShopBehaviourTest, WhatTheFighterWearsIsTheirsNotForSale) {
    auto& status = *Core::DataManager::PlayerStatus;
    // Done before Make, so the shop finds the item worn at its start and counts it as owned
    // without a purchase.
    status.Equip(Core::DataManager::GetEquipItem("w0"));  // worn from the start, never bought
    Make();
    Key("equip_w0");
    EXPECT_EQ(Text("buy_bt_label"), "Unequip");
    Key("buy_bt");
    EXPECT_FALSE(Gui().IsMsgboxShow()) << "nothing to pay for";
    EXPECT_FALSE(status.GetEquipedItem(0));
    EXPECT_EQ(Text("buy_bt_label"), "Equip") << "still the player's once taken off";
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 500);
}

TEST_F(ShopBehaviourTest, LevelRequirementRefusesUnlessTheNoticeFlagLiftsIt) {
    Make();
    Key("equip_lv");
    EXPECT_TRUE(Visible("lv_lock"));
    // The fighter is level 1 and the item needs 5. Its price of 100 is covered by 500 gold, so the
    // refusal comes from the level.
    EXPECT_EQ(TextColor("need_lv"), (Engine::Color{1, 0.6f, 0, 1}));
    Key("buy_bt");
    RunSeconds(0.5f);
    EXPECT_TRUE(Has("buy_ng_ok")) << "refused for the level";
    Key("buy_ng_ok");
    RunSeconds(0.5f);

    // The flag counts by being present, not by its value: even "0" lifts the requirement. The key
    // is pressed again to redraw the details with the flag set.
    Core::Notification::NotificationManager::_Vars["weapon_lv_unlock"] = "0";
    Key("equip_lv");
    EXPECT_FALSE(Visible("lv_lock")) << "any value lifts the requirement";
    EXPECT_EQ(TextColor("need_lv"), (Engine::Color{0.6f, 1, 0, 1}));
    Key("buy_bt");
    RunSeconds(0.5f);
    EXPECT_TRUE(Has("buy_confirm_ok"));
}

TEST_F(ShopBehaviourTest, ThrowingStarsStopAtTheLimitAndGoldIsCheckedFirst) {
    Make();
    // Two below the limit, so a pack of ten would give 108 and has to be cut to 99. The full 150
    // is still paid, leaving 350.
    Core::GameVar::ThrowItemCount = 98;
    Key("item_1");
    EXPECT_EQ(shop->SelectedItemKey(), "item_1");
    EXPECT_EQ(Text("selected_name"), "Stars");
    EXPECT_EQ(Text("equip_selected_status1"), "x10");
    EXPECT_EQ(Text("need_lv"), "");
    EXPECT_TRUE(Visible("throw_num_ico"));
    Key("buy_bt");
    RunSeconds(0.5f);
    ASSERT_TRUE(Has("buy_confirm_ok"));
    Key("buy_confirm_ok");
    EXPECT_EQ(Core::GameVar::ThrowItemCount, 99);
    EXPECT_EQ(Text("throw_num_txt"), "x99");
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 350);
    RunSeconds(0.5f);

    // With 99 in hand nothing more fits, so the purchase is refused outright and the message names
    // the limit.
    Key("item_1");
    Key("buy_bt");
    RunSeconds(0.5f);
    EXPECT_TRUE(Has("buy_ng_ok"));
    EXPECT_NE(std::string::npos, Shown(Gui().Get<GUISpriteText>("buy_ng_mbox_msg")).find("99"));
    Key("buy_ng_ok");
    RunSeconds(0.5f);

    // Now both reasons to refuse hold: 100 gold is short of 150 and the stock is full. The box
    // that appears shows which check comes first.
    Core::DataManager::PlayerData->Gold.Set(100);
    Key("item_1");
    EXPECT_EQ(TextColor("need_gold"), (Engine::Color{1, 0, 0, 1}));
    Key("buy_bt");
    RunSeconds(0.5f);
    EXPECT_TRUE(Has("not_enough_ok")) << "gold is checked before the limit";
}

TEST_F(ShopBehaviourTest, RevivalBallsAddToTheRunsStock) {
    Make();
    // Set after Make, so the 2 shown later proves that the purchase redraws the counter from the
    // run's stock: 1 + 1.
    Core::GameVar::RevivalBallTmp = 1;
    Key("item_0");
    Key("buy_bt");
    RunSeconds(0.5f);
    Key("buy_confirm_ok");
    EXPECT_EQ(Core::GameVar::RevivalBallTmp, 2);
    EXPECT_EQ(Text("have_revival"), "2");
    // 500 - 200 = 300.
    EXPECT_EQ(Core::DataManager::PlayerData->Gold.Get(), 300);
}

TEST_F(ShopBehaviourTest, PageAndTypeChangesClearTheSelection) {
    Make();
    Key("equip_w0");
    Key("shop_next_bt");
    // Page numbers start at 0, so this is the second and last page, where cap is listed.
    EXPECT_EQ(shop->ListView()->PageIndex(), 1);
    EXPECT_FALSE(Visible("buy_bt"));
    EXPECT_FALSE(Visible("equip_select_back"));
    EXPECT_EQ(Text("selected_name"), "");
    EXPECT_TRUE(Has("equip_cap"));
    Key("equip_cap");
    Key("shop_type_bullet_bt");
    EXPECT_EQ(shop->ListView()->Type(), "bullet");
    EXPECT_FALSE(Visible("buy_bt"));
    Key("shop_type_blade_bt");
    // The blade list was left on its second page but comes back on its first, where w0 is.
    EXPECT_TRUE(Has("equip_w0"));
}

TEST_F(ShopBehaviourTest, DiffStatusComparesWithTheWornItem) {
    Make();
    auto& status = *Core::DataManager::PlayerStatus;
    status.Equip(Core::DataManager::GetEquipItem("lv"));  // HP 3, MP 0, Atk 9
    Put("data/equip/cmp.xml", "<equip><Type>weapon</Type><HP>5</HP><MP>0</MP><Atk>2</Atk></equip>");
    // The figures shown are the item's own, and the colour tells the comparison: HP 5 against 3 is
    // green, MP 0 against 0 grey, Atk 2 against 9 red.
    ShopBehaviour::RefreshEquipDiffStatus(Core::DataManager::GetEquipItem("cmp").get());
    EXPECT_EQ(Text("equip_selected_status1"), "5");
    EXPECT_EQ(TextColor("equip_selected_status1"), (Engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(TextColor("equip_selected_status2"), (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(TextColor("equip_selected_status3"), (Engine::Color{1, 0, 0, 1}));
    // Without an item the fields fall back to a dash.
    ShopBehaviour::RefreshEquipDiffStatus(nullptr);
    EXPECT_EQ(Text("equip_selected_status2"), "-");
}

TEST_F(ShopBehaviourTest, DestroyTakesItsGuiAlongAndAnotherShopCanFollow) {
    Make();
    Engine::SceneObject::Destroy(&shop->Object());
    Frames(1);
    EXPECT_EQ(Engine::SceneObject::Find("shop_gui"), nullptr);
    // These keys come from different parts of the shop: buttons, texts, list icons, check marks
    // and goods. One left behind would still be found by its key when the next shop is built.
    for (const char* key : {"buy_bt", "shop_back_bt", "have_gold", "equip_w0", "check_w0", "item_0[gold]"})
        EXPECT_FALSE(Has(key)) << key;
    Make();
    EXPECT_TRUE(Has("equip_w0"));
}

TEST_F(ShopBehaviourTest, PreviewWearsTheSelectionOnItsBones) {
    // Has to come before Init, since the preview is built from the player status of that moment.
    Core::DataManager::PlayerStatus = Core::DataManager::GetChrStatus("c001", true);
    ASSERT_TRUE(Core::DataManager::PlayerStatus);
    Put("data/shop/c.xml", "<shop><weapon><a type=\"blade\"><p><e key=\"wood_sword\"/></p></a></weapon><item/></shop>");
    shop = Engine::SceneObject::Create("shopBehaviour")->AddComponent<ShopBehaviour>();
    shop->Init("c");
    auto* preview = shop->PlayerModel();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->transform().Parent(), &Engine::SceneObject::Find("shop_gui")->transform());
    Key("equip_wood_sword");
    ASSERT_EQ(shop->LoadModel().size(), 1u);
    auto* sword = shop->LoadModel()[0].Get();
    // The try-on hangs on the hand bone of the preview, so it follows the model's pose.
    EXPECT_EQ(sword->transform().Parent()->Object().Name(), "hand_r");
    std::vector<Engine::MeshRenderer*> parts;
    sword->GetComponentsInChildren(parts);
    ASSERT_FALSE(parts.empty());
    // Every mesh below the sword is checked, because a layer set on the top object alone would
    // leave its children out of the GUI camera's picture.
    for (auto* r : parts) EXPECT_EQ(r->Object().Layer(), 8) << "drawn by the GUI camera";
    Key("shop_back");  // clearing the selection takes the try-on away
    Frames(1);
    EXPECT_TRUE(shop->LoadModel().empty());
}

}  // namespace
