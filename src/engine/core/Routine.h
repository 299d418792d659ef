#pragma once
#include <coroutine>
#include <exception>
#include <memory>

namespace Engine {

class Component;

struct RoutineState {
    std::coroutine_handle<> handle;
    double resumeAt = 0;      // scaled time
    int resumeFrame = 0;      // earliest frame to resume on
    bool done = false;
    bool running = false;
    bool stopped = false;
    std::exception_ptr error;
    std::shared_ptr<RoutineState> waitingOn;  // a nested routine this one awaits
    ~RoutineState();
};

// A resumable step sequence (C++20 coroutine) hosted by a component:
//   Routine Fade() { co_await Wait(0.5f); ...; co_await NextFrame(); }
//   StartRoutine(Fade());
class Routine {
public:
    struct promise_type {
        // The state owns the coroutine frame, so the promise only points back at it.
        RoutineState* state = nullptr;
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { state->error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    Routine(Routine&&) noexcept = default;
    Routine& operator=(Routine&&) noexcept = default;
    Routine(const Routine&) = delete;

    const std::shared_ptr<RoutineState>& State() const { return state_; }
    bool Valid() const { return state_ != nullptr; }

    // co_await of a routine runs it inside the awaiting one and resumes when it is done.
    bool await_ready() const noexcept { return !state_ || state_->done; }
    bool await_suspend(std::coroutine_handle<promise_type> awaiting);
    void await_resume() const {}

private:
    std::shared_ptr<RoutineState> state_;
};

// Waits the given seconds of scaled time (at least until the next frame).
struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Runs one step of a routine; rethrows what escaped it. Internal to the engine.
void ResumeRoutine(RoutineState& s);

}  // namespace Engine
