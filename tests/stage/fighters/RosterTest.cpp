// The six playable fighters and the practice dummy as shipped: their content is complete, and
// each one, built from its own record in the stage scene, lands a tap attack and every special.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "framework/CameraManager.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/ToastBehaviour.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "script/host/ScriptServices.h"
#include "stage/GameBehaviourScript.h"
#include "stage/ShopBehaviour.h"
#include "stage/StageController.h"
#include "stage/fighters/AIChr.h"
#include "stage/fighters/FighterFixture.h"
#include "gamedata/records/MotionStatus.h"
#include "gamedata/records/SkillData.h"
#include "support/Golden.h"

namespace {

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;

// The roster with the specials the reward events hand out for slots 1 to 3 (slot 3 also by the
// scroll set) and the fourth each fighter starts with.
struct Fighter {
    // Names the status record, the HUD portrait and the golden images, and also serves as the test
    // name suffix.
    const char* key;
    const char* sp[4];
};
// The order matters: the content test derives a clip number from the position, so "c001" at 0
// needs atk6 and "c027p" at 5 needs atk11. Moving or inserting a fighter shifts the clips expected
// of those after it.
const Fighter ROSTER[] = {
    {"c001", {"fire_ground", "fire_dash", "fire_meteor", "c001_sp4"}},
    {"c002", {"water_shot", "water_barrier", "water_homing", "c002_sp4"}},
    {"c003", {"thunder_shot", "thunder_charge", "thunder_wave", "c003_sp4"}},
    {"c012", {"tornado_shot", "tornado_upper", "tornado_wave", "c012_sp4"}},
    {"sisyo", {"sisyo_hundred_crack", "sisyo_shadow_clone1", "sisyo_shadow_clone2", "sisyo_sp4"}},
    {"c027p", {"c027p_sp1", "c028p", "c029p_sp1", "c027p_sp4"}},
};

// googletest finds this overload by argument type and prints the key in place of the raw bytes of
// the struct.
void PrintTo(const Fighter& f, std::ostream* os) { *os << f.key; }

// Unset slots are skipped, so the result can be shorter than nine and a position in it does not
// identify a slot.
std::vector<std::string> Keys(const Chraracter::SkillStatus& s) {
    std::vector<std::string> out;
    for (const auto* k : {&s.Default, &s.Special1, &s.Special2, &s.Special3, &s.Special4, &s.Special5, &s.Damage,
                          &s.Land, &s.Ded})
        if (*k) out.push_back(**k);
    return out;
}

// Every clip event of a fighter's clip must name an event of its motion record, at an index it has.
void ExpectEventsResolve(const std::string& owner, const std::string& clipPath,
                         const std::shared_ptr<const Chraracter::MotionStatus>& mot) {
    auto clip = Engine::AnimationClip::Load(clipPath);
    // A fatal failure leaves only this helper. The caller goes on, so one run reports every broken
    // clip.
    ASSERT_TRUE(clip) << owner << ": no clip " << clipPath;
    for (const auto& ev : clip->events) {
        // Events that call other functions carry no reference into the motion record.
        if (ev.functionName != "AnimEventFunc") continue;
        ASSERT_TRUE(mot) << owner << ": " << clipPath << " raises events, but there is no motion record";
        auto it = mot->Events.find(ev.stringParameter);
        ASSERT_NE(it, mot->Events.end()) << clipPath << ": no event \"" << ev.stringParameter << "\"";
        // With two groups, indices 0 and 1 pass. The size is cast to int to keep the comparison
        // signed, and the lower bound is checked separately.
        EXPECT_LT(ev.intParameter, static_cast<int>(it->second.size()))
            << clipPath << ": event \"" << ev.stringParameter << "\" has no group " << ev.intParameter;
        EXPECT_GE(ev.intParameter, 0) << clipPath;
    }
}

class RosterContent : public FighterTest {};

TEST_F(RosterContent, EveryFighterHasItsLookClipsSkillsIconsAndPortrait) {
    for (const auto& f : ROSTER) {
        SCOPED_TRACE(f.key);
        auto s = DataManager::GetChrStatus(f.key, false);
        // ModelPath and MotPath are dereferenced below, so the test stops here when either is
        // missing.
        ASSERT_TRUE(s && s->ModelPath && s->MotPath);
        EXPECT_GT(s->BaseHP, 0);
        EXPECT_GT(s->Speed, 0);
        EXPECT_GT(s->Scale, 0);
        EXPECT_GT(s->Rect.width * s->Rect.height, 0);
        auto* model = Engine::ModelTemplate::Instantiate("model/chr/" + *s->ModelPath);
        ASSERT_TRUE(model);
        for (const char* bone : {"hand_r", "head", "head_top"})
            EXPECT_TRUE(Lib::GameObjectUtils::FindChild(*model, bone)) << bone;
        Engine::SceneObject::Destroy(model);
        EXPECT_TRUE(Engine::Resources::Exists("tex/chr/ico/" + std::string(f.key))) << "HUD portrait";

        const std::string mot = "mot/" + *s->MotPath + "/";
        auto events = DataManager::GetMotionStatus(*s->MotPath);
        // The motions shared by all characters come first; the two added next are needed by the
        // playable fighters.
        std::vector<std::string> clips(Chraracter::Chr::MOTION_KEYS.begin(), Chraracter::Chr::MOTION_KEYS.end());
        clips.insert(clips.end(), {"clear_stage", "equip"});
        // The position is found by comparing text, since comparing the char pointers would compare
        // addresses.
        const auto index = std::find_if(std::begin(ROSTER), std::end(ROSTER),
                                        [&](const Fighter& g) { return std::string(g.key) == f.key; }) -
                           std::begin(ROSTER);
        clips.push_back("sude/atk" + std::to_string(index + 6));  // character select's flourish
        for (const auto& c : clips) ExpectEventsResolve(f.key, mot + c, events);

        // the record's own skills and the four specials, each with its clips and (specials) its icon
        std::vector<std::string> skills = Keys(s->Skill);
        // Slots 1 to 3 are filled by rewards during play, so these skills are added from the
        // roster. A special that the record already names is simply checked twice.
        for (const char* k : f.sp) skills.push_back(k);
        // Default and Special4 are dereferenced further down. The other specials may be unset in
        // the record.
        ASSERT_TRUE(s->Skill.Default && s->Skill.Damage && s->Skill.Land && s->Skill.Ded && s->Skill.Special4);
        EXPECT_EQ(*s->Skill.Special4, f.sp[3]);
        for (const auto& key : skills) {
            auto skill = DataManager::GetSkillElement(key, false);
            ASSERT_TRUE(skill && !skill->Elements.empty()) << key;
            // An empty MotionDir adds no slash, so the clip sits directly in the fighter's motion
            // folder; otherwise it is one folder deeper.
            const std::string dir = skill->MotionDir.empty() ? "" : skill->MotionDir + "/";
            for (const auto& c : skill->MotionList) ExpectEventsResolve(key, mot + dir + c, events);
        }
        for (const char* k : f.sp) EXPECT_TRUE(Engine::Resources::Exists(std::string("tex/skill/icon/") + k)) << k;
        // a weapon's combo works for whoever wears it
        for (const auto& path : Engine::Resources::List("data/equip")) {
            // Cutting the "data/equip/" prefix leaves the record key. The clips are looked up in
            // this fighter's own folder, so each equipment skill is checked against each fighter.
            for (const auto& key : Keys(DataManager::GetEquipItem(path.substr(std::string("data/equip/").size()))->Skills)) {
                auto skill = DataManager::GetSkillElement(key, false);
                ASSERT_TRUE(skill) << path << ": " << key;
                const std::string dir = skill->MotionDir.empty() ? "" : skill->MotionDir + "/";
                for (const auto& c : skill->MotionList) ExpectEventsResolve(path, mot + dir + c, events);
            }
        }
        auto def = DataManager::GetSkillElement(*s->Skill.Default, false);
        EXPECT_GE(def->Elements.size(), 3u) << "a default combo of several steps";
        EXPECT_EQ(def->MP, 0);
    }
}

TEST_F(RosterContent, ThePracticeDummyStandsAndTakesHits) {
    auto s = DataManager::GetChrStatus("c000", false);
    ASSERT_TRUE(s && s->AIKey && s->MotPath);
    auto events = DataManager::GetMotionStatus(*s->MotPath);
    for (const auto& c : Chraracter::Chr::MOTION_KEYS) ExpectEventsResolve("c000", "mot/c000/" + c, events);
    EXPECT_TRUE(Engine::Resources::Exists("tex/chr/ico/c000"));
    // as the tutorial places it: dropped from height 1 beside the player, it lands and stays put
    auto dummy = Spawn<Chraracter::AIChr>("c000", "event_c000", {0, 1, -0.1f});
    auto player = Spawn("c001", "player", {0.05f, 0, -0.1f}, Chraracter::ChrStatus::GROUP_PLAYER);
    // Three seconds cover both the fall and a long spell beside the player, in which the dummy
    // must neither drift nor strike.
    RunSeconds(3);
    EXPECT_EQ(dummy->GetPosY(), 0);
    EXPECT_NEAR(dummy->localPosition.x, 0, 0.01f);
    EXPECT_EQ(player->Status->HP, player->Status->HPMax) << "the dummy never strikes back";
    // The dummy is at x 0 and the player at 0.05, so direction -1 turns the player toward it.
    player->SetDirNow(-1);
    ASSERT_TRUE(player->Attack(Chraracter::Skill::Skills::TYPE_DEFAULT));
    RunSeconds(0.5f);
    EXPECT_LT(dummy->Status->HP, dummy->Status->HPMax);
}

// The stage scene over a fighter's shipped record, as character select and the loader leave it.
class RosterStage : public FighterTest {
protected:
    // The base fixture sets up its own stage object, and GameBehaviourScript has to start without
    // it. That object is stopped and destroyed and the globals are disposed of first; only then
    // are the hooks and the stage record put in place for Start.
    void SetUp() override {
        FighterTest::SetUp();
        ToastBehaviour::_Reset();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        mono->Run = false;
        Engine::SceneObject::Destroy(&mono->Object());
        GameVar::Dispose();
        GameBehaviourScript::_ResetSeams();
        // Reports success without writing a file.
        GameBehaviourScript::_SaveGame = [] { return true; };
        // Entering and updating the stage do nothing here, so no stage script interferes with the
        // fight.
        GameBehaviourScript::_EnterStage = [](Core::Stage::StageController&) {};
        GameBehaviourScript::_UpdateStage = [](Core::Stage::StageController&) {};
        Put("data/stage/t_roster.xml", "<stage><start_pos x=\"0.1\" y=\"0\" z=\"-0.1\"/></stage>");
        DataManager::CurrentStage = "t_roster";
    }
    void TearDown() override {
        GameBehaviourScript::_ResetSeams();
        Core::ScriptServices::_Reset();
        ShopBehaviour::_ResetStatics();
        ToastBehaviour::_Reset();
        FighterTest::TearDown();
    }
    // Loads the record before the scene exists, then steps frames until the loader enables it. The
    // asserts leave only this function, so a caller must check HasFatalFailure before using
    // player.
    void Start(const std::string& key) {
        DataManager::LoadPlayerStatus(key);
        scene = Engine::SceneObject::Create("Game")->AddComponent<GameBehaviourScript>();
        Frames(1);
        // The limit of 1000 frames turns a stuck loader into a failure instead of a hang.
        for (int i = 0; i < 1000 && !scene->Enabled(); ++i) Frames(1);
        ASSERT_TRUE(scene->Enabled()) << "the loader never handed over";
        player = GameVar::Player;
        ASSERT_TRUE(player);
        GameVar::CanOperator = true;
        GameVar::SetChrEnabled(true);  // the stage script's opening does this
    }
    // A fresh target just ahead of the player (screen right), standing still.
    std::shared_ptr<Chraracter::Chr> Target() {
        // The previous target is taken out of the character list first, so that attacks can only
        // meet the new one.
        if (target) GameVar::RemoveChr(target);
        const auto& p = player->localPosition;
        // The player's localPosition.y is passed as the target's z, which puts both in the same
        // row.
        target = Spawn<Chraracter::AIChr>("c000", "target", {p.x - 0.05f, 0, p.y});
        // Far more HP than a special takes, so the target survives; starting at full HP makes any
        // single hit visible to Hurt.
        target->Status->BaseHP = target->Status->HPMax = target->Status->HP = 100000;
        return target;
    }
    // Press and release fall in separate frames, so the game sees the touch begin before it ends.
    // A call therefore always takes two frames.
    void Tap(Vector2 at) {
        Engine::TouchInjector::Begin(0, at);
        Frames(1);
        Engine::TouchInjector::End(0, at);
        Frames(1);
    }
    // Turns fractions of the screen into pixels, so the touch points hold for any surface size:
    // 0.75 of a 284 pixel width is 213.
    Vector2 Screen(float x, float y) const {
        return {static_cast<float>(Engine::Screen::Width()) * x, static_cast<float>(Engine::Screen::Height()) * y};
    }
    // Frames until the target is hurt, at most `seconds`.
    bool Hurt(float seconds) {
        // Looks before each frame, so damage already done counts at once. For 3 seconds that is at
        // most 192 frames, and the last one is checked after the loop.
        for (int i = 0; i < static_cast<int>(seconds * 64); ++i) {
            if (target->Status->HP < target->Status->HPMax) return true;
            Frames(1);
        }
        return target->Status->HP < target->Status->HPMax;
    }
    void Idle() {
        // Gives up quietly after 400 frames, a little over six seconds; the checks that follow
        // have to catch an action that never ends.
        for (int i = 0; i < 400 && player->IsActionActive(); ++i) Frames(1);
    }

