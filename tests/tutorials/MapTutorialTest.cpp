/*
 * Plays the two map lessons, map control and level-up, against a live map scene with injected
 * touches. Each test starts the map, adds a lesson by class name, then alternates between waiting
 * for the lesson to ask for input and giving it a wrong or a right touch, reading progress from
 * its event index. While a lesson runs it holds the map component disabled, and the tests check
 * that the map is enabled again once the lesson object is gone. Much of the state is static, so
 * the fixture resets it before and after each test.
 */
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/ToastBehaviour.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/worldmap/MapBehaviourScript.h"
#include "scenes/worldmap/MapController.h"
#include "scenes/worldmap/MapInputController.h"
#include "scenes/worldmap/MapStatusWindow.h"
#include "script/host/ScriptBehaviours.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "stage/ShopBehaviour.h"
#include "gamedata/records/PlayerData.h"
#include "support/TestFixture.h"
#include "tutorials/HowtoLevelUpBehaviour.h"
#include "tutorials/HowtoMapControlBehaviour.h"
#include "tutorials/TutorialServices.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The map scene on the shipped map m01 and fighter c001, with a lesson added by class name as
// the map script adds it; touches go in through the real input.
class MapTutorialTest : public TessTest {
protected:
    // Statics are cleared before Init fills the data, since the reset also covers DataManager. The
    // 1136 x 640 backend fixes the pixel space that the touch positions are computed in; its
    // centre is the default drag start, (568, 320).
    void SetUp() override {
        TessTest::SetUp();
        ResetStatics();
        DataManager::Init();
        Core::ScriptEvent::InstallSeams();
        Core::Map::MapController::InstallSeams();
        Core::ScriptBehaviours::_Clear();
        Tutorials::TutorialServices::Install();
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(1136, 640));
        DataManager::LoadPlayerStatus("c001");
        DataManager::CurrentStageOnMap = "s01";
        // A table of its own, so that the lesson lands in a stage this test knows.
        Engine::Resources::SetOverlay("data/stage_range/stage_range1.txt", "99>s01\n");
    }
    // Touch injection stops first, then the map object is destroyed and a frame runs, all before
    // the statics that the scene works with are reset.
    void TearDown() override {
        Engine::TouchInjector::Stop();
        if (auto* obj = Engine::SceneObject::Find(MapBehaviourScript::OBJECT_NAME)) Engine::SceneObject::Destroy(obj);
        Frames(1);
        Core::ScriptBehaviours::_Clear();
        ResetStatics();
        TessTest::TearDown();
    }
    // Called from both SetUp and TearDown, so a test neither inherits a queued level, notice or
    // map handler nor leaves one behind. A static that a map test changes needs its reset here.
    static void ResetStatics() {
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        ToastBehaviour::_Reset();
        Core::Notification::NotificationManager::_ResetStatics();
        Core::ScriptEvent::_ResetStatics();
        Core::ScriptServices::_MoveMap = nullptr;
        GameVar::_ResetStatics();
        DataManager::_ResetStatics();
        ShopBehaviour::FromStageKey.reset();
    }
    // Stores the map in a member instead of returning it, because ASSERT macros work only in
    // functions returning void. Call it before any use of `map`; the lessons are added to a map
    // that has had three seconds to become enabled.
    void StartMap() {
        map = Engine::SceneObject::Create(MapBehaviourScript::OBJECT_NAME)->AddComponent<MapBehaviourScript>();
        RunSeconds(3);
        ASSERT_TRUE(map->Enabled());
    }
    // The object takes the class name as its own name, which is how the tests later find out by
    // name whether the lesson has gone. The result is null when nothing was added or when the
    // component is of another type.
    template <class T>
    T* AddBehaviour(const std::string& cls) {
        auto* obj = Engine::SceneObject::Create(cls);
        return dynamic_cast<T*>(Core::ScriptBehaviours::Add(*obj, cls));
    }
    // Tests the predicate before each frame, so a condition that already holds costs no time, and
    // once more after the last. A limit of 4 s allows at most 257 frames.
    template <class P>
    bool RunUntil(P pred, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 64) + 1; ++i) {
            if (pred()) return true;
            Frames(1);
        }
        return pred();
    }
    // The two frames between press and release let the input code see the finger down first; the
    // two after the release let the tap take effect before the caller checks anything.
    void TapAt(Vector2 p) {
        Engine::TouchInjector::Begin(0, p);
        Frames(2);
        Engine::TouchInjector::End(0, p);
        Frames(2);
    }
    // Projects the centre of the element's rectangle through the GUI camera. The key must be
    // present, as the result of Find is dereferenced unchecked.
    static Vector2 ScreenOf(const std::string& key) {
        const Engine::Rect r = GameVar::GUICon->Find(key)->Rect;
        const Vector3 s = GameVar::Camera->GUICam->WorldToScreenPoint({r.x + r.width / 2, r.y + r.height / 2, 2});
        return {s.x, s.y};
    }
    // Map positions go through the main camera, not the GUI camera used for buttons.
    static Vector2 ScreenOfWorld(Vector2 w) {
        const Vector3 s = GameVar::Camera->MainCam->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    void TapGui(const std::string& key) { TapAt(ScreenOf(key)); }
    // A slow drag of `seconds` from p toward the screen's left.
    void DragFor(float seconds, Vector2 p = {568, 320}) {
        Engine::TouchInjector::Begin(0, p);
        Frames(1);
        // The count is cut to whole frames: 0.3 s gives 19, the last move ending at 568 - 30 - 38
        // = 500. The release uses that same point, so it adds no jump of its own.
        const int frames = static_cast<int>(seconds * 64);
        for (int i = 1; i <= frames; ++i) {
            // past the drag threshold on the first move: the drag time counts from there
            Engine::TouchInjector::Move(0, {p.x - 30 - static_cast<float>(i) * 2, p.y});
            Frames(1);
        }
        Engine::TouchInjector::End(0, {p.x - 30 - static_cast<float>(frames) * 2, p.y});
        Frames(2);
    }

    MapBehaviourScript* map = nullptr;
};

