// Spawn, projectile and reward commands.
#include <algorithm>
#include <cmath>
#include <map>

#include "ActionFixture.h"
#include "actions/ChestAction.h"
#include "actions/GetGoldAction.h"
#include "framework/GameException.h"
#include "gamedata/records/GameItemStatus.h"
#include "stage/ThrowObject.h"
#include "gamedata/records/ThrowObjectStatus.h"
#include "stage/fighters/AI_Follow.h"

using namespace Core::Actions;
using Core::DataManager;
using Core::GameVar;

namespace {

// Adds pickup records and a view of the launched projectiles to the shared action fixture. Dropped
// pickups are read through Drops(), which gives key, position and throw vector.
class RewardActionsTest : public ActionTest {
protected:
    // The base SetUp goes first because it prepares the world that the overlays and limits below
    // are added to.
    void SetUp() override {
        ActionTest::SetUp();
        Engine::Resources::SetOverlay("model/item/r_drop.model",
                                      "<model><node name=\"r_drop\"><quad size=\"0.02 0.02\"/></node></model>");
        // Both item keys share the one small model set up above, so a pickup of either kind can be
        // built without real content.
        for (const char* key : {"a", "b"}) Put(std::string("data/item/") + key, "<i><ModelPath>r_drop</ModelPath></i>");
        // The limits are wide so that the positions used in these tests lie well inside them.
        GameVar::ChrLimit = {-10, -10, 20, 20};
    }
    // The sender may be null for commands that do not use one, such as the enemy count and the
    // throw item count.
    void Run(const std::string& xml, IActionSender* sender) { Build(xml)->Exec(sender); }
    // The projectiles launched so far.
    static std::vector<ThrowObject*> Launched() {
        std::vector<ThrowObject*> out;
        // The list holds handles, not plain objects. One whose projectile has gone gives null and
        // is skipped. The returned pointers do not own anything, so they should not be kept across
        // a clear or a time step.
        for (const auto& t : GameVar::Throws)
            if (auto* shot = t.Get()) out.push_back(shot);
        return out;
    }
};

// The count is added to the running total: 1 + 2 = 3, then 3 - 5 = -2, which is raised to 0.
TEST_F(RewardActionsTest, EnemyCountNeverGoesBelowZero) {
    GameVar::EnemyCount = 1;
    Run(R"(<enemy_count count="2"/>)", nullptr);
    EXPECT_EQ(GameVar::EnemyCount, 3);
    Run(R"(<enemy_count count="-5"/>)", nullptr);
    EXPECT_EQ(GameVar::EnemyCount, 0);
}

// The text is an amount to add, and a negative one takes away. 90 + 30 = 120 is cut to 99, and the
// surplus is lost: taking 9 off gives 90, not 111.
TEST_F(RewardActionsTest, ThrowItemsAreCappedAt99) {
    GameVar::ThrowItemCount = 90;
    Run("<throw_item>30</throw_item>", nullptr);
    EXPECT_EQ(GameVar::ThrowItemCount, 99);
    EXPECT_EQ(HudText("throw_item_count"), "x99");
    Run("<throw_item>-9</throw_item>", nullptr);
    EXPECT_EQ(GameVar::ThrowItemCount, 90);
}

TEST_F(RewardActionsTest, GoldBonusIsFixedWhenTheRecordIsRead) {
    // The stage index is 5 while the record is read and 1 before the bounds are queried. A bonus
    // worked out at query time or on Exec would use 1 and miss the expected 20 and 70.
    DataManager::StageIndex->Set(5);
    auto gold = BuildAs<GetGoldAction>(R"(<gold min="10" max="20"/>)");
    DataManager::StageIndex->Set(1);
    EXPECT_EQ(gold->Min(), 20);
    EXPECT_EQ(gold->Max(), 70);
    FakeSender s;
    s.pos = {1, 0, 0};
    int low = 1000, high = 0;
    // The bounds 20 to 70 hold 50 possible payments. If they are equally likely, 400 draws miss a
    // given one with a chance of 0.98 to the power 400, about 0.0003, so both ends can be checked
    // exactly.
    for (int i = 0; i < 400; ++i) {
        const int before = GameVar::GetGold;
        gold->Exec(&s);
        const int paid = GameVar::GetGold - before;
        low = std::min(low, paid);
        high = std::max(high, paid);
    }
    EXPECT_EQ(low, 20);
    // The upper bound is exclusive: 70 is never paid.
    EXPECT_EQ(high, 69);
    EXPECT_EQ(Texts().back().text.front(), '+');
    EXPECT_EQ(Texts().back().color, Engine::Color(1, 1, 0, 1));
    EXPECT_EQ(HudText("get_gold_txt"), std::to_string(GameVar::GetGold));
}

// The record holds three a and one b, and the comment between the entries adds nothing. Two runs
// overlap to show that a run does not use up the record's list.
TEST_F(RewardActionsTest, ChestReleasesItsOrderOverTime) {
    auto chest = BuildAs<ChestAction>(R"(<chest><i key="a" count="3"/><!-- note --><i key="b" count="1"/></chest>)");
    ASSERT_EQ(chest->ItemKeys().size(), 4u);
    std::vector<std::string> order;
    FakeSender s;
    s.pos = {1, 0.5f, 0.2f};
    chest->Exec(&s);
    chest->Exec(&s);  // a second chest of the record runs on its own
    // Pickups come out one after another. At 0.2 s some but not all are out, and by 0.5 s both
    // chests are empty.
    StepSeconds(0.2f);
    EXPECT_GT(Drops().size(), 0u);
    EXPECT_LT(Drops().size(), 8u);
    StepSeconds(0.3f);
    ASSERT_EQ(Drops().size(), 8u);
    std::vector<std::string> first, second;
    for (size_t i = 0; i < Drops().size(); ++i) {
        EXPECT_NEAR(Drops()[i].pos.x, 1, 1e-6f);
        // The height is 0.05 although the sender is at 0.5, so pickups start near the ground
        // whatever the sender's height. The depth does come from the sender, less 0.03.
        EXPECT_NEAR(Drops()[i].pos.y, 0.05f, 1e-6f);
        EXPECT_NEAR(Drops()[i].pos.z, 0.2f - 0.03f, 1e-6f) << "just in front of the sender's ground depth";
        EXPECT_TRUE(ThrownWith(Drops()[i].vec, {0.5f, 2, 1}));
    }
    std::map<std::string, int> counts;
    for (const auto& d : Drops()) ++counts[d.key];
    // Two runs of three a and one b give 6 and 2, so order may vary but the totals may not.
    EXPECT_EQ(counts["a"], 6);
    EXPECT_EQ(counts["b"], 2);
}

// The next key is picked among the distinct keys that remain, so b comes first in half of the
// chests. Picking among the four copies would give 0.25.
TEST_F(RewardActionsTest, ChestChoosesAmongKeysNotCopies) {
    int bFirst = 0;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        // The order is settled when the record is built, so a new chest is needed for each sample;
        // running one chest again would repeat its order.
        auto chest = BuildAs<ChestAction>(R"(<chest><i key="a" count="3"/><i key="b" count="1"/></chest>)");
        if (chest->ItemKeys()[0] == "b") ++bFirst;
    }
    // With 2000 samples the standard deviation is about 0.011, so 0.05 leaves over four of them
    // and still rules out 0.25 clearly.
    EXPECT_NEAR(static_cast<double>(bFirst) / n, 0.5, 0.05);
}

