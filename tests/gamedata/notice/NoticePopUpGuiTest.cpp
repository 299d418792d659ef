/*
 * Drives the notice pop-up in a scene with a fake picture download, from the loading view to the
 * main view and on to closing. SetUp registers one notice that is valid on the test's date; a test
 * may change it, then calls Open and runs frames until the scripted picture arrives. Checks go
 * through the GUI registry by key, so they see what is registered, enabled and visible. The
 * sender's count shows whether the pop-up reported its end, and how often.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/http/FakeHttp.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CommonLib.h"
#include "framework/Settings.h"
#include "framework/XDepth.h"
#include "framework/gui/GuiFixture.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationDisplay.h"
#include "gamedata/notice/NotificationManager.h"

using namespace Core::Notification;
using X2D::XGUI::GUISprite;
using X2D::XGUI::TextField;

namespace {
// Both the notice and the scripted response use this address; if they differed, the picture
// request would find no script.
constexpr const char* IMG = "https://img.example.invalid/n.png";

struct Sender : INotificationSender {
    int completes = 0;
    void NotificationComplete() override { ++completes; }
};
}  // namespace

// The pop-up inside a running scene with its GUI registry and GUI camera.
class NoticePopUpTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        NotificationManager::_ResetStatics();
        Core::DataManager::_ResetStatics();
        Core::DataManager::_AddMsgDB("data/sys/msg");
        Lib::CommonLib::OverrideLang(Lib::SystemLanguage::English);
        X2D::XGUI::DScreen::Init();
        X2D::XGUI::GUIStyles::Init("data/sys/guistyle");
        // Midnight of 10 April 2015, inside the notice's window of 1 to 30 April.
        Engine::Time::SetLocalTicksSource([] { return *NotificationManager::DateTicks(2015, 4, 10); });
        png = *Engine::Resources::LoadBytes("tex/demo/dot");
        data = std::make_shared<NotificationData>("n1", "en", IMG, "Share text", "https://link.example.invalid/n1",
                                                  *NotificationManager::DateTicks(2015, 4, 1),
                                                  *NotificationManager::DateTicks(2015, 4, 30), false, "",
                                                  Lib::Version(1, 0), 300);
        // The manager and the test hold the same object, so edits made through data before Open
        // take effect, and IsChecked can be read back from it.
        NotificationManager::Add(data);
    }
    void TearDown() override {
        Engine::Time::SetLocalTicksSource(nullptr);
        Lib::CommonLib::OverrideLang(std::nullopt);
        NotificationManager::_ResetStatics();
        Core::DataManager::_ResetStatics();
        GuiTest::TearDown();
    }
    // Scripts the picture, then lets Check create the pop-up. More polls keep the download pending
    // longer, which holds the loading view open. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value; after a failure the result may be null.
    NotificationDisplay* Open(int polls = 1) {
        Engine::Http::Fake()->Script(IMG, Engine::FakeResponse(200, png, polls));
        EXPECT_TRUE(NotificationManager::Check(&sender));
        display = nullptr;
        // Skips destroyed objects, which may still be listed under the same name.
        for (auto* o : Engine::World::Objects())
            if (!o->IsDestroyed() && o->Name() == NotificationDisplay::OBJECT_NAME)
                display = o->GetComponent<NotificationDisplay>();
        EXPECT_NE(display, nullptr);
        return display;
    }
    bool Has(const char* key) { return Gui().ContainsKey(key); }
    Engine::Vector3 PosOf(const char* key) { return Gui().Get<GUISprite>(key)->GameObject->transform().Position(); }
    // A tap on a registered sprite, through the touch input the pop-up polls.
    void TapOn(const char* key) {
        // Sprites sit in world space while touches are in screen space, so the position is
        // converted first.
        auto screen = ScreenOf({PosOf(key).x, PosOf(key).y});
        Engine::TouchInjector::Begin(0, {screen.x, screen.y});
        // Begin and End need a frame between them, because the pop-up polls the touch state and
        // would miss a tap that starts and ends within one frame.
        Frames(1);
        Engine::TouchInjector::End(0, {screen.x, screen.y});
        Frames(2);
    }

    std::string png;
    std::shared_ptr<NotificationData> data;
    Sender sender;
    NotificationDisplay* display = nullptr;
};

TEST_F(NoticePopUpTest, LoadingViewThenMainViewInTheScaledGroup) {
    Open(3);
    // The layout is written for a half-height of 0.2013 and scaled to the GUI camera: an
    // orthographic size of 0.4026 would give 2. The expected positions below are layout values
    // times this factor.
    const float scl = display->DisplayScl();
    EXPECT_FLOAT_EQ(scl, Core::GameVar::Camera->GUICam->OrthographicSize() / 0.2013f);
    for (const char* key : {"notification_back", "notification_skip_bt", "notification_loading_txt", "notification_progress_txt"})
        EXPECT_TRUE(Has(key)) << key;
    EXPECT_FLOAT_EQ(Gui().Get("notification_back")->GetDepth(), Core::XDepth::GetGuiZPos(90));
    EXPECT_FLOAT_EQ(Gui().Get("notification_skip_bt")->GetDepth(), Core::XDepth::GetGuiZPos(91));
    EXPECT_NEAR(PosOf("notification_skip_bt").y, -0.1f * scl, 1e-5f);
    auto* group = Engine::SceneObject::Find(NotificationDisplay::GUI_PARENT_NAME);
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->transform().LocalScale().x, scl);

    // Four frames outlast the three polls, so the picture has arrived and the main view has
    // replaced the loading view. Only the background belongs to both.
    Frames(4);
    for (const char* key : {"notification_skip_bt", "notification_loading_txt", "notification_progress_txt"})
        EXPECT_FALSE(Has(key)) << key;
    for (const char* key : {"notification_back", "notification_close_bt", "notification_url_bt", "notification_share_bt",
                            "notification_main_img", "notification_gold_txt"})
        EXPECT_TRUE(Has(key)) << key;
    EXPECT_FALSE(Has("notification_update_bt"));
    EXPECT_NEAR(PosOf("notification_close_bt").x, -0.25f * scl, 1e-5f);
    EXPECT_NEAR(PosOf("notification_close_bt").y, 0.15f * scl, 1e-5f);
    EXPECT_FLOAT_EQ(Gui().Get("notification_close_bt")->GetDepth(), Core::XDepth::GetGuiZPos(92));

    auto* picture = Gui().Get<GUISprite>("notification_main_img")->GameObject.Get();
    ASSERT_NE(picture, nullptr);
    auto* r = picture->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->SharedMaterial()->ShaderName(), "Constant");
    ASSERT_NE(r->SharedMaterial()->MainTexture(), nullptr);
    const auto& tex = *r->SharedMaterial()->MainTexture();
    // The height is 0.37 and the width follows the picture's shape, so one twice as wide as high
    // gets 0.74. The display scale is absent here because the parent group carries it.
    EXPECT_FLOAT_EQ(picture->transform().LocalScale().x, float(tex.Width()) / float(tex.Height()) * 0.37f);
    EXPECT_FLOAT_EQ(picture->transform().LocalEulerAngles().y, 180);

    auto* gold = Gui().Get<TextField>("notification_gold_txt");
    // the reward line is centred and its rectangle lies on the screen, so its text cannot leave it
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    EXPECT_NEAR(gold->Rect.x + gold->Rect.width / 2, w / 2, 0.5f);
    // The line starts 100 scaled units above the bottom edge: with a height of 960 and a
    // ScreenScale of 2 that is 960 - 200 = 760.
    EXPECT_FLOAT_EQ(gold->Rect.y, h - 100 * X2D::XGUI::DScreen::ScreenScale);
    EXPECT_GE(gold->Rect.x, 0);
    EXPECT_LE(gold->Rect.x + gold->Rect.width, w + 0.5f);
    EXPECT_LE(gold->Rect.y + gold->Rect.height, h + 0.5f);
    EXPECT_EQ(gold->Mono()->BorderCount, 6);
    // Showing the main view is what marks an ordinary notice as checked.
    EXPECT_TRUE(data->IsChecked());
}

TEST_F(NoticePopUpTest, UpdateOfferHidesLinkAndShareAndShowsItsButton) {
    // Has to come before Open. Version 1.1 turns the notice into an update offer, while the 1.0
    // from SetUp does not.
    data->Version = Lib::Version(1, 1);
    Open();
    Frames(2);
    EXPECT_TRUE(Has("notification_update_bt"));
    EXPECT_TRUE(Has("notification_update_txt"));
    EXPECT_FALSE(Has("notification_gold_txt"));
    // Both buttons stay registered, so they can be looked up, but are neither usable nor drawn.
    for (const char* key : {"notification_url_bt", "notification_share_bt"}) {
        EXPECT_FALSE(Gui().Get(key)->IsEnabled) << key;
        EXPECT_FALSE(Gui().Get(key)->IsVisible) << key;
    }
    // An update offer is not marked as checked by being shown.
    EXPECT_FALSE(data->IsChecked());
    display->_Input_HitGUI("notification_close_bt");
    EXPECT_FALSE(Has("notification_update_bt"));
    EXPECT_FALSE(Has("notification_update_txt"));
}

// An empty link and a missing share text disable their buttons, but the share button stays
// visible, unlike in an update offer. Zero gold leaves out the reward line.
TEST_F(NoticePopUpTest, EmptyLinkAndShareDisableTheirButtons) {
    data->URL = "";
    data->Share.reset();
    data->Gold = 0;
    Open();
    Frames(2);
    EXPECT_FALSE(Gui().Get("notification_url_bt")->IsEnabled);
    EXPECT_FALSE(Gui().Get("notification_share_bt")->IsEnabled);
    EXPECT_TRUE(Gui().Get("notification_share_bt")->IsVisible);
    EXPECT_FALSE(Has("notification_gold_txt"));
}

TEST_F(NoticePopUpTest, TappedCloseTellsTheSenderOnceAndRemovesEverything) {
    Open();
    Frames(2);
    ASSERT_TRUE(Has("notification_close_bt"));
    TapOn("notification_close_bt");
    EXPECT_EQ(sender.completes, 1);
    // One more frame lets the removal finish before the registry and the scene are searched.
    Frames(1);
    for (const char* key : {"notification_back", "notification_close_bt", "notification_url_bt", "notification_share_bt",
                            "notification_main_img", "notification_gold_txt"})
        EXPECT_FALSE(Has(key)) << key;
    EXPECT_EQ(Engine::SceneObject::Find(NotificationDisplay::OBJECT_NAME), nullptr);
    EXPECT_EQ(Engine::SceneObject::Find(NotificationDisplay::GUI_PARENT_NAME), nullptr);
}

TEST_F(NoticePopUpTest, SkipWhileLoadingRemovesTheLoadingView) {
    // Fifty polls keep the picture pending, so the tap lands on the loading view.
    Open(50);
    Frames(1);
    TapOn("notification_skip_bt");
    EXPECT_EQ(sender.completes, 1);
    // Runs past the fiftieth poll. A picture arriving after the skip must not report a second
    // time, bring the view back or mark the notice as checked.
    Frames(60);
    EXPECT_EQ(sender.completes, 1);
    EXPECT_FALSE(Has("notification_skip_bt"));
    EXPECT_FALSE(Has("notification_back"));
    EXPECT_FALSE(data->IsChecked());
}

TEST_F(NoticePopUpTest, SceneEndingUnderThePopUpLeavesNoDanglingHandlers) {
    Open(50);
    Frames(1);
    // Takes the scene's globals away first and then destroys the pop-up's object, so its cleanup
    // runs without them. The display pointer must not be used after that.
    Core::GameVar::Dispose();
    Engine::SceneObject::Destroy(&display->Object());
    Frames(60);  // the picture request still lives on its own object and completes
    // Being destroyed from outside is not a close, so the sender hears nothing.
    EXPECT_EQ(sender.completes, 0);
}
