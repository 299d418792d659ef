/*
 * Drives the map's status window through its public keys and layers and checks the texts, buttons,
 * stored player data and scene objects that result. Make builds the window with hooks that count
 * calls and keep the map's active flag in the fixture; Open and Tab change layers and then let
 * time run, because slides and unlocks are timed actions. Point edits stay in the window until
 * they are applied, while skill raises and the gold exchange change the player data once their box
 * is confirmed. Later fixtures add a fighter that moves between map and window, and compare drawn
 * screens with stored pictures.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "engine/render/MeshRenderer.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/TimeManager.h"
#include "scenes/worldmap/MapStatusWindow.h"
#include "stage/EquipListView.h"
#include "stage/ShopBehaviour.h"
#include "stage/ShopFixture.h"
#include "support/Golden.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/EquipItem.h"
#include "stage/fighters/Player.h"
#include "gamedata/records/PlayerData.h"

namespace {

using Core::DataManager;
using Core::GameVar;
using Core::Map::MapStatusWindow;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

// Gives four decimals, the form in which the confirm box is expected to show skill times. The
// largest float needs 39 digits before the point, so 64 characters are enough.
std::string Fixed(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(value));
    return buf;
}

// The map screen's frame: its timer runs while it is on.
class MapLoop : public Engine::Component {
public:
    void Update() override {
        // The timer may be absent while the component still gets frames, hence the test.
        if (GameVar::Timer) GameVar::Timer->Update();
    }
};

class MapStatusWindowTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        ShopBehaviour::_ResetStatics();
        Engine::SceneObject::Create("Map")->AddComponent<MapLoop>();
        // Items are defined before the shop list names them and before two of them are given to
        // the player.
        PutEquip("w0", "weapon", 100);
        PutEquip("w1", "weapon", 300);
        PutEquip("cap", "helmet", 50);
        PutEquip("shoe", "foot", 50);
        // Type blade has two pages, the second with only the shoe, and type bullet has one, which
        // is what the page labels "1/2" and "1/1" depend on. The cap is listed under both types.
        if (!RealShop())
            Put("data/shop/shop1.xml",
            "<shop><weapon><a type=\"blade\"><p><e key=\"w0\"/><e key=\"w1\"/><e key=\"cap\"/></p>"
            "<p><e key=\"shoe\"/></p></a><b type=\"bullet\"><p><e key=\"cap\"/></p></b></weapon><item/></shop>");
        // Only the two weapons are owned; the cap stays unowned so that a test can find its icon
        // disabled.
        Own("w0");
        Own("w1");
        // Plain round values, so a changed point shows at once: HP 100 becomes 101, MP 20 becomes
        // 21. The single star set below pays for exactly one point.
        auto& status = *DataManager::PlayerStatus;
        status.Name = "Hero";
        status.BaseHP = 100;
        status.BaseMP = 20;
        status.BaseAtk = 10;
        status.Exp = 30;
        status.NextExp = 100;
        DataManager::PlayerData->LevelUpCount.Set(1);
        player = Engine::SceneObject::Create("player");
    }
    void TearDown() override {
        ShopBehaviour::_ResetStatics();
        ShopTest::TearDown();
    }

    // A special skill with its cool time and icon.
    static void PutSkill(const std::string& key, int cool) {
        Put("data/skill/" + key + ".xml", "<skill><mp>1</mp><cool_time>" + std::to_string(cool) +
                                              "</cool_time><mot dir=\"c001\"><clip>skill2</clip></mot>"
                                              "<element><step time=\"0.1\" endtime=\"0.2\"/></element></skill>");
        // The new skill borrows the picture of the empty slot, so its icon path leads to a real
        // image.
        Put("tex/skill/icon/" + key + ".png", *Engine::Resources::LoadBytes("tex/skill/icon/no_skill"));
    }
    // Fixtures that draw use the shipped shop list.
    virtual bool RealShop() const { return false; }
    MapStatusWindow* Make() {
        // The hooks capture the fixture, whose counters show what the window asked of the map. The
        // active flag is both read and written, so a test can also set it beforehand to imitate an
        // idle map.
        MapStatusWindow::Hooks hooks;
        hooks.OnClose = [this] { ++closed; };
        hooks.StopWalk = [this] { ++walkStops; };
        hooks.IsMapActive = [this] { return mapActive; };
        hooks.SetMapActive = [this](bool flag) { mapActive = flag; };
        hooks.SaveLevelUp = [this] { ++saves; };
        // A second call overwrites the pointer without removing the old window. Tests that build
        // two in a row destroy the first one themselves.
        window = MapStatusWindow::Create(player, nullptr, std::move(hooks));
        return window;
    }
    // Expects the window to accept the key; tests of refused keys call TapGUI directly.
    void Key(const std::string& key) { EXPECT_TRUE(window->TapGUI(key)) << key; }
    std::string Text(const std::string& key) { return Shown(Gui().Get<GUISpriteText>(key)); }
    bool Enabled(const std::string& key) { return Gui().Get(key)->IsEnabled; }
    bool Visible(const std::string& key) { return Gui().Get(key)->IsVisible; }
    // This is the offset from the parent: a group's value does not change when the layer above it
    // slides.
    float X(const char* group) { return Engine::SceneObject::Find(group)->transform().LocalPosition().x; }
    // Opens the window and lets it unlock.
    void Open() {
        GameVar::CanOperator = true;
        window->ChangeLayer("status");
        // The opening test sees the slide and the unlock done after 0.3 seconds, so 0.7 leaves a
        // margin.
        RunSeconds(0.7f);
    }
    void Tab(const char* name) {
        window->ChangeLayer(name);
        RunSeconds(0.7f);
    }
    // Answers the open box once its buttons are up.
    void Answer(const std::string& key) {
        RunSeconds(0.5f);
        // A failed assertion leaves only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(Has(key)) << key;
        Key(key);
        RunSeconds(0.5f);
    }
    std::string BoxText(const std::string& box) {
        RunSeconds(0.5f);
        // A box that is not there gives an empty text, so a search for a price or a time in it
        // fails instead of asking for a missing sprite.
        return Has(box + "_mbox_msg") ? Text(box + "_mbox_msg") : "";
    }

    Engine::SceneObject* player = nullptr;
    MapStatusWindow* window = nullptr;
    int closed = 0, walkStops = 0, saves = 0;
    bool mapActive = true;
};

TEST_F(MapStatusWindowTest, BuildsClosedWithGroupsAtTheirPlaces) {
    Make();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FLOAT_EQ(X("main_layer"), 0);
    // The status layer hangs under the main layer at -1. When the main layer slides to 1 the two
    // add up to 0, which brings the window into view.
    EXPECT_FLOAT_EQ(X("status_layer"), -1);
    // Equipment at -1 and skills at -2 match the 1 and 2 by which the content layer slides for
    // those tabs.
    EXPECT_FLOAT_EQ(X("status_equip_layer"), -1);
    EXPECT_FLOAT_EQ(X("status_skill_layer"), -2);
    EXPECT_EQ(Engine::SceneObject::Find("status_layer")->transform().Parent(), &window->MainLayer()->transform());
    EXPECT_EQ(Text("status_hp"), "100");
    EXPECT_EQ(Text("status_starpoint"), "x1");
    EXPECT_EQ(Text("player_lv"), "Lv1");
    EXPECT_TRUE(Has("status_bt"));
    // Nothing has been added yet, so there is no point to give back, while the one star can still
    // be spent.
    EXPECT_FALSE(Enabled("status_hp_dw_bt"));
    EXPECT_TRUE(Enabled("status_hp_up_bt"));
    // the window's status button lies inside the screen's top-left corner
    const auto at = ScreenOfSprite("status_bt");
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, 1136 * 0.1f);
    EXPECT_GT(at.y, 640 * 0.9f);
    // the list's icons hang under the equipment tab
    auto* icon = Gui().Get<GUISprite>("equip_w0");
    EXPECT_EQ(icon->GameObject->transform().Parent(), &Engine::SceneObject::Find("status_equip_layer")->transform());
}

TEST_F(MapStatusWindowTest, OpeningStopsTheWalkAndKeepsMapInputOffUntilClosed) {
    Make();
    GameVar::CanOperator = true;
    window->ChangeLayer("status");
    EXPECT_EQ(walkStops, 1);
    EXPECT_FALSE(mapActive);
    // Two separate switches: this one is off only during the slide, whereas the map's own flag
    // stays off as long as the window is open.
    EXPECT_FALSE(GameVar::CanOperator);
    RunSeconds(0.3f);  // the model move finishes every pending action, the unlock with them
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_FALSE(mapActive);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_FLOAT_EQ(X("main_layer"), 1);

    Key("status_back_bt");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(GameVar::CanOperator);
    EXPECT_FALSE(mapActive) << "map input comes back only with the unlock";
    RunSeconds(0.3f);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(mapActive);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FLOAT_EQ(X("main_layer"), 0);
}

TEST_F(MapStatusWindowTest, OpeningWhileTheMapIsInactiveDoesNotPressIt) {
    Make();
    mapActive = false;
    window->ChangeLayer("status");
    // Stopping the walk belongs to switching the map off, so a map that is already off gets no
    // such call.
    EXPECT_EQ(walkStops, 0);
}

TEST_F(MapStatusWindowTest, OpeningFinishesEveryPendingTimedActionOfTheScene) {
    Make();
    bool fired = false;
    GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [&](const Core::FuncArgs&) { fired = true; }, 5.0f));
    window->ChangeLayer("status");
    // The action was due after 5 seconds but has run within 0.3. Whatever a scene has queued when
    // the window opens happens early.
    RunSeconds(0.3f);
    EXPECT_TRUE(fired);
}

TEST_F(MapStatusWindowTest, OneStarBuysOnePointAndMinusGivesItBack) {
    Make();
    Open();
    // The star moves from the counter into the edit: 100 and "x1" become 101 and "x0". With no
    // stars left all three plus buttons go off, and only the raised value can be lowered.
    Key("status_hp_up_bt");
    EXPECT_EQ(window->StatusTmpHP(), 101);
    EXPECT_EQ(Text("status_hp"), "101");
    EXPECT_EQ(Text("status_starpoint"), "x0");
    for (const char* key : {"status_hp_up_bt", "status_mp_up_bt", "status_atk_up_bt"}) EXPECT_FALSE(Enabled(key));
    EXPECT_TRUE(Enabled("status_hp_dw_bt"));
    EXPECT_FALSE(Enabled("status_mp_dw_bt"));
    EXPECT_TRUE(Enabled("levelup_apply_bt"));

    Key("status_hp_dw_bt");
    EXPECT_EQ(window->StatusTmpHP(), 100);
    EXPECT_EQ(Text("status_starpoint"), "x1");
    EXPECT_TRUE(Enabled("status_hp_up_bt"));
    EXPECT_FALSE(Enabled("status_hp_dw_bt"));
    EXPECT_FALSE(Enabled("levelup_apply_bt"));
    EXPECT_EQ(DataManager::PlayerStatus->BaseHP, 100) << "nothing is stored before apply";
}

// A stored status and star count at the int limit: the steppers stay inside it.
TEST_F(MapStatusWindowTest, SteppersSaturateAtTheIntLimit) {
    constexpr int kMax = std::numeric_limits<int>::max();
    DataManager::PlayerStatus->BaseHP = kMax;
    DataManager::PlayerData->LevelUpCount.Set(kMax);
    Make();
    Open();
    Key("status_hp_up_bt");
    // One more point would pass the largest int, so the value stays there instead of wrapping to a
    // negative number.
    EXPECT_EQ(window->StatusTmpHP(), kMax);
    EXPECT_EQ(Text("status_hp"), std::to_string(kMax));
    Key("status_hp_dw_bt");
    Key("status_hp_dw_bt");
    EXPECT_EQ(window->StatusTmpHP(), kMax - 2);
}

TEST_F(MapStatusWindowTest, ApplyStoresThePointsAndStartsTheSave) {
    // Three stars, of which one goes to MP and one to attack, so applying stores a count of 1. HP
    // is left alone to show that untouched values are written back unchanged.
    DataManager::PlayerData->LevelUpCount.Set(3);
    Make();
    Open();
    Key("status_mp_up_bt");
    Key("status_atk_up_bt");
    Key("levelup_apply_bt");
    Answer("levelup_apply_ok");
    EXPECT_EQ(DataManager::PlayerStatus->BaseMP, 21);
    EXPECT_EQ(DataManager::PlayerStatus->BaseAtk, 11);
    EXPECT_EQ(DataManager::PlayerStatus->BaseHP, 100);
    EXPECT_EQ(DataManager::PlayerData->LevelUpCount.Get(), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(Gui().IsMsgboxShow());
    EXPECT_FALSE(Enabled("levelup_apply_bt")) << "the applied values are the new base";
}

TEST_F(MapStatusWindowTest, CancelKeepsTheEditAndStoresNothing) {
    Make();
    Open();
    Key("status_hp_up_bt");
    Key("levelup_apply_bt");
    Answer("levelup_apply_cancel");
    EXPECT_EQ(DataManager::PlayerStatus->BaseHP, 100);
    // The answer closes only the question: the raised value is still in the window and can be
    // applied later.
    EXPECT_EQ(window->StatusTmpHP(), 101);
    EXPECT_EQ(saves, 0);
}

TEST_F(MapStatusWindowTest, LeavingTheStatusTabOrTappingItAgainDropsTheEdit) {
    for (const char* away : {"tab_skill", "tab_status"}) {
        SCOPED_TRACE(away);
        Make();
        Open();
        Key("status_hp_up_bt");
        Tab(away);
        // For "tab_status" the tap on the open tab is itself the case, so no way back is needed.
        if (std::string(away) != "tab_status") Tab("tab_status");
        EXPECT_EQ(window->StatusTmpHP(), 100);
        EXPECT_EQ(window->LevelUpCountTmp(), 1);
        EXPECT_EQ(Text("status_hp"), "100");
        EXPECT_EQ(Text("status_starpoint"), "x1");
        // The frame lets the removal finish before the next round builds groups and sprites with
        // the same names.
        Engine::SceneObject::Destroy(window->ObjectPtr());
        Frames(1);
    }
}

TEST_F(MapStatusWindowTest, TabsSlideTheContentAndClosingReopensOnTheStatusTab) {
    Make();
    Open();
    Tab("tab_equip");
    // The stored layer position and the object's offset have opposite signs: -1 here means that
    // the content is moved to +1.
    EXPECT_FLOAT_EQ(window->LayerPos("status_content_layer"), -1);
    EXPECT_FLOAT_EQ(X("status_content_layer"), 1);
    Tab("tab_skill");
    EXPECT_FLOAT_EQ(X("status_content_layer"), 2);
    Key("status_back_bt");
    // Closed from the skill tab on purpose: the content has to return from 2 to 0, so that the
    // next opening starts at the status tab.
    RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(window->LayerPos("status_content_layer"), 0);
    EXPECT_FLOAT_EQ(X("status_content_layer"), 0);
    EXPECT_EQ(window->CurrentLayerName(), "main");
}

TEST_F(MapStatusWindowTest, SkillTabShowsLevelsCostsAndEmptySlots) {
    PutSkill("s_one", 1);
    PutSkill("s_three", 2);
    // Slots one and three are filled and two is left empty, so the middle row has to show dashes
    // and a disabled button.
    DataManager::PlayerStatus->Skill.Special1 = "s_one";
    DataManager::PlayerStatus->Skill.Special3 = "s_three";
    DataManager::PlayerData->SkillLv3.Set(40);
    Make();
    Open();
    Tab("tab_skill");
    EXPECT_EQ(Text("skill_lv_txt1"), "Lv1");
    EXPECT_EQ(Text("skill_star_txt1"), "1");
    EXPECT_EQ(Text("skill_lv_txt2"), "---");
    EXPECT_EQ(Text("skill_star_txt2"), "---");
    EXPECT_FALSE(Enabled("skill_status_up_bt2"));
    EXPECT_EQ(Text("skill_lv_txt3"), "Lv40");
    // The cost follows the slot and not the level: slot three asks for 3 stars at level 40 too.
    EXPECT_EQ(Text("skill_star_txt3"), "3");
    EXPECT_TRUE(Enabled("skill_status_up_bt3"));

    std::optional<std::string> id;
    // Starting at -1 shows that the zeros expected after slot 4, which does not exist, were
    // written by the calls.
    int lv = -1, need = -1;
    window->_GetSkillLvInfo(2, id, lv, need);
    EXPECT_FALSE(id);
    window->_GetSkillLvInfo(4, id, lv, need);
    EXPECT_FALSE(id);
    EXPECT_EQ(lv, 0);
    EXPECT_EQ(need, 0);
}

TEST_F(MapStatusWindowTest, RaisingSkillThreeCostsThreeStarsAtAnyLevel) {
    PutSkill("s_three", 2);
    DataManager::PlayerStatus->Skill.Special3 = "s_three";
    DataManager::PlayerData->LevelUpCount.Set(7);
    // Seven stars cover both rounds: 7 - 3 = 4 after level 1, then 4 - 3 = 1 after level 40. Each
    // round reads the count again because the first has already spent from it.
    for (int level : {1, 40}) {
        SCOPED_TRACE(level);
        DataManager::PlayerData->SkillLv3.Set(level);
        const int stars = DataManager::PlayerData->LevelUpCount.Get();
        Make();
        Open();
        Tab("tab_skill");
        Key("skill_status_up_bt3");
        const std::string text = BoxText("skill_status_up_confirm_3");
        // The box has to name the time at the present level and at the next one. The 2 passed here
        // is the cool time given to PutSkill.
        EXPECT_NE(text.find(Fixed(Chraracter::Player::GetSkillTime(level, 2))), std::string::npos) << text;
        EXPECT_NE(text.find(Fixed(Chraracter::Player::GetSkillTime(level + 1, 2))), std::string::npos) << text;
        Answer("skill_status_up_confirm_3_ok");
        EXPECT_EQ(DataManager::PlayerData->SkillLv3.Get(), level + 1);
        EXPECT_EQ(DataManager::PlayerData->LevelUpCount.Get(), stars - 3);
        EXPECT_EQ(Text("skill_lv_txt3"), "Lv" + std::to_string(level + 1));
        EXPECT_EQ(Text("skill_status_starpoint"), "x" + std::to_string(stars - 3));
        Engine::SceneObject::Destroy(window->ObjectPtr());
        Frames(1);
    }
    // The save hook ran once for each raise, without a separate apply.
    EXPECT_EQ(saves, 2);
}

TEST_F(MapStatusWindowTest, SkillButtonWithoutEnoughStarsOffersTheExchange) {
    DataManager::PlayerStatus->Skill.Special2 = "s_two";
    PutSkill("s_two", 1);
    DataManager::PlayerData->LevelUpCount.Set(1);
    Make();
    Open();
    Tab("tab_skill");
    // One star does not pay for slot two, so the tap opens the exchange box in place of the
    // confirm box.
    Key("skill_status_up_bt2");
    RunSeconds(0.5f);
    EXPECT_TRUE(Has("lvcount_purchase_ok"));
    EXPECT_FALSE(Has("skill_status_up_confirm_2_ok"));
    // a stale confirm answer spends nothing
    Key("skill_status_up_confirm_2_ok");
    EXPECT_EQ(DataManager::PlayerData->LevelUpCount.Get(), 1);
    EXPECT_EQ(DataManager::PlayerData->SkillLv2.Get(), 1);
}

TEST_F(MapStatusWindowTest, GoldExchangeRefusedBelowThePrice) {
    DataManager::PlayerData->Level.Set(5);
    DataManager::PlayerData->Gold.Set(5000);
    Make();
    Open();
    Key("star_plus_ico1");
    // At level 5 the exchange costs 5105 gold, and the player is 105 short. The box names the
    // price before the purchase is tried.
    EXPECT_NE(BoxText("lvcount_purchase").find("5105"), std::string::npos);
    Answer("lvcount_purchase_ok");
    // Accepting without enough gold leads on to a second box, and neither gold nor level has
    // changed by then.
    EXPECT_TRUE(Has("gold_purchase_ok")) << "not enough gold";
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 5000);
    EXPECT_EQ(DataManager::PlayerData->Level.Get(), 5);
    Key("gold_purchase_ok");
}

TEST_F(MapStatusWindowTest, GoldExchangeBuysTenLevelsAndTenStarsAndKeepsTheEdit) {
    DataManager::PlayerData->Level.Set(5);
    // Exactly the price at level 5, so the purchase has to succeed at equality and leave 0.
    DataManager::PlayerData->Gold.Set(5105);
    DataManager::PlayerStatus->NextExp = 77;
    Make();
    Open();
    Key("status_hp_up_bt");  // the one star is being spent
    Key("star_plus_ico1");
    Answer("lvcount_purchase_ok");
    auto& data = *DataManager::PlayerData;
    EXPECT_EQ(data.Gold.Get(), 0);
    EXPECT_EQ(data.Level.Get(), 15);
    // One star from the start plus ten bought. The count still includes the star held by the
    // unsaved HP edit.
    EXPECT_EQ(data.LevelUpCount.Get(), 11);
    EXPECT_EQ(DataManager::PlayerStatus->Exp, 0);
    int next = 77;
    // The fraction is dropped after each level, not once at the end: 77 gives 107, then 149. A
    // single multiplication by the tenth power would give another number.
    for (int i = 0; i < 10; ++i) next = static_cast<int>(static_cast<float>(next) * 1.4f);
    EXPECT_EQ(DataManager::PlayerStatus->NextExp, next);
    EXPECT_EQ(Text("gold_txt"), "0");
    EXPECT_EQ(Text("player_lv"), "Lv15");
    EXPECT_EQ(Text("skill_player_lv"), "Lv15");
    EXPECT_EQ(Text("status_xp"), "0");
    // Eleven stored stars less the one in the edit; applying the edit below brings the stored
    // count down to 10 as well.
    EXPECT_EQ(Text("status_starpoint"), "x10");
    EXPECT_TRUE(Enabled("status_mp_up_bt"));
    EXPECT_FLOAT_EQ(Engine::SceneObject::Find("xp_bar")->transform().LocalScale().x, 0);
    EXPECT_EQ(saves, 0) << "the exchange itself saves nothing";

    Key("levelup_apply_bt");
    Answer("levelup_apply_ok");
    EXPECT_EQ(DataManager::PlayerStatus->BaseHP, 101);
    EXPECT_EQ(data.LevelUpCount.Get(), 10);
}

TEST_F(MapStatusWindowTest, EquipTogglesTheItemAndMovesTheTypesMarker) {
    // The worn item is set before the window is built, so its marker has to show at once although
    // nothing is selected.
    DataManager::PlayerStatus->Equip(DataManager::GetEquipItem("w0"));
    Make();
    Open();
    Tab("tab_equip");
    EXPECT_EQ(Text("equip_selected_name"), "-----");
    EXPECT_FALSE(Visible("status_equip_bt"));
    EXPECT_TRUE(Visible("equip_equip_ico1"));

    Key("equip_w1");
    EXPECT_EQ(window->SelectedEquipKey(), "w1");
    EXPECT_TRUE(Visible("status_equip_bt"));
    EXPECT_EQ(Text("status_equip_txt"), "Equip");
    EXPECT_EQ(Text("equip_selected_name"), "w1");
    Key("status_equip_bt");
    auto worn = DataManager::PlayerStatus->GetEquipedItem(Chraracter::Item::EquipItem::TYPE_WEAPON);
    ASSERT_TRUE(worn);
    // Both weapons share one slot: putting on w1 takes w0 off without a separate tap.
    EXPECT_EQ(worn->Key, "w1");
    EXPECT_EQ(Text("status_equip_txt"), "Unequip");
    // World positions are compared, so the check holds whatever parents the marker and the icon
    // have.
    const auto marker = Gui().Get<GUISprite>("equip_equip_ico1")->GameObject->transform().Position();
    const auto icon = Gui().Get<GUISprite>("equip_w1")->GameObject->transform().Position();
    EXPECT_NEAR(marker.x, icon.x, 1e-5f);
    EXPECT_NEAR(marker.y, icon.y, 1e-5f);

    // The same button now takes the item off. The item stays selected, so the label goes back to
    // "Equip" and only the marker disappears.
    Key("status_equip_bt");
    EXPECT_FALSE(DataManager::PlayerStatus->GetEquipedItem(Chraracter::Item::EquipItem::TYPE_WEAPON));
    EXPECT_FALSE(Visible("equip_equip_ico1"));
    EXPECT_EQ(Text("status_equip_txt"), "Equip");
}

TEST_F(MapStatusWindowTest, UnownedIconsAndDeadKeysDoNothing) {
    Make();
    Open();
    Tab("tab_equip");
    EXPECT_FALSE(Enabled("equip_cap")) << "not owned";
    // These keys are accepted as the window's own although a tap changes nothing.
    for (const char* key : {"gold_purchase", "skill_gold_purchase", "star_ico1", "star_ico3"}) {
        EXPECT_TRUE(window->TapGUI(key));
    }
    // A false result marks keys the window does not handle: a foreign button, an item that is not
    // listed and a skill slot that does not exist.
    EXPECT_FALSE(window->TapGUI("go_bt"));
    EXPECT_FALSE(window->TapGUI("equip_nothing"));
    EXPECT_FALSE(window->TapGUI("skill_status_up_bt9"));
    EXPECT_FALSE(window->SelectedEquipKey());
}

TEST_F(MapStatusWindowTest, PagingKeepsTheSelectionAndShowsPageLabels) {
    Make();
    Open();
    Tab("tab_equip");
    EXPECT_EQ(Text("map_equip_page_txt"), "1/2");
    Key("equip_w0");
    Key("map_equip_next_bt");
    EXPECT_EQ(Text("map_equip_page_txt"), "2/2");
    // The selected item is on the first page. On the second page it can still be put on, but the
    // highlight is hidden because its icon is not shown.
    EXPECT_EQ(window->SelectedEquipKey(), "w0");
    EXPECT_TRUE(Visible("status_equip_bt"));
    EXPECT_FALSE(Visible("equip_select_back"));
    Key("map_equip_type_bullet_bt");
    EXPECT_EQ(Text("map_equip_page_txt"), "1/1");
    // one page of this type: the label stays on though the list hides the arrow
    auto* next = Gui().Get<GUISpriteText>("map_equip_next_txt");
    EXPECT_TRUE(next->gameObject()->GetComponentInChildren<Engine::MeshRenderer>()->Enabled());
    EXPECT_FALSE(Visible("map_equip_next_bt"));
}

TEST_F(MapStatusWindowTest, TeardownRemovesItsKeysAndLeavesTheHudAlone) {
    Make();
    auto* hud = Gui().AddSprite("pause_bt", "gold", {0, 0}, 0, true);
    // Placed below the window's own layer, where removing the window could take the sprite with
    // it. Both its key and its object have to survive.
    hud->GameObject->transform().SetParent(&window->MainLayer()->transform());
    Engine::SceneObject::Destroy(window->ObjectPtr());
    Frames(1);
    for (const char* key : {"status_bt", "status_hp_up_bt", "skill_ico1", "map_equip_next_bt", "equip_w0"})
        EXPECT_FALSE(Has(key)) << key;
    EXPECT_FALSE(Engine::SceneObject::Find("status_layer"));
    ASSERT_TRUE(Has("pause_bt"));
    EXPECT_TRUE(Gui().Get<GUISprite>("pause_bt")->GameObject);
}

TEST_F(MapStatusWindowTest, ExchangeSaturatesTheNextExperience) {
    DataManager::PlayerData->Gold.Set(10000);
    // Times 1.4 this would be 2,800,000,000, more than an int holds. The result stops at the
    // largest int, since converting an out-of-range float is undefined in C++.
    DataManager::PlayerStatus->NextExp = 2000000000;
    Make();
    Open();
    Key("star_plus_ico2");
    Answer("lvcount_purchase_ok");
    EXPECT_EQ(DataManager::PlayerStatus->NextExp, std::numeric_limits<int>::max());
    // The player is at level 1 here, where the price is 1101.
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), 10000 - 1101);
}

TEST(MapStatusWindowIcon, EmptyKeyShowsNoSkill) {
    // The path has no file extension, the same form that PutSkill uses to load this picture.
    EXPECT_EQ(MapStatusWindow::GetSkillIco(std::nullopt), "tex/skill/icon/no_skill");
    EXPECT_EQ(MapStatusWindow::GetSkillIco(std::string()), "tex/skill/icon/no_skill");
    EXPECT_EQ(MapStatusWindow::GetSkillIco(std::string("fire")), "tex/skill/icon/fire");
}

}  // namespace

namespace {

// With the shipped fighter c001 standing in the window.
class MapStatusFighterTest : public MapStatusWindowTest {
protected:
    void SetUp() override {
        MapStatusWindowTest::SetUp();
        // This replaces the round values of the base fixture and has to come before the fighter is
        // created, which receives this status.
        DataManager::PlayerStatus = DataManager::GetChrStatus("c001", true);
        chr = Chraracter::Chr::Create<Chraracter::Chr>(&player->transform(), "player", DataManager::PlayerStatus,
                                                       Engine::Vector3{});
    }
    void TearDown() override {
        // The fighter is removed while the scene still exists. The null check covers a SetUp that
        // ended before creating it.
        if (chr) chr->Destroy();
        chr.reset();
        MapStatusWindowTest::TearDown();
    }
    MapStatusWindow* MakeWithFighter() {
        // All hooks are left at their defaults, so these tests also need the window to open and
        // close without them.
        window = MapStatusWindow::Create(player, chr, {});
        return window;
    }
    bool AllOnLayer(int layer) {
        std::vector<Engine::MeshRenderer*> renderers;
        chr->GetGameObject()->GetComponentsInChildren(renderers);
        // A fighter without renderers counts as a failure; otherwise an empty list would pass for
        // every layer.
        bool all = !renderers.empty();
        for (auto* r : renderers) all = all && r->Object().Layer() == layer;
        return all;
    }
    std::shared_ptr<Chraracter::Chr> chr;
};

TEST_F(MapStatusFighterTest, TheFighterMovesIntoTheWindowAndBack) {
    MakeWithFighter();
    auto* fighter = chr->GetGameObject().Get();
    ASSERT_TRUE(fighter);
    window->ChangeLayer("status");
    RunSeconds(0.3f);
    // Inside the window the fighter hangs under the window's group and takes on the GUI's layer,
    // scale and depth. All of these have to be undone on the way back.
    EXPECT_EQ(fighter->transform().Parent(), &Engine::SceneObject::Find("status_main_layer")->transform());
    EXPECT_TRUE(AllOnLayer(Core::XLayer::GUI));
    EXPECT_FLOAT_EQ(fighter->transform().LocalScale().x, Core::CameraManager::GUICamRateScale());
    EXPECT_FLOAT_EQ(fighter->transform().LocalPosition().z, Core::XDepth::GetGuiZPos(1));

    window->ChangeLayer("tab_equip");
    // The fighter changes its parent early, well before the 0.7 seconds the other tests allow for
    // a tab change.
    RunSeconds(0.1f);
    EXPECT_EQ(fighter->transform().Parent(), &Engine::SceneObject::Find("status_equip_layer")->transform());

    window->ChangeLayer("main");
    RunSeconds(0.3f);
    // Back under the player object with layer 0, scale 1 and no offset, so nothing of the window's
    // placement remains on the map.
    EXPECT_EQ(fighter->transform().Parent(), &player->transform());
    EXPECT_TRUE(AllOnLayer(0));
    EXPECT_FLOAT_EQ(fighter->transform().LocalScale().x, 1);
    EXPECT_EQ(fighter->transform().LocalPosition(), (Engine::Vector3{0, 0, 0}));
}

class MapStatusGoldenTest : public MapStatusFighterTest {
protected:
    // Turns on the drawing surface that ExpectGolden reads.
    bool Surface() const override { return true; }
    bool RealShop() const override { return true; }
};

TEST_F(MapStatusGoldenTest, OpenStatusTab) {
    // Gold and stars are fixed because both are on the screen and would otherwise change the
    // picture.
    DataManager::PlayerData->Gold.Set(4321);
    DataManager::PlayerData->LevelUpCount.Set(2);
    MakeWithFighter();
    window->ChangeLayer("status");
    RunSeconds(0.7f);
    window->TapGUI("status_hp_up_bt");
    // The tap changes sprites after the last drawn frame, so frames have to run before the
    // comparison.
    Frames(2);
    ExpectGolden(*surface_, "map_status_open");
}

}  // namespace

namespace {

TEST_F(MapStatusGoldenTest, EquipTabWithASelection) {
    // One item is worn and the other selected, so the picture shows the marker and the highlight
    // on different icons.
    DataManager::PlayerData->EquipItems.push_back({"wood_sword", true});
    DataManager::PlayerData->EquipItems.push_back({"cloth_cap", true});
    DataManager::PlayerStatus->Equip(DataManager::GetEquipItem("cloth_cap"));
    MakeWithFighter();
    window->ChangeLayer("status");
    RunSeconds(0.7f);
    window->ChangeLayer("tab_equip");
    RunSeconds(0.7f);
    window->TapGUI("equip_wood_sword");
    Frames(2);
    ExpectGolden(*surface_, "map_status_equip");
}

}  // namespace
