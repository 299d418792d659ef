/*
 * Starts the engine's modules in a fixed order and stops them again, guarded by one flag. Init
 * first resets the world, clock, random source and content root, so a new run inherits none of
 * their earlier settings.
 */
#include "engine/runtime/Runtime.h"

#include <chrono>

#include "engine/anim/AnimSystem.h"
#include "engine/audio/Audio.h"
#include "engine/content/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/http/Http.h"
#include "engine/input/Input.h"
#include "engine/labels/Label.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

namespace Engine {
namespace {
RuntimeOptions g_options;
bool g_initialized = false;
}  // namespace

void Runtime::Init(const RuntimeOptions& options) {
    if (g_initialized) Shutdown();
    // Stored before the modules start, so Options() already gives the new values while they
    // initialize.
    g_options = options;
    World::Reset();
    Time::SetFixedStep(options.fixedStep);
    Time::Reset();
    Time::SetLocalTicksSource(nullptr);
    Time::SetTimeScale(1);
    // A nonzero seed makes the draws repeatable; 0 takes the low 32 bits of the clock.
    Random::Seed(options.seed ? options.seed
                              : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Resources::SetRoot(options.contentRoot);
    Resources::ClearOverlay();
    Platform::Init(options);
    Input::Init(options);
    AnimSystem::Init();
    Render::Init(options);
    Label::Init(options);
    Audio::Init(options);
    Http::Init(options);
    g_initialized = true;
}

void Runtime::Shutdown() {
    if (!g_initialized) return;
    AnimSystem::Shutdown();
    // Reset while rendering, audio and input are still up; those modules then stop in the reverse
    // of their starting order.
    World::Reset();
    Http::Shutdown();
    Audio::Shutdown();
    Label::Shutdown();
    Render::Shutdown();
    Input::Shutdown();
    Platform::Shutdown();
    Resources::ClearCache();
    g_initialized = false;
}

const RuntimeOptions& Runtime::Options() { return g_options; }
bool Runtime::Initialized() { return g_initialized; }

}  // namespace Engine