TEST_F(MapTutorialTest, MapLessonDragsTapsTheStageAndEntersTheArenaOnce) {
    StartMap();
    auto* tut = AddBehaviour<HowtoMapControlBehaviour>("HowtoMapControlBehaviour");
    ASSERT_NE(tut, nullptr);
    ASSERT_TRUE(RunUntil([&] { return tut->EventIndex() == 1; }, 4));
    EXPECT_FALSE(map->Enabled());
    // The lesson has to switch the map off again within a frame when something else enables it, or
    // the map would take touches meant for the lesson.
    map->SetEnabled(true);  // as a closing notice does
    Frames(1);
    EXPECT_FALSE(map->Enabled());

    // 1: two drags of 0.3 s pass on the second release
    DragFor(0.3f);
    EXPECT_EQ(tut->EventIndex(), 1);
    DragFor(0.3f);
    ASSERT_EQ(tut->EventIndex(), 2);
    EXPECT_FALSE(tut->MapInput()->IsDragActive);

    // 2: only a release within 0.04 of the stage position
    RunSeconds(2);
    // This tap is 0.1 off in x, well outside the accepted 0.04, and must leave the index alone.
    TapAt(ScreenOfWorld({HowtoMapControlBehaviour::STAGE_POS.x + 0.1f, HowtoMapControlBehaviour::STAGE_POS.y}));
    EXPECT_EQ(tut->EventIndex(), 2);
    TapAt(ScreenOfWorld(HowtoMapControlBehaviour::STAGE_POS));
    ASSERT_EQ(tut->EventIndex(), 3);

    // 3: the marker walks to the stage; then only a tap on the go button
    ASSERT_TRUE(RunUntil([&] { return tut->IsTapGUI(); }, 3));
    const Vector3 at = map->_Player->transform().LocalPosition();
    EXPECT_NEAR(at.x, HowtoMapControlBehaviour::WALK_GOAL.x, 1e-4f);
    EXPECT_NEAR(at.y, HowtoMapControlBehaviour::WALK_GOAL.y, 1e-4f);
    const Vector2 go = ScreenOf("go_bt");
    Engine::TouchInjector::Begin(0, go);  // pressed, slid off, released: no key
    Frames(2);
    Engine::TouchInjector::Move(0, {go.x - 300, go.y + 200});
    Frames(2);
    Engine::TouchInjector::End(0, {go.x - 300, go.y + 200});
    Frames(2);
    EXPECT_EQ(tut->EventIndex(), 3);
    // The full tap ends the lesson and lets the map go on to the stage: the map component is back
    // on, but the player's control stays off while the scene change is under way.
    TapGui("go_bt");
    Frames(2);
    EXPECT_EQ(Engine::SceneObject::Find("HowtoMapControlBehaviour"), nullptr);
    EXPECT_TRUE(map->Enabled());
    EXPECT_TRUE(map->_IsGoStage);
    EXPECT_FALSE(GameVar::CanOperator);
    RunSeconds(2.2f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("game"));
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s01"));
}

