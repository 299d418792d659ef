/*
 * Runs the stage scene from its loader to the change back to the map and checks what it leaves in
 * GameVar, DataManager and the HUD. Start writes the chosen skills into the stored player status
 * and then steps frames until the scene is enabled, so values the scene takes over while loading,
 * such as revival balls or the stage key, are set before it. Buttons are pressed by key through
 * Tap. Saving and the stage's own work go through replaced functions that count their calls,
 * except where the shipped first stage is run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "framework/gui/GUISprite.h"
#include "framework/gui/GUISpriteText.h"
#include "stage/ChrHPBar.h"
#include "framework/GameException.h"
#include "framework/ScopedEntry.h"
#include "framework/timeractions/TimeScaleTimerAction.h"
#include "framework/TimeManager.h"
#include "framework/gui/ToastBehaviour.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "script/host/ScriptServices.h"
#include "stage/GameBehaviourScript.h"
#include "stage/PlayerController.h"
#include "stage/ShopBehaviour.h"
#include "stage/StageController.h"
#include "stage/GameSceneFixture.h"
#include "stage/fighters/PlayerFixture.h"

using Core::DataManager;
using Core::GameVar;

namespace {

TEST_F(GameSceneTest, LoadedStageHasPlayerHudAndHiddenMenus) {
    DataManager::PlayerData->RevivalBall.Set(2);
    Start();
    EXPECT_EQ(scene->Object().Name(), "Game");
    EXPECT_EQ(GameVar::Mono.Get(), scene);
    EXPECT_EQ(GameVar::Chrs.size(), 1u);
    EXPECT_EQ(GameVar::Player->Status, DataManager::PlayerStatus) << "the player works on the stored status";
    EXPECT_TRUE(GameVar::Stage);
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(GameVar::ComboEff);
    ASSERT_TRUE(GameVar::PlayerStatusSkillTmp);
    EXPECT_EQ(GameVar::PlayerStatusSkillTmp->Special1, std::optional<std::string>("t_cool"));
    EXPECT_EQ(GameVar::RevivalBallTmp, 2);
    EXPECT_TRUE(Visible("pause_bt"));
    for (const char* key : {"exit_bt", "resume_bt", "help_bt", "pause_mask", "get_gold_txt", "get_gold_ico"}) {
        EXPECT_TRUE(Has(key)) << key;
        EXPECT_FALSE(Visible(key)) << key;
    }
    EXPECT_TRUE(Has("sp_1"));
    EXPECT_TRUE(Has("sp_1_charge_mask"));
    EXPECT_FALSE(Has("sp_2"));
    EXPECT_FALSE(Has("sp_5"));
    // no throwing-star skill: the count stays empty
    EXPECT_EQ(scene->ThrowItemCountText(), "");
    EXPECT_TRUE(Has("loadend_mask"));
    // Seconds rounds down to whole frames and adds one: 0.9 s gives 58 frames and 0.2 s gives 13,
    // so the cover is looked at after about 0.91 s and 1.11 s.
    Seconds(0.9f);
    EXPECT_LT(MaterialColor("loadend_mask").a, 0.2f) << "the opening cover clears as it goes";
    Seconds(0.2f);
    EXPECT_FALSE(Has("loadend_mask"));
    EXPECT_GT(stageUpdates, 0);
}

TEST_F(GameSceneTest, ThrowCountShowsWithAStarSkill) {
    Core::ScopedEntry stock(GameVar::_ProgressThrowItemCount, [] { return 3; });
    Start("t_cool", "", "t_zero");
    EXPECT_TRUE(Has("sp_5"));
    EXPECT_EQ(scene->ThrowItemCountText(), "x3");
    // The fifth button stands apart in the corner; its cool-down mask covers it there.
    auto button = GameVar::GUICon->Find("sp_5"), mask = GameVar::GUICon->Find("sp_5_charge_mask");
    ASSERT_TRUE(button && mask);
    EXPECT_NEAR(mask->Rect.Center().x, button->Rect.Center().x, 1e-4f);
    EXPECT_NEAR(mask->Rect.Center().y, button->Rect.Center().y, 1e-4f);
}

TEST_F(GameSceneTest, StageToStageKeepsTheRunsFirstSkillsAndBalls) {
    DataManager::PlayerData->RevivalBall.Set(5);
    DataManager::Stage2StageData->IsEnabled = true;
    DataManager::Stage2StageData->PlayerHP = 37;
    DataManager::Stage2StageData->PlayerMP = 12;
    // This set differs from the stored one, which Start gives t_cool, so a fresh copy made while
    // loading would show up as another pointer with another skill.
    auto first = std::make_shared<Chraracter::SkillStatus>();
    first->Special1 = "t_zero";
    GameVar::PlayerStatusSkillTmp = first;
    // The progress record says 5 and the run says 1; finding 5 later would mean that the run's
    // count was overwritten.
    GameVar::RevivalBallTmp = 1;
    Start();
    EXPECT_EQ(DataManager::PlayerStatus->HP, 37);
    EXPECT_FLOAT_EQ(DataManager::PlayerStatus->MP, 12);
    EXPECT_EQ(GameVar::PlayerStatusSkillTmp, first);
    EXPECT_EQ(GameVar::RevivalBallTmp, 1);
}

TEST_F(GameSceneTest, ExitThenCancelResumesWithTheMenuClosed) {
    Start();
    Tap("pause_bt");
    EXPECT_FALSE(GameVar::IsPlaying());
    EXPECT_FALSE(Visible("pause_bt"));
    EXPECT_TRUE(Visible("exit_bt"));
    Tap("pause_bt");  // a second pause does nothing
    EXPECT_TRUE(Visible("exit_bt"));
    // The menu gives way to a message box, and the box's cancel button goes straight back to play,
    // not to the menu.
    Tap("exit_bt");
    EXPECT_FALSE(Visible("exit_bt"));
    EXPECT_TRUE(Gui().IsMsgboxShow());
    Tap("exit_bt_cancel");
    EXPECT_TRUE(GameVar::IsPlaying());
    EXPECT_TRUE(Visible("pause_bt"));
    for (const char* key : {"exit_bt", "resume_bt", "help_bt", "pause_mask"}) EXPECT_FALSE(Visible(key)) << key;
    Tap("resume_bt");  // resuming while playing does nothing
    EXPECT_TRUE(GameVar::IsPlaying());
    // A key that belongs to no button must pass without an exception.
    Tap("no_such_key");
}

TEST_F(GameSceneTest, PauseAndResumeToggleTheMenu) {
    Start();
    Tap("pause_bt");
    Tap("resume_bt");
    EXPECT_TRUE(GameVar::IsPlaying());
    EXPECT_TRUE(Visible("pause_bt"));
    EXPECT_FALSE(Visible("resume_bt"));
    scene->OnApplicationPause(true);
    EXPECT_FALSE(GameVar::IsPlaying()) << "an application pause pauses the stage";
    EXPECT_TRUE(Visible("resume_bt"));
}

// The player's charge sparks fire in pulses with their emission kept off; the pause menu's
// round trip must not leave them streaming.
TEST_F(GameSceneTest, PauseAndResumeLeaveTheChargeSparksOff) {
    Start();
    auto* charge = GameVar::Player->GetChargeParticle();
    ASSERT_TRUE(charge);
    ASSERT_FALSE(charge->EmissionEnabled());
    // Two rounds, because a wrong emission state stored by one pause might only show on the next
    // resume.
    for (int i = 0; i < 2; ++i) {
        Tap("pause_bt");
        Tap("resume_bt");
        ASSERT_TRUE(GameVar::IsPlaying());
        EXPECT_FALSE(charge->EmissionEnabled());
    }
}

// The combo cancel's slow motion (5 % for 0.7 s) paused: the menu and its exit run at normal
// speed, and a resume gives the slow motion back with its restore.
TEST_F(GameSceneTest, PauseDuringSlowMotionRunsAtNormalSpeed) {
    Start();
    auto slow = [] {
        Engine::Time::SetTimeScale(0.05f);
        GameVar::Timer->Add(std::make_shared<Core::TimerActions::TimeScaleTimerAction>(1.0f, 0.7f));
    };
    slow();
    Tap("pause_bt");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
    Tap("resume_bt");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.05f) << "the slow motion goes on";
    // 0.8 s is just past the 0.7 s of the timer action, so the restore has run by then if the
    // pause kept it.
    RunSeconds(0.8f);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1) << "and its restore was not lost";

    slow();
    Tap("pause_bt");
    Tap("exit_bt");
    Tap("exit_bt_cancel");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.05f) << "cancelling the exit resumes the slow motion too";
    RunSeconds(1.5f);  // the restore, then the box's closing

    slow();
    Tap("pause_bt");
    Tap("exit_bt");
    Tap("exit_bt_ok");
    // Leaving takes about 3 s at normal speed; at 5 % it would take 60 s, so 4 s are enough to
    // tell the two apart.
    RunSeconds(4);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("map")) << "left in seconds, not a minute";
}

TEST_F(GameSceneTest, FighterRemovedInItsOwnUpdateDoesNotSkipTheNext) {
    Start();
    auto status = DataManager::GetChrStatus("e001", true);
    auto a = Chraracter::Chr::Create<CountingChr>(&GameVar::Root->transform(), "a", status, Engine::Vector3{});
    auto b = Chraracter::Chr::Create<CountingChr>(&GameVar::Root->transform(), "b",
                                                  DataManager::GetChrStatus("e001", true), Engine::Vector3{});
    // The order matters: a stands before b in the list, so when a takes itself out during its
    // update, b moves up into its place and a plain index loop would step past it.
    GameVar::AddChr(a);
    GameVar::AddChr(b);
    a->RemoveSelf = true;
    Frames(1);
    EXPECT_EQ(a->Updates, 1);
    EXPECT_EQ(b->Updates, 1);
    Frames(1);
    EXPECT_EQ(a->Updates, 1);
    EXPECT_EQ(b->Updates, 2);
}

TEST_F(GameSceneTest, PauseStopsFightersButNotTheCoolDown) {
    Start();
    auto b = Chraracter::Chr::Create<CountingChr>(&GameVar::Root->transform(), "b",
                                                  DataManager::GetChrStatus("e001", true), Engine::Vector3{});
    GameVar::AddChr(b);
    // The cool-down index counts from 0 and the skill slot from 1: SkillCoolTime(0),
    // GetSkillSlot(1) and the button sp_1 belong together.
    const auto* cool = scene->SkillCoolTime(0);
    ASSERT_TRUE(cool);
    Seconds(0.6f);  // the rebuild's full cool-down is over
    ASSERT_TRUE(cool->Sprite1->IsEnabled);
    Tap("sp_1");
    EXPECT_FALSE(cool->Sprite1->IsEnabled) << "firing starts the cool-down";
    EXPECT_FLOAT_EQ(cool->Timer, 0);
    Tap("pause_bt");
    const int updates = b->Updates;
    const int stage = stageUpdates;
    // 20 frames are 0.31 s of the 0.5 s cool-down, so the timer has passed 0.25 and is still
    // running; the second wait brings it to about 0.63 s, past the end.
    Seconds(0.3f);
    EXPECT_EQ(b->Updates, updates);
    EXPECT_EQ(stageUpdates, stage);
    EXPECT_GT(cool->Timer, 0.25f);
    Seconds(0.3f);
    EXPECT_TRUE(cool->Sprite1->IsEnabled);
    EXPECT_FALSE(cool->Sprite2->IsEnabled);
    auto* r = cool->Sprite2->GameObject->GetComponentInChildren<Engine::MeshRenderer>();
    EXPECT_FLOAT_EQ(r->GetMaterial().GetFloat("_Cutoff"), 1);
}

TEST_F(GameSceneTest, RebuildStartsAFullCoolDownAndZeroEndsNextFrame) {
    Start("t_cool", "t_zero");
    const auto* cool = scene->SkillCoolTime(0);
    const auto* zero = scene->SkillCoolTime(1);
    ASSERT_TRUE(cool && zero);
    EXPECT_FLOAT_EQ(cool->TimeMax, GameVar::Player->GetSkillSlot(1)->CoolTime);
    scene->RefreshSkillButton(std::nullopt, std::nullopt);
    // Fetched again, because a rebuild may replace the entries and the old pointers would then
    // lead nowhere.
    cool = scene->SkillCoolTime(0);
    zero = scene->SkillCoolTime(1);
    EXPECT_FALSE(cool->Sprite1->IsEnabled);
    EXPECT_FALSE(zero->Sprite1->IsEnabled);
    // A cool-down of 0 still starts, but the first frame ends it, while one of 0.5 s needs 32
    // frames.
    Frames(1);
    EXPECT_TRUE(zero->Sprite1->IsEnabled);
    EXPECT_FALSE(cool->Sprite1->IsEnabled);
    scene->RecoveryCoolTime();
    Frames(1);
    EXPECT_TRUE(cool->Sprite1->IsEnabled);
}

TEST_F(GameSceneTest, HiddenStatusRemovesButtonsAndVisibleRebuildsThem) {
    Start();
    GameBehaviourScript::SetStatusVisible(false);
    EXPECT_FALSE(Has("sp_1"));
    EXPECT_FALSE(Visible("pause_bt"));
    // The entry outlives its removed button and is only switched off, so SkillCoolTime(0) can
    // still be read here.
    EXPECT_FALSE(scene->SkillCoolTime(0)->IsEnable);
    GameBehaviourScript::SetStatusVisible(true);
    EXPECT_TRUE(Has("sp_1"));
    EXPECT_TRUE(Visible("pause_bt"));
    EXPECT_TRUE(scene->SkillCoolTime(0)->IsEnable);
}

// A boss's bar and its name sit above the row of skill buttons on every screen shape.
TEST_F(GameSceneTest, TheBossBarLeavesTheSkillButtonsInSight) {
    // The body runs on a new fixture for each of the four shapes, so it has to call Start itself.
    // A failed ASSERT leaves only this lambda, and the next shape still runs.
    OnEveryScreenShape([&](int, int) {
        Start();
        ChrHPBar::Create(Core::GameVar::Player);
        Frames(70);
        auto& gui = Gui();
        auto* button = gui.Get<X2D::XGUI::GUISprite>("sp_1")->GameObject.Get();
        auto* label = gui.Get<X2D::XGUI::GUISpriteText>("boss_bar_label")->GetSpriteText();
        auto* bar = gui.Get<X2D::XGUI::GUISprite>("boss_hp_bar")->GameObject.Get();
        ASSERT_TRUE(button && label && bar);
        // The button's upper edge in world space is the line that the lower edge of the name and
        // of each visible part of the bar must stay above.
        const float top = button->GetComponentInChildren<Engine::MeshRenderer>()->WorldBounds().Max().y;
        EXPECT_GT(label->Renderer()->WorldBounds().Min().y, top) << "the name covers the buttons";
        std::vector<Engine::MeshRenderer*> parts;
        bar->GetComponentsInChildren(parts);
        for (auto* r : parts) {
            if (!r->Enabled()) continue;
            EXPECT_GT(r->WorldBounds().Min().y, top) << r->Object().Name() << " covers the buttons";
        }
    });
}

TEST_F(GameSceneTest, ExitRestoresEntrySkillsAndSavesNothing) {
    Start();
    // Set after Start, when the entry skills have already been copied, so the exit has to take it
    // back.
    DataManager::PlayerStatus->Skill.Special2 = "t_zero";  // won during the stage
    Tap("pause_bt");
    Tap("exit_bt");
    Tap("exit_bt_ok");
    // 186 frames are 2.91 s and the 13 after them bring it to 3.11 s, so the change to the map has
    // to come in between, after the cover has closed.
    Seconds(2.9f);
    EXPECT_TRUE(Has("clear_stage_mask"));
    EXPECT_GT(MaterialColor("clear_stage_mask").a, 0.9f) << "the cover has closed";
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    Seconds(0.2f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("map"));
    EXPECT_FALSE(DataManager::PlayerStatus->Skill.Special2);
    EXPECT_EQ(DataManager::CurrentStageOnMap, std::optional<std::string>("m_07"));
    EXPECT_EQ(saves, 0);
}

// The counterpart of the exit: a skill won in the stage stays, the run's ball count goes into the
// progress record, and the save runs once.
TEST_F(GameSceneTest, SaveSequenceKeepsSkillsAndSavesStageVars) {
    Start();
    DataManager::PlayerStatus->Skill.Special2 = "t_zero";
    GameVar::RevivalBallTmp = 4;
    // The stage's variables replace the stored ones and are not merged into them, so old must be
    // gone after the save.
    DataManager::Vars->Set("old", std::string("x"));
    Core::ScriptServices::_SaveGame();
    Seconds(0.2f);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(DataManager::Vars->ContainsKey("old"));
    EXPECT_TRUE(DataManager::Vars->ContainsKey("flag_a"));
    EXPECT_EQ(DataManager::PlayerData->RevivalBall.Get(), 4);
    EXPECT_EQ(scene->LastSaveOk(), std::optional<bool>(true));
    Seconds(5.5f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("map"));
    EXPECT_EQ(DataManager::PlayerStatus->Skill.Special2, std::optional<std::string>("t_zero"));
}

TEST_F(GameSceneTest, FailedSaveIsReportedAndStillLeaves) {
    // The replaced save function reads this value when it runs. A failed save must not hold the
    // player in the stage: the map still follows.
    saveResult = false;
    Start();
    Tap("clear_stage_bt");
    Seconds(1.7f);
    EXPECT_EQ(scene->LastSaveOk(), std::optional<bool>(false));
    Seconds(4);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("map"));
}

TEST_F(GameSceneTest, SideDragFlashesAndFades) {
    Start();
    auto* strip = scene->SideDragRenderer();
    ASSERT_TRUE(strip);
    auto* r = strip->GetComponentInChildren<Engine::MeshRenderer>();
    EXPECT_FALSE(r->Enabled());
    scene->_PlayerCon_SideDrag(0.9f);
    EXPECT_TRUE(r->Enabled());
    EXPECT_TRUE(scene->IsSideDrag);
    // The strip is mirrored through its parent, whose x scale becomes -1 for a drag at 0.9.
    EXPECT_FLOAT_EQ(strip->transform().Parent()->LocalScale().x, -1);
    Seconds(0.35f);
    EXPECT_FALSE(scene->IsSideDrag);
    EXPECT_FALSE(r->Enabled());
}

TEST_F(GameSceneTest, ShippedFirstStageBuildsAndRuns) {
    // Takes the counting functions out so that the stage runs its own code, then puts just the
    // save function back, so that no real save takes place.
    GameBehaviourScript::_ResetSeams();
    GameBehaviourScript::_SaveGame = [] { return true; };
    DataManager::CurrentStage = "s01";
    Start();
    ASSERT_TRUE(GameVar::Stage);
    EXPECT_EQ(GameVar::Stage->Status().Key, "s01");
    EXPECT_TRUE(GameVar::Stage->Model());
    EXPECT_TRUE(GameVar::Stage->ScriptEvent());
    const auto start = DataManager::GetStageStatus("s01").StartPos;
    EXPECT_NEAR(GameVar::Player->GetPosition().x, start.x, 0.05f);
    Seconds(2);
    EXPECT_TRUE(GameVar::Player->IsEnabled);
}

TEST_F(GameSceneTest, ConfirmedRevivalSpendsABallAndRevives) {
    Start();
    auto& player = *GameVar::Player;
    const int stored = DataManager::PlayerData->RevivalBall.Get();
    GameVar::RevivalBallTmp = 2;
    // Builds the state of a defeat by hand: no HP, not alive, paused, no control, half speed. The
    // one confirming tap has to undo all of it.
    player.Status->HP = 0;
    player.IsAlive = false;
    GameVar::Play(false);
    GameVar::CanOperator = false;
    Engine::Time::SetTimeScale(0.5f);
    Tap("revival_conf_ok");
    EXPECT_EQ(GameVar::RevivalBallTmp, 1);
    EXPECT_EQ(player.Status->HP, player.Status->HPMax);
    EXPECT_TRUE(player.IsAlive);
    EXPECT_TRUE(GameVar::IsPlaying());
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
    EXPECT_TRUE(Visible("pause_bt"));
    EXPECT_EQ(DataManager::PlayerData->RevivalBall.Get(), stored) << "the progress record changes only when saved";
}

TEST_F(GameSceneTest, HelpSwitchesTheSceneOffAndItsReturnKeepsThePause) {
    Start();
    Tap("pause_bt");
    Tap("help_bt");
    EXPECT_FALSE(scene->Enabled());
    EXPECT_FALSE(Visible("resume_bt"));
    EXPECT_TRUE(Engine::SceneObject::Find("help"));
    // Called by hand in place of the help screen's return. The scene comes back with its menu, but
    // play stays paused, as it was before the help.
    scene->_HelpHided();
    EXPECT_TRUE(scene->Enabled());
    EXPECT_TRUE(Visible("resume_bt"));
    EXPECT_FALSE(GameVar::IsPlaying());
}

TEST_F(GameSceneTest, ShopSwitchesTheStageComponent) {
    Start();
    ShopBehaviour::_SetStageEnabled(false);
    EXPECT_FALSE(scene->Enabled());
    ShopBehaviour::_SetStageEnabled(true);
    EXPECT_TRUE(scene->Enabled());
}

TEST_F(GameSceneTest, SceneEndTearsDownTheStage) {
    Start();
    Engine::SceneObject::Destroy(&scene->Object());
    Frames(1);
    EXPECT_FALSE(GameVar::Stage);
    EXPECT_FALSE(GameVar::ComboEff);
    // The scene's end also ends its hold on this function, so a late script call throws and does
    // not reach a stage that is gone.
    EXPECT_THROW(Core::ScriptServices::_SaveGame(), Core::GameException);  // "exitStage" outside a stage
}

}  // namespace
