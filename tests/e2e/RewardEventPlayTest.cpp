#include "PlayFixture.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/Resources.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/EquipItem.h"
#include "gamedata/records/PlayerData.h"
#include "stage/fighters/Player.h"
#include "tutorials/CollectScrollBehaviour.h"
#include "tutorials/GetSkillEventBehaviour.h"
#include "tutorials/GetSyurikenBehaviour.h"

namespace {

using Core::DataManager;
using Core::GameVar;

// The reward events sit on road stages far into the map; reaching them from a new game takes
// many stages. These tests start from a slot written by the game's own save code with the road
// up to the stage played (earlier positions cleared and unlocked, the map lessons seen, a level
// and stage index to match), then continue it from the title as a player would. The path from a
// new game onto the map is covered by NewGamePlayTest and MapAndStagePlayTest.
class RewardEventPlayTest : public PlayTest {
protected:
    struct Progress {
        std::string at;                      // the marker's position: the stage to play
        std::vector<std::string> cleared;    // positions won before
        std::vector<std::string> unlocked;   // positions open
        std::vector<std::string> vars;       // further variables set to "true"
        std::vector<std::string> skills;     // special slots 1.. granted on the way
        int level = 1;
        std::string weapon = {};             // a throwing weapon worn (owned, its skill in slot 5)
        int throws = 0;
    };

    // Writes slot 1 as the game would have saved it after that road (before the title reads it).
    void WriteProgress(const Progress& p) {
        ASSERT_TRUE(RunUntil([] { return DataManager::Vars != nullptr && DataManager::PlayerData != nullptr; }, 5));
        DataManager::SaveSlot = 0;
        DataManager::SetGameLevel("easy");
        DataManager::LoadPlayerStatus("c001");
        DataManager::PlayerData->Reset();
        // each level's points went into HP and attack
        DataManager::PlayerData->Level.Set(p.level);
        DataManager::PlayerStatus->BaseHP += 10 * (p.level - 1);
        DataManager::PlayerStatus->BaseAtk += 2 * (p.level - 1);
        auto& slots = DataManager::PlayerStatus->Skill;
        std::optional<std::string>* special[] = {&slots.Special1, &slots.Special2, &slots.Special3};
        for (size_t i = 0; i < p.skills.size() && i < 3; ++i) *special[i] = p.skills[i];
        if (!p.weapon.empty()) {
            auto item = DataManager::GetEquipItem(p.weapon);
            ASSERT_TRUE(item);
            DataManager::PlayerStatus->Equip(item);
            DataManager::PlayerStatus->Skill.Special5 = p.weapon;
            DataManager::PlayerData->EquipItems.emplace_back(p.weapon, true);
        }
        DataManager::PlayerData->ThrowItemCount.Set(p.throws);
        auto vars = Engine::Resources::LoadXml("data/sys/default_var");
        ASSERT_TRUE(vars);
        DataManager::LoadVars(vars->document_element());
        for (const auto& pos : p.cleared) DataManager::Vars->Set(pos + "_cleared", std::string("1"));
        for (const auto& pos : p.unlocked) DataManager::Vars->Set(pos + "_unlocked", std::string("1"));
        for (const auto& name : p.vars) DataManager::Vars->Set(name, std::string("true"));
        for (const char* name : {"how_map_shown", "how_lvup_shown"}) DataManager::Vars->Set(name, std::string("1"));
        DataManager::Vars->Set("hottate_event", std::string("open_shop"));
        DataManager::StageIndex->Set(static_cast<int>(p.cleared.size()) + 1);
        DataManager::CurrentStageOnMap = p.at;
        ASSERT_TRUE(DataManager::SaveGame());
    }

    // Reads the slot back as the title's continue would.
    void ReloadSave() {
        DataManager::Vars->Clear();
        ASSERT_TRUE(DataManager::LoadGame());
    }

    template <class T>
    static T* Running(const char* cls) {
        auto* obj = Engine::SceneObject::Find(cls);
        return obj ? obj->GetComponent<T>() : nullptr;
    }

    // Runs until the event waits for the player at `index` (its own input on); prints the frame,
    // which the replay's lesson is timed from.
    template <class T>
    bool RunUntilAsked(const char* cls, int index, float seconds) {
        long started = 0;
        const bool ok = RunUntil(
            [&] {
                auto* ev = Running<T>(cls);
                if (ev && !started) started = Frame();
                return ev && ev->EventIndex() == index && ev->CanOperator();
            },
            seconds);
        std::printf("%s (from frame %ld) asks for input %d at frame %ld\n", cls, started, index, Frame());
        return ok;
    }

