/*
 * Steps timed actions frame by frame and checks when the manager calls Update, Exec and Dispose on
 * them. An action first uses up its delay, then gets an Update per frame while its Timer runs,
 * then one Exec and one Dispose, and leaves the list. Probe records these calls and offers hooks
 * that run inside them, so the tests can add, remove, clear or end while the manager is walking
 * its list. The last tests cover delayed calls with arguments and the easing functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "framework/timeractions/DelegateTimerAction.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/TimeScaleTimerAction.h"
#include "framework/timeractions/anim/Transition.h"
#include "support/TestFixture.h"

using namespace Core;
using namespace Core::TimerActions;

namespace {

// Records every step it gets; optional hooks run inside them.
class Probe : public TimerAction {
public:
    Probe(std::string name, std::vector<std::string>& log, float time, float delay = 0)
        : TimerAction(time, delay), name_(std::move(name)), log_(log) {}
    std::function<void()> onUpdate, onExec;
    int updates = 0, execs = 0, disposes = 0;
    std::vector<float> seenTimers;

    void Update() override {
        ++updates;
        seenTimers.push_back(Timer);
        log_.push_back(name_ + ".update");
        // Runs after the call has been recorded, so the counts already include it. A hook may test
        // updates == 1 to act in its first step.
        if (onUpdate) onUpdate();
    }
    void Exec() override {
        ++execs;
        log_.push_back(name_ + ".exec");
        if (onExec) onExec();
    }
    void Dispose() override {
        ++disposes;
        log_.push_back(name_ + ".dispose");
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class TimeManagerTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        timer = std::make_shared<TimeManager>();
    }
    void TearDown() override {
        // The time scale is global, and several tests change it, one through an action; without
        // this it would carry over into the next test.
        Engine::Time::SetTimeScale(1);
        TessTest::TearDown();
    }
    // One frame of the scene: the engine advances time, then the scene component runs its timer.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            timer->Update();
        }
    }
    std::shared_ptr<Probe> MakeProbe(const std::string& name, float time, float delay = 0) {
        return std::make_shared<Probe>(name, log, time, delay);
    }

    // Shared ownership lets a test drop the manager while its Update is still running and then see
    // whether it was freed.
    std::shared_ptr<TimeManager> timer;
    std::vector<std::string> log;
};

TEST_F(TimeManagerTest, ZeroTimeRunsExecInFirstUpdateWithoutAStep) {
    auto p = MakeProbe("a", 0);
    timer->Add(p);
    Step();
    EXPECT_EQ(p->updates, 0);
    EXPECT_EQ(p->execs, 1);
    EXPECT_EQ(p->disposes, 1);
    EXPECT_EQ(timer->Count(), 0);
}

TEST_F(TimeManagerTest, DelayCountsAloneUntilItRunsOutThenTimerStartsNextFrame) {
    auto p = MakeProbe("a", 10, 2 * STEP);
    timer->Add(p);
    // The delay goes from 2 steps to 1 to 0. Reaching 0 uses up the whole frame, so Timer is still
    // 0 here and becomes one step in the third frame.
    Step(2);  // the delay reaches 0 in the second frame; that frame does not count
    EXPECT_EQ(p->updates, 0);
    EXPECT_FLOAT_EQ(p->Timer, 0);
    Step();
    ASSERT_EQ(p->updates, 1);
    EXPECT_FLOAT_EQ(p->Timer, STEP);
}

TEST_F(TimeManagerTest, FrameReachingTimeMaxExactlyStepsWithFullEaseThenExecsNextFrame) {
    auto p = MakeProbe("a", 2 * STEP);
    float eAtLastStep = -1;
    // The hook takes p by reference. A copy of the shared pointer inside the probe's own hook
    // would keep the probe alive for ever.
    p->onUpdate = [&] { eAtLastStep = Anim::Transition::Linear(*p); };
    timer->Add(p);
    // Timer is one step and then two, which equals the duration. That frame is still an Update
    // with progress 1, so an animation gets to show its end state before Exec comes a frame later.
    Step(2);
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(p->execs, 0);
    EXPECT_FLOAT_EQ(eAtLastStep, 1.0f);
    Step();
    EXPECT_EQ(p->execs, 1);
    EXPECT_EQ(p->updates, 2);
}

// At time scale 0.05 the delay (scaled) lasts 20 real seconds while the run (real) lasts 0.7 s.
TEST_F(TimeManagerTest, SlowMotionStretchesTheDelayButNotTheRun) {
    Engine::Time::SetTimeScale(0.05f);
    auto p = MakeProbe("a", 0.7f, 1.0f);
    timer->Add(p);
    int frames = 0, delayFrames = -1;
    while (p->execs == 0 && frames < 5000) {
        Step();
        ++frames;
        // Notes the first frame in which the delay is used up. At 64 frames a second that is about
        // frame 1280, and the run adds some 45 more, far below the limit of 5000.
        if (delayFrames < 0 && p->Delay <= 0) delayFrames = frames;
    }
    ASSERT_EQ(p->execs, 1);
    EXPECT_NEAR(delayFrames * STEP, 20.0f, 2 * STEP);
    EXPECT_NEAR((frames - delayFrames) * STEP, 0.7f, 2 * STEP);
}

TEST_F(TimeManagerTest, TimeScaleZeroHoldsDelaysAndStillRunsRealTime) {
    Engine::Time::SetTimeScale(0);
    auto delayed = MakeProbe("d", 0, 0.1f);
    auto running = MakeProbe("r", 0.5f);
    timer->Add(delayed);
    timer->Add(running);
    // The running action needs 32 frames for its 0.5 s, so 40 are enough. The delayed one has no
    // duration but cannot run, because its delay does not shrink.
    Step(40);
    EXPECT_FLOAT_EQ(delayed->Delay, 0.1f);
    EXPECT_EQ(running->execs, 1);
    // Real time must not be worked out by dividing scaled time by the scale, which would give
    // infinity or NaN at scale 0.
    for (float t : running->seenTimers) EXPECT_TRUE(std::isfinite(t));
}

TEST_F(TimeManagerTest, SecondTimeScaleActionReplacesTheFirst) {
    auto first = std::make_shared<TimeScaleTimerAction>(0.3f, 0);
    auto other = MakeProbe("other", 10);
    auto second = std::make_shared<TimeScaleTimerAction>(0.5f, 0);
    timer->Add(first);
    timer->Add(other);
    timer->Add(second);
    // Adding the second one took the first out of the list, leaving two actions.
    EXPECT_EQ(timer->Count(), 2);
    EXPECT_EQ(timer->Get<TimeScaleTimerAction>(), second);
    // Asking for the base type gives the earliest match in the list. The second scale action was
    // added at the end, so the probe comes first.
    EXPECT_EQ(timer->Get<TimerAction>(), std::static_pointer_cast<TimerAction>(other));
    EXPECT_EQ(other->disposes, 0);
    Step();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
}

TEST_F(TimeManagerTest, ActionAddedByAnExecGetsItsFirstStepInTheSameFrame) {
    auto a = MakeProbe("a", 0);
    auto b = MakeProbe("b", 10);
    a->onExec = [&] { timer->Add(b); };
    timer->Add(a);
    Step();
    // The walk also reaches actions appended while it runs. Chained actions therefore follow each
    // other without an empty frame.
    EXPECT_EQ(b->updates, 1);
}

TEST_F(TimeManagerTest, EndRunsFinalStepsWhateverTheirDelay) {
    auto a = MakeProbe("a", 5, 3);
    auto b = MakeProbe("b", 5);
    timer->Add(a);
    timer->Add(b);
    // End goes straight to Exec and Dispose in list order, with no Update, even for the action
    // whose delay of 3 has not started to run.
    timer->End();
    EXPECT_EQ(log, (std::vector<std::string>{"a.exec", "a.dispose", "b.exec", "b.dispose"}));
    EXPECT_EQ(timer->Count(), 0);
}

// What a final step adds ends too; the list is empty afterwards.
TEST_F(TimeManagerTest, EndAlsoEndsWhatFinalStepsAdd) {
    auto a = MakeProbe("a", 5);
    auto b = MakeProbe("b", 5, 2);
    auto c = MakeProbe("c", 5);
    a->onExec = [&] { timer->Add(b); };
    b->onExec = [&] { timer->Add(c); };
    timer->Add(a);
    timer->End();
    EXPECT_EQ(log, (std::vector<std::string>{"a.exec", "a.dispose", "b.exec", "b.dispose", "c.exec", "c.dispose"}));
    EXPECT_EQ(timer->Count(), 0);
}

// A final step that adds a new action every time cannot hold End for ever: it stops after its
// rounds, says so, and drops the last one unrun.
TEST_F(TimeManagerTest, EndStopsFinalStepsThatNeverStopAdding) {
    std::vector<std::shared_ptr<Probe>> made;
    // Each Exec makes the next probe with the same hook, so the chain has no end of its own.
    std::function<void()> again = [&] {
        auto next = MakeProbe("p", 5);
        next->onExec = again;
        made.push_back(next);
        timer->Add(next);
    };
    again();
    timer->End();
    EXPECT_EQ(timer->Count(), 0);
    // The call above makes the first probe and each round of End makes one more, hence the limit
    // plus one. The last is disposed without its Exec.
    ASSERT_EQ(made.size(), static_cast<size_t>(TimeManager::END_ROUNDS_MAX) + 1);
    EXPECT_EQ(made.back()->execs, 0);
    EXPECT_EQ(made.back()->disposes, 1);
    EXPECT_EQ(made.front()->execs, 1);
    EXPECT_TRUE(Engine::Log::Contains("TimeManager.End", Engine::LogLevel::Warning));
}

TEST_F(TimeManagerTest, ClearAndDisposeNeverExec) {
    auto a = MakeProbe("a", 5);
    auto b = MakeProbe("b", 5);
    timer->Add(a);
    timer->Add(b);
    // Clears by type. Like Dispose below, it disposes the actions but does not run their final
    // step.
    timer->Clear<Probe>();
    EXPECT_EQ(timer->Count(), 0);
    auto c = MakeProbe("c", 5);
    timer->Add(c);
    timer->Dispose();
    EXPECT_EQ(a->execs + b->execs + c->execs, 0);
    EXPECT_EQ(a->disposes + b->disposes + c->disposes, 3);
}

// Removals from inside a step: nothing skipped, nothing stepped twice, a removed action never
// stepped again and disposed once.
TEST_F(TimeManagerTest, RemovalsDuringTheWalkKeepTheWalkSound) {
    auto a = MakeProbe("a", 10);
    auto b = MakeProbe("b", 10);
    auto c = MakeProbe("c", 10);
    // The removal happens while the manager stands on a, so c moves up one place. It must still
    // get exactly one Update in this frame.
    a->onUpdate = [&] { timer->Remove(b); };
    timer->Add(a);
    timer->Add(b);
    timer->Add(c);
    Step();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(b->disposes, 1);
    EXPECT_EQ(c->updates, 1);
    Step();
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(timer->Count(), 2);
}

TEST_F(TimeManagerTest, ActionRemovingItselfInExecIsDisposedOnce) {
    auto a = MakeProbe("a", 0);
    auto b = MakeProbe("b", 10);
    // The action would leave after its Exec anyway. Removing itself first must not lead to a
    // second Dispose or make the walk pass over b.
    a->onExec = [&] { timer->Remove(a); };
    timer->Add(a);
    timer->Add(b);
    Step();
    EXPECT_EQ(a->disposes, 1);
    EXPECT_EQ(b->updates, 1);
}

TEST_F(TimeManagerTest, ClearInsideAStepStopsEverythingAfterIt) {
    auto a = MakeProbe("a", 10);
    auto b = MakeProbe("b", 10);
    auto late = MakeProbe("late", 10);
    a->onUpdate = [&] {
        timer->Clear();
        // Added after the Clear, so it survives and is still stepped in this frame.
        timer->Add(late);
    };
    timer->Add(a);
    timer->Add(b);
    Step();
    EXPECT_EQ(a->disposes, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(b->disposes, 1);
    EXPECT_EQ(late->updates, 1);
    EXPECT_EQ(timer->Count(), 1);
}

TEST_F(TimeManagerTest, EndInsideAStepFinishesTheOthersOnce) {
    auto a = MakeProbe("a", 10);
    auto b = MakeProbe("b", 10);
    a->onUpdate = [&] {
        // The check on updates makes End run from the first step alone, so a further step would
        // show in the count and not in another End.
        if (a->updates == 1) timer->End();
    };
    timer->Add(a);
    timer->Add(b);
    Step();
    EXPECT_EQ(a->execs, 1);
    EXPECT_EQ(b->execs, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(a->disposes + b->disposes, 2);
    // One more frame shows that a, ended from within its own Update, is not stepped again once
    // that call has returned.
    Step();
    EXPECT_EQ(a->updates, 1);
}

TEST_F(TimeManagerTest, SceneEndedFromAStepLeavesTheWalkSafe) {
    auto a = MakeProbe("a", 0);
    auto b = MakeProbe("b", 10);
    a->onExec = [&] {
        timer->Dispose();
        // Releases the fixture's pointer from inside Update. The manager has to stay alive until
        // that call returns and be freed right after it.
        timer.reset();  // the scene dropped its timer while it was running
    };
    timer->Add(a);
    timer->Add(b);
    Frames(1);
    // A weak pointer watches the manager without keeping it alive, which would defeat the test.
    std::weak_ptr<TimeManager> weak = timer;
    timer->Update();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(b->disposes, 1);
}

TEST_F(TimeManagerTest, FailingExecIsReportedAndTheActionLeaves) {
    ExpectError("boom");
    auto a = MakeProbe("a", 0);
    a->onExec = [] { throw std::runtime_error("boom"); };
    timer->Add(a);
    // The exception must not leave Update, or it would end the test here. The second frame shows
    // that the failed action is not tried again.
    Step(2);
    EXPECT_EQ(a->execs, 1);
    EXPECT_EQ(a->disposes, 1);
}

// ---- delayed calls

TEST_F(TimeManagerTest, DelayedCallGetsItsOwnCopyOfTheArguments) {
    FuncArgs args(FuncArgs::Array{std::string("x"), 3});
    std::vector<std::string> seen;
    FuncDelegate f = [&](const FuncArgs& a) {
        seen.push_back(a.Data ? std::any_cast<std::string>(a.Data->at(0)) : std::string("null"));
    };
    auto first = std::make_shared<DelegateTimerAction>(f, 0.5f, args);
    auto second = std::make_shared<DelegateTimerAction>(f, 0.0f, args);
    timer->Add(first);
    timer->Add(second);
    Step();  // second runs and is disposed
    ASSERT_EQ(seen, std::vector<std::string>{"x"});
    // Disposing the second action empties its own arguments. The first action, still waiting, and
    // the caller's args must keep theirs.
    EXPECT_FALSE(second->Args().Data.has_value());
    for (int i = 0; i < 64 && seen.size() < 2; ++i) Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "x"}));
    EXPECT_TRUE(args.Data.has_value());
    EXPECT_FALSE(FuncArgs::Empty().Data.has_value());
}

TEST_F(TimeManagerTest, DelayedCallReportsProgressEveryFrame) {
    std::vector<std::pair<float, float>> progress;
    int calls = 0;
    auto a = std::make_shared<DelegateTimerAction>([&](const FuncArgs& args) {
        ++calls;
        EXPECT_FALSE(args.Data.has_value());
    }, 3 * STEP, FuncArgs::Empty(), STEP, [&](float t, float max) { progress.emplace_back(t, max); });
    timer->Add(a);
    // One frame goes to the delay, three report progress and the fifth makes the call. The last
    // report has time equal to maximum, so a progress bar is full before the call.
    Step(5);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress[0].first, STEP);
    EXPECT_FLOAT_EQ(progress[2].first, 3 * STEP);
    EXPECT_FLOAT_EQ(progress[2].second, 3 * STEP);
    EXPECT_EQ(calls, 1);
}

// ---- easing

TEST(TransitionTest, EasingTable) {
    using Anim::Transition;
    struct Row {
        const char* name;
        float (*f)(const TimerAction&);
        float atHalf;
    };
    // Halfway the sine curves give 1 - cos 45° and sin 45°, the cubic ones 0.5³ = 0.125 and 1 -
    // 0.125 = 0.875.
    const Row rows[] = {
        {"Linear", &Transition::Linear, 0.5f},
        {"EaseInSine", &Transition::EaseInSine, 0.29289323f},
        {"EaseOutSine", &Transition::EaseOutSine, 0.70710677f},
        {"EaseInCubic", &Transition::EaseInCubic, 0.125f},
        {"EaseOutCubic", &Transition::EaseOutCubic, 0.875f},
    };
    for (const auto& r : rows) {
        TimerAction a(2, 0);
        a.Timer = 0;
        EXPECT_NEAR(r.f(a), 0.0f, 1e-6f) << r.name;
        a.Timer = 1;
        EXPECT_NEAR(r.f(a), r.atHalf, 1e-6f) << r.name;
        a.Timer = 2;
        EXPECT_FLOAT_EQ(r.f(a), 1.0f) << r.name;
        // A Timer beyond the duration of 2 is held at the end value instead of overshooting.
        a.Timer = 7;
        EXPECT_FLOAT_EQ(r.f(a), 1.0f) << r.name;
        // With no duration the progress would be 0 divided by 0, so it counts as finished.
        TimerAction zero(0, 0);
        EXPECT_FLOAT_EQ(r.f(zero), 1.0f) << r.name << " of a zero duration";
    }
}

}  // namespace