// BuildError returns the failure text, empty when the build succeeds. Both a negative count and an
// entry without a key have to fail at read time.
TEST_F(RewardActionsTest, ChestRejectsANegativeCount) {
    EXPECT_NE(BuildError(R"(<chest><i key="a" count="-1"/></chest>)"), "");
    EXPECT_NE(BuildError(R"(<chest><i count="1"/></chest>)"), "");
}

// The odds fit a draw from 0 to 99 that wins when it does not exceed the rate: rate 50 has 51
// winning draws, rate 0 has one, and rate 99 has all hundred.
TEST_F(RewardActionsTest, DropItemAttemptsAndChances) {
    FakeSender s;
    // A range of 1 to 2 makes exactly one attempt; a rate of 99 always wins.
    for (int i = 0; i < 20; ++i) Run(R"(<drop_item count="1-2">a:99</drop_item>)", &s);
    EXPECT_EQ(Drops().size(), 20u);
    EXPECT_TRUE(ThrownWith(Drops()[0].vec, {1, 1, 1}));
    // The recorded pickups add up across runs, so the list is emptied before the next count.
    Drops().clear();
    // (50) then (100): a wins 51 in 100, else b.
    const int n = 4000;
    auto drop = Build(R"(<drop_item count="1-2">a:50,b:100</drop_item>)");
    for (int i = 0; i < n; ++i) drop->Exec(&s);
    // Entries are tried in order and the first win ends the attempt. As b always wins when a
    // fails, each run leaves exactly one pickup.
    ASSERT_EQ(Drops().size(), static_cast<size_t>(n));
    int a = 0;
    for (const auto& d : Drops()) a += d.key == "a";
    EXPECT_NEAR(static_cast<double>(a) / n, 0.51, 0.03);
    Drops().clear();
    // A rate of 0 still wins one time in 100.
    auto rare = Build(R"(<drop_item count="1-2">a:0</drop_item>)");
    for (int i = 0; i < 10000; ++i) rare->Exec(&s);
    // The standard deviation here is about 0.001, so the tolerance of 0.004 spans four of them.
    EXPECT_NEAR(static_cast<double>(Drops().size()) / 10000, 0.01, 0.004);
}

