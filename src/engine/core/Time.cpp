/*
 * Holds the frame clock as one shared state that World::Frame advances through _BeginFrame, after
 * the input phase; deltas and totals then keep their values until the next frame. Routine waits
 * are measured against the scaled total and the frame count. LocalTicks stands apart and reads the
 * system clock, or a replacement source, at each call.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/core/Log.h"

namespace Engine {
namespace {
struct TimeState {
    float delta = 0, unscaled = 0, scale = 1;
    int frame = 0;
    double time = 0, realtime = 0;
    int targetFps = 60;
    float fixedStep = 0;
    std::function<int64_t()> ticks;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::DeltaTime() { return S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaled; }
float Time::TimeScale() { return S().scale; }
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Warning("Time.timeScale refused: " + std::to_string(scale));
        return;
    }
    S().scale = scale;
}
int Time::FrameCount() { return S().frame; }
double Time::TimeSinceStart() { return S().time; }
double Time::RealtimeSinceStartup() { return S().realtime; }
int Time::TargetFrameRate() { return S().targetFps; }
void Time::SetTargetFrameRate(int fps) { S().targetFps = fps; }
void Time::SetFixedStep(float seconds) { S().fixedStep = seconds; }
float Time::FixedStep() { return S().fixedStep; }

int64_t Time::LocalTicks() {
    if (S().ticks) return S().ticks();
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // ticks from 0001-01-01 to 1970-01-01, plus the local offset
    constexpr int64_t EPOCH = 621355968000000000LL;
    int64_t us = duration_cast<microseconds>(now.time_since_epoch()).count();
    // Microseconds times 10 are 100 ns ticks; an offset of one hour adds 3600 * 10000000 =
    // 36000000000.
    return EPOCH + us * 10 + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
}
void Time::SetLocalTicksSource(std::function<int64_t()> source) { S().ticks = std::move(source); }

void Time::Reset() {
    auto fixed = S().fixedStep;
    // Everything but the fixed step goes back to its default, the ticks source included.
    S() = TimeState{};
    S().fixedStep = fixed;
}

void Time::_BeginFrame(float unscaledDelta) {
    auto& s = S();
    // Negated so that NaN, which compares false, becomes 0 as a negative does.
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;
    // A 2 s hitch at scale 0.5 counts as 1/3 s real and 1/6 s scaled, so RealtimeSinceStartup
    // falls behind the wall clock.
    if (unscaledDelta > MAX_DELTA) unscaledDelta = MAX_DELTA;
    s.unscaled = unscaledDelta;
    s.delta = unscaledDelta * s.scale;
    s.frame += 1;
    s.time += s.delta;
    s.realtime += unscaledDelta;
}

}  // namespace Engine