    static bool Owns(const std::string& key) {
        const auto& owned = DataManager::PlayerData->EquipItems;
        return std::any_of(owned.begin(), owned.end(), [&](const auto& e) { return e.first == key; });
    }
    static int Worn(const std::string& key) {
        const auto& equips = DataManager::PlayerStatus->Equips;
        return static_cast<int>(std::count_if(equips.begin(), equips.end(), [&](const auto& e) { return e && e->Key == key; }));
    }
};

// s04: after its last wave the first skill reward walks the fighter to the chest, grants the
// fighter's first special skill and teaches it; the player's touches pass every step (the skill
// button, five taps, the button again, an MP charge with two fingers); full MP clears the stage,
// the results save it and the map comes back with the skill in the slot.
TEST_F(RewardEventPlayTest, TheFirstSkillRewardIsTaughtClearsTheStageAndTheSkillIsSaved) {
    WriteProgress({"s04", {"s00", "s01", "s03"}, {"s02", "s03", "s04"}, {"collect_scroll_1"}, {}, 8});
    Replay("skill_reward");
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 30)) << "still in " << Scene();
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s04"));

    ASSERT_TRUE(RunUntilAsked<GetSkillEventBehaviour>("GetFirstSkillEventBehaviour", 0, 180)) << "no reward";
    auto& player = GameVar::Player;
    ASSERT_TRUE(player);
    EXPECT_EQ(player->Status->Skill.Special1, std::optional<std::string>("fire_ground"));
    // the fighter stands at the chest, in front of the band the stage's fights use
    EXPECT_NEAR(player->localPosition.x, -0.3f, 0.03f);
    EXPECT_NEAR(player->localPosition.y, -0.18f, 0.03f);
    RunFor(0.7);
    ExpectScreen("play_skill_reward_asks");

    ASSERT_TRUE(RunUntilAsked<GetSkillEventBehaviour>("GetFirstSkillEventBehaviour", 7, 20)) << "lesson stuck";
    ASSERT_TRUE(RunUntil([] { return Engine::SceneObject::Find("GetFirstSkillEventBehaviour") == nullptr; }, 20))
        << "the MP charge never completed";
    ASSERT_TRUE(RunUntilScene("map", 40)) << "still in " << Scene();
    RunFor(3);
    ReloadSave();
    EXPECT_EQ(DataManager::PlayerStatus->Skill.Special1, std::optional<std::string>("fire_ground"));
    for (const char* name : {"s04_cleared", "s05_unlocked", "got_skill1"})
        EXPECT_TRUE(DataManager::Vars->ContainsKey(name)) << name;
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s04"));
}

// The road up to s08 as a player has it: every stage before it won, its rewards and five
// scrolls taken (the third special skill comes later, from the scroll set or from s10).
const std::vector<std::string> BEFORE_S08 = {"s00", "s01", "s03", "s04", "s05", "s06", "s07"};
const std::vector<std::string> OPEN_TO_S08 = {"s02", "s03", "s04", "s05", "s06", "s07", "s08", "arena1"};

// s08's scroll is the sixth: walking onto it shows the board with the five found before, the
// new one blinks in, the set is complete and the fighter gets its third special skill, with a
// practice dummy beside it; then the stage goes on. Leaving without winning keeps nothing.
TEST_F(RewardEventPlayTest, TheLastScrollCompletesTheBoardAndGrantsTheThirdSkill) {
    WriteProgress({"s08", BEFORE_S08, OPEN_TO_S08,
                   {"collect_scroll_1", "collect_scroll_2", "collect_scroll_3", "collect_scroll_4", "collect_scroll_5",
                    "got_skill1", "got_skill2"},
                   {"fire_ground", "fire_dash"},
                   14});
    Replay("scroll_board");
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 30)) << "still in " << Scene();
    ASSERT_TRUE(RunUntil([] { return Running<CollectScrollBehaviour>("CollectScrollBehaviour") != nullptr; }, 10))
        << "the scroll was not found";
    RunFor(0.1);
    auto* board = Running<CollectScrollBehaviour>("CollectScrollBehaviour");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_FALSE(GameVar::CanOperator);
    // the board with every scroll, the sixth blinking in
    RunFor(6.5);
    ExpectScreen("play_scroll_board");
    ASSERT_TRUE(RunUntil([] { return GameVar::Player->Status->Skill.Special3.has_value(); }, 15)) << "no grant";
    EXPECT_EQ(GameVar::Player->Status->Skill.Special3, std::optional<std::string>("fire_meteor"));
    ASSERT_TRUE(RunUntil([] { return Running<CollectScrollBehaviour>("CollectScrollBehaviour") == nullptr; }, 15));
    EXPECT_TRUE(GameVar::CanOperator) << "control comes back";
    const auto dummy = std::find_if(GameVar::Chrs.begin(), GameVar::Chrs.end(), [](const auto& c) { return c->Name == "c000"; });
    EXPECT_NE(dummy, GameVar::Chrs.end()) << "a practice dummy beside the fighter";
    ASSERT_TRUE(RunUntilScene("map", 30)) << "still in " << Scene();
    EXPECT_FALSE(DataManager::Vars->ContainsKey("collect_scroll_6"));
}

