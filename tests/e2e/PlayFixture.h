#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/input/TouchInjector.h"
#include "engine/input/TouchReplay.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareSurface.h"
#include "scenes/GameStartup.h"
#include "support/Golden.h"
#include "support/TestFixture.h"

// The shipped game as the program plays it headless: the real start-up and content at 1136 x 640,
// a 1/60 s step, seed 1, touches from tests/e2e/replays/. Frames are drawn into the software
// surface only where a picture is taken (drawing every frame would make a debug run crawl).
class PlayTest : public TessTest {
protected:
    static constexpr int FPS = 60;
    static constexpr int WIDTH = 1136;
    static constexpr int HEIGHT = 640;

    void Configure(Engine::RuntimeOptions& opt) override {
        opt.video = Engine::Backend::Null;
        opt.fixedStep = 1.0f / FPS;
        opt.seed = 1;
    }
    void SetUp() override {
        TessTest::SetUp();
        Scenes::GameStartup::Start();
    }

    // Plays tests/e2e/replays/<name>.touches from the next frame on, as `--touches` does.
    static void Replay(const std::string& name) {
        Engine::TouchInjector::Play(
            Engine::TouchReplay::LoadFile(std::string(TESS_SOURCE_DIR) + "/tests/e2e/replays/" + name + ".touches"));
    }
    static const std::string& Scene() { return Engine::SceneManager::ActiveSceneName(); }

    // Runs frames until `done` holds (checked after each frame) or `seconds` of play have passed.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * FPS); ++i) {
            Engine::World::Frame();
            if (done()) return true;
        }
        return false;
    }
    // Frames since the start (the replay's frame numbers count from 1).
    static long Frame() { return Engine::Time::FrameCount(); }
    bool RunUntilScene(const std::string& name, float seconds) {
        return RunUntil([&] { return Scene() == name; }, seconds);
    }
    void RunFor(float seconds) { RunUntil([] { return false; }, seconds); }

    // The picture of the next frame against tests/data/golden/<name>.png, loosely.
    void ExpectScreen(const std::string& name) {
        auto owned = std::make_unique<Engine::SoftwareSurface>(WIDTH, HEIGHT);
        auto* surface = owned.get();
        Engine::Render::SetBackend(std::move(owned));
        Engine::World::Frame();
        ExpectGolden(*surface, name, 2);
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(WIDTH, HEIGHT));
    }

    std::filesystem::path SaveFile(int slot) const { return DataDir() / ("save" + std::to_string(slot) + ".dat"); }
};
