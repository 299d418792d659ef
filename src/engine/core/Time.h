#pragma once
#include <cstdint>
#include <functional>

namespace Engine {

// Frame time. "Real time" is the unscaled frame time: a time scale of 0 stops scaled time
// while real-time timers go on.
class Time {
public:
    static float DeltaTime();           // scaled
    static float UnscaledDeltaTime();   // real
    static float TimeScale();
    static void SetTimeScale(float scale);  // a negative or non-finite value is refused with a log line
    static int FrameCount();             // 1 on the first frame
    static double TimeSinceStart();      // scaled time since start
    static double RealtimeSinceStartup();
    static float FixedDeltaTime() { return 0.02f; }
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Local clock in 100 ns ticks since 0001-01-01 (local time).
    static int64_t LocalTicks();
    static void SetLocalTicksSource(std::function<int64_t()> source);  // tests

    // Fixed step in seconds (tests: 1/64), or 0 for the measured, capped frame time.
    static void SetFixedStep(float seconds);
    static float FixedStep();
    static void Reset();
    // Engine: starts the next frame with this much real time.
    static void _BeginFrame(float unscaledDelta);
    static constexpr float MAX_DELTA = 1.0f / 3.0f;
};

}  // namespace Engine
