/*
 * Runs the map screen from its loader to the point where it is left for a stage, the shop or the
 * title. Tests adjust the player data, variables or current stage, start the map, then send taps
 * to the script or real touches through the input layer, and step time past the delays. Results
 * are read from the HUD widgets, the input and controller flags, and the statics that name the
 * next scene and stage. These statics are shared by the whole process, so the fixture resets them
 * before and after each test. A few tests render into a software surface and compare pixels.
 */
#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <cerrno>

#include "engine/content/Resources.h"
#include "engine/platform/Platform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/http/FakeHttp.h"
#include "engine/input/TouchInjector.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareSurface.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/XDepth.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/ToastBehaviour.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationData.h"
#include "gamedata/notice/NotificationManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/worldmap/MapBehaviourScript.h"
#include "scenes/worldmap/MapController.h"
#include "scenes/worldmap/MapInputController.h"
#include "scenes/worldmap/MapStatusWindow.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "stage/ShopBehaviour.h"
#include "gamedata/records/PlayerData.h"
#include "support/Golden.h"
#include "support/TestFixture.h"

using Core::DataManager;
using Core::GameVar;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;
using X2D::XGUI::XGUIObj;


// The map scene started as the game starts it, on the shipped map m01 and fighter c001.
class MapScreenTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        // Must come before Init, which would otherwise build on what an earlier test left.
        ResetStatics();
        DataManager::Init();
        if (Surface()) {
            // Half of 1136 x 640 in both directions, so the layout keeps the same aspect ratio at
            // a quarter of the pixels.
            auto surface = std::make_unique<Engine::SoftwareSurface>(568, 320);
            surface_ = surface.get();
            Engine::Render::SetBackend(std::move(surface));
        } else {
            Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(1136, 640));
        }
        DataManager::LoadPlayerStatus("c001");
        // The map takes its position from here when it starts, so a test that wants another stage
        // sets it before StartMap.
        DataManager::CurrentStageOnMap = "s01";
    }
    void TearDown() override {
        // The map goes first, while the statics its teardown may use still exist; the frame after
        // it carries the destruction out. A test that has already destroyed the map finds no
        // object here.
        if (auto* obj = Engine::SceneObject::Find(MapBehaviourScript::OBJECT_NAME)) Engine::SceneObject::Destroy(obj);
        Frames(1);
        ResetStatics();
        TessTest::TearDown();
    }
    static void ResetStatics() {
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        ToastBehaviour::_Reset();
        Core::Notification::NotificationManager::_ResetStatics();
        Core::ScriptEvent::_ResetStatics();
        Core::GameVar::_ResetStatics();
        DataManager::_ResetStatics();
        ShopBehaviour::FromStageKey.reset();
    }

    // Starts the scene and runs the loader to its end (the shipped map script then allows input).
    MapBehaviourScript* StartMap() {
        map = Engine::SceneObject::Create(MapBehaviourScript::OBJECT_NAME)->AddComponent<MapBehaviourScript>();
        // Long enough for the loader and for the mask that stays one more second after it.
        RunSeconds(3);
        return map;
    }

    static XGUIObj* Gui(const std::string& key) { return GameVar::GUICon->Get(key); }
    static bool Has(const std::string& key) { return GameVar::GUICon->ContainsKey(key); }

    // Built from the save slot at the moment of the call, so it follows a change of slot.
    std::filesystem::path SlotFile() const {
        return DataDir() / ("save" + std::to_string(DataManager::SaveSlot) + ".dat");
    }

    // Asked from SetUp, where an override in a derived fixture already applies.
    virtual bool Surface() const { return false; }

    MapBehaviourScript* map = nullptr;
    Engine::SoftwareSurface* surface_ = nullptr;
};

