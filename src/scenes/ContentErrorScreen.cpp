/*
 * Turns an exception that stops a scene into a screen with the reason and two buttons. The
 * engine's hook hands exceptions to OnException, which passes those of scene-driving components to
 * Report. Report stores the error in file-level state and loads the error scene, whose component
 * reads it back in OnGUI and clears it in OnDestroy. A failure in the title scene skips the
 * screen: it sets the exit status and asks for a quit. Install must run before Report can switch
 * scenes, since it registers the error scene.
 */
#include "scenes/ContentErrorScreen.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/labels/Label.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/ChrSelectBehaviourScript.h"
#include "scenes/LoadBehaviourScript.h"
#include "scenes/TitleBehaviourScript.h"
#include "scenes/worldmap/MapBehaviourScript.h"
#include "script/host/ScriptEvent.h"
#include "stage/GameBehaviourScript.h"

namespace Scenes {

namespace {

// Kept outside the component because the error is recorded while the failing scene still runs,
// before the component that shows it exists.
std::optional<ContentErrorScreen::Error> g_Error;
int g_ExitStatus = 0;

// A scene without a phrase of its own is quoted by name, so the screen still says something useful
// when a new scene is missing here.
std::string WhatFailed(const std::string& scene) {
    if (scene == LoadBehaviourScript::SCENE_NAME) return "the start-up";
    if (scene == ChrSelectBehaviourScript::SCENE_NAME) return "the character select";
    if (scene == MapBehaviourScript::SCENE_NAME) return "the world map";
    if (scene == GameBehaviourScript::SCENE_NAME) return "the stage";
    return "the scene \"" + scene + "\"";
}

// Rethrowing is how the text behind an exception_ptr is reached; e must not be null. Something
// thrown that is not a std::exception has no text, and FileOf then gives "unknown" for it.
std::string MessageOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

const Engine::Texture& White() {
    static const auto tex = [] {
        auto t = std::make_shared<Engine::Texture>(1, 1);
        t->SetPixel(0, 0, Engine::Color::White());
        return t;
    }();
    return *tex;
}

// A tap: released inside the rectangle (screen pixels from the top left).
bool Tapped(const Engine::Rect& r) {
    for (const auto& t : Engine::Input::Touches()) {
        if (t.phase != Engine::TouchPhase::Ended) continue;
        // Touch positions count y from the bottom, the rectangle from the top: on a screen 600
        // high, a touch at y 100 is tested as 500. Edges count as inside, and where the touch
        // began does not matter.
        const float x = t.position.x, y = float(Engine::Screen::Height()) - t.position.y;
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return true;
    }
    return false;
}

}  // namespace

void ContentErrorScreen::Install() {
    g_Error.reset();
    Engine::SceneManager::Register(SCENE_NAME, [] {
        Engine::SceneObject::Create("ContentErrorScreen")->AddComponent<ContentErrorScreen>();
    });
    Engine::World::SetExceptionHook(OnException);
}

void ContentErrorScreen::OnException(std::string_view, Engine::Component* component, std::exception_ptr e) {
    if (IsSceneDriver(component)) Report(MessageOf(e));
}

void ContentErrorScreen::_Uninstall() {
    Engine::World::SetExceptionHook(nullptr);
    g_Error.reset();
    g_ExitStatus = 0;
}

// The casts also accept classes derived from these. A null component gives false, and so does the
// error screen itself. A new scene's main component has to be added here, or its exceptions never
// reach Report.
bool ContentErrorScreen::IsSceneDriver(const Engine::Component* c) {
    return c && (dynamic_cast<const ChangeSceneBehaviourScript*>(c) || dynamic_cast<const LoadBehaviourScript*>(c) ||
                 dynamic_cast<const TitleBehaviourScript*>(c) || dynamic_cast<const ChrSelectBehaviourScript*>(c) ||
                 dynamic_cast<const MapBehaviourScript*>(c) || dynamic_cast<const GameBehaviourScript*>(c));
}

void ContentErrorScreen::Report(const std::string& message) {
    const std::string scene = Engine::SceneManager::ActiveSceneName();
    // An error raised while the error screen is up must not replace the one shown or load the
    // screen again.
    if (scene == SCENE_NAME) return;
    if (scene == TitleBehaviourScript::SCENE_NAME) {
        // No title to go back to.
        if (g_ExitStatus == 0) std::fprintf(stderr, "tessaline: the title cannot start: %s\n", message.c_str());
        // Set before the quit request, and also the mark that keeps a title failing on several
        // frames from printing its message more than once.
        g_ExitStatus = EXIT_TITLE_FAILED;
        Engine::Input::RequestQuit();
        return;
    }
    if (g_Error) return;  // the first error of a scene is the one shown
    // Stored before the scene switch, so the new screen finds it. The scene name was read above,
    // while the failing scene was still the active one.
    g_Error = Error{WhatFailed(scene), FileOf(message), message};
    Engine::Log::Warning("content error in " + g_Error->what + ": the error screen is shown");
    Engine::SceneManager::LoadLevel(SCENE_NAME);
}

std::string ContentErrorScreen::FileOf(std::string_view message) {
    // npos is the largest size_t, so min picks whichever separator is present, or the earlier of
    // two. "data/sys/help/intro: resource not found" is cut to "data/sys/help/intro".
    const size_t end = std::min(message.find(": "), message.find(" ("));
    if (end == std::string_view::npos || end == 0) return "unknown";
    std::string_view head = message.substr(0, end);
    // a script host's errors name the script by its key
    if (head.starts_with("script ") && head.find(' ', 7) == std::string_view::npos && head.size() > 7)
        return std::string(Core::ScriptEvent::SCRIPT_PATH) + std::string(head.substr(7));
    // a path: no spaces, a folder or an extension
    if (head.find(' ') != std::string_view::npos || head.find_first_of("/.") == std::string_view::npos) return "unknown";
    return std::string(head);
}

const std::optional<ContentErrorScreen::Error>& ContentErrorScreen::Current() { return g_Error; }

int ContentErrorScreen::ExitStatus() { return g_ExitStatus; }

// Leaves 4% of the width free on each side of the middle. At width 1000 this button spans 200 to
// 460 and the quit button 540 to 800.
Engine::Rect ContentErrorScreen::BackButton() {
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    return {w * 0.5f - w * 0.3f, h * 0.72f, w * 0.26f, h * 0.13f};
}

Engine::Rect ContentErrorScreen::QuitButton() {
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    return {w * 0.5f + w * 0.04f, h * 0.72f, w * 0.26f, h * 0.13f};
}

void ContentErrorScreen::Start() {
    auto* cam = Object().AddComponent<Engine::Camera>();
    cam->SetBackgroundColor({0.08f, 0.08f, 0.1f, 1});
    cam->SetCullingMask(0);  // nothing to draw but the labels
}

void ContentErrorScreen::OnDestroy() { g_Error.reset(); }  // the next scene may fail on its own

void ContentErrorScreen::Update() {
    if (Tapped(BackButton())) {
        // Through the start-up again: its services may be the part that failed.
        Engine::SceneManager::LoadLevel(LoadBehaviourScript::SCENE_NAME);
    } else if (Tapped(QuitButton())) {
        Engine::Input::RequestQuit();
    }
}

void ContentErrorScreen::OnGUI() {
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    // Scales with the screen but never below 12: a height of 720 gives 30 for the text and 45 for
    // the title.
    const int size = std::max(12, int(h / 24));
    Engine::LabelStyle text;
    text.fontSize = size;
    text.wordWrap = true;
    text.richText = false;  // the message is shown as it is
    Engine::LabelStyle title = text;
    title.fontSize = size * 3 / 2;
    title.fontStyle = Engine::FontStyle::Bold;
    const float left = w * 0.08f, width = w * 0.84f;
    Engine::Label::Draw({left, h * 0.08f, width, h * 0.1f}, "The game cannot go on", title);
    // Without a stored error the heading and buttons still appear, so the player can leave the
    // screen.
    if (const auto& e = g_Error) {
        Engine::Label::Draw({left, h * 0.22f, width, h * 0.08f}, "What failed: " + e->what, text);
        Engine::Label::Draw({left, h * 0.31f, width, h * 0.08f}, "File: " + e->file, text);
        Engine::LabelStyle detail = text;
        detail.textColor = {0.8f, 0.8f, 0.85f, 1};
        Engine::Label::Draw({left, h * 0.42f, width, h * 0.26f}, e->message, detail);
    }
    Engine::LabelStyle button = text;
    button.alignment = Engine::TextAnchor::MiddleCenter;
    button.textColor = Engine::Color::Black();
    // Uses the same rectangles that Update tests, so the drawn button and its tap area stay
    // together.
    for (auto [rect, label] : {std::pair{BackButton(), BACK_TEXT}, std::pair{QuitButton(), QUIT_TEXT}}) {
        Engine::Render::Backend().DrawScreenImage(White(), rect, {0.85f, 0.85f, 0.85f, 1});
        Engine::Label::Draw(rect, label, button);
    }
}

}  // namespace Scenes
