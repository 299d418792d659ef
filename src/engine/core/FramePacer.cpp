/*
 * Keeps a deadline for the next frame and sleeps until it when a frame ends early.
 */
#include "engine/core/FramePacer.h"

#include <thread>

namespace Engine {

FramePacer::FramePacer(double hz) : _Hz(hz > 0 && hz < 10000 ? hz : 60) {
    _Period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _Hz));
}

FramePacer::Clock::duration FramePacer::Next(Clock::time_point now) {
    if (!_Started || now >= _Deadline) {
        _Started = true;
        _Deadline = now + _Period;
        return Clock::duration::zero();
    }
    const Clock::duration left = _Deadline - now;
    // Steps from the old deadline, not from now, so oversleeping does not add up: at 50 Hz
    // deadlines stay 20 ms apart.
    _Deadline += _Period;
    return left;
}

void FramePacer::Wait() {
    const Clock::duration left = Next(Clock::now());
    if (left > Clock::duration::zero()) std::this_thread::sleep_for(left);
}

}  // namespace Engine
