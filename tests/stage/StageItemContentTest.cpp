/*
 * Drops pickups and traps from the game data near a player or an enemy, lets time run and checks
 * what was paid, hurt or removed. Pickups are found by walking the world for objects named
 * "game_item", so the tests keep no list of their own. The player is shared with the game through
 * GameVar::Player and is placed before the first drop.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "stage/GameItem.h"
#include "stage/TrapObject.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::ChrStatus;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// The shipped pickups and traps, played with the shipped fighter c001.
class StageItemContentTest : public FighterTest {
protected:
    std::shared_ptr<Chraracter::Player> MakePlayer(Vector3 pos) {
        auto player = Spawn<Chraracter::Player>("c001", "player", pos, ChrStatus::GROUP_PLAYER);
        Core::GameVar::Player = player;
        return player;
    }
    static int Pickups() {
        int n = 0;
        // A destroyed object can still be in the world's list, so it is left out of the count.
        for (auto* obj : Engine::World::Objects())
            if (obj->Name() == "game_item" && !obj->IsDestroyed()) ++n;
        return n;
    }
    static GameItem* Drop(const std::string& key, Vector3 pos) {
        return GameItem::Create(pos, Core::DataManager::GetGameItemStatus(key), {});
    }
};

TEST_F(StageItemContentTest, CoinsAndPotionsPayAndGo) {
    auto player = MakePlayer({0, 0, 0});
    // Low starting values leave room for the potions to show up as a rise.
    player->Status->HP = 1;
    player->Status->MP = 0;
    Drop("coin", {});
    Drop("coin_big", {});
    Drop("hp_potion", {});
    Drop("mp_potion", {});
    EXPECT_EQ(Pickups(), 4);
    RunSeconds(0.2f);
    EXPECT_EQ(Pickups(), 0) << "each is collected once and removes itself";
    EXPECT_GE(Core::GameVar::GetGold, 1 + 10);
    EXPECT_GT(player->Status->HP, 1);
    EXPECT_GT(player->Status->MP, 0);
}

TEST_F(StageItemContentTest, UncollectedCoinsBlinkOutAfterTenSeconds) {
    MakePlayer({1, 0, 0});
    auto* coin = Drop("coin", {});
    // The handle turns false once the object is gone; the plain coin pointer could not be asked
    // after that.
    Engine::Ref<SceneObject> obj(&coin->Object());
    RunSeconds(8);
    EXPECT_TRUE(obj);
    RunSeconds(2.2f);
    EXPECT_FALSE(obj);
}

TEST_F(StageItemContentTest, AnOpenedChestScattersItsContents) {
    auto player = MakePlayer({1, 0, 0});
    auto* chest = Drop("chest", {});
    RunSeconds(0.2f);
    EXPECT_EQ(Pickups(), 1);
    // the player walks up to it, opens it and walks off
    player->localPosition = {chest->Pos().x, chest->Pos().z, -chest->Pos().z};
    // Two frames by the chest open it. The step to x = 5 then keeps the player from picking up the
    // contents before they are counted.
    Frames(2);
    player->localPosition = {5, 0, 0};
    RunSeconds(1.2f);
    int contents = 0, chests = 0;
    for (auto* obj : Engine::World::Objects()) {
        if (obj->Name() != "game_item" || obj->IsDestroyed()) continue;
        auto* item = obj->GetComponent<GameItem>();
        // The chest and its contents share one object name, so the status record tells them apart.
        if (item->GetStatus() == Core::DataManager::GetGameItemStatus("chest")) ++chests;
        else ++contents;
    }
    EXPECT_EQ(chests, 0) << "an opened chest goes";
    EXPECT_EQ(contents, 8) << "six coins, a big coin and a potion";
}

TEST_F(StageItemContentTest, SpikesRiseHurtAndSink) {
    auto enemy = Spawn("e001", "e", {0, 0, 0});
    auto* spike = TrapObject::Create(Core::DataManager::GetTrapObjectStatus("spike"), {0, 0, 0});
    auto* anim = spike->GetModel()->GetComponent<Engine::Animation>();
    ASSERT_TRUE(anim);
    const int hp = enemy->Status->HP;
    // The checks fall at 1.4, 1.6 and 3.1 seconds: still hidden, up, and hidden again with the
    // damage done.
    RunSeconds(1.4f);
    EXPECT_FALSE(spike->IsShow());
    EXPECT_EQ(enemy->Status->HP, hp) << "hidden spikes do not hurt";
    RunSeconds(0.2f);
    EXPECT_TRUE(spike->IsShow());
    EXPECT_TRUE(anim->IsPlaying("show"));
    RunSeconds(1.5f);
    EXPECT_FALSE(spike->IsShow());
    EXPECT_LT(enemy->Status->HP, hp);
}

TEST_F(StageItemContentTest, TheFlameDriftsWithTheScrollAndKeepsFlickering) {
    auto* flame = TrapObject::Create(Core::DataManager::GetTrapObjectStatus("flame"), {0.5f, 0, 0.1f});
    // A positive scroll speed carries the flame towards -x, so an x below the starting 0.5 shows
    // the drift.
    Core::GameVar::SetScrollSpeed(0.1f);
    RunSeconds(2.5f);
    EXPECT_FALSE(flame->IsShow());
    EXPECT_LT(flame->Object().transform().LocalPosition().x, 0.5f);
    // The fire is a node of its own below the model and keeps burning while the flame counts as
    // not shown.
    auto* fire = flame->GetModel()->transform().Find("fire");
    ASSERT_TRUE(fire);
    EXPECT_TRUE(fire->Object().GetComponent<Engine::Animation>()->IsPlaying("burn"));
}

}  // namespace