    GameBehaviourScript* scene = nullptr;
    std::shared_ptr<Chraracter::Player> player;
    std::shared_ptr<Chraracter::Chr> target;
};

class RosterFight : public RosterStage, public ::testing::WithParamInterface<Fighter> {};

// Runs once per fighter. Each special gets a fresh target and full MP, so a result cannot come
// from the skill before it.
TEST_P(RosterFight, LandsATapAndEverySpecial) {
    const Fighter& f = GetParam();
    {
        Start(f.key);
        // Without this return a failed Start would leave player null for the lines below.
        if (HasFatalFailure()) return;
        EXPECT_TRUE(player->GetModel()) << "invisible fighter";
        Target();
        Tap(Screen(0.75f, 0.5f));  // a tap on the screen's right half attacks toward it
        EXPECT_TRUE(Hurt(1)) << "tap attack";
        Idle();

        // slot 4 from the start; slots 1 to 3 as the reward events write them
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(f.sp[n - 1]);
            auto& s = DataManager::PlayerStatus->Skill;
            // Slot 4 is already filled from the fighter's record. For the others, writing the key
            // is not enough: the player's skills and the buttons are rebuilt from the status, and
            // the cooldown is cleared so the button responds.
            if (n < 4) {
                (n == 1 ? s.Special1 : n == 2 ? s.Special2 : s.Special3) = f.sp[n - 1];
                player->InitSkillAndAction();
                scene->RefreshSkillButton(std::nullopt, std::nullopt);
                scene->RecoveryCoolTime();  // as the new-skill presentation ends
            }
            Idle();
            Frames(2);
            // The target appears at a smaller x, so the player has to face -1.
            player->SetDirNow(-1);
            player->Status->MP = static_cast<float>(player->Status->MPMax);
            Target();
            // Read just before the tap. A drop in MP shows that the button worked, which separates
            // a dead button from a skill that misses.
            const float mp = player->Status->MP;
            // The buttons stand 0.12 of the width apart: slots 1 to 4 are at 0.07, 0.19, 0.31 and
            // 0.43.
            Tap(Screen(0.07f + 0.12f * static_cast<float>(n - 1), 0.1f));  // its skill button
            EXPECT_LT(player->Status->MP, mp) << "the button did not fire the skill";
            // Three seconds leave time for specials that travel or strike late.
            EXPECT_TRUE(Hurt(3)) << "special " << n;
            Idle();
            RunSeconds(1);  // projectiles and timed hits die out
        }
    }
}

