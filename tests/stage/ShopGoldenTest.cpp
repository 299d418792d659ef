/*
 * Opens the shop with one item picked and compares the drawn picture with the golden image
 * shop_open.
 */
#include <gtest/gtest.h>

#include "stage/ShopBehaviour.h"
#include "stage/ShopFixture.h"
#include "support/Golden.h"

namespace {

class ShopGoldenTest : public ShopTest {
protected:
    bool Surface() const override { return true; }
};

TEST_F(ShopGoldenTest, OpenShopWithASelection) {
    ShopBehaviour::_ResetStatics();
    // Takes the place of the fixture's bare status and must come before the Equip call, which acts
    // on this object.
    Core::DataManager::PlayerStatus = Core::DataManager::GetChrStatus("c001", true);
    Core::DataManager::PlayerData->Gold.Set(1234);
    Core::DataManager::PlayerData->EquipItems.push_back({"cloth_cap", true});
    Core::DataManager::PlayerStatus->Equip(Core::DataManager::GetEquipItem("cloth_cap"));
    auto* shop = Engine::SceneObject::Create("shopBehaviour")->AddComponent<ShopBehaviour>();
    shop->Init("shop1");
    shop->Show();
    RunSeconds(0.5f);
    shop->_Input_HitGUI("equip_fire_sword");
    Frames(2);
    ExpectGolden(*surface_, "shop_open");
}

}  // namespace
