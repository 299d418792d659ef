#pragma once
#include <chrono>

namespace Engine {

// Holds a loop to at most `hz` frames a second by sleeping out what is left of each period, so
// a window without vsync does not spin. A late frame starts a new period: no burst to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // hz <= 0 (or not a number): the display's rate is unknown, 60.
    explicit FramePacer(double hz = 0);

    double Hz() const { return _Hz; }
    // For a frame finished at `now`: how long to sleep before the next one starts.
    Clock::duration Next(Clock::time_point now);
    // Next(now) slept out.
    void Wait();

private:
    double _Hz = 60;
    Clock::duration _Period;
    Clock::time_point _Deadline;
    bool _Started = false;
};

}  // namespace Engine