// The sender is the pickup and the healed fighter is its actor. Equal bounds such as 10,10 make
// the amount fixed.
TEST_F(RewardActionsTest, StatusHealsThePlayerWithinItsMaxima) {
    auto player = std::make_shared<FakePlayer>("player", PLAYER);
    player->Status->HP = 50;
    player->Status->HPMax = 100;
    player->Status->MP = 5;
    player->Status->MPMax = 8;
    FakeSender item;
    item.actor = player;
    item.pos = {0.1f, 0.2f, 0};
    Run(R"(<status hp="10,10"/>)", &item);
    EXPECT_EQ(player->Status->HP, 60);
    // No mp was given, so the magic points stay at 5 and no second text appears.
    EXPECT_FLOAT_EQ(player->Status->MP, 5);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].text, "+10");
    EXPECT_EQ(Texts()[0].color, Engine::Color(0, 1, 0, 1));
    ExpectNear(Texts()[0].pos, item.pos);
    Run(R"(<status hp="60,60" mp="4,4"/>)", &item);
    // 60 + 60 = 120 is cut to the maximum of 100, and 5 + 4 = 9 to 8.
    EXPECT_EQ(player->Status->HP, 100);
    EXPECT_FLOAT_EQ(player->Status->MP, 8);
    // The first run left one text and this one adds two, hit points first, so the magic text is at
    // index 2.
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_NEAR(Texts()[2].pos.y, 0.22f, 1e-5f);  // the magic text stands above the hit-point text
    EXPECT_EQ(Texts()[2].color, Engine::Color(0, 0, 1, 1));

    FakeSender enemyItem;
    enemyItem.actor = std::make_shared<FakeChr>("e", ENEMY);
    // Only a player can be healed this way. An enemy as actor raises an exception rather than
    // being skipped.
    EXPECT_THROW(Run(R"(<status hp="1,1"/>)", &enemyItem), Core::GameException);
}

