// The busiest shipped stage as the program plays it headless: the real start-up and content, a
// 1/60 s step, seed 1, null audio, drawn into the software surface at 1136 x 640, and a scripted
// player on the real touch path for 3,600 frames (60 s) from the moment the stage takes input.
//
// The stage is "s30", the shadow lord's tower: 12 fighters to beat (three waves of 3, 4 and 4,
// then the final boss with its HP bar), the longest preload list and two traps; "s08" has as many
// fighters in four waves but no boss. It is entered as character select enters the first stage.
//
// The player, in a 4 s round: taps every 0.25 s for 2 s on the side of the nearest enemy, a 0.75 s
// drag toward it (or on along the stage when none is up), a two-finger charge (one finger held,
// the second drawn away), and a special skill button tapped whenever one is lit.
//
// Reports logic and render time per frame (median, p99; render is the cameras, the labels and the
// present), heap allocations per frame over the last 1,000 frames (all of them, and those of the
// quiet frames: the frames that built no scene object, no spawn, hit effect or drop), the most
// scene objects at once and a hash of the state at the last frame (the same on every run).
// TESS_BENCH_PICTURES=DIR writes the frames 600, 1800 and 3599 there.
// TESS_ALLOC_TRACE=N prints the call stacks of the first N allocations of the last 1,000 frames,
// each frame's followed by a line "-- frame F quiet" or "-- frame F busy".
#include <benchmark/benchmark.h>

#include "../support/AllocCount.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/runtime/Runtime.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"
#include "scenes/GameStartup.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

namespace {

using Core::GameVar;
using Engine::Vector2;
using Engine::Vector3;

constexpr const char* STAGE = "s30";
constexpr int W = 1136, H = 640;
constexpr int FRAMES = 3600;
constexpr int STEADY = 1000;

// ---- the state hash (FNV-1a over values, floats by their bits)

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Int(long long v) { Bytes(&v, sizeof v); }
    void Float(float v) { Int(std::bit_cast<uint32_t>(v)); }
    void Vec(Vector3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Text(const std::string& s) {
        Int(static_cast<long long>(s.size()));
        Bytes(s.data(), s.size());
    }
};

uint64_t StateHash() {
    Hash h;
    h.Int(Engine::Time::FrameCount());
    h.Text(Engine::SceneManager::ActiveSceneName());
    h.Int(GameVar::GetExp);
    h.Int(GameVar::GetGold);
    h.Int(GameVar::KilledCount);
    h.Int(GameVar::DmgCount);
    h.Int(GameVar::EnemyCount);
    h.Int(GameVar::StageChrPosIndex);
    h.Float(Engine::Random::Range(0.0f, 1.0f));  // where the random source stands
    for (const auto& chr : GameVar::Chrs) {
        if (!chr) continue;
        h.Text(chr->Name);
        h.Vec(chr->localPosition);
        h.Float(chr->Height);
        h.Int(chr->IsAlive);
        if (chr->Status) {
            h.Int(chr->Status->HP);
            h.Float(chr->Status->MP);
        }
    }
    return h.h;
}

// ---- the scripted player

Engine::Camera* MainCam() {
    auto* cams = GameVar::Camera.get();
    return cams ? cams->MainCam.Get() : nullptr;
}

// Screen pixels (from the lower left) of a fighter's feet.
std::optional<Vector2> OnScreen(Chraracter::Chr& chr) {
    auto* cam = MainCam();
    auto* go = chr.GetGameObject().Get();
    if (!cam || !go) return std::nullopt;
    const Vector3 p = cam->WorldToScreenPoint(go->transform().Position());
    return Vector2{p.x, p.y};
}

std::shared_ptr<Chraracter::Chr> NearestEnemy() {
    auto player = GameVar::Player;
    if (!player) return nullptr;
    std::shared_ptr<Chraracter::Chr> best;
    float bestD = 0;
    for (const auto& chr : GameVar::Chrs) {
        if (!chr || chr == player || !chr->IsAlive || !chr->Status) continue;
        if (chr->Status->Group == Chraracter::ChrStatus::GROUP_PLAYER) continue;
        const float dx = chr->localPosition.x - player->localPosition.x;
        const float dz = chr->localPosition.y - player->localPosition.y;
        const float d = dx * dx + dz * dz;
        if (!best || d < bestD) {
            best = chr;
            bestD = d;
        }
    }
    return best;
}

// The centre of a lit, visible GUI button in screen pixels.
std::optional<Vector2> LitButton(const char* key) {
    auto* gui = GameVar::GUICon.get();
    auto* cams = GameVar::Camera.get();
    if (!gui || !cams || !cams->GUICam) return std::nullopt;
    auto obj = gui->Find(key);
    if (!obj || !obj->IsEnabled || !obj->IsVisible) return std::nullopt;
    const Vector3 p = cams->GUICam->WorldToScreenPoint({obj->Rect.Center().x, obj->Rect.Center().y, 0});
    return Vector2{p.x, p.y};
}

class ScriptedPlayer {
public:
    int taps = 0, drags = 0, charges = 0, specials = 0;

