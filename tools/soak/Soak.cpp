// Soak: the whole game driven by random touches for a stretch of game time, weighted toward the
// GUI's buttons so that it walks from scene to scene. Reports exceptions that escape game code,
// soft-locks (no scene change and nothing on screen answering for a long time) and memory growth;
// a sanitizer build adds its own reports (the run then ends with the sanitizer's status).
//
//   tool_soak [--seconds S] [--seed N] [--no-draw] [--softlock S] [--max-growth-mb M]
//             [--content DIR] [--data-dir DIR] [--trace]
//
// --trace prints every touch and every line the game logs, each with its game time and what
// the screen shows then, to follow a soft-lock back to where it began.
//
// Exit status: 0 when nothing was found, 1 when something was, 2 for bad arguments.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/XGUIObj.h"
#include "scenes/ContentErrorScreen.h"
#include "scenes/LoadBehaviourScript.h"
#include "scenes/GameStartup.h"
#include "stage/fighters/Player.h"

// Runs the game in fixed steps, feeding made-up touches to the input before a frame and looking at
// the state after it. Buttons() offers the taps, a Gesture carries one finger over several frames,
// and Fingerprint() turns the state into a string whose changes show that the game still answers.
// Escaped exceptions arrive through a hook that counts them and passes them on to the error
// screen. A restart shuts the runtime down and runs the same start-up again, while the counters
// live on in main. The sanitizer function is a weak symbol, null unless a sanitizer is linked in,
// so it is tested before the call.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// Game seconds per frame. The runtime's fixed step and the soak's own clock both use it, so the
// two agree however long a frame really takes.
constexpr float STEP = 1.0f / 60.0f;

struct Args {
    double seconds = 300;
    unsigned seed = 1;
    bool draw = true;
    bool trace = false;
    double softlock = 120;
    double maxGrowthMb = 512;
    std::string content = TESS_CONTENT_DIR, dataDir;
};

// Succeeds only if the whole text is one number: "12x", an empty string and a value out of range
// all fail, as does "-1" for an unsigned.
template <class T>
bool Number(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string_view f = argv[i];
        // Steps i past the value so that the loop doesn't read it as a flag. A missing value comes
        // back empty, which the callers below refuse.
        auto value = [&]() -> std::string_view { return i + 1 < argc ? std::string_view(argv[++i]) : std::string_view(); };
        // The limits are tested as !(x > 0) rather than x <= 0 because from_chars accepts "nan",
        // and a NaN would slip through the second form.
        if (f == "--no-draw") a.draw = false;
        else if (f == "--trace") a.trace = true;
        else if (f == "--seconds") { if (!Number(value(), a.seconds) || !(a.seconds > 0)) return false; }
        else if (f == "--seed") { if (!Number(value(), a.seed)) return false; }
        else if (f == "--softlock") { if (!Number(value(), a.softlock) || !(a.softlock > 0)) return false; }
        else if (f == "--max-growth-mb") { if (!Number(value(), a.maxGrowthMb) || !(a.maxGrowthMb > 0)) return false; }
        else if (f == "--content") { a.content = value(); if (a.content.empty()) return false; }
        else if (f == "--data-dir") { a.dataDir = value(); if (a.dataDir.empty()) return false; }
        else return false;
    }
    return true;
}

// The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100 MB.
// If the file can't be read the result is 0.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the game shows that a touch could change: the scene, the GUI's buttons and the player.
std::string Fingerprint() {
    std::ostringstream out;
    out << Engine::SceneManager::ActiveSceneName() << '|';
    if (auto gui = Core::GameVar::GUICon)
        for (const auto& obj : gui->HitObjs()) out << obj->Key << (obj->IsEnabled ? '+' : '-') << (obj->IsVisible ? 'v' : 'h');
    out << '|' << (Core::GameVar::GUICon && Core::GameVar::GUICon->IsMsgboxShow());
    if (auto player = Core::GameVar::Player) {
        // Positions are rounded to steps of 0.02 units, so that tiny jitter seldom counts as a
        // change: x = 1.005 still gives 50, as 1.0 does, while 1.02 gives 51.
        const auto p = player->GetPosition();
        out << '|' << std::lround(p.x * 50) << ',' << std::lround(p.y * 50) << ',' << std::lround(p.z * 50);
    }
    out << '|' << Core::GameVar::Chrs.size();
    return out.str();
}

// The screen point (pixels from the lower left) of an enabled, visible button, or none.
struct Button {
    std::string key;
    Engine::Vector2 at;
};

// Projects the centre of each usable button through the GUI camera. The list is empty while there
// is no GUI or camera, and main then falls back to touches anywhere.
std::vector<Button> Buttons() {
    std::vector<Button> out;
    auto gui = Core::GameVar::GUICon;
    auto* cams = Core::GameVar::Camera.get();
    auto* cam = cams ? cams->GUICam.Get() : nullptr;
    if (!gui || !cam) return out;
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    for (const auto& obj : gui->HitObjs()) {
        if (!obj->IsEnabled || !obj->IsVisible) continue;
        const Engine::Rect& r = obj->Rect;
        const Engine::Vector3 s = cam->WorldToScreenPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
        // A centre off the screen can't be touched. Written as a negation, the test drops NaN
        // coordinates too.
        if (!(s.x >= 0 && s.x < w && s.y >= 0 && s.y < h)) continue;
        out.push_back({obj->Key, {s.x, s.y}});
    }
    return out;
}

