/*
 * Drives the character select scene and checks who is locked, how a choice looks, where fighters
 * can be touched and which scene is requested next. Open loads the scene at once and runs frames
 * until its fighters exist, so achievements, remote variables and overlays must be set before it.
 * Most taps go straight to _Input_HitGUI; the results are read from GUICon, from transforms and
 * materials, and from the static request fields of ChangeSceneBehaviourScript. A test that waits
 * on a delayed request has to run enough seconds for it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/content/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "framework/CameraManager.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "scenes/ChrSelectBehaviourScript.h"
#include "scenes/TitleFixture.h"
#include "support/Golden.h"

using Core::DataManager;
using Core::GameVar;

namespace {

class ChrSelectTest : public TitleTest {
protected:
    // The notification variables are static and would carry a remote unlock into the next test.
    void TearDown() override {
        Core::Notification::NotificationManager::_ResetStatics();
        TitleTest::TearDown();
    }
    // Loading gives the scene object at once but the fighters only some frames later, hence the
    // wait on _AllChrs. It gives up after 1000 frames and then returns a scene with an empty map,
    // while a missing object or component gives null.
    ChrSelectBehaviourScript* Open() {
        Engine::SceneManager::LoadLevelNow("chr_select");
        auto* obj = Engine::SceneObject::Find("ChrSelectBehaviourScript");
        auto* scene = obj ? obj->GetComponent<ChrSelectBehaviourScript>() : nullptr;
        for (int i = 0; i < 1000 && scene && scene->_AllChrs.empty(); ++i) Frames(1);
        return scene;
    }
    // Sets the entry directly, without going through the achievement manager's own calls. An id
    // that is not in the list changes nothing and raises nothing.
    static void Unlock(const std::string& id) {
        for (auto& entry : DataManager::Achievements->_List)
            if (entry.first == id) entry.second = true;
    }
    // Looks at the first renderer found under the fighter, so the colour of the other parts is not
    // covered by it.
    static Engine::Color Blend(Engine::SceneObject* chr) {
        return chr->GetComponentInChildren<Engine::MeshRenderer>()->GetMaterial().GetColor("_BlendColor");
    }
};

// Either source is enough to free a fighter, and the two add up: the flag "sisyo" together with
// the achievement unlock_chr_c027p frees both. The flag is a list split at colons. Each case loads
// the scene anew, because the locks are read off a freshly built row.
TEST_F(ChrSelectTest, RemoteFlagAndAchievementsFreeTheLockedFighters) {
    struct Case {
        const char* flag;
        const char* achievement;
        bool sisyo, c027p;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, false},       {"sisyo:c027p", nullptr, true, true},
        {"sisyo", nullptr, true, false},        {"c027p", nullptr, false, true},
        {nullptr, "unlock_chr_c027p", false, true}, {"sisyo", "unlock_chr_c027p", true, true},
    };
    for (const auto& c : cases) {
        // Both sources outlive a scene load, so they are emptied before each case; otherwise an
        // unlock from the case before would still count.
        Core::Notification::NotificationManager::_Vars.clear();
        if (c.flag) Core::Notification::NotificationManager::_Vars["unlock_chr"] = c.flag;
        for (auto& entry : DataManager::Achievements->_List) entry.second = false;
        if (c.achievement) Unlock(c.achievement);
        auto* s = Open();
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(std::string(c.flag ? c.flag : "-") + " / " + (c.achievement ? c.achievement : "-"));
        for (const char* id : {"c001", "c002", "c003", "c012"}) EXPECT_TRUE(s->_Chrs.count(std::string("chr_") + id));
        EXPECT_EQ(s->_Chrs.count("chr_sisyo") == 1, c.sisyo);
        EXPECT_EQ(s->_Chrs.count("chr_c027p") == 1, c.c027p);
        EXPECT_EQ(GameVar::GUICon->Get("chr_sisyo")->IsEnabled, c.sisyo);
        EXPECT_EQ(GameVar::GUICon->Get("chr_c027p")->IsEnabled, c.c027p);
        // One lock for each fighter still locked: with neither freed the sum is 1 + 1 = 2, with
        // just one freed it is 1.
        EXPECT_EQ(s->_LockIcons.size(), static_cast<size_t>(!c.sisyo + !c.c027p));
    }
}

TEST_F(ChrSelectTest, LockedFighterIsARaisedSilhouetteAndStaysSo) {
    auto* s = Open();
    auto* sisyo = s->_AllChrs.at("chr_sisyo").Get();
    // Place 4 of the row belongs to chr_sisyo; a locked fighter stands 0.03 above that place.
    const Engine::Vector3 p = ChrSelectBehaviourScript::StandPos(4);
    EXPECT_NEAR(sisyo->transform().Position().y, p.y + 0.03f, 1e-5);
    // Black at alpha 1 marks the silhouette. A chosen fighter has the same black at alpha 0, so
    // the alpha is the part that matters here.
    EXPECT_EQ(Blend(sisyo), (Engine::Color{0, 0, 0, 1}));
    // drawn by the shader that reads the blend colour, or no silhouette shows
    std::vector<Engine::MeshRenderer*> parts;
    sisyo->GetComponentsInChildren(parts);
    ASSERT_FALSE(parts.empty());
    int tinted = 0;
    for (auto* r : parts) {
        if (r->GetMaterial().ShaderName() == "Transparent/ConstantColor") ++tinted;
    }
    // One part may use another shader: of five parts, at least four have to be tinted.
    EXPECT_GE(tinted, static_cast<int>(parts.size()) - 1) << "every part but the ground shadow";
    auto& icons = s->_LockIcons;
    ASSERT_EQ(icons.size(), 2u);
    // The first lock belongs to chr_sisyo and lies one unit further along z than the fighter's
    // place.
    EXPECT_NEAR(icons[0].Get()->transform().LocalScale().x, 1.5f, 1e-5);
    EXPECT_NEAR(icons[0].Get()->transform().Position().z, p.z + 1, 1e-5);

    // Choosing a fighter repositions and recolours the row, and the locked one must be left out of
    // that, or it would drop to the common height and lose its black.
    s->_Input_HitGUI("chr_c002");
    EXPECT_NEAR(sisyo->transform().Position().y, p.y + 0.03f, 1e-5);
    EXPECT_EQ(Blend(sisyo), (Engine::Color{0, 0, 0, 1}));
    // A tap reaching the handler for a locked fighter chooses nothing.
    s->_Input_HitGUI("chr_sisyo");
    // The GUI key carries the prefix "chr_", the stored choice does not.
    EXPECT_EQ(s->_SelectChrID, "c002");
}

TEST_F(ChrSelectTest, ChosenFighterComesForwardMirroredOnTheRight) {
    auto* s = Open();
    ASSERT_NE(s, nullptr);
    // Nothing is chosen on entry, so there is nothing to confirm and the button stays hidden until
    // the first choice.
    EXPECT_FALSE(GameVar::GUICon->Get("apply_bt")->IsVisible);
    s->_Input_HitGUI("chr_c001");
    auto* c001 = s->_Chrs.at("chr_c001").Get();
    // The chosen fighter moves towards the middle: 0.1505 is 0.7 times the 0.215 where c001 stands
    // in the row. Its scale grows from 0.8 to 0.85 at the same time.
    EXPECT_NEAR(c001->transform().Position().x, 0.1505f, 1e-5);
    EXPECT_NEAR(c001->transform().Position().y, -0.13f, 1e-5);
    EXPECT_NEAR(c001->transform().Position().z, 1.1f, 1e-5);
    EXPECT_FLOAT_EQ(c001->transform().LocalScale().x, 0.85f);
    EXPECT_TRUE(c001->GetComponent<Engine::Animation>()->IsPlaying("action"));
    EXPECT_EQ(Blend(c001), (Engine::Color{0, 0, 0, 0}));
    EXPECT_TRUE(GameVar::GUICon->Get("apply_bt")->IsVisible);

    s->_Input_HitGUI("chr_c012");
    auto* c012 = s->_Chrs.at("chr_c012").Get();
    EXPECT_NEAR(c012->transform().Position().x, -0.028f, 1e-5);
    // The mirroring lies in the sign of the x scale alone: c012, at negative x, gets -0.85, while
    // c001 at positive x kept +0.85. The size is the same.
    EXPECT_FLOAT_EQ(c012->transform().LocalScale().x, -0.85f);
    // The one chosen before goes back to its place, dimmed.
    EXPECT_NEAR(c001->transform().Position().x, 0.215f, 1e-5);
    EXPECT_FLOAT_EQ(c001->transform().LocalScale().x, 0.8f);
    EXPECT_TRUE(c001->GetComponent<Engine::Animation>()->IsPlaying("idle"));
    EXPECT_EQ(Blend(c001), ChrSelectBehaviourScript::DEFAULT_COLOR);
    EXPECT_EQ(s->_SelectChrID, "c012");
}

// Goes through the GUI's own hit test instead of calling the handler, so it fails when a touch
// area and the drawn model drift apart.
TEST_F(ChrSelectTest, AFighterAnswersWhereverItIsDrawn) {
    auto* s = Open();
    ASSERT_NE(s, nullptr);
    auto* main = GameVar::Camera->MainCam.Get();
    for (const auto& [key, ref] : s->_Chrs) {
        SCOPED_TRACE(key);
        std::vector<Engine::MeshRenderer*> renderers;
        ref.Get()->GetComponentsInChildren(renderers);
        ASSERT_FALSE(renderers.empty());
        // Starts from the first renderer's box and not from a default one, which could pull a
        // point into the union that no part covers.
        Engine::Bounds b = renderers.front()->WorldBounds();
        for (auto* r : renderers) {
            const Engine::Bounds rb = r->WorldBounds();
            const Engine::Vector3 lo = b.Min(), hi = b.Max(), rlo = rb.Min(), rhi = rb.Max();
            b = Engine::Bounds::FromMinMax({std::min(lo.x, rlo.x), std::min(lo.y, rlo.y), std::min(lo.z, rlo.z)},
                                           {std::max(hi.x, rhi.x), std::max(hi.y, rhi.y), std::max(hi.z, rhi.z)});
        }
        // the head, the middle and the feet of the drawn fighter, in screen pixels
        for (float f : {0.15f, 0.5f, 0.85f}) {
            // The fraction is taken along the whole diagonal, but only its y is used; x and z stay
            // at the centre of the box. For a fighter from y 0 to 1 the presses fall at 0.15, 0.5
            // and 0.85.
            const Engine::Vector3 at = b.Min() + (b.Max() - b.Min()) * f;
            const Engine::Vector3 px = main->WorldToScreenPoint({b.center.x, at.y, b.center.z});
            ASSERT_TRUE(GameVar::GUICon->MouseDown(px)) << "nothing at height " << f;
            EXPECT_EQ(GameVar::GUICon->Selected()->Key, key) << "height " << f;
            // Each press is released before the next, so that Selected answers for the new point
            // and not for one still held.
            GameVar::GUICon->MouseUp(px);
        }
    }
}

TEST_F(ChrSelectTest, ConfirmingEntersTheFirstStageWithItsSteps) {
    // Has to be in place before the choice is confirmed, as the request is built from it. The text
    // mixes CRLF, an empty line, a tab inside a line and a bare LF to pin down how lines are
    // split.
    Engine::Resources::SetOverlay("data/preload/s00.txt", "model/chr/c001\r\n\r\ntex/a\tb\n");
    auto* s = Open();
    s->_Input_HitGUI("chr_c003");
    s->_Input_HitGUI("apply_bt");
    EXPECT_TRUE(GameVar::GUICon->IsMsgboxShow());
    // A tap beside the box leaves it open.
    s->_Input_HitGUI("apply_mbox_back");
    EXPECT_TRUE(GameVar::GUICon->IsMsgboxShow());
    s->_Input_HitGUI("apply_ok");
    // Input is shut off at the confirmation itself, so a second tap cannot start another request
    // while the mask comes up.
    EXPECT_FALSE(GameVar::CanOperator);
    RunSeconds(0.35f);
    EXPECT_TRUE(GameVar::GUICon->ContainsKey("mask"));
    // After 0.35 s the mask is there but no scene is requested yet; the request comes later,
    // within the next 1.5 s.
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    RunSeconds(1.5f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "game");
    EXPECT_EQ(DataManager::CurrentStage, "s00");
    ASSERT_NE(ChangeSceneBehaviourScript::_TempQueue, nullptr);
    // The two fixed commands come first, with the chosen id as an argument, then the lines of the
    // stage's list. The empty line is dropped, the line ends are stripped and the inner tab stays.
    EXPECT_EQ(*ChangeSceneBehaviourScript::_TempQueue,
              (std::vector<std::string>{"#LoadPlayer:c003", "#InitVars:none", "model/chr/c001", "tex/a\tb"}));
}

TEST_F(ChrSelectTest, CancelKeepsTheChoiceOpen) {
    auto* s = Open();
    s->_Input_HitGUI("chr_c002");
    s->_Input_HitGUI("apply_bt");
    s->_Input_HitGUI("apply_cancel");
    // Longer than the 1.85 s in which the confirming test gets its request, so a change that was
    // started in spite of the cancel would show.
    RunSeconds(3);
    EXPECT_FALSE(GameVar::GUICon->IsMsgboxShow());
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
}

TEST_F(ChrSelectTest, BackReturnsToTheTitle) {
    auto* s = Open();
    s->_Input_HitGUI("back_bt");
    EXPECT_FALSE(GameVar::CanOperator);
    EXPECT_TRUE(GameVar::GUICon->ContainsKey("mask"));
    // The two waits bracket the delay: nothing is requested after 1.4 s, the title is after 1.6 s.
    // No step list goes with it.
    RunSeconds(1.4f);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    RunSeconds(0.2f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "title");
    EXPECT_EQ(ChangeSceneBehaviourScript::_TempQueue, nullptr);
}

}  // namespace

namespace {

// From the title's new game through character select to the first stage's request.
TEST_F(ChrSelectTest, NewGameRunsFromTheTitleIntoTheFirstStage) {
    // Here the scene is reached through the real title and loader instead of Open, so the
    // hand-over between the scenes is tested as well.
    auto* t = OpenTitle();
    Tap(t, "newgame_bt_back");
    Settle();
    Tap(t, "normal_bt");
    Settle();
    Tap(t, "slot_bt1");
    RunSeconds(2.1f);
    ASSERT_EQ(Engine::SceneManager::ActiveSceneName(), "chr_select");
    auto* obj = Engine::SceneObject::Find("ChrSelectBehaviourScript");
    ASSERT_NE(obj, nullptr);
    auto* s = obj->GetComponent<ChrSelectBehaviourScript>();
    for (int i = 0; i < 1000 && s->_AllChrs.empty(); ++i) Frames(1);
    // The loader must have removed itself and switched the scene component on before taps are
    // handed to it.
    EXPECT_EQ(Engine::SceneObject::Find("loader"), nullptr);
    EXPECT_TRUE(s->Enabled());
    s->_Input_HitGUI("chr_c001");
    s->_Input_HitGUI("apply_bt");
    s->_Input_HitGUI("apply_ok");
    RunSeconds(2);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "game");
    // Slots count from 0 in the data and from 1 in the button keys, so slot_bt1 is slot 0.
    EXPECT_EQ(DataManager::SaveSlot, 0);
    EXPECT_EQ(*DataManager::GameLevel.Level, "normal");
    ASSERT_NE(ChangeSceneBehaviourScript::_TempQueue, nullptr);
    EXPECT_EQ(ChangeSceneBehaviourScript::_TempQueue->front(), "#LoadPlayer:c001");
}

// The row after a tap: the chosen fighter forward, the others dimmed, the two locked ones black
// silhouettes under their locks.
class ChrSelectGoldenTest : public ChrSelectTest {
protected:
    // The picture comparison reads surface_, so this fixture has to ask for one.
    bool Surface() const override { return true; }
};

TEST_F(ChrSelectGoldenTest, DimmedRowAndLockedSilhouettes) {
    auto* s = Open();
    ASSERT_NE(s, nullptr);
    // The fighters are animated, so the stored picture holds only for these exact waits; changing
    // either one changes the poses.
    RunSeconds(1);
    s->_Input_HitGUI("chr_c002");
    RunSeconds(0.5f);
    ExpectGolden(*surface_, "chr_select_locked");
}

}  // namespace