    void Step(int f) {
        auto player = GameVar::Player;
        if (!player) return;
        const auto at = OnScreen(*player);
        if (!at) return;
        const int t = f % ROUND;
        // a press of the special button, lifted on the next frame
        if (special_ > 0) {
            if (--special_ == 0) Engine::TouchInjector::End(0, button_);
            return;
        }
        if (t < 120) {
            if (t % 15 == 0) {
                tap_ = Toward(*at, 120);
                Engine::TouchInjector::Begin(0, tap_);
                ++taps;
            } else if (t % 15 == 2) {
                Engine::TouchInjector::End(0, tap_);
            } else if (t % 15 < 13 && !player->IsActionActive()) {
                // between taps, the player free: a special when one is ready
                for (const char* key : {"sp_1", "sp_2", "sp_3", "sp_4"})
                    if (auto bt = LitButton(key)) {
                        button_ = *bt;
                        Engine::TouchInjector::Begin(0, button_);
                        special_ = 2;
                        ++specials;
                        break;
                    }
            }
        } else if (t < 165) {
            // a drag from the middle of the screen toward the nearest enemy
            if (t == 120) {
                drag_ = {W * 0.5f, H * 0.4f};
                step_ = Toward(*at, 6) - *at;
                Engine::TouchInjector::Begin(0, drag_);
                ++drags;
            } else if (t == 164) {
                Engine::TouchInjector::End(0, drag_);
            } else {
                drag_ = drag_ + step_;
                Engine::TouchInjector::Move(0, drag_);
            }
        } else if (t < 215) {
            // the charge: one finger held, a second drawn 200 pixels away and held
            const Vector2 hold{W * 0.5f, H * 0.45f};
            if (t == 165) {
                Engine::TouchInjector::Begin(0, hold);
            } else if (t == 170) {
                second_ = {W * 0.3f, H * 0.45f};
                Engine::TouchInjector::Begin(1, second_);
                ++charges;
            } else if (t > 170 && t <= 180) {
                second_ = second_ + Vector2{0, 20};
                Engine::TouchInjector::Move(1, second_);
            } else if (t == 210) {
                Engine::TouchInjector::End(1, second_);
            } else if (t == 212) {
                Engine::TouchInjector::End(0, hold);
            }
        }
    }

private:
    static constexpr int ROUND = 240;

    // A point `dist` pixels from the player toward the nearest enemy (on along the stage, to the
    // screen's right as the stage is laid out, when none is up).
    static Vector2 Toward(Vector2 from, float dist) {
        Vector2 dir{1, 0};
        if (auto enemy = NearestEnemy())
            if (auto e = OnScreen(*enemy)) {
                const Vector2 d = *e - from;
                if (d.Magnitude() > 1) dir = d.Normalized();
            }
        Vector2 p = from + dir * dist;
        p.x = std::clamp(p.x, W * 0.15f, W * 0.85f);  // clear of the edges' side drag
        p.y = std::clamp(p.y, H * 0.2f, H * 0.8f);    // clear of the skill buttons and pause
        return p;
    }

    Vector2 tap_, drag_, step_, second_, button_;
    int special_ = 0;
};

// ---- timing: render is from the end of the animation phase to the end of the present

using Clock = std::chrono::steady_clock;
Clock::time_point g_renderStart, g_renderEnd;

double Micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

double At(const std::vector<double>& sorted, double q) {
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(static_cast<double>(sorted.size()) * q))];
}