// Walks the five button steps in order. Three points are available at the start and two remain at
// the end, so the whole lesson spends one.
TEST_F(MapTutorialTest, LevelUpLessonTakesOnlyTheExpectedButtonsAndHandsTheMapBack) {
    DataManager::PlayerData->LevelUpCount.Set(3);
    DataManager::Vars->Set("how_lvup_shown", std::string("1"));  // the map script's own start is a play test's
    StartMap();
    auto* tut = AddBehaviour<HowtoLevelUpBehaviour>("HowtoLevelUpBehaviour");
    ASSERT_NE(tut, nullptr);
    auto* window = map->_StatusWindow.Get();
    for (int index = 1; index <= 5; ++index) {
        SCOPED_TRACE(index);
        // Both conditions are needed: the index moves on with the tap itself, while IsTapGUI tells
        // that the lesson is ready for the next button.
        ASSERT_TRUE(RunUntil([&] { return tut->IsTapGUI() && tut->EventIndex() == index; }, 4));
        EXPECT_FALSE(map->Enabled());
        // a button of another step does nothing
        if (index == 2) {
            TapGui("status_back_bt");
            EXPECT_EQ(tut->EventIndex(), 2);
            EXPECT_TRUE(window->IsOpen());
        }
        if (index == 1) {
            // pressed, released off the button
            const Vector2 bt = ScreenOf("status_bt");
            Engine::TouchInjector::Begin(0, bt);
            Frames(2);
            Engine::TouchInjector::End(0, {bt.x + 400, bt.y - 300});
            Frames(2);
            EXPECT_EQ(tut->EventIndex(), 1);
        }
        // Read before the tap so that step 2, whose button raises the provisional HP, can be
        // compared with the value it started from.
        const int hp = window->StatusTmpHP();
        TapGui(*HowtoLevelUpBehaviour::ExpectedKey(index));
        EXPECT_EQ(tut->EventIndex(), index + 1);
        if (index == 2) {
            EXPECT_GT(window->StatusTmpHP(), hp);
        }
    }
    ASSERT_TRUE(RunUntil([&] { return Engine::SceneObject::Find("HowtoLevelUpBehaviour") == nullptr; }, 4));
    EXPECT_TRUE(map->Enabled());
    EXPECT_EQ(DataManager::PlayerData->LevelUpCount.Get(), 2);
    RunSeconds(5);  // the level-up save
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(MapTutorialTest, LevelUpLessonWithoutPointsLeavesTheMapUsable) {
    DataManager::PlayerData->LevelUpCount.Set(0);
    StartMap();
    // The returned pointer is left unused because the lesson removes itself within the next two
    // frames when there are no points to spend.
    AddBehaviour<HowtoLevelUpBehaviour>("HowtoLevelUpBehaviour");
    Frames(2);
    EXPECT_EQ(Engine::SceneObject::Find("HowtoLevelUpBehaviour"), nullptr);
    EXPECT_TRUE(map->Enabled());
    EXPECT_TRUE(GameVar::CanOperator);
    // the map's own input opens the status window
    TapGui("status_bt");
    RunSeconds(1);
    EXPECT_TRUE(map->_StatusWindow->IsOpen());
}

}  // namespace
