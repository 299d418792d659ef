/*
 * Plays the events that reward the player with a skill or a throwing weapon, from the walk to the
 * chest through the lesson to the stage being cleared or handed back. The tests add an event by
 * its class name, wait until it accepts input, then try both the taps it should ignore and the one
 * it expects. Two flags matter throughout: the event's own CanOperator says that the lesson is
 * waiting for a tap, while GameVar::CanOperator says that the player has control of the fighter. A
 * parameterised test also opens the pause menu and help in the middle of an event.
 */
#include <tuple>

#include <algorithm>

#include "StageTutorialFixture.h"
#include "engine/anim/ModelTemplate.h"
#include "gamedata/records/ChrStatus.h"
#include "gamedata/records/PlayerData.h"
#include "tutorials/CollectScrollBehaviour.h"
#include "tutorials/GetSkillEventBehaviour.h"
#include "tutorials/GetSyurikenBehaviour.h"

using Core::DataManager;
using Core::GameVar;

namespace {

// The names follow no single pattern, for example slot 2 of "c027p" gives "c028p", so the pairs
// are written out. An unknown fighter or a slot outside the table, such as 4, yields an empty
// optional.
TEST(RewardSkillTable, EachFighterGetsItsSkillPerSlot) {
    const std::tuple<const char*, int, const char*> rows[] = {
        {"c027p", 2, "c028p"},           {"c027p", 1, "c027p_sp1"},        {"c027p", 3, "c029p_sp1"},
        {"c001", 1, "fire_ground"},      {"c001", 3, "fire_meteor"},       {"sisyo", 2, "sisyo_shadow_clone1"},
        {"c002", 3, "water_homing"},     {"c003", 2, "thunder_charge"},    {"c012", 1, "tornado_shot"},
        {"appleman", 2, "apple_strew"},  {"droid", 3, "wand_of_god"},
    };
    for (const auto& [chr, slot, skill] : rows)
        EXPECT_EQ(GetSkillEventBehaviour::SkillFor(chr, slot), std::optional<std::string>(skill)) << chr << slot;
    EXPECT_FALSE(GetSkillEventBehaviour::SkillFor("e001", 1));
    EXPECT_FALSE(GetSkillEventBehaviour::SkillFor("c001", 4));
    // The scroll set grants the third skill of the same table, "c027p" included.
    for (const char* chr : {"appleman", "c027p", "sisyo", "c002", "c003", "c001", "c012", "droid"})
        EXPECT_EQ(CollectScrollBehaviour::SkillFor(chr), GetSkillEventBehaviour::SkillFor(chr, 3)) << chr;
    EXPECT_FALSE(CollectScrollBehaviour::SkillFor("e001"));
}

// The event is not added here, because a test may first have to change the fighter that the event
// will look up.
class SkillEventTest : public StageTutorialTest {
protected:
    void SetUp() override {
        StageTutorialTest::SetUp();
        Start();
    }
    GetSkillEventBehaviour* ev = nullptr;
};

// _EventIndex and the input each index accepts, through to the results.
TEST_F(SkillEventTest, FirstSkillIsGrantedTaughtAndTheStageClearsWhenMpIsFull) {
    // One C++ class serves several registered names, and the name decides the slot: this one fills
    // Special1, the "Second" one is for Special2.
    ev = AddBehaviour<GetSkillEventBehaviour>("GetFirstSkillEventBehaviour");
    ASSERT_NE(ev, nullptr);
    Frames(1);
    auto& status = *GameVar::Player->Status;
    EXPECT_FLOAT_EQ(status.MP, static_cast<float>(status.MPMax));
    EXPECT_FALSE(GameVar::CanOperator);
    ASSERT_TRUE(RunUntil([&] { return Engine::SceneObject::Find("chest_open_small") != nullptr; }, 6));
    auto& p = GameVar::Player->localPosition;
    // The margin is the walk's arrival radius of 0.02 plus a little for rounding.
    EXPECT_NEAR(p.x, -0.3f, 0.021f);
    EXPECT_NEAR(p.y, -0.18f, 0.021f);
    EXPECT_EQ(Engine::SceneObject::Find("chest_close_small"), nullptr);

    // This waits on the event's own flag; the long limit covers the skill presentation that comes
    // before the first request.
    ASSERT_TRUE(RunUntil([&] { return ev->CanOperator(); }, 16));
    EXPECT_EQ(status.Skill.Special1, "fire_ground");
    EXPECT_EQ(ev->EventIndex(), 0);
    EXPECT_NE(GameVar::FindChr("c000"), nullptr);
    EXPECT_FALSE(GameOn());

    // 0: a tap outside the GUI or on another button does nothing
    TapAt(Middle());
    // The pause button is dead while the event waits for the skill button, so the game must still
    // be playing afterwards.
    TapGui("pause_bt");
    EXPECT_EQ(ev->EventIndex(), 0);
    EXPECT_TRUE(GameVar::IsPlaying());
    TapGui("sp_1");
    EXPECT_EQ(ev->EventIndex(), 1);
    EXPECT_TRUE(GameOn());
    ASSERT_TRUE(RunUntil([&] { return ev->CanOperator(); }, 4));

    // 1..5: taps outside the GUI; the skill button does nothing there
    for (int index = 1; index <= 5; ++index) {
        // The accepted input is now the reverse of step 0: the skill button must not count, and a
        // tap on the game area must.
        TapGui("sp_1");
        EXPECT_EQ(ev->EventIndex(), index);
        TapAt(Middle());
        EXPECT_EQ(ev->EventIndex(), index + 1);
        ASSERT_TRUE(RunUntil([&] { return ev->CanOperator(); }, 2)) << index;
    }
    // 6: the skill inside the combo
    TapAt(Middle());
    EXPECT_EQ(ev->EventIndex(), 6);
    TapGui("sp_1");
    EXPECT_EQ(ev->EventIndex(), 7);
    ASSERT_TRUE(RunUntil([&] { return GameVar::CanOperator; }, 4));
    EXPECT_TRUE(GameOn());
    // A precondition for the next step: with MP still full, index 7 would be passed at once and
    // the ten idle frames would prove nothing.
    ASSERT_LT(status.MP, static_cast<float>(status.MPMax));  // the skill spent some
    Frames(10);
    EXPECT_EQ(ev->EventIndex(), 7);

    // 7: MP back at the maximum
    status.MP = static_cast<float>(status.MPMax);
    Frames(1);
    EXPECT_EQ(ev->EventIndex(), 8);
    // The Ref turns false when the object is destroyed, so the end of the event can be seen
    // without touching `ev`, which is no longer valid by then.
    Engine::Ref<Engine::SceneObject> obj = &ev->Object();
    ASSERT_TRUE(RunUntil([&] { return !obj; }, 3));
    EXPECT_NE(Engine::SceneObject::Find("clear-stage-ui"), nullptr);
    EXPECT_EQ(DataManager::CurrentStageOnMap, "m_07");
    EXPECT_FALSE(GameVar::CanOperator);
    EXPECT_FALSE(Has(TutorialBase::TEXT_KEY));
}

TEST_F(SkillEventTest, FighterOutsideTheTableGetsNothingAndKeepsTheControls) {
    // Set before the event is added, since the event picks its reward from this key.
    GameVar::Player->Status->Key = "e001";
    ExpectError("GetSecondSkillEventBehaviour player.key e001 unknown!");
    ev = AddBehaviour<GetSkillEventBehaviour>("GetSecondSkillEventBehaviour");
    // Taken before any frame runs, because the event destroys itself within the next three.
    Engine::Ref<Engine::SceneObject> obj = &ev->Object();
    Frames(3);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_FALSE(GameVar::Player->Status->Skill.Special2);
}

class ThrowEventTest : public StageTutorialTest {
protected:
    void SetUp() override {
        StageTutorialTest::SetUp();
        Start();
    }
    // Runs the event to its throw lesson.
    GetSyurikenBehaviour* ToThrow(const char* cls) {
        // EXPECT is used because this function returns a value and ASSERT cannot be used in such a
        // function; the callers therefore assert the index again before going on.
        auto* ev = AddBehaviour<GetSyurikenBehaviour>(cls);
        EXPECT_TRUE(RunUntil([&] { return ev->EventIndex() == 1; }, 40));
        return ev;
    }
};

TEST_F(ThrowEventTest, TaughtThrowLeavesNineAndHandsTheStageBack) {
    // Puts a closed chest in the stage under the name the event looks for, so that its replacement
    // by the open one can be checked.
    auto* chest = Engine::ModelTemplate::Instantiate("eff/chest_close_small");
    chest->SetName(GetSyurikenBehaviour::CHEST_CLOSE);
    // Starts below the granted stock: 3 is raised to 10, and the taught throw brings it to 9.
    GameVar::ThrowItemCount = 3;
    auto* ev = ToThrow("GetSyurikenBehaviour");
    ASSERT_EQ(ev->EventIndex(), 1);
    EXPECT_EQ(Engine::SceneObject::Find(GetSyurikenBehaviour::CHEST_CLOSE), nullptr);
    EXPECT_NE(Engine::SceneObject::Find(GetSyurikenBehaviour::CHEST_OPEN), nullptr);
    EXPECT_EQ(GameVar::Player->Status->Skill.Special5, "syuriken1");
    EXPECT_EQ(GameVar::ThrowItemCount, 10);
    EXPECT_NE(GameVar::FindChr(GetSyurikenBehaviour::DUMMY_NAME), nullptr);
    EXPECT_FALSE(GameOn());

    TapAt(Middle());  // only logged
    EXPECT_EQ(ev->EventIndex(), 1);
    TapGui("sp_5");
    EXPECT_EQ(ev->EventIndex(), 2);
    EXPECT_EQ(GameVar::ThrowItemCount, 9);
    EXPECT_EQ(scene->ThrowItemCountText(), "x9");
    Engine::Ref<Engine::SceneObject> obj = &ev->Object();
    ASSERT_TRUE(RunUntil([&] { return !obj; }, 4));
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_EQ(Engine::SceneObject::Find(GetSyurikenBehaviour::CHEST_OPEN), nullptr);
    EXPECT_TRUE(GameOn());
}

// Same lesson, different ending: this event clears the stage and keeps control from the player,
// where the plain star hands the stage back.
TEST_F(ThrowEventTest, GravityStarIsWornAtOnceAndTheStageClears) {
    auto* ev = ToThrow("GetGravitySyurikenBehaviour");
    ASSERT_EQ(ev->EventIndex(), 1);
    auto& status = *GameVar::Player->Status;
    const auto item = DataManager::GetEquipItem("gravity_syuriken");
    EXPECT_EQ(status.GetEquipedItem(Chraracter::Item::EquipItem::TYPE_THROW), item);
    // The fighter already has a skill in slot 5 during the event, which the lesson's throw on sp_5
    // depends on.
    EXPECT_NE(GameVar::Player->GetSkillSlot(5), nullptr);
    TapGui("sp_5");
    EXPECT_EQ(scene->ThrowItemCountText(), "x9");
    Engine::Ref<Engine::SceneObject> obj = &ev->Object();
    ASSERT_TRUE(RunUntil([&] { return !obj; }, 6));
    EXPECT_NE(Engine::SceneObject::Find("clear-stage-ui"), nullptr);
    EXPECT_FALSE(GameVar::CanOperator);
}

// Calls Grant directly, without an event. A repeat must add neither a second worn nor a second
// owned copy, and the stock is only ever raised: 25 is above the usual 10 and stays.
TEST_F(ThrowEventTest, GrantingAgainKeepsTheWeaponWornOnceAndALargerStock) {
    auto& status = *DataManager::PlayerStatus;
    GameVar::ThrowItemCount = 25;
    GetSyurikenBehaviour::Grant("gravity_syuriken");
    GetSyurikenBehaviour::Grant("gravity_syuriken");  // the event played again
    const auto item = DataManager::GetEquipItem("gravity_syuriken");
    EXPECT_EQ(std::count(status.Equips.begin(), status.Equips.end(), item), 1);
    EXPECT_EQ(GameVar::ThrowItemCount, 25);
    auto& owned = DataManager::PlayerData->EquipItems;
    EXPECT_EQ(std::count_if(owned.begin(), owned.end(), [](const auto& e) { return e.first == "gravity_syuriken"; }), 1);
    // the other star replaces it: one throwing weapon at a time
    GetSyurikenBehaviour::Grant("syuriken1");
    EXPECT_EQ(status.GetEquipedItem(Chraracter::Item::EquipItem::TYPE_THROW), DataManager::GetEquipItem("syuriken1"));
    EXPECT_EQ(std::count(status.Equips.begin(), status.Equips.end(), item), 0);
    EXPECT_EQ(status.Skill.Special5, "syuriken1");
}

// The pause menu stays open to the player while an event walks and shows; its help pages take
// the touches for themselves, and play must come back with the stage still under the event's
// control (with it on, the fighter walked off under the event and into the flag, and the stage
// was cleared a second time).
class RewardEventPauseTest : public StageTutorialTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        StageTutorialTest::SetUp();
        Start();
    }
};