TEST_F(MapScreenTest, StartsThroughTheLoaderAndHandsInputToTheMapScript) {
    StartMap();
    ASSERT_TRUE(map->Controller);
    EXPECT_TRUE(map->Enabled());
    // the shipped script's "enter": show_map_status, then check_notification with no notice
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(map->Input->IsActive);
    EXPECT_EQ(map->Controller->CurrentStageKey(), "s01");
    // The marker stands exactly on the position of the current stage, with no walk from elsewhere
    // at the start.
    EXPECT_EQ(map->_Player->transform().LocalPosition(), map->Controller->CurrentPos()->Pos);
    for (const char* key : {"pause_bt", "go_bt", "status_bt", "lv_count_back", "lv_count", "map_gold_purchase",
                            "map_gold_txt", "map_black_mask", "exit_bt", "resume_bt", "help_bt", "pause_mask"})
        EXPECT_TRUE(Has(key)) << key;
    // the load-end mask is gone 1 s after Init
    EXPECT_FALSE(Has("loadend_mask"));
    // The pause menu is built with the HUD and kept hidden; pausing only makes it visible.
    EXPECT_FALSE(Gui("resume_bt")->IsVisible);
}

TEST_F(MapScreenTest, ShopButtonFollowsTheShopEventAndShowStatusLeavesItsEnabledState) {
    StartMap();
    // the script's show_map_status(true) shows it, but it stays disabled
    EXPECT_FALSE(Gui("shop_bt")->IsEnabled);
    // Visibility and the enabled state are separate: hiding and showing the HUD changes only the
    // first, so a closed shop cannot be opened by the round trip.
    map->ShowStatus(false);
    for (const char* key : {"pause_bt", "go_bt", "shop_bt", "status_bt", "map_gold_txt"})
        EXPECT_FALSE(Gui(key)->IsVisible) << key;
    map->ShowStatus(true);
    EXPECT_TRUE(Gui("shop_bt")->IsVisible);
    EXPECT_FALSE(Gui("shop_bt")->IsEnabled);
}

TEST_F(MapScreenTest, ShopButtonIsOpenWithTheShopEvent) {
    // Set before the start, so that the shop button gets its enabled state from the variable as
    // the HUD comes up.
    DataManager::Vars->Set("hottate_event", std::string("open_shop"));
    StartMap();
    EXPECT_TRUE(Gui("shop_bt")->IsEnabled);
    EXPECT_TRUE(Gui("shop_bt")->IsVisible);
}

TEST_F(MapScreenTest, GoStageEntersOnceAfterTwoSeconds) {
    StartMap();
    map->GoStage("s03");
    EXPECT_FALSE(GameVar::CanOperator);
    EXPECT_TRUE(Has("mask"));
    map->GoStage("s04");  // ignored: one entry per scene
    // Nothing may have happened at 1.5 s; at 2.2 s the two-second delay is over.
    RunSeconds(1.5f);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    RunSeconds(0.7f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("game"));
    // The first key wins: the later call for s04 must not replace the stage already chosen.
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s03"));
}

TEST_F(MapScreenTest, ArenaKeysAskTheStageRangeTable) {
    struct Case {
        const char* key;
        const char* stage;
    };
    // The number after arena picks the range table, so arena12 reads table 12 and gets s12b. Plain
    // arena has no number and stays the stage name itself.
    for (Case c : {Case{"arena12", "s12b"}, Case{"arena", "arena"}}) {
        SCOPED_TRACE(c.key);
        // Replaces the table by a single row, so the expected stage does not depend on the shipped
        // data.
        Engine::Resources::SetOverlay("data/stage_range/stage_range12.txt", "99>s12b\n");
        StartMap();
        map->GoStage(c.key);
        RunSeconds(2.2f);
        EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>(c.stage));
        // the stage scene has started: the next case begins from a fresh engine
        TearDown();
        // Calling both by hand keeps the pairs balanced: the framework's own TearDown at the end
        // matches the last SetUp made here.
        SetUp();
    }
}

TEST_F(MapScreenTest, ShopButtonRemembersThePositionAndEntersTheShopOnce) {
    DataManager::Vars->Set("hottate_event", std::string("open_shop"));
    DataManager::CurrentStageOnMap = "s02";  // already on the shop: the controller raises SelectStage too
    StartMap();
    map->TapGUI("shop_bt");
    // The position is remembered in the tap itself, before the two-second departure, so the way
    // back is known when the shop starts.
    EXPECT_EQ(ShopBehaviour::FromStageKey, std::optional<std::string>("s02"));
    RunSeconds(2.2f);
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s02"));
}

