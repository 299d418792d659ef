/*
 * Breaks a content file, runs the real start-up and checks where the game ends up: on the error
 * screen, back at the title, or quitting with a status. The fixture registers the scenes and
 * installs the error screen before StartUp loads the first scene, and a test must break its
 * content before that call. Texts are read from the label recording, buttons are pressed through
 * fed touches, and a separate test covers how a file name is taken out of an error message.
 */
#include <filesystem>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/labels/Label.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/ContentErrorScreen.h"
#include "scenes/LoadBehaviourScript.h"
#include "scenes/SceneList.h"
#include "scenes/TitleBehaviourScript.h"
#include "script/host/ScriptEvent.h"
#include "support/TestFixture.h"

using Core::DataManager;
using Scenes::ContentErrorScreen;

namespace {

class ContentErrorScreenTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        Engine::Log::SetErrorHook(nullptr);  // every case here logs its content error
        DataManager::_ResetStatics();
        Scenes::RegisterScenes();
        ContentErrorScreen::Install();
        // A fixed screen of 800 by 480, so that the layout and the touch points do not depend on
        // what ran before.
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(800, 480));
    }
    void TearDown() override {
        // The error screen is taken out before the game state it works with is disposed of, and
        // the request fields are cleared because they are static and outlive the scene.
        ContentErrorScreen::_Uninstall();
        Core::GameVar::Dispose();
        ChangeSceneBehaviourScript::_TempQueue.reset();
        ChangeSceneBehaviourScript::_NextLevel.reset();
        ChangeSceneBehaviourScript::_TitleMessage.reset();
        Core::ScriptEvent::_ResetStatics();
        DataManager::_ResetStatics();
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(width, height));
        TessTest::TearDown();
    }
    // Button rectangles count y from the top, touches from the bottom. A button at y 400 and 40
    // high on the 480 screen has its middle at 420, so the touch goes to 60. The frame between the
    // two feeds lets the press be seen before the release.
    void Tap(const Engine::Rect& r) {
        const Engine::Vector2 at{r.x + r.width / 2, float(Engine::Screen::Height()) - (r.y + r.height / 2)};
        Engine::Input::_Feed(0, Engine::TouchPhase::Began, at);
        Frames(1);
        Engine::Input::_Feed(0, Engine::TouchPhase::Ended, at);
        Frames(2);
    }
    // The start-up with the content as it is, to the error screen or the title.
    void StartUp() {
        Engine::SceneManager::LoadLevelNow(LoadBehaviourScript::SCENE_NAME);
        RunSeconds(2);
    }
    // Read when the fixture is constructed, which is before SetUp swaps the backend, so TearDown
    // can give the former size back.
    int width = Engine::Screen::Width(), height = Engine::Screen::Height();
};

TEST_F(ContentErrorScreenTest, AMissingMessageTableShowsTheErrorScreen) {
    // The content without its message table.
    const auto root = DataDir() / "content";
    // The case needs a file to be absent, so it works on a copy of the content and deletes it
    // there; the shipped files stay as they are.
    std::filesystem::copy(TESS_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    std::filesystem::remove(root / "data/sys/msg.xml");
    Engine::Resources::SetRoot(root.string());
    StartUp();
    ASSERT_EQ(Engine::SceneManager::ActiveSceneName(), ContentErrorScreen::SCENE_NAME);
    ASSERT_TRUE(ContentErrorScreen::Current());
    EXPECT_EQ(ContentErrorScreen::Current()->what, "the start-up");
    // A resource that was not found is named without an extension; the broken file in the quit
    // test is named with its .xml.
    EXPECT_EQ(ContentErrorScreen::Current()->file, "data/sys/msg");
    EXPECT_EQ(ContentErrorScreen::Current()->message, "data/sys/msg: resource not found");
    EXPECT_EQ(ContentErrorScreen::ExitStatus(), 0);
    auto* rec = Engine::Label::Recording();
    ASSERT_NE(rec, nullptr);
    // A label is drawn as several runs, so the runs of one draw are joined before the comparison
    // with the whole text.
    auto shown = [&](const std::string& text) {
        for (const auto& call : rec->Draws()) {
            std::string whole;
            for (const auto& placed : call.layout.runs) whole += placed.run.text;
            if (whole == text) return true;
        }
        return false;
    };
    // Drops the draws made so far, so that a match can only come from the frame that follows.
    rec->Clear();
    Frames(1);
    EXPECT_TRUE(shown("File: data/sys/msg"));
    EXPECT_TRUE(shown(ContentErrorScreen::BACK_TEXT));
    EXPECT_TRUE(shown(ContentErrorScreen::QUIT_TEXT));

    // Back to the title goes through the start-up again: with the table back, the title comes.
    Engine::Resources::SetRoot(TESS_CONTENT_DIR);
    Tap(ContentErrorScreen::BackButton());
    RunSeconds(1);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), TitleBehaviourScript::SCENE_NAME);
    EXPECT_FALSE(ContentErrorScreen::Current());
    EXPECT_FALSE(Engine::Input::QuitRequested());
}

TEST_F(ContentErrorScreenTest, QuitEndsTheGame) {
    // The text breaks off inside a tag: the file is found but cannot be parsed.
    Engine::Resources::SetOverlay("data/sys/msg.xml", "<msgs><m key=");
    StartUp();
    ASSERT_EQ(Engine::SceneManager::ActiveSceneName(), ContentErrorScreen::SCENE_NAME);
    EXPECT_EQ(ContentErrorScreen::Current()->file, "data/sys/msg.xml");
    Tap(ContentErrorScreen::QuitButton());
    EXPECT_TRUE(Engine::Input::QuitRequested());
    // Leaving by the button is an ordinary end, so the status stays 0 although an error was shown.
    EXPECT_EQ(ContentErrorScreen::ExitStatus(), 0);
}

// The title failing has nothing to go back to: the game quits with a status saying so.
TEST_F(ContentErrorScreenTest, ABrokenTitleQuitsWithAStatus) {
    Engine::Resources::SetOverlay("gui/title-ui.model", "<model><node");
    StartUp();
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), TitleBehaviourScript::SCENE_NAME);
    EXPECT_TRUE(Engine::Input::QuitRequested());
    EXPECT_EQ(ContentErrorScreen::ExitStatus(), ContentErrorScreen::EXIT_TITLE_FAILED);
}

// A path counts when it leads the message, up to the colon or the bracket with the offset. A
// leading word such as "GetMsg" is no path and gives "unknown". "script map01: ..." is turned into
// data/script/map01, while "script run over ..." names no script and stays unknown.
TEST(ContentErrorFile, TheFileIsTheMessagesLeadingPath) {
    struct Case {
        const char* message;
        const char* file;
    } cases[] = {
        {"data/sys/msg: resource not found", "data/sys/msg"},
        {"gui/title-ui.model: Error parsing start element tag at line 1 (offset 12)", "gui/title-ui.model"},
        {"data/status/c001 (offset 40, <HP>): not a number [12x]", "data/status/c001"},
        {"GetMsg: no message \"x\"", "unknown"},
        {"script map01: line 3: unknown command", "data/script/map01"},
        {"script run over 1000000 steps", "unknown"},
        {"", "unknown"},
    };
    for (auto& c : cases) EXPECT_EQ(ContentErrorScreen::FileOf(c.message), c.file) << c.message;
}

}  // namespace