TEST_P(RewardEventPauseTest, HelpFromThePauseMenuLeavesTheStageWithTheEvent) {
    auto* obj = Engine::SceneObject::Create(GetParam());
    // Cast to the shared base class, as the parameter names belong to two different event classes.
    auto* ev = dynamic_cast<TutorialBase*>(Core::ScriptBehaviours::Add(*obj, GetParam()));
    ASSERT_NE(ev, nullptr);
    Frames(10);  // on the walk
    ASSERT_FALSE(GameVar::CanOperator);
    TapGui("pause_bt");
    TapGui("help_bt");
    ASSERT_TRUE(Gui().ContainsKey("help_back_bt"));
    // One second for the help pages to slide in before their back button is tapped.
    Frames(64);
    TapGui("help_back_bt");
    Frames(2);
    TapGui("resume_bt");
    ASSERT_TRUE(GameVar::IsPlaying());
    EXPECT_FALSE(GameVar::CanOperator);
    // and the event goes on to ask for its first input, the stage still its own
    Engine::Ref<Engine::SceneObject> alive = obj;
    // A stage switched off is the sign that the event is asking for input; the check on `alive`
    // ends the wait early if the event goes away instead.
    ASSERT_TRUE(RunUntil([&] { return !alive || !GameOn(); }, 40));
    EXPECT_FALSE(GameVar::CanOperator);
}

// Each name becomes a test of its own and is used both as the object's name and as the class to
// add, so it must be a name that ScriptBehaviours knows.
INSTANTIATE_TEST_SUITE_P(Events, RewardEventPauseTest,
                         ::testing::Values("GetFirstSkillEventBehaviour", "GetSyurikenBehaviour", "GetGravitySyurikenBehaviour"));

}  // namespace
