/*
 * Walks the title menu through its sessions and checks where each path leads: a new game to
 * character select, a continue to the map. Saves are written to disk before the title is opened,
 * because the slots and buttons are judged by the files present then. Taps go straight into the
 * title script, and simulated time is run between them so that clips and delays can end. The
 * outcome of a path is read from the next level and the queue left for it.
 */
#include <fstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GameObjectUtils.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/TitleBehaviourScript.h"
#include "script/host/ScriptEvent.h"
#include "support/TestFixture.h"
#include "scenes/TitleFixture.h"

using Core::DataManager;
using Core::GameVar;
using Session = TitleBehaviourScript::SessionType;

namespace {


// Takes n counted from 1, as in the object names, while SlotText and IsExistSaveData count from 0.
// It reads the renderer's flag, so an active picture object with its renderer off counts as not
// shown.
bool PicShown(TitleBehaviourScript* t, int n) {
    auto* pic = Lib::GameObjectUtils::FindChild(*t->TitleUI(), "slot_pic" + std::to_string(n));
    return pic->GetComponent<Engine::MeshRenderer>()->Enabled();
}

bool ButtonEnabled(const std::string& key) { return GameVar::GUICon->Get(key)->IsEnabled; }

}  // namespace

TEST_F(TitleTest, NoSavesShowDashesAndNoContinue) {
    auto* t = OpenTitle();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(t->SlotText(n - 1), "----");
        EXPECT_FALSE(PicShown(t, n));
        EXPECT_FALSE(t->IsExistSaveData(n - 1));
    }
    EXPECT_FALSE(ButtonEnabled("continue_bt_back"));
    EXPECT_TRUE(ButtonEnabled("newgame_bt_back"));
    EXPECT_FALSE(Lib::GameObjectUtils::FindChild(*t->TitleUI(), "achievement_bt")->ActiveSelf());
}

TEST_F(TitleTest, SlotSummariesShowIconAndLevel) {
    WriteSave(0, "c002", "7");
    WriteGarbage(1);
    auto* t = OpenTitle();
    EXPECT_EQ(t->SlotText(0), "LV7");
    EXPECT_TRUE(PicShown(t, 1));
    auto* pic = Lib::GameObjectUtils::FindChild(*t->TitleUI(), "slot_pic1");
    auto tex = pic->GetComponent<Engine::MeshRenderer>()->GetMaterial().MainTexture();
    ASSERT_NE(tex, nullptr);
    // The icon is found through the fighter key in the save: key c002 gives the texture path
    // ending in c002.
    EXPECT_EQ(tex->Name(), "tex/chr/ico/c002");
    // Present but unreadable: shown and treated as empty.
    EXPECT_EQ(t->SlotText(1), "----");
    EXPECT_FALSE(t->IsExistSaveData(1));
    EXPECT_FALSE(PicShown(t, 2));
    EXPECT_EQ(t->SlotText(2), "----");
}

// Continue is offered whenever some slot can be read, wherever the unreadable ones lie.
TEST_F(TitleTest, ContinueIsOfferedWhenAnySlotReads) {
    struct Case {
        std::vector<int> good, bad;
        bool enabled;
    };
    // Each row lists readable slots, unreadable slots and the expected button state. The third row
    // puts the unreadable slot before the good one, so a scan that gave up at the first failure
    // would be caught; the last leaves slot 0 empty.
    const Case cases[] = {
        {{0}, {}, true}, {{0}, {2}, true}, {{2}, {0}, true}, {{}, {1}, false}, {{1, 2}, {}, true}};
    for (const auto& c : cases) {
        // Files of the previous row would otherwise count for this one. Removing a file that does
        // not exist merely fails, and the result is ignored.
        for (int i = 0; i < 3; ++i) std::remove(DataManager::GetSavePath(i).c_str());
        for (int i : c.good) WriteSave(i, "c001", "3");
        for (int i : c.bad) WriteGarbage(i);
        // Loading the scene again makes the title judge the files now on disk.
        OpenTitle();
        EXPECT_EQ(ButtonEnabled("continue_bt_back"), c.enabled) << c.good.size() << " " << c.bad.size();
    }
}

TEST_F(TitleTest, NewGameWalksDifficultyThenFreeSlotToCharacterSelect) {
    auto* t = OpenTitle();
    Tap(t, "newgame_bt_back");
    EXPECT_EQ(t->CurrentSession(), Session::LvSelect);
    EXPECT_FALSE(GameVar::CanOperator);  // until the clip has ended
    Settle();
    EXPECT_TRUE(GameVar::CanOperator);
    Tap(t, "hard_bt");
    EXPECT_EQ(t->CurrentSession(), Session::NewSlot);
    EXPECT_EQ(*DataManager::GameLevel.Level, "hard");
    Settle();
    Tap(t, "slot_bt2");
    // Button names count from 1 and slots from 0, so slot_bt2 selects slot 1.
    EXPECT_EQ(DataManager::SaveSlot, 1);
    // A free slot needs no confirmation, so the mask that covers the departure is there at once.
    EXPECT_FALSE(GameVar::GUICon->IsMsgboxShow());
    EXPECT_TRUE(GameVar::GUICon->ContainsKey("mask"));
    // The two waits bracket the two-second departure: nothing at 1.9 s, done by 2.1 s.
    RunSeconds(1.9f);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    RunSeconds(0.2f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "chr_select");
    // A new game hands over no script step, unlike a continue, which queues the loading of its
    // slot.
    EXPECT_EQ(ChangeSceneBehaviourScript::_TempQueue, nullptr);
}

