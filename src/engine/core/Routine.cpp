/*
 * Runs coroutines step by step through a RoutineState. Awaiting a Routine links the parent to it,
 * while Wait and NextFrame record when the next step is due.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace Engine {

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

Routine Routine::promise_type::get_return_object() {
    auto owned = std::make_shared<RoutineState>();
    owned->handle = Handle::from_promise(*this);
    // A raw pointer, since the state owns the frame this promise lives in; a shared one would keep
    // both alive forever.
    state = owned.get();
    return Routine(std::move(owned));
}

void ResumeRoutine(RoutineState& s) {
    if (s.done || s.stopped || !s.handle) return;
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.error) {
        auto e = s.error;
        // Cleared before the throw, so an error is raised once and the routine counts as done.
        s.error = nullptr;
        s.done = true;
        std::rethrow_exception(e);
    }
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) {
    RoutineState* parent = awaiting.promise().state;
    parent->waitingOn = state_;
    ResumeRoutine(*state_);  // first step of the nested routine runs at once
    if (state_->done) {
        parent->waitingOn = nullptr;
        return false;  // go straight on
    }
    return true;
}

void Wait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& s = *h.promise().state;
    s.resumeAt = Time::TimeSinceStart() + static_cast<double>(seconds);
    // Set beside the time, so even a wait of 0 seconds names a later frame.
    s.resumeFrame = Time::FrameCount() + 1;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& s = *h.promise().state;
    s.resumeAt = 0;
    s.resumeFrame = Time::FrameCount() + 1;
}

}  // namespace Engine
