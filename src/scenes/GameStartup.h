#pragma once
#include <string>
#include <vector>

namespace Scenes {

// The one start-up of the game: every scene, command, script class and the entries through which a
// lower module reaches a higher one. The program calls it once before its first frame; every test
// fixture that runs game code calls the same function, so nothing works in a test that the program
// leaves unwired.
class GameStartup {
public:
    GameStartup() = delete;

    // Idempotent.
    static void Install();
    // Install, the content-error screen, then the game's first scene: what the program does
    // before its first frame.
    static void Start();
    // Every entry back to empty and every registry cleared (test fixtures, between tests).
    static void Reset();
    // The names of the entries that are still empty; none after Install.
    static std::vector<std::string> EmptyEntries();
    // Every entry the start-up knows, as "Owner::_Name".
    static std::vector<std::string> EntryNames();
};

}  // namespace Scenes