TEST_F(MapScreenTest, GoButtonPansBackToAnOffScreenMarkerFirst) {
    StartMap();
    // Spans -10 to 10 on both axes, which leaves room to put the camera well away from the marker.
    GameVar::Camera->Limit = Engine::Rect{-10, -10, 20, 20};
    const auto marker = map->_Player->transform().LocalPosition();
    GameVar::Camera->SetPos(Engine::Vector3{-marker.x + 2, -marker.y, 0});  // two units beside the view
    Frames(2);
    map->TapGUI("go_bt");
    // With the marker out of view the first tap only brings the camera back: no departure mask,
    // and input stays allowed. The second tap finds the marker in view and enters.
    EXPECT_FALSE(Has("mask"));
    EXPECT_TRUE(GameVar::CanOperator);
    RunSeconds(4);  // the camera glides back to the marker
    map->TapGUI("go_bt");
    EXPECT_TRUE(Has("mask"));
}

TEST_F(MapScreenTest, LevelUpBadgeFollowsThePoints) {
    StartMap();
    struct Case {
        int points;
        bool shown;
        float dx;
    };
    auto* count = GameVar::GUICon->Get<GUISpriteText>("lv_count");
    auto* back = GameVar::GUICon->Get<GUISprite>("lv_count_back");
    // Zero hides the badge. 9 and 10 lie on either side of the step from one digit to two, where
    // the text needs a different offset to look centred.
    for (Case c : {Case{0, false, 0}, Case{9, true, -0.01f}, Case{10, true, -0.002f}}) {
        SCOPED_TRACE(c.points);
        DataManager::PlayerData->LevelUpCount.Set(c.points);
        map->_RefreshLvCount();
        EXPECT_EQ(count->IsVisible, c.shown);
        EXPECT_EQ(back->IsVisible, c.shown);
        // A hidden badge has no position worth checking.
        if (!c.shown) continue;
        const auto p = count->transform()->LocalPosition();
        const auto b = back->GameObject->transform().LocalPosition();
        // The text is placed relative to its background: at b.x - 0.01 for 9 points and at b.x -
        // 0.002 for 10.
        EXPECT_NEAR(p.x, b.x + c.dx, 1e-6f);
        EXPECT_NEAR(p.z, Core::XDepth::GetGuiZPos(2), 1e-6f);
    }
}

TEST_F(MapScreenTest, HudFollowsTheWalkButTheStatusButtonStays) {
    StartMap();
    // Calls the handler of the controller's event directly, as when the marker sets off; true
    // reports that it has arrived.
    map->_Controller_ChangeOperator(false);
    EXPECT_FALSE(Gui("go_bt")->IsEnabled);
    EXPECT_FALSE(Gui("pause_bt")->IsEnabled);
    EXPECT_TRUE(Gui("status_bt")->IsEnabled);
    map->_Controller_ChangeOperator(true);
    EXPECT_TRUE(Gui("go_bt")->IsEnabled);
}

TEST_F(MapScreenTest, PauseMenuAndExitCancelReturnToTheMap) {
    StartMap();
    map->TapGUI("pause_bt");
    EXPECT_TRUE(Gui("resume_bt")->IsVisible);
    EXPECT_FALSE(Gui("go_bt")->IsEnabled);
    // Pausing has to stop the drag and the controller as well as the buttons, or the map could
    // still be moved beneath the menu.
    EXPECT_FALSE(map->Input->IsDragActive);
    EXPECT_FALSE(map->Controller->IsActive);
    map->TapGUI("exit_bt");
    EXPECT_FALSE(Gui("resume_bt")->IsVisible);
    EXPECT_TRUE(GameVar::GUICon->IsMsgboxShow());
    // Cancel leads straight to the running map and not back to the pause menu, so everything that
    // pausing stopped must be on again.
    map->TapGUI("exit_bt_cancel");
    EXPECT_TRUE(Gui("go_bt")->IsEnabled);
    // Giving the HUD back must not enable every button alike; the shop keeps its own condition.
    EXPECT_FALSE(Gui("shop_bt")->IsEnabled) << "the shop is not open yet";
    EXPECT_TRUE(map->Input->IsDragActive);
    EXPECT_TRUE(map->Controller->IsActive);
    EXPECT_FALSE(Gui("resume_bt")->IsVisible);
}

