/*
 * Builds pages of the equipment list from small shop files and reads the result back from the GUI:
 * which objects exist, where they sit, and which are visible or can be tapped. A test puts a shop
 * file in place, makes a view for one of two owners and calls SetPage or SetType, which clear the
 * old page and build the new one. The objects live in the GUI under unique keys, so a test that
 * makes a second view first removes the earlier one's objects, going by that view's own list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "framework/GameException.h"
#include "stage/EquipListView.h"
#include "stage/ShopFixture.h"

namespace {

using Core::EquipListView;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

// Entries of a page: <e key="..."/> for each key.
std::string Page(std::initializer_list<const char*> keys) {
    std::string xml = "<page>";
    for (const char* k : keys) xml += std::string("<e key=\"") + k + "\"/>";
    return xml + "</page>";
}

class EquipListViewTest : public ShopTest {
protected:
    // Prices run from 100 for w0 to 109 for w9, and ten weapons are two more than a page can show.
    // Both owners' buttons and the worn markers are registered up front, since a view switches
    // them but does not count them among its own objects.
    void SetUp() override {
        ShopTest::SetUp();
        for (int i = 0; i < 10; ++i) PutEquip("w" + std::to_string(i), "weapon", 100 + i);
        PutEquip("cap", "helmet", 40);
        PutEquip("mail", "armor", 80);
        RegisterOwnerGui("shop");
        RegisterOwnerGui("map_equip");
        RegisterMarkers();
    }
    static void PutShop(const std::string& key, const std::string& body) {
        Put("data/shop/" + key + ".xml", "<shop>" + body + "</shop>");
    }
    bool Visible(const std::string& key) { return Gui().Get(key)->IsVisible; }
    bool Enabled(const std::string& key) { return Gui().Get(key)->IsEnabled; }
    // Screen slot (column, row) of an icon from its pixel point.
    std::pair<int, int> Slot(const std::string& key) {
        // Column 2, row 1 lies at 0.38 + 2 * 0.14 = 0.66 of the width and 0.7 - 0.2 = 0.5 of the
        // height, about pixel (750, 320), from which the divisions give 2 and 1 again. Rounding
        // takes up float error, so this tells slots apart but not small shifts.
        auto p = ScreenOfSprite(key);
        const float col = (p.x / 1136.0f - 0.38f) / 0.14f;
        const float row = (0.7f - p.y / 640.0f) / 0.2f;
        return {static_cast<int>(std::lround(col)), static_cast<int>(std::lround(row))};
    }
};

TEST_F(EquipListViewTest, PagesClampAndButtonsFollowThePage) {
    PutShop("s", "<weapon><list type=\"blade\">" + Page({"w0"}) + Page({"w1"}) + Page({"w2"}) +
                     "</list><list type=\"bullet\">" + Page({"cap"}) + "</list></weapon>");
    EquipListView view("map_equip", "s", false, nullptr);
    // SetPage returns the number of pages, not the page it chose. The index is clamped, so -1
    // gives page 0 and 99 gives page 2, the last of three.
    EXPECT_EQ(view.SetPage(-1), 3);
    EXPECT_EQ(view.PageIndex(), 0);
    EXPECT_TRUE(Has("equip_w0"));
    EXPECT_TRUE(Visible("map_equip_next_bt"));
    EXPECT_FALSE(Visible("map_equip_prew_bt"));
    EXPECT_FALSE(Enabled("map_equip_type_blade_bt"));
    EXPECT_TRUE(Enabled("map_equip_type_bullet_bt"));

    EXPECT_EQ(view.SetPage(99), 3);
    EXPECT_EQ(view.PageIndex(), 2);
    EXPECT_FALSE(Has("equip_w0")) << "the previous page's objects are removed";
    EXPECT_FALSE(Has("check_w0"));
    EXPECT_TRUE(Has("equip_w2"));
    EXPECT_FALSE(Visible("map_equip_next_bt"));
    EXPECT_TRUE(Visible("map_equip_prew_bt"));

    EXPECT_EQ(view.SetPage(1), 3);
    EXPECT_TRUE(Visible("map_equip_next_bt"));
    EXPECT_TRUE(Visible("map_equip_prew_bt"));

    // A change of type starts at page 0 again, although page 1 was showing, and disables the
    // button of the type now shown.
    EXPECT_EQ(view.SetType("bullet"), 1);
    EXPECT_EQ(view.PageIndex(), 0);
    EXPECT_FALSE(Visible("map_equip_next_bt")) << "the only page: both page buttons hidden";
    EXPECT_FALSE(Visible("map_equip_prew_bt"));
    EXPECT_TRUE(Enabled("map_equip_type_blade_bt"));
    EXPECT_FALSE(Enabled("map_equip_type_bullet_bt"));
    EXPECT_TRUE(Has("equip_cap"));
    EXPECT_FALSE(Has("equip_w1"));
    // outside shop mode: no prices, no consumables
    EXPECT_FALSE(Has("equip_cap[gold]"));
    EXPECT_FALSE(Has("item_0"));
}

TEST_F(EquipListViewTest, GridFillsTwoRowsOfFourAndDropsTheRest) {
    PutShop("s", "<weapon><list type=\"blade\">" +
                     Page({"w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9"}) +
                     "</list></weapon><item/>");
    EquipListView view("shop", "s", true, nullptr);
    EXPECT_EQ(view.SetPage(0), 1);
    for (int e = 0; e < 8; ++e) {
        const std::string key = "equip_w" + std::to_string(e);
        ASSERT_TRUE(Has(key)) << key;
        // Entry 5 goes to column 5 % 4 = 1, row 5 / 4 = 1. Its price is half a row lower, at 0.6 -
        // 0.2 = 0.4 of the height.
        EXPECT_EQ(Slot(key), std::make_pair(e % 4, e / 4)) << key;
        auto* price = Gui().Get<GUISpriteText>(key + "[gold]");
        ASSERT_NE(price, nullptr);
        const auto p = Core::GameVar::Camera->GUICam->WorldToScreenPoint(price->transform()->Position());
        EXPECT_NEAR(p.y / 640.0f, 0.6f - 0.2f * (e / 4), 1e-3f);
        EXPECT_NEAR(price->transform()->Position().z, 2.022f, 1e-5f);
    }
    EXPECT_FALSE(Has("equip_w8"));
    EXPECT_FALSE(Has("equip_w9"));
    // 8 icons, 8 prices, 8 checks; the owner's objects are not in the list
    EXPECT_EQ(view.GUIList().size(), 24u);
}

TEST_F(EquipListViewTest, BlackListedEntryLeavesItsSlotEmpty) {
    PutShop("s", "<weapon><list type=\"blade\">" + Page({"w0", "w1", "w2", "w3"}) +
                     "</list></weapon><item/><black_list><e key=\"w2\"/></black_list>"
                     "<black_list><e key=\"w9\"/></black_list>");
    // A last argument that is not null turns the black list on. Its text differs from the
    // element's name, and the worn-marker test passes just "x" with the same effect.
    EquipListView view("shop", "s", true, "shop_black_list");
    view.SetPage(0);
    EXPECT_FALSE(Has("equip_w2"));
    EXPECT_FALSE(Has("check_w2"));
    EXPECT_EQ(Slot("equip_w1"), std::make_pair(1, 0));
    EXPECT_EQ(Slot("equip_w3"), std::make_pair(3, 0)) << "the next entry keeps its own slot";

    // The keys must be free before the second view builds the same page, or the build would throw.
    for (auto& obj : view.GUIList()) Gui().Remove(obj->Key);
    EquipListView noList("shop", "s", true, nullptr);
    noList.SetPage(0);
    EXPECT_TRUE(Has("equip_w2")) << "without the black-list argument nothing is hidden";
}

TEST_F(EquipListViewTest, OwnedMarksAndTappabilityByMode) {
    PutShop("s", "<weapon><list type=\"blade\">" + Page({"w0", "w1"}) + "</list></weapon><item/>");
    Own("w1");
    {
        EquipListView map("map_equip", "s", false, nullptr);
        map.SetPage(0);
        EXPECT_FALSE(Visible("check_w0"));
        EXPECT_FALSE(Enabled("equip_w0")) << "the map cannot tap what the player lacks";
        EXPECT_TRUE(Visible("check_w1"));
        EXPECT_TRUE(Enabled("equip_w1"));
        // the check mark sits on the icon's point, not hittable
        EXPECT_EQ(Gui().Get<GUISprite>("check_w1")->GameObject->transform().Position().x,
                  Gui().Get<GUISprite>("equip_w1")->GameObject->transform().Position().x);
        // The mark lies on its icon's point, so it must stay out of the hit list or it could take
        // the icon's taps.
        EXPECT_EQ(std::count(Gui().HitObjs().begin(), Gui().HitObjs().end(), Gui().Find("check_w1")), 0);
        for (auto& obj : map.GUIList()) Gui().Remove(obj->Key);
    }
    EquipListView shop("shop", "s", true, nullptr);
    shop.SetPage(0);
    EXPECT_FALSE(Visible("check_w0"));
    EXPECT_TRUE(Enabled("equip_w0")) << "the shop sells it";
    EXPECT_EQ(Shown(Gui().Get<GUISpriteText>("equip_w0[gold]")), "100");
}

TEST_F(EquipListViewTest, WornMarkersFollowThePageAndResetEveryBuild) {
    PutShop("s", "<weapon><list type=\"blade\">" + Page({"w0", "cap"}) + Page({"w1", "mail"}) +
                     "</list></weapon><item/><black_list><e key=\"mail\"/></black_list>");
    auto& status = *Core::DataManager::PlayerStatus;
    // Worn items have a marker for each kind: ico1 for the weapon, ico2 for the helmet, ico3 for
    // the armor. The weapon w1 sits on the second page, the helmet on the first.
    status.Equip(Core::DataManager::GetEquipItem("cap"));
    status.Equip(Core::DataManager::GetEquipItem("w1"));
    status.Equip(Core::DataManager::GetEquipItem("mail"));
    EquipListView view("shop", "s", true, "x");
    view.SetPage(0);
    EXPECT_FALSE(Visible("equip_equip_ico1")) << "the worn weapon is on another page";
    EXPECT_TRUE(Visible("equip_equip_ico2"));
    EXPECT_FALSE(Visible("equip_equip_ico3"));
    auto icon = Gui().Get<GUISprite>("equip_cap")->GameObject->transform().Position();
    auto marker = Gui().Get<GUISprite>("equip_equip_ico2")->GameObject->transform().Position();
    EXPECT_FLOAT_EQ(marker.x, icon.x);
    EXPECT_FLOAT_EQ(marker.y, icon.y);
    EXPECT_NEAR(marker.z, icon.z + 0.01f, 1e-5f);

    view.SetPage(1);
    EXPECT_TRUE(Visible("equip_equip_ico1"));
    EXPECT_FALSE(Visible("equip_equip_ico2")) << "hidden again at the start of the build";
    EXPECT_FALSE(Visible("equip_equip_ico3")) << "a black-listed worn item shows no marker";
}

TEST_F(EquipListViewTest, ConsumablesTakeThePriceRateAndStopAtFive) {
    struct Case {
        float rate;
        int gold;
        int want;
    };
    // The rate is applied as the page is built and the stored price is a whole number: 150 * 0.8 =
    // 120, and 99 * 0.75 = 74.25, stored as 74.
    for (const Case c : {Case{0.8f, 150, 120}, Case{0.75f, 99, 74}, Case{1.0f, 300, 300}}) {
        std::string items;
        for (int n = 0; n < 7; ++n)
            items += "<e key=\"k" + std::to_string(n) + "\" name=\"N" + std::to_string(n) + "\" count=\"" +
                     std::to_string(n + 1) + "\" gold=\"" + std::to_string(c.gold) + "\" ico=\"revival\"/>";
        PutShop("s", "<weapon><list type=\"blade\">" + Page({"w0"}) + "</list></weapon><item>" + items + "</item>");
        Core::DataManager::PriceRate = c.rate;
        EquipListView view("shop", "s", true, nullptr);
        view.SetPage(0);
        ASSERT_EQ(view.ItemDB().size(), 5u);
        EXPECT_EQ(view.ItemDB()[3].Key, "k3");
        EXPECT_EQ(view.ItemDB()[3].Name, "N3");
        EXPECT_EQ(view.ItemDB()[3].Count, 4);
        EXPECT_EQ(view.ItemDB()[0].Gold, c.want) << c.rate << " x " << c.gold;
        EXPECT_EQ(Shown(Gui().Get<GUISpriteText>("item_4[gold]")), std::to_string(c.want));
        EXPECT_FALSE(Has("item_5"));
        auto p = ScreenOfSprite("item_2");
        // Consumables share the equipment's columns, so item_2 is at 0.66 of the width, but they
        // have a row of their own at 0.195 of the height.
        EXPECT_NEAR(p.x / 1136.0f, 0.38f + 0.14f * 2, 1e-3f);
        EXPECT_NEAR(p.y / 640.0f, 0.195f, 1e-3f);
        // the icon carries the consumable's own texture
        auto* r = Gui().Get<GUISprite>("item_2")->GameObject->GetComponent<Engine::MeshRenderer>();
        ASSERT_TRUE(r->GetMaterial().MainTexture());
        EXPECT_EQ(r->GetMaterial().MainTexture(), Engine::Texture::Load("tex/shop/revival"));
        view.SetPage(0);
        EXPECT_EQ(view.ItemDB().size(), 5u) << "rebuilt, not appended";
        // The next rate builds the same keys, so this view's objects have to be gone before the
        // pass ends.
        for (auto& obj : view.GUIList()) Gui().Remove(obj->Key);
        view.Dispose();
    }
}

TEST_F(EquipListViewTest, UnknownTypeFailsAfterClearingThePage) {
    PutShop("s", "<weapon><list type=\"blade\">" + Page({"w0"}) + "</list></weapon>");
    EquipListView view("map_equip", "s", false, nullptr);
    view.SetPage(0);
    ASSERT_TRUE(Has("equip_w0"));
    try {
        // The old page is cleared before the unknown type is reported, so a caller that catches
        // the exception is left with an empty list and not with the page from before. The
        // exception is caught by hand because its message is checked as well.
        view.SetType("gun");
        FAIL() << "no throw";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "type not found[gun]");
    }
    EXPECT_FALSE(Has("equip_w0"));
    EXPECT_TRUE(view.GUIList().empty());
}

// The view still lists its old objects, but their keys now belong to others. Clearing therefore
// has to go by the object itself and not just its key; building then fails because the keys are
// taken.
TEST_F(EquipListViewTest, RebuildSkipsObjectsTheOwnerAlreadyRemoved) {
    PutShop("s", "<weapon><list type=\"blade\">" + Page({"w0"}) + "</list></weapon>");
    EquipListView view("map_equip", "s", false, nullptr);
    view.SetPage(0);
    Gui().Remove("equip_w0");
    Gui().AddSprite("equip_w0", "skill_icon", {0, 0}, 5, false);  // someone else's object now
    auto other = Gui().Find("equip_w0");
    Gui().Remove("check_w0");
    Gui().AddSprite("check_w0", "skill_icon", {0, 0}, 5, false);
    EXPECT_THROW(view.SetPage(0), Core::GameException) << "its keys are taken by the stranger objects";
    EXPECT_EQ(Gui().Find("equip_w0"), other) << "the newer object was not removed";
}

TEST_F(EquipListViewTest, ShippedShopFileBuildsBothTypes) {
    EquipListView view("shop", "shop1", true, "shop_black_list");
    // Page counts are only held to a lower bound, so equipment can be added to the shipped file
    // without breaking this; the two consumables and their order are fixed.
    EXPECT_GE(view.SetPage(0), 1);
    EXPECT_FALSE(view.GUIList().empty());
    ASSERT_EQ(view.ItemDB().size(), 2u);
    EXPECT_EQ(view.ItemDB()[0].Key, "revival");
    EXPECT_EQ(view.ItemDB()[1].Key, "throw_item");
    EXPECT_GE(view.SetType("bullet"), 1);
}

}  // namespace
