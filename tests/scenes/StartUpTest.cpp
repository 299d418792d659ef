/*
 * Drives the loader scene from its first frame until the title is up, on a null render backend
 * whose size plays the part of the device screen. Each test sets a screen size, loads the loader
 * scene, then steps frames or seconds and reads the active scene and the statics the scenes leave
 * behind. Those statics outlive a scene, so the fixture clears them around each test.
 */
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "framework/CoroutineManager.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIStyles.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/LoadBehaviourScript.h"
#include "framework/gui/GUIController.h"
#include "scenes/TitleBehaviourScript.h"
#include "scenes/SceneList.h"
#include "script/host/ScriptEvent.h"
#include "support/TestFixture.h"

using Core::DataManager;

// DataManager is reset but not initialised here, so a filled StageIndex proves that the loader
// itself brought the data up.
class StartUpTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        DataManager::_ResetStatics();
        Scenes::RegisterScenes();
    }
    void TearDown() override {
        Core::GameVar::Dispose();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TitleMessage.reset();
        Core::ScriptEvent::_ResetStatics();
        DataManager::_ResetStatics();
        // Puts back a backend of the first size, so that a portrait screen such as 480 x 800 does
        // not carry over into the next test.
        ScreenSize(width, height);
        TessTest::TearDown();
    }
    static void ScreenSize(int w, int h) {
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(w, h));
    }
    // Read while the fixture is constructed, which is before SetUp and before a test body can
    // change the backend.
    int width = Engine::Screen::Width(), height = Engine::Screen::Height();
};

TEST_F(StartUpTest, WaitsWhileTheScreenIsHigherThanWide) {
    ScreenSize(480, 800);
    Engine::SceneManager::LoadLevelNow(LoadBehaviourScript::SCENE_NAME);
    Frames(5);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), LoadBehaviourScript::TARGET_FRAME_RATE);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), LoadBehaviourScript::SCENE_NAME);
    // Empty data and no next level show that the loader holds back all its work while it waits,
    // not just the scene change.
    EXPECT_FALSE(DataManager::StageIndex);
    EXPECT_FALSE(ChangeSceneBehaviourScript::_NextLevel);
    // A square screen is not landscape either.
    ScreenSize(600, 600);
    Frames(2);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), LoadBehaviourScript::SCENE_NAME);

    ScreenSize(800, 480);
    // One landscape frame is enough: data, coroutine object and the change to the title all happen
    // within it.
    Frames(1);
    EXPECT_TRUE(DataManager::StageIndex);
    EXPECT_NE(Engine::SceneObject::Find(Core::CoroutineManager::OBJECT_NAME), nullptr);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, "title");
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "title");
}

TEST_F(StartUpTest, TheTitleStartsThroughTheLoader) {
    ScreenSize(800, 480);
    Engine::SceneManager::LoadLevelNow(LoadBehaviourScript::SCENE_NAME);
    Frames(2);
    ASSERT_EQ(Engine::SceneManager::ActiveSceneName(), "title");
    ASSERT_NE(Engine::SceneObject::Find("loader"), nullptr);
    auto* titleObj = Engine::SceneObject::Find("TitleBehaviourScript");
    ASSERT_NE(titleObj, nullptr);
    auto* title = titleObj->GetComponent<TitleBehaviourScript>();
    // The title script stays disabled while its loader object exists; the loader builds the UI and
    // then enables it.
    EXPECT_FALSE(title->Enabled());
    RunSeconds(2);
    EXPECT_NE(title->TitleUI(), nullptr);
    EXPECT_TRUE(title->Enabled());
    EXPECT_EQ(Engine::SceneObject::Find("loader"), nullptr);
    EXPECT_FALSE(Core::GameVar::GUICon->IsMsgboxShow());
}

TEST_F(StartUpTest, TheTitleShowsWhyTheLoaderCameBack) {
    ScreenSize(800, 480);
    Engine::SceneManager::LoadLevelNow(LoadBehaviourScript::SCENE_NAME);
    Frames(2);
    // Set after the title scene is active but while its loader still runs, since the message is
    // picked up when loading ends.
    ChangeSceneBehaviourScript::_TitleMessage = "no save";
    RunSeconds(2);
    EXPECT_TRUE(Core::GameVar::GUICon->IsMsgboxShow());
    // Showing the message has already taken it, so a second take finds nothing and the box cannot
    // appear again.
    EXPECT_FALSE(ChangeSceneBehaviourScript::TakeTitleMessage());
}