TEST_F(MapScreenTest, ExitOkSavesAndGoesToTheTitle) {
    StartMap();
    map->TapGUI("pause_bt");
    map->TapGUI("exit_bt");
    map->TapGUI("exit_bt_ok");
    // The file exists before any frame has run, so the save is finished within the tap and the
    // fade to the title starts only after it.
    EXPECT_TRUE(std::filesystem::exists(SlotFile()));
    RunSeconds(0.6f);
    EXPECT_TRUE(Has("clear_stage_mask"));
    // Together with the 0.6 s above this makes 3.2 s, enough for the fade and the scene change.
    RunSeconds(2.6f);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("title"));
}

TEST_F(MapScreenTest, ExitWhoseSaveFailsStaysOnTheMap) {
    StartMap();
    // Fails in the way write does on a full disk, with -1 and errno set. It is installed after the
    // start, so only the exit's save is affected.
    Engine::Platform::SetWriteHook([](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    ExpectError("not written");  // the data manager logs the failed writes
    map->TapGUI("pause_bt");
    map->TapGUI("exit_bt");
    map->TapGUI("exit_bt_ok");
    // The hook can go before time is run, because the exit saves within the tap.
    Engine::Platform::SetWriteHook(nullptr);
    // Longer than the 3.2 s a successful exit is given, so a title change that was merely late
    // would still be caught.
    RunSeconds(4);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    EXPECT_FALSE(Has("clear_stage_mask"));
    EXPECT_TRUE(Gui("go_bt")->IsEnabled);
}

TEST_F(MapScreenTest, NoticeGoldIsPaidAtOnceAndSavedByOk) {
    StartMap();
    const int before = DataManager::PlayerData->Gold.Get();
    Core::Notification::NotificationManager::Gold = 300;
    map->NotificationComplete();
    // The gold is credited and the pending amount cleared in the same call, so a second completion
    // has nothing left to pay. OK only saves it.
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), before + 300);
    EXPECT_EQ(Core::Notification::NotificationManager::Gold, 0);
    EXPECT_TRUE(GameVar::GUICon->IsMsgboxShow());
    EXPECT_FALSE(Gui("go_bt")->IsEnabled);

    map->TapGUI("notification_gold_ok");
    // Input is still locked at 1 s while the save routine runs, and free again by 4 s.
    RunSeconds(1);
    EXPECT_FALSE(GameVar::CanOperator);
    RunSeconds(3);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(Gui("go_bt")->IsEnabled);
    EXPECT_TRUE(std::filesystem::exists(SlotFile()));
    // An ordinary save never puts up the mask of the level-up save.
    EXPECT_FALSE(Has("lv_up_mask"));
}

TEST_F(MapScreenTest, NoNoticeGoldOpensNothing) {
    StartMap();
    map->NotificationComplete();
    EXPECT_FALSE(GameVar::GUICon->IsMsgboxShow());
    EXPECT_TRUE(Gui("go_bt")->IsEnabled);
}

TEST_F(MapScreenTest, ReviewOkPaysAfterASecond) {
    StartMap();
    const int before = DataManager::PlayerData->Gold.Get();
    // The tap locks input at once and the gold follows after a second, so the button cannot be
    // used again in between.
    map->TapGUI("please_review_ok");
    EXPECT_FALSE(GameVar::CanOperator);
    RunSeconds(1.1f);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_EQ(DataManager::PlayerData->Gold.Get(), before + MapBehaviourScript::REVIEW_GOLD);
}

TEST_F(MapScreenTest, TeardownReleasesTheSceneAndItsScriptHooks) {
    StartMap();
    Engine::SceneObject::Destroy(map->ObjectPtr());
    // Destruction takes effect during this frame; the checks below would be too early without it.
    Frames(1);
    EXPECT_FALSE(GameVar::GUICon);
    // the script host's map calls now fail instead of reaching the freed screen
    EXPECT_FALSE(Core::ScriptServices::_CheckNotification());
    // The hooks must report failure rather than keep a pointer to the destroyed map, since a
    // script may outlive the screen.
    EXPECT_FALSE(Core::ScriptServices::_ShowMapStatus(true));
    EXPECT_FALSE(Core::ScriptServices::_MoveMap("a", nullptr));
}

// Touches through the map input: the GUI first, then the map.
class MapScreenInputTest : public MapScreenTest {
protected:
    // pause_bt sits at (0.94, 0.91) of the 1136 x 640 screen
    static constexpr Engine::Vector2 PAUSE_BT{0.94f * 1136, 0.91f * 640};

