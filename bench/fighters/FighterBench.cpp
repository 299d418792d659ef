// Fighters headless: 12, 50 and 200 c001 fighters in two groups walking at and attacking each
// other for 3,600 frames at 60 Hz (skills, hit test, damage, push-apart, clips, clip events).
// Reports microseconds per frame (median, 99th percentile) and heap allocations per frame over
// the steady state (the last 1,000 frames).
// TESS_ALLOC_TRACE=N prints the call stacks of the first N steady-state allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

namespace {
std::atomic<long long> g_allocs{0};
bool g_tracing = false;
int g_traceLeft = 0;

void TraceAlloc() {
    if (!g_tracing || g_traceLeft <= 0) return;
    g_tracing = false;  // backtrace itself may allocate
    --g_traceLeft;
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fputs("-- allocation\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    g_tracing = true;
}
}

// Counting every heap allocation of the process (malloc-backed, so free matches it).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocs;
    TraceAlloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++g_allocs;
    TraceAlloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Chraracter::Chr;

constexpr int FRAMES = 3600;
constexpr int WARMUP = FRAMES - 1000;

// The stage loop's part that matters here: the timer, then every fighter; a fighter without an
// action walks at its target and attacks when near.
class Loop : public Engine::Component {
public:
    void Update() override {
        Core::GameVar::Timer->Update();
        auto& chrs = Core::GameVar::Chrs;
        for (size_t i = 0; i < chrs.size(); ++i) {
            Chr* chr = chrs[i].get();
            if (!chr->GetAction().IsActive) {
                auto target = chr->GetTarget();
                if (target) {
                    const float dx = target->localPosition.x - chr->localPosition.x;
                    const float dz = target->localPosition.y - chr->localPosition.y;
                    if (dx * dx + dz * dz < 0.05f * 0.05f) chr->Attack(Chraracter::Skill::Skills::TYPE_DEFAULT);
                    else chr->Move(Engine::Vector2{dx, dz}.Normalized(), 0.004f);
                }
            }
            chr->Update();
            // nobody dies: the crowd stays the same size
            chr->Status->HP = chr->Status->HPMax;
        }
    }
};

void BM_Fighters(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Engine::RuntimeOptions opt;
        opt.video = Engine::Backend::Null;
        opt.contentRoot = TESS_CONTENT_DIR;
        opt.fixedStep = 1.0f / 60.0f;
        opt.seed = 12345;
        Engine::Runtime::Init(opt);
        // the floating numbers' font comes from the font baker; any texture will do here
        if (auto png = Engine::Resources::LoadBytes("tex/eff/dot")) Engine::Resources::SetOverlay("tex/font/font1.png", *png);
        Core::DataManager::Init();
        Sound::SoundController::Init();
        auto* scene = Engine::SceneObject::Create("Game");
        auto* loop = scene->AddComponent<Loop>();
        Core::GameVar::Init(1, loop);
        Core::GameVar::ChrLimit = {-1, -0.3f, 2, 0.6f};
        Core::GameVar::IsChrEnable = true;
        Core::GameVar::_ApplyGameLevel = nullptr;
        for (int i = 0; i < count; ++i) {
            auto status = Core::DataManager::GetChrStatus("c001", true);
            status->Group = i % 2;
            status->BaseHP = 1000000;
            const Engine::Vector3 pos{Engine::Random::Range(-0.8f, 0.8f), 0, Engine::Random::Range(-0.25f, 0.25f)};
            Core::GameVar::AddChr(Chr::Create(&Core::GameVar::Root->transform(), "f" + std::to_string(i), status, pos));
        }

        std::vector<double> micros;
        micros.reserve(FRAMES);
        long long steady_allocs = 0;
        for (int f = 0; f < FRAMES; ++f) {
            const long long a0 = g_allocs.load();
            const auto t0 = std::chrono::steady_clock::now();
            Engine::World::Frame();
            const auto t1 = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (f >= WARMUP) steady_allocs += g_allocs.load() - a0;
            if (f + 1 == WARMUP) {
                const char* trace = std::getenv("TESS_ALLOC_TRACE");
                g_traceLeft = trace ? std::atoi(trace) : 0;
                g_tracing = g_traceLeft > 0;
            }
        }
        g_tracing = false;
        std::sort(micros.begin(), micros.end());
        state.counters["us_median"] = micros[micros.size() / 2];
        state.counters["us_p99"] = micros[micros.size() * 99 / 100];
        state.counters["allocs_per_frame"] = static_cast<double>(steady_allocs) / (FRAMES - WARMUP);

        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
        Engine::Runtime::Shutdown();
    }
}
BENCHMARK(BM_Fighters)->Arg(12)->Arg(50)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