// One finger's gesture: a tap (down, held, up) or a drag along a line.
struct Gesture {
    Engine::Vector2 from, to;
    // The length of the gesture and how much of it has passed; it ends when frame reaches frames.
    int frames = 0, frame = 0;
    bool active = false;
};

// Globals because the sanitizer's callback takes no arguments. The time runs on across restarts of
// the game.
double g_GameTime = 0;
unsigned g_Seed = 0;

void SayWhereItDied() {
    std::fprintf(stderr, "soak: stopped by a sanitizer report at game time %.1f s (seed %u, scene %s)\n", g_GameTime,
                 g_Seed, Engine::SceneManager::ActiveSceneName().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!Parse(argc, argv, args)) {
        std::fputs("usage: tool_soak [--seconds S] [--seed N] [--no-draw] [--softlock S] [--max-growth-mb M]"
                   " [--content DIR] [--data-dir DIR] [--trace]\n", stderr);
        return 2;
    }
    g_Seed = args.seed;
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SayWhereItDied);
    std::string dataDir = args.dataDir;
    if (dataDir.empty()) {
        // An array, not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char tmpl[] = "/tmp/tess-soak-XXXXXX";
        if (!mkdtemp(tmpl)) return 2;
        dataDir = tmpl;
    }

    // The game's log is kept in memory: only what the soak finds goes to stderr.
    Engine::Log::BeginCapture();
    Engine::RuntimeOptions opt;
    opt.video = args.draw ? Engine::Backend::Software : Engine::Backend::Null;
    opt.contentRoot = args.content;
    opt.dataDir = dataDir;
    opt.fixedStep = STEP;
    opt.seed = args.seed;
    int exceptions = 0;
    std::map<std::string, int> exceptionTexts;
    auto watch = [&](std::string_view where, Engine::Component* c, std::exception_ptr e) {
        std::string text;
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            text = error.what();
        } catch (...) {
            text = "unknown exception";
        }
        ++exceptions;
        const std::string place = std::string(where) + (c ? " of \"" + c->Object().Name() + "\"" : std::string());
        // Prints a given place and text only the first time: the same exception thrown in 100
        // frames gives one line, 100 in exceptions and one kind in the summary.
        if (exceptionTexts[place + ": " + text]++ == 0)
            std::fprintf(stderr, "soak: escaped exception at %.1f s in %s (%s): %s\n", g_GameTime,
                         Engine::SceneManager::ActiveSceneName().c_str(), place.c_str(), text.c_str());
        // The soak's hook has taken the place of the error screen's, so the exception must be
        // handed on for the game to react as it normally would.
        Scenes::ContentErrorScreen::OnException(where, c, e);
    };
    // The start-up the game itself runs.
    auto startGame = [&] {
        Engine::Runtime::Init(opt);
        Scenes::GameStartup::Start();
        Engine::World::SetExceptionHook(watch);  // in front of the error screen's own hook
    };
    startGame();

    // All choices draw from this one generator in order, so an extra draw anywhere shifts those
    // after it and an old seed no longer replays the same touches.
    std::mt19937 rng(args.seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    // Gives 0 to n - 1; n must be at least 1, hence the check for an empty button list before it
    // is used.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto anywhere = [&] {
        return Engine::Vector2{float(pick(Engine::Screen::Width())), float(pick(Engine::Screen::Height()))};
    };

    Gesture g;
    int touches = 0, buttonTaps = 0, softlocks = 0, restarts = 0;
    std::set<std::string> scenes;
    std::string lastPrint = Fingerprint(), lastScene;
    double lastChange = 0, baselineMb = 0, peakMb = 0;
    const long frames = long(std::ceil(args.seconds / STEP));
    for (long frame = 0; frame < frames; ++frame) {
        // Multiplied out from the frame number rather than summed, so rounding errors don't pile
        // up over a long run.
        g_GameTime = double(frame) * STEP;
        // An idle frame starts a gesture one time in five. The else below keeps Began and the next
        // event in separate frames, and a new touch from starting in the frame where the last one
        // ended.
        if (!g.active && chance(0.2)) {
            auto buttons = Buttons();
            g = Gesture{};
            g.active = true;
            // With buttons on screen, 70% of gestures tap one, 18% tap anywhere (0.6 of the
            // remaining 0.3) and 12% drag. Without buttons it is 60% and 40%.
            if (!buttons.empty() && chance(0.7)) {
                g.from = g.to = buttons[size_t(pick(int(buttons.size())))].at;
                g.frames = 1 + pick(6);
                ++buttonTaps;
            } else if (chance(0.6)) {
                g.from = g.to = anywhere();
                g.frames = 1 + pick(20);
            } else {
                g.from = anywhere();
                g.to = anywhere();
                g.frames = 5 + pick(60);
            }
            ++touches;
            if (args.trace)
                std::fprintf(stderr, "%.2f touch %g,%g -> %g,%g in %d frames\n", g_GameTime, g.from.x, g.from.y,
                             g.to.x, g.to.y, g.frames);
            Engine::Input::_Feed(0, Engine::TouchPhase::Began, g.from);
        } else if (g.active) {
            ++g.frame;
            // A drag from x = 100 to 200 in 5 frames moves to 120, 140, 160 and 180, then ends at
            // 200. A tap has equal ends and feeds nothing between Began and Ended.
            const float t = std::min(1.0f, float(g.frame) / float(g.frames));
            const Engine::Vector2 at{g.from.x + (g.to.x - g.from.x) * t, g.from.y + (g.to.y - g.from.y) * t};
            if (g.frame >= g.frames) {
                Engine::Input::_Feed(0, Engine::TouchPhase::Ended, at);
                g.active = false;
            } else if (g.to.x != g.from.x || g.to.y != g.from.y) {
                Engine::Input::_Feed(0, Engine::TouchPhase::Moved, at);
            }
        }
        Engine::World::Frame();
        if (args.trace)
            for (const auto& e : Engine::Log::Entries())
                std::fprintf(stderr, "%.2f %s [%s]\n", g_GameTime, e.text.c_str(), Fingerprint().c_str());
        // Cleared every frame, traced or not: otherwise the captured log would grow all through
        // the run and count as the game's memory, and a trace would repeat old lines.
        Engine::Log::ClearEntries();
        if (Engine::Input::QuitRequested()) {
            // "quit" on the error screen, or the title failing: start over, as a player would.
            if (Scenes::ContentErrorScreen::ExitStatus() != 0) {
                std::fprintf(stderr, "soak: the title failed at %.1f s; stopping\n", g_GameTime);
                // Counted as a soft-lock so that the exit status becomes 1.
                ++softlocks;
                break;
            }
            ++restarts;
            Engine::Runtime::Shutdown();
            startGame();
        }

        const std::string scene = Engine::SceneManager::ActiveSceneName();
        scenes.insert(scene);
        const std::string print = Fingerprint();
        if (print != lastPrint || scene != lastScene) {
            lastPrint = print;
            lastScene = scene;
            lastChange = g_GameTime;
        } else if (g_GameTime - lastChange > args.softlock) {
            ++softlocks;
            std::fprintf(stderr, "soak: soft-lock at %.1f s: nothing changed in %s for %.0f s; starting over\n",
                         g_GameTime, scene.c_str(), args.softlock);
            // Restarts the clock, or the same lock would be reported again on the next frame; the
            // reloaded scene gets the full allowance.
            lastChange = g_GameTime;
            Engine::SceneManager::LoadLevel(LoadBehaviourScript::SCENE_NAME);
        }
        // Every 10 s of game time.
        if (frame % 600 == 0) {
            const double mb = ResidentMb();
            // The baseline waits for 30 s so that what start-up loads isn't taken for growth.
            if (g_GameTime >= 30 && baselineMb == 0) baselineMb = mb;
            peakMb = std::max(peakMb, mb);
        }
    }
    const double endMb = ResidentMb();
    peakMb = std::max(peakMb, endMb);
    // Compares the end, not the peak: from 400 MB, a peak of 1000 and an end of 600 count as 200.
    // A run too short to have a baseline reports no growth.
    const double growth = baselineMb > 0 ? endMb - baselineMb : 0;
    const bool grew = growth > args.maxGrowthMb;

    std::string visited;
    for (const auto& s : scenes) visited += (visited.empty() ? "" : " ") + s;
    std::fprintf(stderr,
                 "soak: %.0f s of game time, seed %u, %s; scenes: %s; touches %d (%d on buttons); restarts %d\n"
                 "soak: escaped exceptions %d (%zu kinds), soft-locks %d, memory %.0f MB after 30 s, %.0f MB at the"
                 " end (peak %.0f MB)%s\n",
                 args.seconds, args.seed, args.draw ? "drawn" : "not drawn", visited.c_str(), touches, buttonTaps,
                 restarts, exceptions, exceptionTexts.size(), softlocks, baselineMb, endMb, peakMb,
                 grew ? "; grew over the limit" : "");
    // The hook refers to main's local variables, so it is taken out before they go; exceptions
    // during shutdown are not counted.
    Engine::World::SetExceptionHook(nullptr);
    Engine::Runtime::Shutdown();
    Engine::Log::EndCapture();
    // Only the temporary directory made above is deleted; one given by --data-dir stays. With the
    // error code a failed removal doesn't throw, and the exit status still tells what the soak
    // found.
    if (args.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return exceptions > 0 || softlocks > 0 || grew ? 1 : 0;
}