    // Presses at one point and releases at another; equal points give a plain tap. Two frames
    // after each step let the input code see press, move and release in separate updates.
    void Tap(Engine::Vector2 at, Engine::Vector2 to) {
        Engine::TouchInjector::Begin(0, at);
        Frames(2);
        Engine::TouchInjector::Move(0, to);
        Frames(2);
        Engine::TouchInjector::End(0, to);
        Frames(2);
    }
};

TEST_F(MapScreenInputTest, AButtonTapActsOnlyWhileInputIsAllowed) {
    StartMap();
    // The same touch is sent twice and only this flag differs, so it alone decides whether the
    // button acts.
    GameVar::CanOperator = false;
    Tap(PAUSE_BT, PAUSE_BT);
    EXPECT_FALSE(Gui("resume_bt")->IsVisible);
    GameVar::CanOperator = true;
    Tap(PAUSE_BT, PAUSE_BT);
    EXPECT_TRUE(Gui("resume_bt")->IsVisible);
}

TEST_F(MapScreenInputTest, ADragOffAButtonIsNoTap) {
    StartMap();
    // The release lies 100 pixels away on both axes, outside the button. The press must be dropped
    // without leaving the button disabled.
    Tap(PAUSE_BT, Engine::Vector2{PAUSE_BT.x - 100, PAUSE_BT.y - 100});
    EXPECT_FALSE(Gui("resume_bt")->IsVisible);
    EXPECT_TRUE(Gui("pause_bt")->IsEnabled);
}

TEST_F(MapScreenTest, PauseHelpStopsTheSceneAndReturnsToThePausedMenu) {
    StartMap();
    map->TapGUI("pause_bt");
    map->TapGUI("help_bt");
    EXPECT_FALSE(map->Enabled());
    EXPECT_FALSE(Gui("resume_bt")->IsVisible);
    EXPECT_NE(Engine::SceneObject::Find("help"), nullptr);
    // Called directly in place of closing the help screen. The map returns to the state it was
    // left in, the paused menu, and not to the running map.
    map->_HelpHided();
    EXPECT_TRUE(map->Enabled());
    EXPECT_TRUE(Gui("resume_bt")->IsVisible);
    EXPECT_FALSE(Gui("go_bt")->IsEnabled);  // still paused until resume
    map->TapGUI("resume_bt");
    EXPECT_TRUE(Gui("go_bt")->IsEnabled);
    EXPECT_FALSE(Gui("pause_mask")->IsVisible);
}

TEST_F(MapScreenTest, LevelUpSaveFlashesAndPlaysTheEquipClip) {
    StartMap();
    // The first argument picks the level-up form with its flash and clip.
    map->StartRoutine(map->_SaveGameRoutine(true, false));
    Frames(1);
    EXPECT_TRUE(Has("lv_up_mask"));
    EXPECT_FALSE(GameVar::CanOperator);
    EXPECT_TRUE(Gui("go_bt")->IsEnabled);  // the level-up form does not pause the HUD
    RunSeconds(1.1f);
    // The flash is over after about a second, but input stays locked until the clip has ended, 3.7
    // s in at the latest.
    EXPECT_FALSE(Has("lv_up_mask"));
    RunSeconds(2.6f);
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(std::filesystem::exists(SlotFile()));
}