TEST_F(TitleTest, BackWalksTheMenuBack) {
    auto* t = OpenTitle();
    Tap(t, "newgame_bt_back");
    Settle();
    Tap(t, "normal_bt");
    Settle();
    Tap(t, "back_bt");
    EXPECT_EQ(t->CurrentSession(), Session::LvSelect);
    Settle();
    Tap(t, "back_bt");
    EXPECT_EQ(t->CurrentSession(), Session::Start);
    Settle();
    // Back in the first menu has nowhere to go. Input stays allowed without a wait, so no clip was
    // started.
    Tap(t, "back_bt");
    EXPECT_EQ(t->CurrentSession(), Session::Start);
    EXPECT_TRUE(GameVar::CanOperator);
    Tap(t, "continue_bt_back");
    EXPECT_EQ(t->CurrentSession(), Session::ContinueSlot);
    Settle();
    Tap(t, "back_bt");
    EXPECT_EQ(t->CurrentSession(), Session::Start);
}

TEST_F(TitleTest, OccupiedSlotAsksBeforeANewGame) {
    WriteSave(0, "c001", "12");
    auto* t = OpenTitle();
    Tap(t, "newgame_bt_back");
    Settle();
    Tap(t, "easy_bt");
    Settle();
    Tap(t, "slot_bt1");
    EXPECT_TRUE(GameVar::GUICon->IsMsgboxShow());
    // Input has to stay allowed while the box is open, or its own buttons could not be answered.
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_FALSE(GameVar::GUICon->ContainsKey("mask"));

    // A tap beside the box and Cancel both leave the slot choice open.
    Tap(t, "override_mbox_back");
    EXPECT_TRUE(GameVar::CanOperator);
    Tap(t, "override_cancel");
    EXPECT_TRUE(GameVar::CanOperator);
    // Gives the box time to close; the session must still be the slot choice afterwards.
    RunSeconds(1);
    EXPECT_FALSE(GameVar::GUICon->IsMsgboxShow());
    EXPECT_EQ(t->CurrentSession(), Session::NewSlot);

    Tap(t, "slot_bt1");
    Tap(t, "override_ok");
    // OK closes the box first, so the mask does not come with the tap itself but within the next
    // 0.35 s.
    EXPECT_FALSE(GameVar::GUICon->ContainsKey("mask"));
    RunSeconds(0.35f);
    EXPECT_TRUE(GameVar::GUICon->ContainsKey("mask"));
    RunSeconds(2);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "chr_select");
}

TEST_F(TitleTest, ContinueGoesToTheMapWithTheSlotStep) {
    WriteSave(2, "c001", "4");
    auto* t = OpenTitle();
    EXPECT_TRUE(ButtonEnabled("continue_bt_back"));
    Tap(t, "continue_bt_back");
    Settle();
    // In the continue session a slot button is enabled only if its slot holds a save; here that is
    // the third one alone.
    EXPECT_FALSE(ButtonEnabled("slot_bt1"));
    EXPECT_TRUE(ButtonEnabled("slot_bt3"));
    Tap(t, "slot_bt3");
    RunSeconds(2.1f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "map");
    ASSERT_NE(ChangeSceneBehaviourScript::_TempQueue, nullptr);
    // The map gets exactly one step, with the slot counted from 0: slot_bt3 becomes 2.
    EXPECT_EQ(*ChangeSceneBehaviourScript::_TempQueue, (std::vector<std::string>{"#LoadSaveData:2"}));
}

TEST_F(TitleTest, EmptySlotInContinueStartsNothingAndKeepsTheMenu) {
    WriteSave(0, "c001", "4");
    auto* t = OpenTitle();
    Tap(t, "continue_bt_back");
    Settle();
    // The tap reaches the script although the button is disabled, so the refusal must hold there
    // too. Waiting 2.5 s outlasts the two-second departure, which makes the missing next level
    // meaningful.
    Tap(t, "slot_bt2");
    EXPECT_FALSE(GameVar::GUICon->ContainsKey("mask"));
    EXPECT_TRUE(GameVar::CanOperator);
    RunSeconds(2.5f);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
}

TEST_F(TitleTest, BackgroundBlendsToGrayAfterItsDelay) {
    // Opened without settling, because the extra 1.2 s would run into the blend before the start
    // colour could be read.
    OpenTitle(false);
    auto* cam = Engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const Engine::Color start = cam->BackgroundColor();
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(cam->BackgroundColor().r, start.r);
    // At 0.5 s the colour was still the first one; by 1.5 s the blend has ended at 40 / 255, about
    // 0.157.
    RunSeconds(1.0f);
    EXPECT_NEAR(cam->BackgroundColor().r, 40.0f / 255, 1e-4);
    EXPECT_NEAR(cam->BackgroundColor().a, 1, 1e-4);
}

TEST_F(TitleTest, EffectsFollowTheMenu) {
    auto* t = OpenTitle();
    // Looks at the emission switch, not at live particles, which may linger after emission has
    // stopped.
    auto emits = [](Engine::SceneObject* o) {
        return o->GetComponentInChildren<Engine::ParticleSystem>()->EmissionEnabled();
    };
    EXPECT_TRUE(emits(t->_TitleParticle1.Get()));
    EXPECT_TRUE(emits(t->_TitleParticle2.Get()));  // switched on one second in
    EXPECT_FALSE(emits(t->_TitleParticle3.Get()));
    Tap(t, "newgame_bt_back");
    // No time is run after the tap, so the effects must switch in the tap itself and not at the
    // end of the clip.
    EXPECT_FALSE(emits(t->_TitleParticle1.Get()));
    EXPECT_TRUE(emits(t->_TitleParticle3.Get()));
}
