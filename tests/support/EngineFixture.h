#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

// A fresh engine for every test: null back ends, fixed step 1/64 s, seeded random source,
// in-memory content overlay over the real content folder, a temporary data folder, strict errors.
// Nothing of the game: the engine's own tests use this alone (TessTest adds the game's start-up).
class EngineTest : public ::testing::Test {
protected:
    static constexpr float STEP = 1.0f / 64.0f;

    void SetUp() override;
    void TearDown() override;

    // An error log line containing this text is expected (once or more) instead of failing the test.
    void ExpectError(std::string fragment);
    // Runs n frames.
    void Frames(int n) { Engine::World::RunFrames(n); }
    // Runs frames until `seconds` of real time have passed (by the fixed step).
    void RunSeconds(float seconds);

    const std::filesystem::path& DataDir() const { return dataDir_; }

    // What the engine is started with; a fixture may change it before the engine starts.
    virtual void Configure(Engine::RuntimeOptions&) {}
    // Right after the engine starts, and right after it shuts down (errors are still captured).
    virtual void EngineStarted() {}
    virtual void EngineStopped() {}

private:
    std::vector<std::pair<std::string, bool>> expected_;
    std::filesystem::path dataDir_;
};