// A save that cannot be written is told in red with the failure text, never as complete.
TEST_F(MapScreenTest, FailedSaveShowsTheFailureToast) {
    StartMap();
    ExpectError("not written");
    Engine::Platform::SetWriteHook([](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;  // the disk is full
        return -1;
    });
    map->StartRoutine(map->_SaveGameRoutine(false, false));
    Engine::Color told{};
    bool seen = false;
    // At most 192 frames, ended early by the first red toast, so a toast that never comes fails
    // the test instead of hanging it.
    for (int i = 0; i < 64 * 3 && !seen; ++i) {
        Frames(1);
        // Toast texts carry a number in their key, so the first four are tried instead of relying
        // on one.
        for (int n = 0; n < 4; ++n) {
            auto* text = dynamic_cast<X2D::XGUI::GUISpriteText*>(GameVar::GUICon->Find("toast_txt_" + std::to_string(n)).get());
            // Skips keys that are absent or of another type, for which the cast gives null, and
            // texts without a sprite text to take the colour from.
            if (!text || !text->GetSpriteText()) continue;
            const Engine::Color c = text->GetSpriteText()->GetMaterial().GetColor();
            // Alpha is left out, so a toast that is fading in or out is recognised too. Blue is
            // kept for the check after the loop.
            if (c.r == 1 && c.g == 0) seen = true, told = c;
            EXPECT_FALSE(c.r == 0 && c.g == 1) << "a green \"complete\" toast";
        }
    }
    // Unlike on exit, the save runs in a routine over later frames, so the hook must stay until
    // the toast has been seen.
    Engine::Platform::SetWriteHook(nullptr);
    EXPECT_TRUE(seen) << "the red failure toast";
    EXPECT_EQ(told.b, 0);
    RunSeconds(2);
    // A failed save must release the input lock just as a successful one does.
    EXPECT_TRUE(GameVar::CanOperator);
}

// Asks the base fixture for the software surface, because the null backend leaves no pixels to
// compare.
class MapScreenGoldenTest : public MapScreenTest {
protected:
    bool Surface() const override { return true; }
};

TEST_F(MapScreenGoldenTest, HudOverTheMap) {
    DataManager::Vars->Set("hottate_event", std::string("open_shop"));
    // Gives the badge a number to show; it has to be set before the start, as the HUD is built
    // from it.
    DataManager::PlayerData->LevelUpCount.Set(3);
    DataManager::Vars->Set("how_lvup_shown", std::string("1"));  // the HUD, not the level-up lesson
    StartMap();
    Frames(1);
    ExpectGolden(*surface_, "map_screen_hud");
}

TEST_F(MapScreenGoldenTest, PauseMenu) {
    StartMap();
    map->TapGUI("pause_bt");
    Frames(1);
    ExpectGolden(*surface_, "map_screen_pause");
}

// The pause overlay is one quad of two triangles over the whole screen: it darkens every pixel
// once, with no line along its diagonal left as it was.
TEST_F(MapScreenGoldenTest, PauseOverlayDarkensEveryPixel) {
    StartMap();
    map->TapGUI("pause_bt");
    Frames(1);
    // Hidden for both pictures, so the mask is the only thing that differs between them.
    for (const char* key : {"exit_bt", "resume_bt", "help_bt"}) Gui(key)->SetVisible(false);
    // Renders without running a frame. No time passes between the two pictures, so nothing that
    // moves on the map can change a pixel.
    Engine::Render::RenderCameras();
    // A copy is needed, because the second rendering draws over the surface.
    const std::vector<uint8_t> dark = surface_->Pixels();
    Gui("pause_mask")->SetVisible(false);
    Engine::Render::RenderCameras();
    const std::vector<uint8_t> plain = surface_->Pixels();
    ASSERT_EQ(dark.size(), plain.size());
    int untouched = 0, lit = 0;
    for (size_t i = 0; i < plain.size(); i += 4) {
        // In a nearly black pixel the darkening can be lost in rounding. One of 10, 12, 8 is
        // skipped; one of 10, 30, 8 is tested, as its brightest channel reaches 24.
        if (std::max({plain[i], plain[i + 1], plain[i + 2]}) < 24) continue;  // too dark to tell
        ++lit;
        // A pixel counts as missed only if all three colour channels are equal; the fourth byte is
        // not compared.
        if (dark[i] == plain[i] && dark[i + 1] == plain[i + 1] && dark[i + 2] == plain[i + 2]) ++untouched;
    }
    // More than half of the 568 x 320 = 181760 pixels must be bright enough to judge. Otherwise a
    // black picture would pass with no untouched pixel.
    EXPECT_GT(lit, static_cast<int>(plain.size() / 4 / 2));
    EXPECT_EQ(untouched, 0);
}