void BM_Stage(benchmark::State& state) {
    for (auto _ : state) {
        const auto dataDir = std::filesystem::temp_directory_path() / "tess-bench-stage";
        std::filesystem::remove_all(dataDir);  // every run starts from no save
        Engine::RuntimeOptions opt;
        opt.video = Engine::Backend::Software;  // as --headless
        opt.audio = false;
        opt.realHttp = true;
        opt.contentRoot = TESS_CONTENT_DIR;
        opt.dataDir = dataDir.string();
        opt.fixedStep = 1.0f / 60.0f;
        opt.seed = 1;
        opt.width = W;
        opt.height = H;
        Engine::Runtime::Init(opt);
        Engine::World::AddPhase(Engine::FramePhase::Animate, [] { g_renderStart = Clock::now(); });
        Engine::World::AddPhase(Engine::FramePhase::Present, [] { g_renderEnd = Clock::now(); });
        Scenes::GameStartup::Start();

        // the loader, the title, then the stage entered as character select enters the first one
        for (int i = 0; i < 1200 && Engine::SceneManager::ActiveSceneName() != "title"; ++i) Engine::World::Frame();
        Engine::World::RunFrames(60 * 3);
        auto list = std::make_shared<ChangeSceneBehaviourScript::StepList>();
        list->push_back("#LoadPlayer:c001");
        list->push_back("#InitVars:none");
        ChangeSceneBehaviourScript::AddPreloadData(std::string("data/preload/") + STAGE, *list);
        Core::DataManager::GotoStage(STAGE, list);
        int wait = 0;
        for (; wait < 60 * 30; ++wait) {
            Engine::World::Frame();
            if (Engine::SceneManager::ActiveSceneName() == "game" && GameVar::Player && GameVar::CanOperator &&
                GameVar::IsPlaying())
                break;
        }
        if (wait == 60 * 30) {
            state.SkipWithError("the stage never took input");
            Engine::Runtime::Shutdown();
            return;
        }

        ScriptedPlayer player;
        const char* pictures = std::getenv("TESS_BENCH_PICTURES");
        std::vector<double> logic, render;
        logic.reserve(FRAMES);
        render.reserve(FRAMES);
        long long steadyAllocs = 0, quietAllocs = 0;
        int quietFrames = 0, peakObjects = 0;
        for (int f = 0; f < FRAMES; ++f) {
            if (f == FRAMES - STEADY) BenchAlloc::StartTrace();
            const long long a0 = BenchAlloc::Count();
            const uint64_t made0 = Engine::World::ObjectsCreated();
            player.Step(f);
            if (pictures && (f == 600 || f == 1800 || f == FRAMES - 1))
                Engine::Render::RequestScreenshot(std::string(pictures) + "/stage_" + std::to_string(f) + ".png");
            const auto t0 = Clock::now();
            Engine::World::Frame();
            const auto t1 = Clock::now();
            if (f >= FRAMES - STEADY) {
                const long long n = BenchAlloc::Count() - a0;
                steadyAllocs += n;
                const bool quiet = Engine::World::ObjectsCreated() == made0;  // nothing new came on the stage
                if (quiet) {
                    ++quietFrames;
                    quietAllocs += n;
                }
                if (BenchAlloc::g_tracing && n > 0) std::fprintf(stderr, "-- frame %d %s\n", f, quiet ? "quiet" : "busy");
            }
            const double r = Micros(g_renderStart, g_renderEnd);
            render.push_back(r / 1000.0);
            logic.push_back(Micros(t0, t1) - r);
            peakObjects = std::max(peakObjects, Engine::World::ObjectCount());
        }
        BenchAlloc::StopTrace();
        std::sort(logic.begin(), logic.end());
        std::sort(render.begin(), render.end());
        state.counters["logic_us_median"] = At(logic, 0.5);
        state.counters["logic_us_p99"] = At(logic, 0.99);
        state.counters["render_ms_median"] = At(render, 0.5);
        state.counters["render_ms_p99"] = At(render, 0.99);
        state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocs) / STEADY;
        state.counters["quiet_frames"] = quietFrames;
        state.counters["allocs_per_quiet_frame"] = quietFrames ? static_cast<double>(quietAllocs) / quietFrames : 0;
        state.counters["peak_objects"] = peakObjects;
        state.counters["killed"] = GameVar::KilledCount;
        state.counters["taps"] = player.taps;
        state.counters["special_presses"] = player.specials;
        state.counters["charges"] = player.charges;
        const uint64_t hash = StateHash();
        char text[32];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        state.SetLabel(std::string("scene ") + Engine::SceneManager::ActiveSceneName() + ", state " + text);
        std::fprintf(stderr, "stage %s: last frame's state hash %s, scene %s, %d killed\n", STAGE, text,
                     Engine::SceneManager::ActiveSceneName().c_str(), GameVar::KilledCount);
        Engine::Runtime::Shutdown();
        Scenes::GameStartup::Reset();
        std::filesystem::remove_all(dataDir);
    }
}
BENCHMARK(BM_Stage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetQuiet(!std::getenv("TESS_BENCH_LOG"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