// The same status record is spawned twice: once with group and timer, once with neither, which
// shows the defaults.
TEST_F(RewardActionsTest, AddChrSpawnsAtTheSender) {
    Engine::Resources::SetOverlay("data/status/spawn.xml",
                                  R"(<status><Name>S</Name><Type>Chr</Type><HP>10</HP><Speed>1</Speed><AnimSpeed>1</AnimSpeed>)"
                                  R"(<Scale>1</Scale><ModelPath>c001</ModelPath><MotPath>c001</MotPath>)"
                                  R"(<Rect w="0.04" h="0.08"/></status>)");
    FakeSender s;
    s.pos = {0.25f, 0, 0};
    Run(R"(<add_chr key="spawn" group="player" timer="5"/>)", &s);
    Run(R"(<add_chr key="spawn"/>)", &s);
    // Fighters are listed in the order of spawning, and the checks below index them by it.
    ASSERT_EQ(GameVar::Chrs.size(), 2u);
    // A timed ally of the given group, then a plain enemy, both where the sender stands.
    auto* ally = dynamic_cast<Chraracter::AIChrTimer*>(GameVar::Chrs[0].get());
    ASSERT_NE(ally, nullptr);
    EXPECT_EQ(ally->Status->Group, PLAYER);
    EXPECT_FLOAT_EQ(ally->TimeLeft(), 5);
    auto* enemy = GameVar::Chrs[1].get();
    EXPECT_NE(dynamic_cast<Chraracter::AIChr*>(enemy), nullptr);
    // The cast to the timed type has to fail: without a timer attribute the fighter must not get a
    // lifetime.
    EXPECT_EQ(dynamic_cast<Chraracter::AIChrTimer*>(enemy), nullptr);
    EXPECT_EQ(enemy->Status->Group, ENEMY);
    for (const auto& chr : GameVar::Chrs) {
        EXPECT_EQ(chr->Name, "spawn");
        EXPECT_FLOAT_EQ(chr->localPosition.x, 0.25f);
    }
}

// With only x given the record's own vector 0.3, 0.4 is used whole; x is not mixed into it. With
// both parts given, 1, 2 replaces it.
TEST_F(RewardActionsTest, ThrowUsesItsVectorOnlyWhenBothPartsAreGiven) {
    Put("data/throw/r_shot", R"(<t><move type="phy" x="0.3" y="0.4"/></t>)");
    auto chr = std::make_shared<FakeChr>("c", ENEMY);
    Run(R"(<throw key="r_shot" x="1"/>)", chr.get());
    Run(R"(<throw key="r_shot" x="1" y="2"/>)", chr.get());
    std::vector<Engine::Vector2> launched;
    for (auto* shot : Launched()) launched.push_back(shot->Vec);
    EXPECT_EQ(launched, (std::vector<Engine::Vector2>{{0.3f, 0.4f}, {1, 2}}));
}

TEST_F(RewardActionsTest, AimedThrowScattersAroundTheTarget) {
    Put("data/throw/r_aim", R"(<t><move type="target_fix" count="5" rnd_size="0.1"/></t>)");
    auto chr = std::make_shared<FakeChr>("c", ENEMY);
    // This kind of throw aims at the actor's target, so it launches nothing until one is set.
    Run(R"(<throw key="r_aim"/>)", chr.get());  // no target: nothing
    EXPECT_TRUE(Launched().empty());
    chr->target = std::make_shared<FakePlayer>("p", PLAYER, Engine::Vector3(1, 0.02f, 0.5f));
    Run(R"(<throw key="r_aim"/>)", chr.get());
    std::vector<Engine::Vector3> aims;
    for (auto* shot : Launched()) aims.push_back(shot->TargetPos());
    ASSERT_EQ(aims.size(), 5u);
    for (const auto& a : aims) {
        EXPECT_FLOAT_EQ(a.y, 0.02f);
        // The scatter area is flattened in depth by 0.75: with size 0.1 an aim may be 0.1 off in x
        // but only 0.075 in depth. Dividing by 0.75 turns it back into a circle that one radius
        // can test.
        const float dx = a.x - 1, dz = (a.z - 0.5f) / 0.75f;
        EXPECT_LE(std::sqrt(dx * dx + dz * dz), 0.1f + 1e-5f);
    }
}