TEST_F(MapScreenInputTest, TappingTheMarkersPositionEntersItsStage) {
    DataManager::CurrentStageOnMap = "s05";  // in view of the camera's rest position
    // The touch goes through the same rules as a player's, so the stage has to be unlocked before
    // it can be entered.
    DataManager::Vars->Set("s05_unlocked", std::string("1"));
    StartMap();
    // Turns the marker's world position into screen pixels, the unit the touch injector takes.
    const auto s = GameVar::Camera->MainCam->WorldToScreenPoint(map->_Player->transform().Position());
    // A touch outside the screen would prove nothing, so the test stops here if the marker is out
    // of view.
    ASSERT_TRUE(s.x > 0 && s.x < 1136 && s.y > 0 && s.y < 640);
    Tap({s.x, s.y}, {s.x, s.y});
    EXPECT_TRUE(Has("mask"));
    EXPECT_FALSE(GameVar::CanOperator);
    RunSeconds(2.2f);
    EXPECT_EQ(DataManager::CurrentStage, std::optional<std::string>("s05"));
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("game"));
}

TEST_F(MapScreenTest, StatusButtonOpensTheWindowAndPushesTheHudAside) {
    StartMap();
    auto* pause = GameVar::GUICon->Get<GUISprite>("pause_bt");
    // Taken before the window opens, so that the shift can be measured against it.
    const float x0 = pause->GameObject->transform().Position().x;
    map->TapGUI("status_bt");
    RunSeconds(1);
    EXPECT_TRUE(map->_StatusWindow->IsOpen());
    EXPECT_NEAR(pause->GameObject->transform().Position().x, x0 + 1, 1e-4f);  // one unit to the left (+x)
    EXPECT_FALSE(map->Controller->IsActive);

    // Changed while the window is open, as when points are gained or spent there. The badge cannot
    // know of it until closing refreshes it.
    DataManager::PlayerData->LevelUpCount.Set(4);
    map->TapGUI("status_back_bt");
    RunSeconds(1);
    EXPECT_FALSE(map->_StatusWindow->IsOpen());
    EXPECT_TRUE(map->Controller->IsActive);
    EXPECT_TRUE(Gui("lv_count")->IsVisible);  // the badge is refreshed on closing
}

TEST_F(MapScreenTest, StatusHelpFollowsTheOpenTab) {
    StartMap();
    map->TapGUI("status_bt");
    RunSeconds(1);
    // Another tab is opened first, so that help is asked for from a tab the test has chosen.
    map->TapGUI("tab_skill_bt");
    RunSeconds(1);
    map->TapGUI("status_help_bt");
    EXPECT_FALSE(map->Enabled());
    EXPECT_NE(Engine::SceneObject::Find("help"), nullptr);
    // The help opened from the status window has its own closing handler, separate from the one of
    // the pause menu.
    map->_HelpHided2();
    EXPECT_TRUE(map->Enabled());
}

TEST_F(MapScreenTest, TheNoticePopUpStopsTheSceneUntilItCompletes) {
    using Core::Notification::NotificationManager;
    constexpr const char* IMG = "https://img.example.invalid/n.png";
    // Pins the clock between the start and the end of the notice added below, so it counts as
    // current whenever the test is run.
    Engine::Time::SetLocalTicksSource([] { return *NotificationManager::DateTicks(2015, 4, 10); });
    // Answers the image request with the bytes of a shipped texture, so the pop-up gets a real
    // picture without a network.
    Engine::Http::Fake()->Script(IMG, Engine::FakeResponse(200, *Engine::Resources::LoadBytes("tex/demo/dot"), 1));
    NotificationManager::Add(std::make_shared<Core::Notification::NotificationData>(
        "n1", "en", IMG, "Share text", "https://link.example.invalid/n1", *NotificationManager::DateTicks(2015, 4, 1),
        *NotificationManager::DateTicks(2015, 4, 30), false, "", Lib::Version(1, 0), 300));
    StartMap();  // the map script's "enter" opens the pop-up from Init, before the loader's OnLoaded
    // Still disabled after three seconds: the loader's end, which comes after the pop-up opened,
    // must not switch the scene back on beneath it.
    EXPECT_FALSE(map->Enabled());
    EXPECT_FALSE(map->Input->IsActive);
    map->NotificationComplete();
    EXPECT_TRUE(map->Enabled());
    EXPECT_TRUE(map->Input->IsActive);
    EXPECT_TRUE(GameVar::CanOperator);
    // The source is shared by the process and ResetStatics does not cover it, so the test gives
    // the real clock back itself.
    Engine::Time::SetLocalTicksSource(nullptr);
}
