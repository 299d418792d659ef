// tessaline: picks the back ends, registers the scenes and runs the frame loop.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "EngineDemo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/Render.h"
#include "engine/runtime/Runtime.h"
#include "gamedata/PreLoadDataCreater.h"
#include "scenes/ContentErrorScreen.h"
#include "scenes/GameStartup.h"

namespace {

// Goes to stdout with status 0 for --help, and to stderr with status 2 when parsing fails. Parse
// matches the option names on its own, so a new option has to be added in both places.
const char* USAGE =
    "usage: tessaline [options]\n"
    "  --headless            no window; draw into a software surface\n"
    "  --frames N            stop after N frames\n"
    "  --fixed-step S        advance time by S seconds a frame (default: the real clock)\n"
    "  --touches FILE        replay touches from FILE (see docs/touches.md)\n"
    "  --screenshot FILE[@F] write a PNG of frame F (default: the last frame)\n"
    "  --content DIR         resource root (default: the installed content folder)\n"
    "  --data-dir DIR        where saves go (default: the platform's data folder)\n"
    "  --seed N              seed of the random source (headless and replays: 1 unless given)\n"
    "  --write-preload KEY   write content/data/preload/KEY.txt from stage KEY's script, then exit\n"
    "  --engine-demo         open the engine's demo scene instead of the game\n"
    "  --help                this text\n";

// In frames and screenshotFrame -1 means not given, since --frames accepts 0. An empty touches,
// screenshot or writePreload means the same, and seedGiven tells an explicit --seed 0 from no seed
// at all.
struct Args {
    bool headless = false;
    bool engineDemo = false;
    long frames = -1;
    float fixedStep = 0;
    std::string touches, screenshot, content = TESS_CONTENT_DIR, dataDir, writePreload;
    long screenshotFrame = -1;
    unsigned seed = 0;
    bool seedGiven = false;
};

// Succeeds only if the whole text is one number that fits T. from_chars stops at the first
// character it can't use, so for 12x r.ptr is left on the x and the result is false; empty text
// and a leading + fail too.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Gives up at the first bad argument and returns false with the earlier options already stored;
// main then prints the usage and returns 2. When an option is repeated, the last value counts.
bool Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string_view f = argv[i];
        // Holds i by reference, so taking a value also moves the loop past it. The next argument
        // is taken as it stands, even if it starts with two dashes.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tessaline: %s needs a value\n", argv[i]);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (f == "--help" || f == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (f == "--headless") {
            a.headless = true;
        } else if (f == "--engine-demo") {
            a.engineDemo = true;
        } else if (f == "--frames") {
            if (!value(v) || !ParseNumber(v, a.frames) || a.frames < 0) return false;
        } else if (f == "--fixed-step") {
            // Written as !(x > 0) so that NaN, which from_chars can parse, is refused along with
            // zero and negative steps.
            if (!value(v) || !ParseNumber(v, a.fixedStep) || !(a.fixedStep > 0)) return false;
        } else if (f == "--touches") {
            if (!value(v)) return false;
            a.touches = v;
        } else if (f == "--screenshot") {
            if (!value(v)) return false;
            auto at = v.rfind('@');
            if (at != std::string_view::npos) {
                if (!ParseNumber(v.substr(at + 1), a.screenshotFrame)) return false;
                v = v.substr(0, at);
            }
            a.screenshot = v;
        } else if (f == "--content") {
            if (!value(v)) return false;
            a.content = v;
        } else if (f == "--data-dir") {
            if (!value(v)) return false;
            a.dataDir = v;
        } else if (f == "--write-preload") {
            // An empty key is refused because main reads an empty writePreload as the tool not
            // being asked for.
            if (!value(v) || v.empty()) return false;
            a.writePreload = v;
        } else if (f == "--seed") {
            if (!value(v) || !ParseNumber(v, a.seed)) return false;
            a.seedGiven = true;
        } else {
            std::fprintf(stderr, "tessaline: unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

constexpr unsigned FIXED_SEED = 1;

int main(int argc, char** argv) {
    Args args;
    if (!Parse(argc, argv, args)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    Engine::RuntimeOptions opt;
    if (!args.writePreload.empty()) {
        // Content tool: no window, no sound; the list goes into the content folder.
        opt.contentRoot = args.content;
        opt.dataDir = args.dataDir;
        Engine::Runtime::Init(opt);
        bool ok = Core::PreLoadDataCreater::WritePreloadList(args.writePreload, args.content);
        Engine::Runtime::Shutdown();
        return ok ? 0 : 1;
    }
    opt.video = args.headless ? Engine::Backend::Software : Engine::Backend::Window;
    opt.audio = !args.headless;
    opt.realHttp = true;
    opt.contentRoot = args.content;
    opt.dataDir = args.dataDir;
    // 0 leaves time to the real clock. The headless default of 1/60 makes 120 frames count as 2
    // seconds of game time, however fast they are drawn.
    opt.fixedStep = args.fixedStep > 0 ? args.fixedStep : (args.headless ? 1.0f / 60.0f : 0.0f);
    // The same replay gives the same pictures: a clock seed only for window play.
    opt.seed = args.seedGiven ? args.seed : (args.headless || !args.touches.empty() ? FIXED_SEED : 0);
    Engine::Runtime::Init(opt);
    if (!args.touches.empty()) {
        try {
            Engine::TouchInjector::Play(Engine::TouchReplay::LoadFile(args.touches));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tessaline: %s\n", e.what());
            // Init has already run, so this early return has to shut the runtime down itself.
            Engine::Runtime::Shutdown();
            return 2;
        }
    }
    if (args.engineDemo) {
        RegisterEngineDemo();
        Engine::SceneManager::LoadLevelNow(ENGINE_DEMO_SCENE);
    } else {
        Scenes::GameStartup::Start();
    }

    // The frame of the screenshot: the one after @, else the last one.
    long shotFrame = args.screenshotFrame >= 0 ? args.screenshotFrame : (args.frames >= 0 ? args.frames : 1);
    // Headless runs get no notice: without --frames they stop after frame 1 anyway.
    if (!args.screenshot.empty() && args.frames < 0 && args.screenshotFrame < 0 && !args.headless)
        std::fputs("tessaline: without --frames the screenshot is of frame 1\n", stderr);
    bool shotTaken = false;
    // Frames count from 1: --frames 3 runs 1, 2 and 3, --frames 0 runs none, and a window without
    // the option runs until quit is requested.
    for (long frame = 1; args.frames < 0 || frame <= args.frames; ++frame) {
        if (!args.screenshot.empty() && frame == shotFrame) {
            // Requested before World::Frame, so that the request is already pending when the
            // wanted frame runs.
            Engine::Render::RequestScreenshot(args.screenshot);
            shotTaken = true;
        }
        Engine::World::Frame();
        if (Engine::Input::QuitRequested()) break;
        if (args.frames < 0 && args.headless) break;  // headless needs --frames
    }
    // Asked before Shutdown, while the renderer is still up. A wanted screenshot counts only if
    // the loop reached its frame and the file was written.
    bool shotOk = args.screenshot.empty() || (shotTaken && Engine::Render::ScreenshotWritten());
    Engine::Runtime::Shutdown();
    // Checked ahead of the screenshot, so this status wins when both have failed.
    if (int status = Scenes::ContentErrorScreen::ExitStatus()) return status;  // the title failed: said on stderr
    if (!shotOk) {
        if (!shotTaken)
            std::fprintf(stderr, "tessaline: frame %ld was never drawn; no screenshot written\n", shotFrame);
        return 1;
    }
    return 0;
}