// googletest takes only letters, digits and underscores in a parameter name, and each must be
// unique; the roster keys meet both.
std::string Name(const ::testing::TestParamInfo<Fighter>& info) { return info.param.key; }
INSTANTIATE_TEST_SUITE_P(Roster, RosterFight, ::testing::ValuesIn(ROSTER), Name);

// Each fighter mid-attack beside the dummy, for a look at it.
class RosterGolden : public FighterTest, public ::testing::WithParamInterface<Fighter> {
protected:
    // Borrowed: SetBackend takes ownership of the surface, and this pointer stays for reading the
    // picture.
    Engine::SoftwareSurface* surface = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Engine::SoftwareSurface>(192, 128);
        surface = s.get();
        FighterTest::SetUp();
        // Installed after the base set-up, so nothing that set-up chooses can replace it. The
        // camera zoom below relies on the base set-up too.
        Engine::Render::SetBackend(std::move(s));
        GameVar::Camera->SetZoomReset(0.07f);
    }
};

TEST_P(RosterGolden, MidComboOnTheDummy) {
    const Fighter& f = GetParam();
    {
        auto player = Spawn(f.key, "player", {0.03f, 0, -0.03f}, Chraracter::ChrStatus::GROUP_PLAYER);
        auto dummy = Spawn<Chraracter::AIChr>("c000", "dummy", {-0.025f, 0, -0.03f});
        Frames(2);
        ASSERT_TRUE(player->Attack(Chraracter::Skill::Skills::TYPE_DEFAULT));
        // A fixed count of frames, about 0.09 s into the attack, so that the same pose is drawn in
        // each run.
        Frames(6);
        ExpectGolden(*surface, std::string("roster_") + f.key);
    }
}

