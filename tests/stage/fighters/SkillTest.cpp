/*
 * Drives a fighter through its skill steps frame by frame and checks whether an attack continues
 * the combo, cancels into another skill, starts over or is refused. A test registers skills,
 * spawns a fighter whose status names them, then alternates frames with Attack calls and reads the
 * step index, combo level, MP and time scale. The fixed frame length decides where in a step's
 * window a call lands, so frame counts and window times belong together.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::Action;
using Chraracter::Chr;
using Chraracter::Skill::Skills;

namespace {

class SkillTest : public FighterTest {
protected:
    // A fighter with "t_combo" in the default slot and "t_sp" in special 1.
    std::shared_ptr<Chr> Fighter(const std::string& extra_skills = "") {
        PutStatus("t_chr", "<skill><Default>t_combo</Default><Special1>t_sp</Special1>" + extra_skills + "</skill>");
        return Spawn("t_chr", "a", {0, 0, 0}, Chraracter::ChrStatus::GROUP_PLAYER);
    }
    // Runs frames until the running action's timer passes t.
    void RunTo(Chr& chr, float t) {
        // Ends on the first frame at or past t: 0.2 gives 13/64 = 0.203 at normal speed. The cap
        // of 200 frames stops the loop when the timer freezes short of t.
        for (int i = 0; i < 200 && chr.GetAction().Timer < t; ++i) Frames(1);
    }
};

TEST_F(SkillTest, ComboWindowDecidesContinueRefuseOrRestart) {
    // six steps whose window closes before the step completes
    std::vector<Step> steps(6, Step{0.05f, 0.3f, 0.15f, 0.25f, 1});
    PutSkill("t_combo", steps, 0);
    PutSkill("t_sp", {{0.05f, 0.3f, 0.15f, 0.25f, 1}}, 0);
    auto chr = Fighter();
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    EXPECT_EQ(chr->GetAction()._Index, 0);
    // The window is 0.15 to 0.25 and completion 0.3, so the stops fall before it (0.125), inside
    // it (0.203) and between its end and completion (0.281).
    RunTo(*chr, 0.12f);
    EXPECT_FALSE(chr->Attack(Skills::TYPE_DEFAULT)) << "before the window";
    RunTo(*chr, 0.2f);
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    EXPECT_EQ(chr->GetAction()._Index, 1);
    for (int i = 2; i < 6; ++i) {
        RunTo(*chr, 0.2f);
        ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
        EXPECT_EQ(chr->GetAction()._Index, i);
    }
    // Step 5 is the last of six, and t_combo's own mask of 0 rules out cancelling into itself.
    RunTo(*chr, 0.2f);
    EXPECT_FALSE(chr->Attack(Skills::TYPE_DEFAULT)) << "the last step continues nowhere and cannot be cancelled";
    RunTo(*chr, 0.27f);
    EXPECT_FALSE(chr->Attack(Skills::TYPE_DEFAULT)) << "after the window, before completion";
    RunTo(*chr, 0.31f);
    Frames(1);
    EXPECT_FALSE(chr->GetAction().IsActive);
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    EXPECT_EQ(chr->GetAction()._Index, 0) << "after completion it starts over";
    auto log = TakeLog();
    EXPECT_EQ(log.front(), "t_combo.0.start@a");
    EXPECT_EQ(log[1], "t_combo.0.time@a");
}

TEST_F(SkillTest, AWindowPastCompletionStaysOpenWhileIdle) {
    // The timer stops near completion at 0.2, which is still inside the window of 0.1 to 0.6, so
    // the next attack continues at step 1.
    PutSkill("t_combo", {{0.05f, 0.2f, 0.1f, 0.6f, 0}, {0.05f, 0.2f, 0.1f, 0.6f, 0}}, 0);
    PutSkill("t_sp", {{0.05f, 0.2f, 0.1f, 0.6f, 0}}, 0);
    auto chr = Fighter();
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    Frames(20);  // 0.31 s: completed, idle
    EXPECT_FALSE(chr->GetAction().IsActive);
    Frames(5);  // the timer stays frozen
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    EXPECT_EQ(chr->GetAction()._Index, 1);
}

TEST_F(SkillTest, CostIsTestedBeforeTheComboRules) {
    PutSkill("t_combo", {{0.05f, 0.3f, 0.1f, 0.3f, 1}}, 0);
    // Mask 1 lets the special cancel a step with bit 1; the last argument is its cost of 10 MP.
    PutSkill("t_sp", {{0.05f, 0.3f, 0.1f, 0.3f, 1}}, 1, 10);
    auto chr = Fighter();
    chr->Status->MP = 9.5f;
    EXPECT_FALSE(chr->Attack(Skills::TYPE_SP1));
    EXPECT_EQ(chr->AnimationKey(), "shot") << "idle: the no-magic gesture";
    EXPECT_EQ(chr->GetAction().Type, Action::TYPE_OTHER);
    EXPECT_FLOAT_EQ(chr->GetAction().ActionCompleteTime, 0.5f);
    EXPECT_FLOAT_EQ(chr->Status->MP, 9.5f);

    // 40 frames are 0.625 s, so the 0.5 s gesture is over.
    Frames(40);
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    Frames(2);  // running, outside the window: no gesture
    EXPECT_FALSE(chr->Attack(Skills::TYPE_SP1));
    EXPECT_NE(chr->AnimationKey(), "shot");
    Frames(6);  // inside the window, where a cancel would fit: the gesture
    EXPECT_FALSE(chr->Attack(Skills::TYPE_SP1));
    EXPECT_EQ(chr->AnimationKey(), "shot");

    Frames(40);
    chr->Status->MP = 10;
    ASSERT_TRUE(chr->Attack(Skills::TYPE_SP1));
    EXPECT_FLOAT_EQ(chr->Status->MP, 0);
}

TEST_F(SkillTest, CancelMasksAgainstStepBits) {
    // mask belongs to the special, bit to the running combo step, and they match when they share a
    // bit: 3 & 1 is 1, 3 & 4 is 0. A mask of -1 starts the special without raising the level or
    // slowing time.
    struct Case {
        int mask, bit;
        bool starts, cancel_combo;
    } cases[] = {
        {3, 1, true, true},
        {3, 4, false, false},
        {3, 0, false, true},  // Start refuses bits 0; the gesture test accepts them
        {0, 1, false, false},  // a mask of 0 cannot cancel
        {-1, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mask) + "/" + std::to_string(c.bit));
        // Every round registers its skills under the same names, so the data manager starts
        // afresh, and the rec action has to be registered again after Init.
        Core::DataManager::_ResetStatics();
        Core::DataManager::Init();
        Core::DataManager::RegisterAction("rec", [](pugi::xml_node node) {
            return std::make_shared<RecAction>(node.attribute("n").as_string());
        });
        PutSkill("t_combo", {{0.02f, 0.5f, 0.05f, 0.4f, c.bit}}, 0);
        // one step: from step 0 no continue applies, only the cancel rules
        PutSkill("t_sp", {{0.02f, 0.5f, 0.05f, 0.4f, 0}}, c.mask);
        auto chr = Fighter();
        ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
        Frames(8);
        const auto& sp = chr->GetSkills().Slot[Skills::TYPE_SP1]->Elements;
        EXPECT_EQ(chr->GetAction().IsCancelCombo(sp), c.cancel_combo);
        EXPECT_EQ(chr->Attack(Skills::TYPE_SP1), c.starts);
        if (c.starts) {
            EXPECT_EQ(chr->GetAction()._Index, 0);
            EXPECT_EQ(chr->ComboCount, c.mask > 0 ? 1 : 0);
            EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.mask > 0 ? 0.05f : 1.0f);
        }
        // A time scale left at 0.05 would keep the next round's 8 frames short of its window, and
        // timer actions queued here must not fire there.
        Core::GameVar::RemoveChr(chr);
        Engine::Time::SetTimeScale(1);
        Core::GameVar::Timer->Clear();
    }
}

TEST_F(SkillTest, SuccessiveCancelsRaiseTheLevelAndCapTheStep) {
    PutSkill("t_combo", {{0.02f, 0.5f, 0.0f, 0.5f, 1}, {0.02f, 0.5f, 0.0f, 0.5f, 1}}, 0);
    PutSkill("t_sp", {{0.02f, 0.5f, 0.0f, 0.5f, 1}, {0.02f, 0.5f, 0.0f, 0.5f, 1}}, 1);
    auto chr = Fighter();
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    Frames(3);
    ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));  // step 1: past the last index of a two-step skill
    ASSERT_EQ(chr->GetAction()._Index, 1);
    // Neither skill has a step 2 to continue to, so each attack cancels, the special even into
    // itself. The level climbs while the step stays at min(level, 1) = 1.
    for (int level = 1; level <= 3; ++level) {
        Engine::Time::SetTimeScale(1);  // keep the steps short
        Frames(3);
        ASSERT_TRUE(chr->Attack(Skills::TYPE_SP1)) << level;
        EXPECT_EQ(chr->ComboCount, level);
        EXPECT_EQ(chr->GetAction()._Index, 1);
    }
}

TEST_F(SkillTest, CancelAtLevelTwoThenContinueDropsTheLevel) {
    std::vector<Step> four(4, Step{0.02f, 0.5f, 0.0f, 0.5f, 1});
    PutSkill("t_combo", four, 0);
    PutSkill("t_sp", four, 1);
    auto chr = Fighter();
    chr->Attack(Skills::TYPE_DEFAULT);
    for (int i = 0; i < 3; ++i) {  // to the last step: nothing left to continue
        Frames(3);
        ASSERT_TRUE(chr->Attack(Skills::TYPE_DEFAULT));
    }
    ASSERT_EQ(chr->GetAction()._Index, 3);
    Frames(3);
    chr->ComboCount = 1;  // as after an earlier cancel
    // t_sp has no step 4 either, so this is a cancel; the level rises to 2 and sets the starting
    // step.
    ASSERT_TRUE(chr->Attack(Skills::TYPE_SP1));
    EXPECT_EQ(chr->ComboCount, 2);
    EXPECT_EQ(chr->GetAction()._Index, 2);
    Engine::Time::SetTimeScale(1);
    Frames(3);
    // Step 3 now follows step 2, and continuing goes before cancelling although the mask matches;
    // the level returns to 0.
    ASSERT_TRUE(chr->Attack(Skills::TYPE_SP1));
    EXPECT_EQ(chr->GetAction()._Index, 3);
    EXPECT_EQ(chr->ComboCount, 0);
}

TEST_F(SkillTest, SlowMotionEndsAfterRealTimeWhileTimedActionsKeepSchedule) {
    Engine::Time::SetFixedStep(1.0f / 60.0f);
    PutSkill("t_combo", {{0.001f, 5.0f, 0.0f, 5.0f, 1}}, 0);
    PutSkill("t_sp", {{0.001f, 5.0f, 0.0f, 5.0f, 1}}, 1);
    auto chr = Fighter();
    chr->Attack(Skills::TYPE_DEFAULT);
    Frames(2);
    int timed_frame = -1, frame = 0;
    ASSERT_TRUE(chr->Attack(Skills::TYPE_SP1));
    // The callback captures locals by reference, so it has to fire before the test returns; frame
    // is the loop pass that ran it. At 60 frames a second 0.5 s is due at frame 30, and the slow
    // motion ends near 42, or 0.7 s.
    Core::GameVar::Timer->Add(std::make_shared<Core::TimerActions::DelegateTimerAction>(
        [&](const Core::FuncArgs&) { timed_frame = frame; }, 0.5f));
    ASSERT_FLOAT_EQ(Engine::Time::TimeScale(), 0.05f);
    EXPECT_TRUE(Engine::SceneObject::Find("black_mask"));
    const float x0 = chr->GetAction().Timer;
    int restored = -1;
    for (frame = 1; frame <= 60 && restored < 0; ++frame) {
        Frames(1);
        if (Engine::Time::TimeScale() == 1.0f) restored = frame;
    }
    EXPECT_TRUE(restored == 42 || restored == 43) << restored;
    EXPECT_TRUE(timed_frame == 30 || timed_frame == 31) << timed_frame;
    // the fighter's clock ran at 5 %
    EXPECT_NEAR(chr->GetAction().Timer - x0, 0.05f * static_cast<float>(restored) / 60.0f, 0.002f);
    // 42 + 10 frames are about 0.87 s.
    for (int i = 0; i < 10; ++i) Frames(1);
    EXPECT_FALSE(Engine::SceneObject::Find("black_mask")) << "removed after 0.8 s";
}

TEST_F(SkillTest, InitSkillAndActionTakesEquipmentKeysAndThePlayersOverrideRuns) {
    PutSkill("t_combo", {{0.05f, 0.3f, 0.1f, 0.3f, 1}}, 0);
    PutSkill("t_sp", {{0.05f, 0.3f, 0.1f, 0.3f, 1}}, 0);
    PutSkill("fire_ground_t", {{0.05f, 0.3f, 0.1f, 0.3f, 1}}, 0);
    // A virtual call from a base constructor would not reach this override, so a count of 1 shows
    // that creation runs the set-up once, on the finished object.
    class CountingPlayer : public Chraracter::Player {
    public:
        using Player::Player;
        int inits = 0;
        void InitSkillAndAction() override {
            ++inits;
            Player::InitSkillAndAction();
        }
    };
    PutStatus("t_chr", "<skill><Default>t_combo</Default><Special1>t_sp</Special1></skill>"
                       "<Equip><item>fire_sword</item></Equip>");
    auto status = Core::DataManager::GetChrStatus("t_chr", true);
    auto p = Chr::Create<CountingPlayer>(&Core::GameVar::Root->transform(), "player", status, Engine::Vector3{});
    EXPECT_EQ(p->inits, 1);
    // the flame sword puts its own keys on the combo and special 1; the fighter's own stay underneath
    EXPECT_EQ(p->GetSkills().Status().Special1, "fire_ground");
    EXPECT_EQ(p->GetSkills().Status().Default, "sword_atk");
    EXPECT_EQ(status->Skill.Default, "t_combo");
    // a player's specials are private copies; a plain fighter's come from the cache
    auto cached = Core::DataManager::GetSkillElement(std::string("fire_ground"), true);
    EXPECT_NE(p->GetSkills().Slot[Skills::TYPE_SP1], cached);
    EXPECT_EQ(p->GetSkills().Slot[Skills::TYPE_DEFAULT], Core::DataManager::GetSkillElement(std::string("sword_atk"), true));
    p->Destroy();
}

}  // namespace
