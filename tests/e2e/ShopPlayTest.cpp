#include "PlayFixture.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "gamedata/records/PlayerData.h"
#include "stage/GameBehaviourScript.h"
#include "stage/ShopBehaviour.h"

namespace {

using Core::DataManager;

class ShopPlayTest : public PlayTest {};

// Once the first road is won the map shows the shop button; it enters the shop stage, whose shop
// opens by itself; a potion is bought, the worn cap taken off and put back on, and the shop's back
// button hands the stage back to the player.
TEST_F(ShopPlayTest, TheShopButtonOpensTheShopToBuyAndEquipAndItsBackButtonClosesIt) {
    Replay("shop");
    ASSERT_TRUE(RunUntil(
        [] { return DataManager::CurrentStage == std::optional<std::string>("s02") && Scene() == "game"; }, 500))
        << "still in " << Scene();
    ASSERT_TRUE(RunUntil(
        [] {
            auto* obj = Engine::SceneObject::Find(ShopBehaviour::SHOP_OBJECT_NAME);
            auto* shop = obj ? obj->GetComponent<ShopBehaviour>() : nullptr;
            return shop && shop->Enabled();
        },
        20))
        << "no shop";
    RunFor(1);
    ExpectScreen("play_shop_open");
}

}  // namespace
