/*
 * Follows a dropped pickup through its life in the running engine: spawn, flight, landing,
 * collection, blinking before its time runs out, and removal. The tests write small XML records,
 * drop an item through GameItem::Create and step the world frame by frame. The records' rec
 * actions leave entries such as get@player in a log. TakeLog hands that log over and empties it,
 * so a test drains it first and then reads what the next frames added. An item in the air can't be
 * collected and doesn't age, so tests of collecting and blinking wait for the landing before they
 * measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "stage/GameItem.h"
#include "stage/TrapObject.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::ChrStatus;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

constexpr float DT = 1.0f / 64.0f;  // the fixture's fixed step

class GameItemTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        // two renderers and a clip
        Put("model/item/t_coin.model",
            "<model><node name=\"t_coin\"><anim clips=\"mot/item/t/spin\"/><quad size=\"0.02 0.02\"/>"
            "<node name=\"shine\"><quad size=\"0.01 0.01\"/></node></node></model>");
        Put("mot/item/t/spin.clip", "<clip length=\"0.5\" wrap=\"loop\"><track prop=\"rot.y\"><key t=\"0\" v=\"0\"/>"
                                    "<key t=\"0.5\" v=\"360\"/></track></clip>");
        PutStatus("t_p");
        PutItem("t", 0);
    }

    // A pickup record on the test model, rect (-0.01, 0, 0.02, 0.02); lists note their names.
    static void PutItem(const std::string& key, float life, const std::string& extra = "",
                        const std::string& get = "<rec n=\"get\"/>") {
        std::string timer = life > 0 ? "<timer time=\"" + std::to_string(life) + "\"><rec n=\"timer\"/></timer>" : "";
        // get replaces the content of the get element, while extra goes in behind the other
        // elements, so it can even add a second start element, as the t_gone record does.
        Put("data/item/" + key + ".xml",
            "<item><ModelPath>t_coin</ModelPath><ModelScale>2</ModelScale><Rect x=\"-0.01\" y=\"0\" w=\"0.02\" "
            "h=\"0.02\"/><start><rec n=\"start\"/></start><land><rec n=\"land\"/></land><get>" +
                get + "</get>" + timer + extra + "</item>");
    }
    // The returned pointer owns nothing, so code that looks at an item after its removal needs an
    // Engine::Ref or the sender token. The default vec of zero gives a still drop.
    static GameItem* Drop(const std::string& key, Vector3 pos, Vector3 vec = {}) {
        return GameItem::Create(pos, Core::DataManager::GetGameItemStatus(key), vec);
    }
    // Setting GameVar::Player makes the log entries end in @player; without this call they end in
    // @?, as in the landing test.
    std::shared_ptr<Chraracter::Player> MakePlayer(Vector3 pos) {
        auto player = Spawn<Chraracter::Player>("t_p", "player", pos, ChrStatus::GROUP_PLAYER);
        Core::GameVar::Player = player;
        return player;
    }
    static void Stand(Chraracter::Chr& chr, float x, float height, float depth) {
        // Depth is stored twice, as y and as negative z, and the height is kept apart: depth
        // 0.0195 becomes the position (x, 0.0195, -0.0195).
        chr.localPosition = {x, depth, -depth};
        chr.Height = height;
    }
    // Frames until the pickup has landed (at most n).
    void Land(GameItem* item, int n = 400) {
        for (int i = 0; i < n && item->IsFly(); ++i) Frames(1);
        // A fatal check in a helper leaves only the helper; the calling test goes on after it.
        ASSERT_FALSE(item->IsFly());
    }
    static int Count(const std::vector<std::string>& log, const std::string& entry) {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    static int CountObjects(const std::string& name) {
        int n = 0;
        for (auto* obj : Engine::World::Objects())
            if (obj->Name() == name && !obj->IsDestroyed()) ++n;
        return n;
    }
};

TEST_F(GameItemTest, SpawnPlacesItAndDrawsItsThrowInOrder) {
    auto player = MakePlayer({3, 0, 0});
    TakeLog();
    // The seed is set right before the drop, so setting it again further down repeats the draws
    // the throw was made from.
    Engine::Random::Seed(77);
    auto* item = Drop("t", {1, 0.5f, 0.2f}, {1, 1, 1});
    ASSERT_TRUE(item);
    SceneObject& obj = item->Object();
    EXPECT_EQ(obj.Name(), "game_item");
    EXPECT_EQ(obj.transform().Parent(), &Core::GameVar::Root->transform());
    EXPECT_EQ(obj.transform().LocalScale(), (Vector3{2, 2, 2}));
    // Height and depth share the drawn y: 0.5 + 0.2 = 0.7. The drawn z comes from the depth alone:
    // 0.02 - 0.2 = -0.18.
    EXPECT_EQ(obj.transform().LocalPosition(), (Vector3{1, 0.7f, 0.02f - 0.2f}));
    ASSERT_TRUE(item->GetModel());
    EXPECT_EQ(item->GetModel()->transform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(item->Renderers().size(), 2u);
    ASSERT_TRUE(item->GetShadow());
    EXPECT_EQ(item->GetShadow()->transform().Parent(), &Core::GameVar::Root->transform());
    // The shadow stays on the ground, so its y is just the depth of 0.2, without the height of
    // 0.5.
    EXPECT_EQ(item->GetShadow()->transform().LocalPosition(), (Vector3{1, 0.2f, 0}));
    EXPECT_EQ(item->GetShadow()->transform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"start@player"});

    // the same draws in the documented order: three factors, then a sign for x and for depth
    Engine::Random::Seed(77);
    const float a = Engine::Random::Range(0.5f, 2.0f);
    const float b = Engine::Random::Range(2.8f, 3.2f);
    const float c = Engine::Random::Range(0.2f, 0.5f);
    const float sx = Engine::Random::Range(0, 100) <= 50 ? -1.0f : 1.0f;
    const float sz = Engine::Random::Range(0, 100) <= 50 ? -1.0f : 1.0f;
    EXPECT_EQ(item->Vec(), (Vector3{sx * a, b, sz * c}));

    // sender side: the drawn point, with 0.02 - (height + depth) as its third part
    EXPECT_EQ(item->GetPosition(), (Vector3{1, 0.7f, 0.02f - 0.7f}));
    EXPECT_EQ(item->GetDir(), (Engine::Vector2{1, 0}));
    EXPECT_EQ(item->GetActor(), player);
    EXPECT_EQ(item->GetTarget(), nullptr);
    EXPECT_EQ(item->GetDisplayObject().Get(), &obj);
    item->StartAnimation("spin", 5, false);
    EXPECT_TRUE(item->GetModel()->GetComponent<Engine::Animation>()->IsPlaying("spin"));

    PutItem("t_left", 0, "<Dir>L</Dir>");
    EXPECT_EQ(Drop("t_left", {})->GetDir(), (Engine::Vector2{-1, 0}));
}

TEST_F(GameItemTest, SignsOfTheThrowAreEvenlySplit) {
    int neg_x = 0, neg_z = 0;
    for (int i = 0; i < 400; ++i) {
        auto* item = Drop("t", {}, {1, 1, 1});
        neg_x += item->Vec().x < 0;
        neg_z += item->Vec().z < 0;
        EXPECT_GE(std::fabs(item->Vec().x), 0.5f);
        EXPECT_LE(std::fabs(item->Vec().x), 2.0f);
        EXPECT_GE(std::fabs(item->Vec().z), 0.2f);
        EXPECT_LE(std::fabs(item->Vec().z), 0.5f);
        item->Destroy();
    }
    // negated on 51 of 100 draws
    EXPECT_NEAR(neg_x, 204, 50);
    // 51 % of 400 draws is 204, with a standard deviation of about 10, so a margin of 50 is five
    // deviations and chance alone hardly ever breaks it.
    EXPECT_NEAR(neg_z, 204, 50);
}

TEST_F(GameItemTest, AStillDropOnTheGroundLandsOnItsSecondFrame) {
    auto* item = Drop("t", {0.3f, 0, 0.1f});
    TakeLog();
    Frames(1);
    EXPECT_TRUE(item->IsFly()) << "the first frame only builds up downward speed";
    Frames(1);
    EXPECT_FALSE(item->IsFly());
    EXPECT_EQ(item->Pos(), (Vector3{0.3f, 0, 0.1f}));
    // The record's x of -0.01 is relative to the item; landing adds the item's own x of 0.3, which
    // gives 0.29.
    EXPECT_FLOAT_EQ(item->PickRect().x, 0.3f - 0.01f) << "absolute from landing on";
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"land@?"});
    Frames(10);
    EXPECT_TRUE(TakeLog().empty()) << "lands once";
    EXPECT_EQ(item->Object().transform().LocalPosition(), (Vector3{0.3f, 0.1f, 0.02f - 0.1f}));
}

TEST_F(GameItemTest, AThrownDropRisesFirstAndStaysInsideTheMovementRectangle) {
    Core::GameVar::ChrLimit = {-0.02f, -0.01f, 0.04f, 0.02f};
    auto* item = Drop("t", {0, 0.1f, 0}, {1, 1, 1});
    // The first step lifts it by at least 0.1 x 2.8 / 64 = 0.0044. Gravity may change only the
    // speed in this step: 0.9 x DT x DT is about 0.0002, far more than the tolerance of 1e-6.
    Frames(1);
    // upward speed 0.1 x Vec.y against a gravity of 0.9
    EXPECT_NEAR(item->Pos().y, 0.1f + 0.1f * DT * item->Vec().y, 1e-6f);
    float top = item->Pos().y;
    int frames = 1;
    while (item->IsFly() && frames < 2000) {
        Frames(1);
        ++frames;
        top = std::max(top, item->Pos().y);
        EXPECT_GE(item->Pos().x, -0.02f);
        EXPECT_LE(item->Pos().x, 0.02f);
        EXPECT_GE(item->Pos().z, -0.01f);
        EXPECT_LE(item->Pos().z, 0.01f);
    }
    EXPECT_FALSE(item->IsFly());
    EXPECT_GT(top, 0.1f);
    EXPECT_EQ(item->Pos().y, 0);
    // with the throw at the rectangle's edge: pressed against it sideways
    EXPECT_EQ(std::fabs(item->Pos().x), 0.02f);
}

// The depth may differ by about 0.02: 0.0195 collects and 0.0205 does not. Sideways, a player at
// 0.03 has his left edge at 0.03 - 0.02 = 0.01, the pickup's right edge, and touching counts; at
// 0.0305 the edge is at 0.0105. At height 0.03 his feet are above the pickup's top of 0.02.
TEST_F(GameItemTest, CollectedOnlyWithinTheDepthWindowAndOverlappingRectangles) {
    struct Case {
        const char* name;
        Vector3 player;
        float height;
        bool collects;
    };
    // pickup rect x in [-0.01, 0.01], y in [0, 0.02]; the player's is 0.04 wide from his feet up
    const Case cases[] = {
        {"standing on it", {0, 0, 0}, 0, true},
        {"depth just inside", {0, 0, 0.0195f}, 0, true},
        {"depth just outside", {0, 0, 0.0205f}, 0, false},
        {"edges touch", {0.03f, 0, 0}, 0, true},
        {"just beside", {0.0305f, 0, 0}, 0, false},
        {"jumping over it", {0, 0, 0}, 0.03f, false},
    };
    auto player = MakePlayer({5, 0, 0});
    mono->Run = false;  // the fighter stays where it is put
    for (const Case& c : cases) {
        auto* item = Drop("t", {});
        Land(item);
        Stand(*player, c.player.x, c.height, c.player.z);
        TakeLog();
        Frames(1);
        auto log = TakeLog();
        EXPECT_EQ(Count(log, "get@player"), c.collects ? 1 : 0) << c.name;
        // Item and player are both cleared away and one frame runs, so this case cannot add an
        // entry to the next one.
        item->Destroy();
        Stand(*player, 5, 0, 0);
        Frames(1);
    }
}

TEST_F(GameItemTest, GetActionsRunEveryFrameUntilTheyRemoveIt) {
    auto player = MakePlayer({0, 0, 0});
    // while flying it cannot be collected, even with the player on it
    auto* item = Drop("t", {0, 0.02f, 0});
    TakeLog();
    // The log is drained in each frame, the landing frame included, so collecting starts no
    // earlier than the frame after it.
    while (item->IsFly()) {
        Frames(1);
        EXPECT_EQ(Count(TakeLog(), "get@player"), 0);
    }
    // Five frames of contact give five entries, so a record that is meant to give once has to
    // remove the item itself, as t_once does below.
    Frames(5);
    EXPECT_EQ(Count(TakeLog(), "get@player"), 5) << "keeps giving while the player stands on it";
    item->Destroy();

    PutItem("t_once", 0, "", "<rec n=\"get\"/><destroy/>");
    auto* once = Drop("t_once", {});
    // Taken while the item lives, because once must not be used after the removal; the two
    // references turn false when their objects are gone.
    Engine::Ref<SceneObject> obj(&once->Object()), shadow(once->GetShadow());
    Land(once);
    TakeLog();
    Frames(1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(shadow);
    Frames(5);
    EXPECT_EQ(Count(TakeLog(), "get@player"), 1);

    // a dead player collects nothing
    auto* third = Drop("t", {});
    Land(third);
    TakeLog();
    player->IsAlive = false;
    Frames(5);
    EXPECT_EQ(Count(TakeLog(), "get@player"), 0);
    player->IsAlive = true;
    Frames(1);
    EXPECT_EQ(Count(TakeLog(), "get@player"), 1);
}

// A removed item's scene object is kept and built up again for the next drop. What belonged to the
// first item, such as its sender token, must end with it, or a command bound to the old item would
// act on the new one.
TEST_F(GameItemTest, ATakenPickupsObjectServesTheNextAsNew) {
    MakePlayer({5, 0, 0});
    PutItem("t_once", 0, "", "<rec n=\"get\"/><destroy/>");
    auto* first = Drop("t_once", {1, 0, 0});
    SceneObject* obj = &first->Object();
    const auto oldSender = first->SenderToken();
    Land(first);
    Frames(30);
    first->Destroy();
    Frames(1);
    ASSERT_TRUE(oldSender.expired());

    auto* next = Drop("t", {-1, 0.3f, 0.1f}, {1, 1, 1});
    ASSERT_TRUE(next);
    EXPECT_EQ(&next->Object(), obj) << "the kept object is built again";
    EXPECT_TRUE(oldSender.expired()) << "commands bound to the first pickup stay ended";
    EXPECT_FALSE(next->SenderToken().expired());
    EXPECT_TRUE(next->IsFly());
    EXPECT_FALSE(next->IsDestroyed());
    EXPECT_EQ(next->Timer(), 0);
    EXPECT_EQ(next->Renderers().size(), 2u);
    ASSERT_TRUE(next->GetModel());
    EXPECT_EQ(next->GetModel()->transform().Parent(), &obj->transform());
    ASSERT_TRUE(next->GetShadow());
    EXPECT_EQ(next->GetStatus(), Core::DataManager::GetGameItemStatus("t"));
    EXPECT_EQ(obj->transform().LocalPosition(), (Vector3{-1, 0.4f, 0.02f - 0.1f}));
    EXPECT_EQ(CountObjects("game_item"), 1);
    Land(next);
}

TEST_F(GameItemTest, BlinksFasterInItsLastThreeSecondsThenRunsItsTimerActionsOnce) {
    MakePlayer({5, 0, 0});
    // With a life of 3.5 s the blinking starts at 3.5 - 3 = 0.5 s on the ground, and the first
    // toggle comes at 0.8 s.
    PutItem("t_life", 3.5f);
    auto* item = Drop("t_life", {});
    Land(item);
    TakeLog();
    auto* first = item->Renderers()[0].Get();
    std::vector<float> toggles;  // ground time of each toggle
    bool was = first->Enabled();
    bool shadow_matches = true;
    while (item->TimeMax() > 0) {
        Frames(1);
        if (first->Enabled() != was) {
            was = first->Enabled();
            toggles.push_back(item->Timer());
            shadow_matches &= item->GetShadow()->ActiveSelf() == item->Renderers()[1]->Enabled();
            shadow_matches &= item->Renderers()[1]->Enabled() == was;
        }
    }
    ASSERT_GE(toggles.size(), 5u);
    EXPECT_TRUE(shadow_matches) << "renderers and shadow toggle together";
    // blinking starts after life - 3 s, plus the first interval of 0.3 s
    EXPECT_NEAR(toggles[0], 0.5f + 0.3f, 2 * DT);
    // The bound for gap i is one step wider than the real interval: 0.3 for the first gap, which
    // the next line pins to 0.27. The intervals 0.3, 0.27, 0.243 and so on shrink by 0.9 and add
    // up towards 0.3 / (1 - 0.9) = 3 s, the whole blinking span.
    for (size_t i = 1; i < toggles.size(); ++i) EXPECT_LE(toggles[i] - toggles[i - 1], 0.3f * std::pow(0.9f, i - 1) + 2 * DT);
    EXPECT_NEAR(toggles[1] - toggles[0], 0.27f, 2 * DT);
    EXPECT_NEAR(item->FlashingInterval(), 0.3f * std::pow(0.9f, static_cast<float>(toggles.size())), 1e-5f);
    // expired: everything shown again, timer actions once, still lying there
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"timer@player"});
    EXPECT_EQ(item->TimeMax(), -1);
    for (const auto& r : item->Renderers()) EXPECT_TRUE(r->Enabled());
    EXPECT_TRUE(item->GetShadow()->ActiveSelf());
    Frames(200);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(first->Enabled());
    EXPECT_FALSE(item->IsDestroyed());
}

TEST_F(GameItemTest, ShortLivesBlinkFromLandingAndNoLifeNeverEnds) {
    MakePlayer({5, 0, 0});
    // A life of 2 s is shorter than the 3 s of blinking, so blinking starts at landing; the first
    // toggle is due after 0.3 x 64 = 19.2 frames.
    PutItem("t_short", 2);
    auto* brief = Drop("t_short", {});
    auto* forever = Drop("t", {});
    Land(brief);
    int frames = 0;
    while (brief->Renderers()[0]->Enabled() && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(static_cast<float>(frames) * DT, 0.3f, 2 * DT) << "blinks after its first interval on the ground";
    Frames(64 * 5);
    EXPECT_EQ(Count(TakeLog(), "timer@player"), 1);
    EXPECT_EQ(forever->Timer(), 0);
    EXPECT_TRUE(forever->Renderers()[0]->Enabled());
    EXPECT_TRUE(forever->Renderers()[1]->Enabled());
}

TEST_F(GameItemTest, GroundTimeStandsStillWhileThePlayerIsDeadOrTheGameIsPaused) {
    auto player = MakePlayer({5, 0, 0});
    PutItem("t_life", 1);
    // Thrown upwards, so it is in the air when the pause begins and a flight that went on would
    // change its position.
    auto* item = Drop("t_life", {0, 0.1f, 0}, {1, 1, 1});
    Core::GameVar::Play(false);
    const Vector3 at = item->Pos();
    Frames(20);
    EXPECT_EQ(item->Pos(), at) << "no flight while paused";
    Core::GameVar::Play(true);
    Land(item);
    player->IsAlive = false;
    Frames(20);
    EXPECT_EQ(item->Timer(), 0);
    player->IsAlive = true;
    Frames(1);
    EXPECT_FLOAT_EQ(item->Timer(), DT);
}

TEST_F(GameItemTest, AStartActionThatRemovesItLeavesNoShadow) {
    // This start element comes behind the record's usual one, so the item is removed while Create
    // is still running. Create returns it all the same, already marked as destroyed, and no shadow
    // may be left without an item.
    PutItem("t_gone", 0, "<start><destroy/></start>");
    auto* item = Drop("t_gone", {});
    EXPECT_TRUE(item->IsDestroyed());
    EXPECT_FALSE(item->GetShadow());
    Frames(1);
    EXPECT_EQ(CountObjects("shadow"), 0);
    EXPECT_EQ(CountObjects("game_item"), 0);
}

TEST_F(GameItemTest, RemovingTheObjectOtherwiseTakesTheShadowAlong) {
    auto* item = Drop("t", {});
    auto token = item->SenderToken();
    // Goes past GameItem::Destroy. The shadow hangs on the stage root and not on the item's
    // object, so it does not go with the object as a child would and needs its own removal.
    SceneObject::Destroy(&item->Object());
    Frames(1);
    EXPECT_EQ(CountObjects("shadow"), 0);
    EXPECT_TRUE(token.expired());
}

TEST_F(GameItemTest, MissingRecordOrModel) {
    // A null record is an ordinary case and gives null, while a record whose model cannot be found
    // throws.
    EXPECT_EQ(GameItem::Create({}, nullptr, {}), nullptr);
    Put("data/item/t_nomodel.xml", "<item><ModelPath>none_such</ModelPath><ModelScale>1</ModelScale></item>");
    try {
        Drop("t_nomodel", {});
        ADD_FAILURE() << "no exception";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "missing model model/item/none_such");
    }
    // The exception leaves Create halfway; after one frame no half-built item may remain.
    Frames(1);
    EXPECT_EQ(CountObjects("game_item"), 0);
}

// The commands' and the fighters' ways to pickups.
TEST_F(GameItemTest, DropsOfDefeatsCommandsAndChestsBecomePickups) {
    // a key without a record drops nothing
    EXPECT_EQ(GameItem::Create({}, Core::DataManager::GetGameItemStatus("none_such"), {}), nullptr);
    EXPECT_EQ(CountObjects("game_item"), 0);

    // a defeated enemy: one or two drops, raised by half its rectangle
    PutStatus("t_e", "<DropItem count=\"1-3\"><i key=\"t\" rate=\"100\"/></DropItem>");
    auto player = MakePlayer({1, 0, 0});
    auto enemy = Spawn("t_e", "e", {0, 0, 0.1f});
    enemy->Status->HP = 1;
    enemy->Damage(player, 10, {}, 0, 0);
    // The count 1-3 leaves out its upper end, so there are one or two drops; the number is kept
    // for the chest check further down.
    const int drops = CountObjects("game_item");
    EXPECT_TRUE(drops == 1 || drops == 2) << drops;
    for (auto* obj : Engine::World::Objects()) {
        if (obj->Name() != "game_item") continue;
        auto* item = obj->GetComponent<GameItem>();
        EXPECT_NEAR(item->Pos().y, 0.04f, 1e-6f);
        EXPECT_EQ(item->Pos().z, 0.1f);
        EXPECT_GE(item->Vec().y, 2.8f) << "thrown with (1, 1, 1)";
    }

    // a chest run from a trap: its pickups come out over count / 10 s
    Put("model/trap/t_box.model", "<model><node name=\"t_box\"><quad size=\"0.1 0.1\"/></node></model>");
    Put("data/trap/t_chest.xml", "<trap><ModelPath>t_box</ModelPath><time>100</time><IsBeginShow>false</IsBeginShow>"
                                 "<show><chest><i key=\"t\" count=\"2\"/></chest></show></trap>");
    auto* trap = TrapObject::Create(Core::DataManager::GetTrapObjectStatus("t_chest"), {0.5f, 0, 0.2f});
    // The record has IsBeginShow set to false, so its show actions, the chest among them, are run
    // by hand here.
    Core::DataManager::GetTrapObjectStatus("t_chest")->ExecShow(trap);
    // Two pickups take 2 / 10 = 0.2 s to come out; 0.3 s leaves a margin.
    RunSeconds(0.3f);
    EXPECT_EQ(CountObjects("game_item"), drops + 2);
}

}  // namespace
