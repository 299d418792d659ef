/*
 * Drives a player through hits, charging, targeting and death, and checks the outcome in its
 * status, the game globals and the HUD. Time moves only when a test calls Frames or RunSeconds, so
 * each test decides how much of a timer has run before it looks. The death tests start from Kill
 * and then step the sequence until it prompts or names the next scene. Values that death reads,
 * such as the revival balls and the static hooks, are set before Kill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/ScopedEntry.h"
#include "stage/fighters/PlayerFixture.h"
#include "gamedata/records/SkillData.h"
#include "gamedata/records/SkillElement.h"

using Chraracter::Action;
using Chraracter::Chr;
using Chraracter::ChrStatus;
using Chraracter::Player;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The percent compounds on the already shortened time: 2.0 becomes 1.98 at level 2 and 1.9602 at
// level 3, not 1.96. Levels of 1 and below leave the time alone.
TEST(PlayerSkillTime, EachLevelAboveOneIsOnePercentFaster) {
    EXPECT_EQ(Player::GetSkillTime(-3, 2.0f), 2.0f);
    EXPECT_EQ(Player::GetSkillTime(0, 2.0f), 2.0f);
    EXPECT_EQ(Player::GetSkillTime(1, 2.0f), 2.0f);
    // The comparison is exact, so the expected value is built with the same float steps; writing
    // 2.0f * 0.99f could round differently.
    const float once = 2.0f + 2.0f * -0.01f;
    EXPECT_EQ(Player::GetSkillTime(2, 2.0f), once);
    EXPECT_EQ(Player::GetSkillTime(3, 2.0f), once + once * -0.01f);
}

// An edited save's level: the steps stop where the value settles, with the value of any level past it.
TEST(PlayerSkillTime, AHugeLevelEndsWhereTheTimeSettles) {
    // Each step removes one percent, so 2.0 drops below 1e-40 after about 9,200 steps. Down there
    // one percent of the value is too small for a float to represent, and further steps change
    // nothing.
    const float settled = Player::GetSkillTime(2147483647, 2.0f);
    EXPECT_TRUE(std::isfinite(settled));
    EXPECT_GE(settled, 0.0f);
    EXPECT_LT(settled, 1e-40f);
    // 100000 levels are well past the settling point, so the result must match the largest int
    // exactly.
    EXPECT_EQ(Player::GetSkillTime(100000, 2.0f), settled);
    EXPECT_EQ(Player::GetSkillTime(2147483647, 0.0f), 0.0f);
    // NaN never equals itself, so a stop condition that only compares the old and new value would
    // not end early for it. The result must stay NaN.
    EXPECT_TRUE(std::isnan(Player::GetSkillTime(2147483647, std::nanf(""))));
}

TEST_F(PlayerTest, IsTheGroupOnePlayerOnTheStoredStatus) {
    // The wrong group is stored first, so the GROUP_PLAYER check below proves that building the
    // player sets it.
    Core::DataManager::PlayerStatus->Group = ChrStatus::GROUP_ENEMY;
    auto p = MakePlayer();
    EXPECT_EQ(p->Status, Core::DataManager::PlayerStatus) << "no copy: stage changes are changes of the stored status";
    EXPECT_EQ(p->Status->Group, ChrStatus::GROUP_PLAYER);
    auto* anim = p->GetModel()->GetComponent<Engine::Animation>();
    EXPECT_TRUE(anim->HasClip("clear_stage"));
    EXPECT_TRUE(Gui().ContainsKey("weakness_screen"));
    EXPECT_FALSE(p->IsWeaknessVisible());
}

TEST_F(PlayerTest, SkillLevelsScaleTheSpecialsOnlyAndAreLogged) {
    // The level is stored before the player is built, because the slot's times are checked right
    // after building. Level 3 turns 0.1 into about 0.09801.
    Core::DataManager::PlayerData->SkillLv1.Set(3);
    auto p = MakePlayer();
    auto sp = p->GetSkillSlot(1);
    ASSERT_TRUE(sp);
    const float k = Player::GetSkillTime(3, 0.1f);
    EXPECT_EQ(sp->Elements[0]->ActionTime, k);
    EXPECT_EQ(sp->Elements[0]->CompleteTime, Player::GetSkillTime(3, 0.5f));
    EXPECT_EQ(p->GetSkillSlot(0)->Elements[0]->ActionTime, 0.05f) << "the default skill keeps its times";
    // The "e001" record names no Special1, so its slot 1 stays null.
    auto e = Spawn("e001", "e", {});
    EXPECT_EQ(e->GetSkills().Slot[1], nullptr);
    EXPECT_TRUE(Engine::Log::Contains("cooltime[1] : "));
}

// The first hit only opens the knock-back and is not counted. Of the five that follow, four cost
// HP and the fifth costs none but starts the two-second timer.
TEST_F(PlayerTest, FifthHitInAKnockBackIsAbsorbedIntoTwoUntouchableSeconds) {
    auto p = MakePlayer();
    auto e = Spawn("e001", "e", {0.3f, 0, 0});
    // A large pool keeps the whole series from killing the player.
    p->Status->HP = p->Status->HPMax = 100000;
    Frames(1);
    p->Damage(e, 10, {1, 0}, 0, 5);  // opens a long knock-back
    // Cleared after the opening hit, so that the total of 4 below covers just the hits that landed
    // inside the knock-back.
    Core::GameVar::DmgCount = 0;
    int hp = p->Status->HP;
    for (int i = 1; i <= 5; ++i) {
        Frames(1);
        p->Damage(e, 10, {1, 0}, 0, 5);
        if (i < 5) {
            EXPECT_LT(p->Status->HP, hp) << "hit " << i << " in the knock-back lands";
            hp = p->Status->HP;
            EXPECT_EQ(p->GetAction().Type, Action::TYPE_DMG);
        }
    }
    EXPECT_EQ(p->Status->HP, hp) << "the fifth is absorbed";
    EXPECT_EQ(Core::GameVar::DmgCount, 4);
    EXPECT_FLOAT_EQ(p->DmgTimer(), 2.0f);
    // the untouchable action ends at once; hits outside a knock-back are now ignored
    Frames(2);
    EXPECT_FALSE(p->IsActionActive());
    p->Damage(e, 10, {1, 0}, 0, 0.2f);
    EXPECT_EQ(p->Status->HP, hp);
    // The ignored hit also leaves the series count at zero, so it does not start a new series.
    EXPECT_EQ(p->DmgCount(), 0);
    // Slightly more than the 2.0 seconds of the timer, to step clear of its end.
    RunSeconds(2.1f);
    p->Damage(e, 10, {1, 0}, 0, 0.2f);
    EXPECT_LT(p->Status->HP, hp) << "lands once the time is out";
}

// The first of five hits opens the knock-back and the other four bring the count to 4. One more
// hit inside it would be absorbed, so the next hit comes after it has ended and must put the count
// back to 0.
TEST_F(PlayerTest, AHitOutsideAKnockBackResetsTheCount) {
    auto p = MakePlayer();
    auto e = Spawn("e001", "e", {0.3f, 0, 0});
    p->Status->HP = p->Status->HPMax = 100000;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        // Hits come one frame apart, far less than the 0.3 s knock-back, so each later one falls
        // inside it.
        p->Damage(e, 10, {1, 0}, 0, 0.3f);
    }
    EXPECT_EQ(p->DmgCount(), 4);
    RunSeconds(0.5f);  // the knock-back is over
    ASSERT_EQ(p->GetAction().Type, Action::TYPE_EMPTY);
    p->Damage(e, 10, {1, 0}, 0, 5);
    EXPECT_EQ(p->DmgCount(), 0);
    // Four hits must land again. Had the old count of 4 survived, the first of them would already
    // be the absorbed fifth.
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        const int hp = p->Status->HP;
        p->Damage(e, 10, {1, 0}, 0, 5);
        EXPECT_LT(p->Status->HP, hp) << "a new series starts";
    }
}

// The limit itself is excluded: 25 of 100 HP shows nothing, 24 does.
TEST_F(PlayerTest, WeaknessScreenShowsBelowAQuarterAndPulses) {
    auto p = MakePlayer();
    p->Status->HPMax = 100;
    p->Status->HP = 25;
    p->RefreshStatusDisplay();
    EXPECT_FALSE(p->IsWeaknessVisible());
    p->Status->HP = 24;
    p->RefreshStatusDisplay();
    EXPECT_TRUE(p->IsWeaknessVisible());
    // Both start outside the alpha range of 0 to 1, so the first sample replaces them.
    float lo = 2, hi = -1;
    // 64 frames are about one second, enough for the alpha to swing by more than 0.3.
    for (int i = 0; i < 64; ++i) {
        Frames(1);
        const float a = MaterialColor("weakness_screen").a;
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_GE(lo, 0.2f - 1e-5f);
    EXPECT_LE(hi, 1.0f + 1e-5f);
    EXPECT_GT(hi - lo, 0.3f) << "it pulses";
}

TEST_F(PlayerTest, ChargeFlashesTheMpBarWhileNotFull) {
    auto p = MakePlayer();
    p->Status->MP = 0;
    p->Charge();
    EXPECT_TRUE(p->IsChargeEff());
    Frames(1);
    EXPECT_GT(p->Status->MP, 0.0f);
    // With the frame before, nine frames or about 0.14 s have passed, which is beyond the 0.1 s
    // flash.
    Frames(8);
    EXPECT_FALSE(p->IsChargeEff()) << "the flash stops 0.1 s after the last charge";
    p->Status->MP = static_cast<float>(p->Status->MPMax);
    p->Charge();
    EXPECT_FALSE(p->IsChargeEff()) << "a full bar does not flash";
}

TEST_F(PlayerTest, MoveShrinksInSlowMotion) {
    auto p = MakePlayer();
    Engine::Time::SetTimeScale(0.5f);
    // A step of 0.02 at half time scale moves the player 0.01.
    p->Move({1, 0}, 0.02f);
    EXPECT_NEAR(p->localPosition.x, 0.01f, 1e-6f);
}

TEST_F(PlayerTest, NoMpShowsOneChargeHintKeptNearTheViewCentre) {
    // The player stands far off centre, so a hint placed right at its position would fail both
    // limits below.
    auto p = MakePlayer({0.4f, 0, -0.3f});
    PutSkill("t_costly", {{0.1f, 0.5f, 0.2f, 0.5f, 0}}, 0, 99);
    p->Status->MP = 0;
    EXPECT_FALSE(p->Attack(1));
    auto* hint = p->Finger();
    ASSERT_TRUE(hint);
    const Vector3 at = hint->transform().Position();
    EXPECT_LE(at.x, 0.15f + 1e-5f);
    EXPECT_GE(at.y, -0.1f - 1e-5f);
    // The action is reset so that NoMP can be called again from a clean state while the first hint
    // is still up.
    p->GetAction().Reset();
    p->NoMP();
    EXPECT_EQ(p->Finger(), hint) << "no second hint while one shows";
    p->IsEnabled = false;
    p->GetAction().Reset();
    Engine::SceneObject::Destroy(hint);
    // One frame lets the destroyed hint go, so the last check can only find a newly made one.
    Frames(1);
    p->NoMP();
    EXPECT_FALSE(p->Finger()) << "a disabled player gets no hint";
}

TEST_F(PlayerTest, TargetBoxShowsOnHitsAndHidesTwoSecondsAfterTheKill) {
    auto p = MakePlayer();
    auto e = Spawn("e001", "e", {0.05f, 0, 0});
    const std::string icon = "chr_icon" + std::to_string(p->TargetGUIStatus()->ID());
    EXPECT_FALSE(Active(icon));
    // Enough HP to survive the first hit, so that showing the box is tested apart from the kill.
    e->Status->HP = 1000;
    e->Damage(p, 10, {}, 0, 0);
    EXPECT_TRUE(Active(icon));
    // an ally's hit does not show
    auto ally = Spawn("e001", "ally", {}, ChrStatus::GROUP_PLAYER);
    p->HitDamageResult(ally.get());
    EXPECT_EQ(p->TargetGUIStatus()->NameString(), "Lv0 Oni");
    Frames(1);
    // With 1 HP left the next hit kills. The 7 comes from the Exp of the "e001" record and must
    // appear in both the total and the floating text.
    e->Status->HP = 1;
    e->Damage(p, 10, {}, 0, 0);
    EXPECT_TRUE(p->IsTargetStatusTimer());
    EXPECT_EQ(Core::GameVar::KilledCount, 1);
    EXPECT_EQ(Core::GameVar::GetExp, 7);
    std::vector<std::string> shown;
    for (const auto& t : NewTexts()) shown.push_back(t.text);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "XP+7"), shown.end());
    // The checks at 1.9 s and 2.1 s bracket the two-second hide.
    RunSeconds(1.9f);
    EXPECT_TRUE(Active(icon));
    RunSeconds(0.2f);
    EXPECT_FALSE(Active(icon));
}

// Foes a and b are both 0.1 away and c is 0.2 away. The tie goes to a, which was spawned first; b
// follows once a is dead.
TEST_F(PlayerTest, GetTargetIsTheNearestLivingFoeEarlierOnTies) {
    auto p = MakePlayer();
    EXPECT_FALSE(p->GetTarget());
    auto a = Spawn("e001", "a", {0.1f, 0, 0});
    auto b = Spawn("e001", "b", {-0.1f, 0, 0});
    auto c = Spawn("e001", "c", {0.2f, 0, 0});
    EXPECT_EQ(p->GetTarget(), a);
    a->IsAlive = false;
    EXPECT_EQ(p->GetTarget(), b);
    b->IsAlive = false;
    c->IsAlive = false;
    EXPECT_FALSE(p->GetTarget()) << "no old target is kept";
}

TEST_F(PlayerTest, VisibleStatusDisplayShowsTheTargetBoxOnlyForALivingTarget) {
    auto p = MakePlayer();
    auto e = Spawn("e001", "e", {});
    const std::string icon = "chr_icon" + std::to_string(p->TargetGUIStatus()->ID());
    // The target is dead before the box is refreshed with it, so making the display visible again
    // must bring back the player's own box alone.
    e->Status->HP = 0;
    p->TargetGUIStatus()->Refresh(*e);
    p->VisibleStatusDisplay(false);
    EXPECT_FALSE(Active(icon));
    p->VisibleStatusDisplay(true);
    EXPECT_FALSE(Active(icon));
    EXPECT_TRUE(Active("chr_icon" + std::to_string(p->MyGUIStatus()->ID())));
}

class PlayerDeathTest : public PlayerTest {
protected:
    // One HP and a hit of 10 make death certain. CanOperator is set to true first, so that a test
    // can see death clear it.
    std::shared_ptr<Player> Kill() {
        auto p = MakePlayer();
        auto e = Spawn("e001", "e", {0.3f, 0, 0});
        Core::GameVar::CanOperator = true;
        p->Status->HP = 1;
        Frames(1);
        p->Damage(e, 10, {}, 0, 0);
        EXPECT_FALSE(p->IsAlive);
        return p;
    }
};

TEST_F(PlayerDeathTest, WithABallLeftThePromptAsksToRevive) {
    Core::GameVar::RevivalBallTmp = 2;
    // A visible pause button is added so that its hiding can be observed once the prompt is up.
    auto* pause = Gui().AddSprite("pause_bt", "close_bt", {0, 0}, 50, true);
    auto p = Kill();
    EXPECT_FALSE(Core::GameVar::CanOperator);
    EXPECT_FALSE(Core::GameVar::IsPlaying());
    EXPECT_FALSE(Core::GameVar::IsChrEnable);
    RunSeconds(1.2f);
    // Death plays out in stages: after 1.2 s time runs at half speed, and after another 1.2 s the
    // prompt is open. No next scene may be set while it waits for an answer.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
    RunSeconds(1.2f);
    EXPECT_TRUE(Gui().IsMsgboxShow());
    EXPECT_FALSE(pause->IsVisible);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    p->Revival();
    EXPECT_TRUE(p->IsAlive);
    EXPECT_EQ(p->Status->HP, p->Status->HPMax);
    EXPECT_FALSE(p->IsWeaknessVisible());
}

TEST_F(PlayerDeathTest, WithoutABallGameOverSavesAndReturnsToTheMap) {
    Core::GameVar::RevivalBallTmp = 0;
    // This copy is taken before Special2 is changed. Game over puts the held skills back, so the
    // slot must be empty again afterwards.
    auto held = std::make_shared<Chraracter::SkillStatus>(Core::DataManager::PlayerStatus->Skill);
    Core::GameVar::PlayerStatusSkillTmp = held;
    Core::DataManager::PlayerStatus->Skill.Special2 = "fire_ground";  // learnt in the stage, not kept
    Core::DataManager::PlayerData->RevivalBall.Set(5);
    // The hook gives the map position directly, so no stage record is needed for it.
    Player::_StageOnMap = [] { return std::optional<std::string>("s03"); };
    Kill();
    // frame by frame: the switch to the map takes the stage's GUI along
    bool prompted = false, masked = false, told = false;
    // Twelve seconds at 64 frames each is the limit, so a sequence that never reaches the map
    // fails the later checks and does not hang.
    for (int i = 0; i < 12 * 64 && !ChangeSceneBehaviourScript::_NextLevel; ++i) {
        Frames(1);
        // Gui() dereferences GUICon, so both are checked again after each frame, before the
        // lookups.
        if (ChangeSceneBehaviourScript::_NextLevel || !Core::GameVar::GUICon) break;
        // The flags gather over all frames, since an element may have come and gone by the end.
        prompted |= Gui().IsMsgboxShow();
        masked |= Gui().ContainsKey("clear_stage_mask");
        told |= Gui().ContainsKey("player_die");
    }
    EXPECT_FALSE(prompted) << "no prompt";
    EXPECT_TRUE(masked);
    EXPECT_TRUE(told);
    // the stage's count replaces the stored one (the record keeps its floor of one)
    EXPECT_EQ(Core::DataManager::PlayerData->RevivalBall.Get(), 1);
    // _SaveGame is not replaced here, so the default save has to leave a real file in the slot.
    EXPECT_TRUE(std::filesystem::exists(Core::DataManager::GetSavePath(Core::DataManager::SaveSlot)));
    EXPECT_FALSE(Core::DataManager::PlayerStatus->Skill.Special2);
    EXPECT_EQ(Core::DataManager::CurrentStageOnMap, "s03");
    ASSERT_TRUE(ChangeSceneBehaviourScript::_NextLevel);
    EXPECT_EQ(*ChangeSceneBehaviourScript::_NextLevel, "map");
    EXPECT_FALSE(ChangeSceneBehaviourScript::_TempQueue);
}

// No hook was replaced before SetUp, so savedStageOnMap is the default function. Without a running
// stage, "s08" yields its own "m_9", while "s07" has no such entry and yields its key.
TEST_F(PlayerDeathTest, StageOnMapFallsBackToTheStageKey) {
    Put("data/stage/s07.xml", "<stage><model>s07</model></stage>");
    Put("data/stage/s08.xml", "<stage><model>s08</model><stage_on_map>m_9</stage_on_map></stage>");
    {
        // The block ends this entry before the next one is installed on the same hook.
        Core::ScopedEntry noStage(Core::DataManager::_RunningStageOnMap, nullptr);
        Core::DataManager::CurrentStage = "s07";
        EXPECT_EQ(savedStageOnMap(), "s07");
        Core::DataManager::CurrentStage = "s08";
        EXPECT_EQ(savedStageOnMap(), "m_9");
    }
    Core::ScopedEntry running(Core::DataManager::_RunningStageOnMap, [] { return std::optional<std::string>("s01"); });
    EXPECT_EQ(savedStageOnMap(), "s01") << "the running stage's record comes first";
}

}  // namespace

namespace {

// Colours of the toast texts on screen, gathered frame by frame.
class GameOverSaveTest : public PlayerDeathTest {
protected:
    // Polls four toast slots after each frame and drops a colour only when it equals the last one
    // stored. The list keeps the order of changes and may hold a colour more than once.
    std::vector<Engine::Color> RunGatheringToastColours(float seconds) {
        std::vector<Engine::Color> seen;
        // until the switch to the map, which takes the stage's toasts along
        for (float t = 0; t < seconds && !ChangeSceneBehaviourScript::_NextLevel; t += STEP) {
            Frames(1);
            for (int n = 0; n < 4; ++n) {
                auto* text = Gui().Find("toast_txt_" + std::to_string(n)).get();
                auto* st = dynamic_cast<X2D::XGUI::GUISpriteText*>(text);
                // A slot may be empty or hold a text without a mesh yet; neither has a colour to
                // read.
                if (!st || !st->GetSpriteText()) continue;
                const Engine::Color c = st->GetSpriteText()->GetMaterial().GetColor();
                if (seen.empty() || !(seen.back() == c)) seen.push_back(c);
            }
        }
        return seen;
    }
    static bool Has(const std::vector<Engine::Color>& seen, Engine::Color c) {
        return std::find(seen.begin(), seen.end(), c) != seen.end();
    }
};

// Saving is left to the default hook. Green marks a successful save and red a failed one, so the
// first must appear and the second must not.
TEST_F(GameOverSaveTest, ASavedGameIsToldSaved) {
    Core::GameVar::RevivalBallTmp = 0;
    Player::_StageOnMap = [] { return std::optional<std::string>("s01"); };
    Kill();
    const auto seen = RunGatheringToastColours(12);
    EXPECT_TRUE(Has(seen, Engine::Color{0, 1, 0, 1}));
    EXPECT_FALSE(Has(seen, Engine::Color{1, 0, 0, 1}));
}

// Only the save result differs from the test above: the toast turns red, but the way to the map
// must not depend on it.
TEST_F(GameOverSaveTest, AFailedSaveIsToldFailedAndStillReturnsToTheMap) {
    Player::_SaveGame = [] { return false; };
    Core::GameVar::RevivalBallTmp = 0;
    Player::_StageOnMap = [] { return std::optional<std::string>("s01"); };
    Kill();
    const auto seen = RunGatheringToastColours(12);
    EXPECT_FALSE(Has(seen, Engine::Color{0, 1, 0, 1})) << "no false \"saved\"";
    EXPECT_TRUE(Has(seen, Engine::Color{1, 0, 0, 1}));
    ASSERT_TRUE(ChangeSceneBehaviourScript::_NextLevel);
    EXPECT_EQ(*ChangeSceneBehaviourScript::_NextLevel, "map");
}

}  // namespace
