#include "engine/runtime/Runtime.h"

#include <chrono>

#include "engine/audio/Audio.h"
#include "engine/anim/AnimSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/http/Http.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

namespace Engine {
namespace {
RuntimeOptions g_options;
bool g_initialized = false;
}  // namespace

void Runtime::Init(const RuntimeOptions& options) {
    if (g_initialized) Shutdown();
    g_options = options;
    World::Reset();
    Time::SetFixedStep(options.fixedStep);
    Time::Reset();
    Time::SetLocalTicksSource(nullptr);
    Time::SetTimeScale(1);
    Random::Seed(options.seed ? options.seed
                              : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Resources::SetRoot(options.contentRoot);
    Resources::ClearOverlay();
    Audio::Init(options);
    Platform::Init(options);
    Http::Init(options);
    AnimSystem::Init();
    Render::Init(options);
    g_initialized = true;
}

void Runtime::Shutdown() {
    if (!g_initialized) return;
    AnimSystem::Shutdown();
    World::Reset();
    Audio::Shutdown();
    Platform::Shutdown();
    Http::Shutdown();
    Render::Shutdown();
    Resources::ClearCache();
    g_initialized = false;
}

const RuntimeOptions& Runtime::Options() { return g_options; }
bool Runtime::Initialized() { return g_initialized; }

}  // namespace Engine
