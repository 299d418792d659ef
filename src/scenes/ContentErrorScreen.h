#pragma once
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Scenes {

// The plain screen shown when a scene cannot go on because of its content: what failed, the
// file, and "back to title" and "quit". An error that escapes a scene's own component or the
// loader brings it up; when the title itself fails there is nothing to go back to, so the game
// says why on stderr and quits with EXIT_TITLE_FAILED.
class ContentErrorScreen : public Engine::Component {
public:
    static constexpr const char* SCENE_NAME = "content_error";
    static constexpr const char* BACK_TEXT = "back to title";
    static constexpr const char* QUIT_TEXT = "quit";
    static constexpr int EXIT_TITLE_FAILED = 3;

    struct Error {
        std::string what;     // the part of the game that failed ("the world map", ...)
        std::string file;     // the file the message names, or "unknown"
        std::string message;  // the error's own text
    };

    // Registers the scene and the engine's exception hook. Once, at start-up.
    static void Install();
    static void _Uninstall();  // test fixtures

    // The engine's exception hook (tools that watch exceptions themselves pass them on here).
    static void OnException(std::string_view where, Engine::Component* component, std::exception_ptr e);
    // Whether an exception escaping this component leaves its scene dead (a scene's own
    // component or the loader).
    static bool IsSceneDriver(const Engine::Component* component);
    // Switches to the screen for an error raised in the running scene; from the title, quits.
    static void Report(const std::string& message);
    // The file an error message names: its leading path (before ": " or " ("), or "unknown".
    static std::string FileOf(std::string_view message);

    static const std::optional<Error>& Current();
    // 0, or EXIT_TITLE_FAILED once the title failed.
    static int ExitStatus();

    // The two buttons, in screen pixels from the top left.
    static Engine::Rect BackButton();
    static Engine::Rect QuitButton();

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;
};

}  // namespace Scenes
