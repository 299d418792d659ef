#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/core/FramePacer.h"

using Engine::FramePacer;
using namespace std::chrono_literals;

namespace {

TEST(FramePacer, AnUnknownRateIsSixtyHertz) {
    for (double hz : {0.0, -5.0, std::nan(""), 1e9}) EXPECT_EQ(FramePacer(hz).Hz(), 60) << hz;
    EXPECT_EQ(FramePacer(144).Hz(), 144);
}

// Frames of 2 ms at 50 Hz sleep the other 18 ms, one period after the other; a late frame
// sleeps nothing and starts a new period instead of hurrying the next ones.
TEST(FramePacer, SleepsOutTheRestOfEachPeriod) {
    FramePacer pacer(50);
    auto t = FramePacer::Clock::time_point{} + 1s;
    EXPECT_EQ(pacer.Next(t), 0ms) << "the first frame has nothing to wait for";
    for (int i = 0; i < 3; ++i) {
        t += 2ms;
        const auto sleep = pacer.Next(t);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(sleep), 18ms) << i;
        t += sleep;
    }
    t += 35ms;  // a slow frame
    EXPECT_EQ(pacer.Next(t), 0ms);
    t += 2ms;
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(pacer.Next(t)), 18ms)
        << "the next period counts from the late frame";
}

}  // namespace