INSTANTIATE_TEST_SUITE_P(Roster, RosterGolden, ::testing::ValuesIn(ROSTER), Name);

}  // namespace

namespace {

// The stage scene with its HUD over each fighter holding all four specials, mid special 3.
class RosterStageGolden : public RosterStage, public ::testing::WithParamInterface<Fighter> {
protected:
    Engine::SoftwareSurface* surface = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Engine::SoftwareSurface>(284, 160);
        surface = s.get();
        // RosterStage prepares the stage first and the surface is installed last, before Start
        // creates the scene in the test body.
        RosterStage::SetUp();
        Engine::Render::SetBackend(std::move(s));
    }
};

// All three reward slots are written before one rebuild of skills and buttons, so the HUD shows
// four specials at once.
TEST_P(RosterStageGolden, ThirdSpecialWithTheHud) {
    const Fighter& f = GetParam();
    Start(f.key);
    if (HasFatalFailure()) return;
    auto& s = DataManager::PlayerStatus->Skill;
    s.Special1 = f.sp[0];
    s.Special2 = f.sp[1];
    s.Special3 = f.sp[2];
    player->InitSkillAndAction();
    scene->RefreshSkillButton(std::nullopt, std::nullopt);
    scene->RecoveryCoolTime();
    RunSeconds(1.2f);  // the loading cover has gone
    Target();
    Tap(Screen(0.75f, 0.5f));
    RunSeconds(0.3f);  // the target's box shows after the hit
    Idle();
    // Filled after the tap attack and right before the special, so the cost is covered and the bar
    // starts from the same level.
    player->Status->MP = static_cast<float>(player->Status->MPMax);
    // The third button: 0.07 plus two steps of 0.12 gives 0.31.
    Tap(Screen(0.31f, 0.1f));
    RunSeconds(0.5f);
    // The longer prefix keeps these pictures apart from the "roster_" ones of the same fighters.
    ExpectGolden(*surface, std::string("roster_stage_") + f.key);
}

INSTANTIATE_TEST_SUITE_P(Roster, RosterStageGolden, ::testing::ValuesIn(ROSTER), Name);

}  // namespace