// Facing left turns the offsets 0.1 to 0.2 into -0.2 to -0.1. The count's upper bound is
// exclusive, so 2 to 3 gives exactly two projectiles.
TEST_F(RewardActionsTest, ThrowEmitMirrorsOffsetsForALeftFacingActor) {
    Put("data/throw/r_emit", R"(<t><move type="phy" x="0" y="0"/></t>)");
    auto chr = std::make_shared<FakeChr>("c", ENEMY);
    chr->SetDirNow(-1);
    Run(R"(<throw_emit key="r_emit" count_min="2" count_max="3" vec_min="0,0" vec_max="1,1" pos_min="0.1,0,0" pos_max="0.2,0,0"/>)",
        chr.get());
    // The thrower stands at 0: each projectile starts at its offset.
    const auto shots = Launched();
    ASSERT_EQ(shots.size(), 2u);
    for (auto* shot : shots) {
        EXPECT_LE(shot->GetPosition().x, -0.1f);
        EXPECT_GE(shot->GetPosition().x, -0.2f);
    }
}

// Every count the game loops over has a bound: at the bound the command runs in full, above it
// the count is refused with a warning naming the file, and the command does nothing.
TEST_F(RewardActionsTest, CountsAboveTheirBoundAreRefusedNamingTheFile) {
    Put("data/throw/r_emit", R"(<t><move type="phy" x="0" y="0"/></t>)");
    // This count stands in the projectile's own record, not in the command, so its warning has to
    // name the throw file.
    Put("data/throw/r_many", R"(<t><move type="target_fix" count="101" rnd_size="0.1"/></t>)");
    auto chr = std::make_shared<FakeChr>("c", ENEMY);
    // The target rules out the other reason for an aimed throw to launch nothing; a result of zero
    // can then only come from the refused count.
    chr->target = std::make_shared<FakePlayer>("p", PLAYER, Engine::Vector3(1, 0, 0));
    const char* emit = R"(<throw_emit key="r_emit" count_min="N" count_max="N" vec_min="0,0" vec_max="1,1" pos_min="0,0,0" pos_max="0,0,0"/>)";
    // Replaces each quoted N with the number. Starting at one past the match keeps the quotes, and
    // searching for the quoted form leaves other letters alone.
    auto with = [](std::string xml, const std::string& n) {
        for (size_t at; (at = xml.find("\"N\"")) != std::string::npos;) xml.replace(at + 1, 1, n);
        return xml;
    };
    struct Case {
        std::string xml;
        int made;       // pickups or projectiles one run makes
        bool refused;
    };
    const Case cases[] = {
        {R"(<drop_item count="100-100">a:99</drop_item>)", 100, false},
        {R"(<drop_item count="1-10000000">a:99</drop_item>)", 0, true},
        {with(emit, "100"), 100, false},
        {with(emit, "101"), 0, true},
        {R"(<chest><i key="a" count="100"/></chest>)", 100, false},
        {R"(<chest><i key="a" count="20000000"/></chest>)", 0, true},
        {R"(<throw key="r_many"/>)", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // The log and both result lists are cleared for each case, or a warning or pickup of the
        // case before would count again.
        Engine::Log::ClearEntries();
        Drops().clear();
        GameVar::Throws.clear();
        std::shared_ptr<IAction> action;
        {
            // While this scope lives, warnings name this file. It covers only the build, so the
            // warning checked below must arise when the record is read, not when it runs.
            Core::DataParse::FileScope file("data/skill/r_greedy");
            action = Build(c.xml);
        }
        action->Exec(chr.get());
        GameVar::Timer->End();  // the chest's release
        // A case makes either pickups or projectiles, so the sum can be compared with one number.
        EXPECT_EQ(static_cast<int>(Drops().size() + Launched().size()), c.made);
        const bool warned = Engine::Log::Contains(" is above 100: refused", Engine::LogLevel::Warning);
        EXPECT_EQ(warned, c.refused);
        if (c.refused && c.xml.find("r_many") == std::string::npos) {
            EXPECT_TRUE(Engine::Log::Contains("data/skill/r_greedy (offset", Engine::LogLevel::Warning));
        }
    }
    // The r_many case comes last and each round starts by clearing the log, so its warning is
    // still there. A case added after it would wipe it out.
    EXPECT_TRUE(Engine::Log::Contains("data/throw/r_many (offset", Engine::LogLevel::Warning));
}

// A chest keeps the entries that fit and refuses the one that would take it past its bound.
TEST_F(RewardActionsTest, ChestRefusesOnlyTheEntryThatPassesItsBound) {
    auto chest = BuildAs<ChestAction>(
        R"(<chest><i key="a" count="60"/><i key="b" count="50"/><i key="a2" count="40"/></chest>)");
    EXPECT_EQ(chest->ItemKeys().size(), static_cast<size_t>(ChestAction::MAX_ITEMS));
    EXPECT_EQ(std::count(chest->ItemKeys().begin(), chest->ItemKeys().end(), "b"), 0);
    EXPECT_TRUE(Engine::Log::Contains("pickup count 110 is above 100: refused", Engine::LogLevel::Warning));
}

// A missing attribute and a 0 are different: the empty element changes nothing, while g of 0
// really sets the gravity to 0.
TEST_F(RewardActionsTest, ThrowVecTunesOnlyTheGivenValues) {
    FakeThrow shot;
    shot.Vec = {2, 3};
    shot.Gravity = 0.5f;
    shot.GravityTmp = 0.25f;
    Run("<throw_vec/>", &shot);
    EXPECT_EQ(shot.Vec, Engine::Vector2(2, 3));
    EXPECT_FLOAT_EQ(shot.Gravity, 0.5f);
    EXPECT_FLOAT_EQ(shot.GravityTmp, 0.25f);
    Run(R"(<throw_vec g="0"/>)", &shot);
    EXPECT_FLOAT_EQ(shot.Gravity, 0);
    EXPECT_FLOAT_EQ(shot.GravityTmp, 0.25f);
    EXPECT_EQ(shot.Vec, Engine::Vector2(2, 3));
    Run(R"(<throw_vec vec_x="-1" g_tmp="2" g_tmp_add="0.5"/>)", &shot);
    // vec_x is a factor, 2 x -1 = -2, whereas g replaced the old value.
    EXPECT_EQ(shot.Vec, Engine::Vector2(-2, 3));
    // The factor comes before the addend: 0.25 x 2 + 0.5 = 1.0. The other order would give 1.5.
    EXPECT_FLOAT_EQ(shot.GravityTmp, 1.0f);
    FakeSender notAShot;
    EXPECT_THROW(Run(R"(<throw_vec g="0"/>)", &notAShot), Core::GameException);
}

// One built command is run on two actors. The enemy takes over the new behaviour with the record's
// rate, and a player is refused with an exception.
TEST_F(RewardActionsTest, AiSwitchesTheActorsBehaviour) {
    auto ai = Build(R"(<ai><follow rate="2" timer="1"/></ai>)");
    auto chr = std::make_shared<FakeChr>("c", ENEMY);
    ai->Exec(chr.get());
    ASSERT_NE(chr->CurrentAI(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Chraracter::AI::AI_Follow>(chr->CurrentAI()), nullptr);
    EXPECT_FLOAT_EQ(chr->CurrentAI()->Rate, 2);
    auto player = std::make_shared<FakePlayer>("p", PLAYER);
    EXPECT_THROW(ai->Exec(player.get()), Core::GameException);
}

}  // namespace