// s08's last wave brings the throwing-star reward: the fighter is walked to the stage's closed
// chest, the star rises out of it, "syuriken1" is worn with 10 throws; the player's tap on the
// star button throws one ("x9") and the stage is handed back; the flag wins it and the results
// save the weapon, the ownership and the count.
TEST_F(RewardEventPlayTest, TheThrowingStarRewardIsWornAndCountsTheTaughtThrow) {
    WriteProgress({"s08", BEFORE_S08, OPEN_TO_S08,
                   {"collect_scroll_1", "collect_scroll_2", "collect_scroll_3", "collect_scroll_4", "collect_scroll_5",
                    "collect_scroll_6", "got_skill1", "got_skill2"},
                   {"fire_ground", "fire_dash", "fire_meteor"},
                   14});
    Replay("throw_reward");
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 30)) << "still in " << Scene();
    RunFor(2);
    ASSERT_NE(Engine::SceneObject::Find("chest_close"), nullptr) << "the stage places the closed chest";
    ASSERT_TRUE(RunUntilAsked<GetSyurikenBehaviour>("GetSyurikenBehaviour", 1, 300)) << "no reward";
    EXPECT_EQ(GameVar::Player->Status->Skill.Special5, std::optional<std::string>("syuriken1"));
    EXPECT_EQ(Worn("syuriken1"), 1);
    EXPECT_EQ(GameVar::ThrowItemCount, 10);
    EXPECT_EQ(Engine::SceneObject::Find("chest_close"), nullptr);
    ASSERT_TRUE(RunUntil([] { return GameVar::ThrowItemCount == 9; }, 5)) << "the taught throw";
    // the HUD's count beside the star button reads "x9"
    RunFor(0.3);
    ExpectScreen("play_throw_reward");
    ASSERT_TRUE(RunUntil([] { return Engine::SceneObject::Find("GetSyurikenBehaviour") == nullptr; }, 10));
    EXPECT_TRUE(GameVar::CanOperator) << "the stage is handed back";
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    RunFor(3);
    ReloadSave();
    EXPECT_TRUE(Owns("syuriken1"));
    EXPECT_EQ(Worn("syuriken1"), 1);
    EXPECT_EQ(DataManager::PlayerStatus->Skill.Special5, std::optional<std::string>("syuriken1"));
    EXPECT_EQ(DataManager::PlayerData->ThrowItemCount.Get(), 9);
    for (const char* name : {"s08_cleared", "s09_unlocked", "got_syuriken"})
        EXPECT_TRUE(DataManager::Vars->ContainsKey(name)) << name;
}

// s09 ends in a long hall: after its fights the player walks it to the end, where the gravity
// star rises; it is worn at once in place of the plain star s08 gave, with 10 throws (more than
// the 3 left), the taught throw leaves 9, and the stage is cleared: the results save it all.
TEST_F(RewardEventPlayTest, TheGravityStarAtTheEndOfTheHallIsWornAndClearsTheStage) {
    WriteProgress({"s09", {"s00", "s01", "s03", "s04", "s05", "s06", "s07", "s08"},
                   {"s02", "s03", "s04", "s05", "s06", "s07", "s08", "s09", "arena1"},
                   {"collect_scroll_1", "collect_scroll_2", "collect_scroll_3", "collect_scroll_4", "collect_scroll_5",
                    "collect_scroll_6", "got_skill1", "got_skill2", "got_syuriken"},
                   {"fire_ground", "fire_dash", "fire_meteor"},
                   18, "syuriken1", 3});
    Replay("gravity_reward");
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilScene("game", 30)) << "still in " << Scene();
    ASSERT_TRUE(RunUntilAsked<GetSyurikenBehaviour>("GetGravitySyurikenBehaviour", 1, 300)) << "no reward";
    EXPECT_LT(GameVar::Player->localPosition.x, -5.3f) << "at the end of the hall";
    EXPECT_EQ(GameVar::Player->Status->Skill.Special5, std::optional<std::string>("gravity_syuriken"));
    EXPECT_EQ(Worn("gravity_syuriken"), 1);
    EXPECT_EQ(Worn("syuriken1"), 0) << "one throwing weapon at a time";
    ASSERT_TRUE(RunUntil([] { return GameVar::ThrowItemCount == 9; }, 5)) << "the taught throw";
    RunFor(0.3);
    ExpectScreen("play_gravity_reward");
    ASSERT_TRUE(RunUntilScene("map", 60)) << "still in " << Scene();
    RunFor(3);
    ReloadSave();
    EXPECT_TRUE(Owns("gravity_syuriken"));
    EXPECT_TRUE(Owns("syuriken1"));
    EXPECT_EQ(Worn("gravity_syuriken"), 1);
    EXPECT_EQ(Worn("syuriken1"), 0);
    EXPECT_EQ(DataManager::PlayerStatus->Skill.Special5, std::optional<std::string>("gravity_syuriken"));
    EXPECT_EQ(DataManager::PlayerData->ThrowItemCount.Get(), 9);
    for (const char* name : {"s09_cleared", "s10_unlocked", "got_gravity_syuriken"})
        EXPECT_TRUE(DataManager::Vars->ContainsKey(name)) << name;
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("s09"));
}

}  // namespace
