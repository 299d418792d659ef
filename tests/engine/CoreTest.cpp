/*
 * Checks the engine's frame loop and what hangs on it: component hooks, deferred destruction,
 * scene switches, routines, time scale, transforms, events, random ranges and quaternions. Many of
 * the tests attach small local components that append to a shared trace or to a list of their own,
 * step a set number of frames, and compare the exact order. Objects are destroyed at the end of a
 * frame but count as inactive at once, and several tests rest on that difference. Waits are worked
 * out in frames of 1/64 s.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Lets components write to the trace of the running test without holding a pointer to it. It is
// set only between the fixture's SetUp and TearDown, so a traced hook must not run outside them.
std::vector<std::string>* g_trace = nullptr;

// Appends its id and the hook's name for each hook that runs, so one vector shows the order across
// objects. The default id lets the registry test create it by class name with no arguments.
struct Traced : Component {
    std::string id;
    explicit Traced(std::string n = "c") : id(std::move(n)) {}
    void Awake() override { g_trace->push_back(id + ".Awake"); }
    void Start() override { g_trace->push_back(id + ".Start"); }
    void Update() override { g_trace->push_back(id + ".Update"); }
    void OnDestroy() override { g_trace->push_back(id + ".OnDestroy"); }
};

class CoreTest : public EngineTest {
protected:
    std::vector<std::string> trace;
    void SetUp() override {
        EngineTest::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        // The base teardown comes first, so that a Traced destroyed during it can still write its
        // OnDestroy; clearing the pointer earlier would make that a null dereference.
        EngineTest::TearDown();
        g_trace = nullptr;
    }
    int Count(const std::string& s) const { return static_cast<int>(std::count(trace.begin(), trace.end(), s)); }
};

TEST_F(CoreTest, HookOrderStartBeforeFirstUpdateDestroyAtFrameEnd) {
    auto* obj = SceneObject::Create("a");
    obj->AddComponent<Traced>("a");
    // Awake runs inside AddComponent, before any frame; Start waits for the next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake"}));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update"}));

    // Destroy from inside a frame: inactive at once, freed at frame end.
    struct Killer : Component {
        SceneObject* victim;
        explicit Killer(SceneObject* v) : victim(v) {}
        void Update() override {
            SceneObject::Destroy(victim);
            EXPECT_FALSE(victim->ActiveInHierarchy());
            // The last entry is still the victim's Update, so Destroy has not run OnDestroy inside
            // the call.
            EXPECT_EQ(g_trace->back(), "a.Update");
        }
    };
    trace.clear();
    SceneObject::Create("k")->AddComponent<Killer>(obj);
    Frames(1);
    // a updated before the killer was created; the killer's Start and Update run this frame
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "a.OnDestroy"}));
    EXPECT_EQ(SceneObject::Find("a"), nullptr);
}

TEST_F(CoreTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            // Set before the new object is made, so that later frames do not create more of them.
            done = true;
            SceneObject::Create("late")->AddComponent<Traced>("late");
        }
    };
    SceneObject::Create("s")->AddComponent<Spawner>();
    Frames(1);
    // Only Awake has run: the frame that was under way does not start or update a component added
    // during its updates.
    EXPECT_EQ(trace, (std::vector<std::string>{"late.Awake"}));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"late.Awake", "late.Start", "late.Update"}));
}

TEST_F(CoreTest, SceneSwitchDestroysWhatIsNotKeptBeforeNewStart) {
    SceneManager::Register("one", [] { SceneObject::Create("one")->AddComponent<Traced>("one"); });
    SceneManager::Register("two", [] { SceneObject::Create("two")->AddComponent<Traced>("two"); });
    auto* kept = SceneObject::Create("kept");
    kept->AddComponent<Traced>("kept");
    auto* child = SceneObject::Create("child", &kept->transform());
    SceneObject::DontDestroyOnLoad(child);  // keeps the whole root
    // Switches at once, without a frame in between, unlike LoadLevel below, which only asks for
    // the switch.
    SceneManager::LoadLevelNow("one");
    Frames(1);
    trace.clear();
    SceneManager::LoadLevel("two");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "one");  // deferred
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "two");
    // The old scene still gets its full update in the frame of the switch. Its objects are then
    // destroyed before the new scene's function runs, so one.OnDestroy comes before two.Awake, and
    // two.Start has to wait for the next frame. The kept object shows no OnDestroy.
    EXPECT_EQ(trace, (std::vector<std::string>{"kept.Update", "one.Update", "one.OnDestroy", "two.Awake"}));
    Frames(1);
    EXPECT_EQ(Count("two.Start"), 1);
    EXPECT_NE(SceneObject::Find("kept"), nullptr);
    EXPECT_NE(SceneObject::Find("child"), nullptr);
    EXPECT_EQ(SceneObject::Find("one"), nullptr);
}

TEST_F(CoreTest, RefReadsEmptyAfterDestroy) {
    auto* obj = SceneObject::Create("x");
    auto* comp = obj->AddComponent<Traced>("x");
    Ref<SceneObject> ro(obj);
    Ref<Traced> rc(comp);
    EXPECT_TRUE(ro);
    EXPECT_EQ(rc.Get(), comp);
    SceneObject::Destroy(obj);
    // The references read empty right after Destroy, though the object is not freed until the
    // frame ends. Code holding a Ref therefore has to check it again after anything that may
    // destroy its target.
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    Frames(1);
    EXPECT_EQ(ro.Get(), nullptr);
    EXPECT_EQ(World::ObjectCount(), 0);
}

TEST_F(CoreTest, ExceptionInHookIsLoggedAndFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom in update"); }
    };
    ExpectError("boom in update");
    SceneObject::Create("t")->AddComponent<Thrower>();
    // Created after the thrower and so updated after it: its two updates show that a throw ends
    // neither the frame nor the following one.
    SceneObject::Create("a")->AddComponent<Traced>("a");
    Frames(2);
    EXPECT_EQ(Count("a.Update"), 2);
}

// Step sequences wait scaled time; a time scale of 0.05 stretches a 0.1 s wait to 2 real seconds.
TEST_F(CoreTest, RoutineWaitsScaledTime) {
    struct Host : Component {
        std::vector<int> marks;
        Routine Run() {
            marks.push_back(Time::FrameCount());
            co_await Wait(0.1f);
            marks.push_back(Time::FrameCount());
            co_await NextFrame();
            marks.push_back(Time::FrameCount());
        }
    };
    auto* host = SceneObject::Create("h")->AddComponent<Host>();
    Time::SetTimeScale(0.05f);
    // Puts the frame count at 1 before the routine starts, which is the base for the marks checked
    // below.
    Frames(1);
    host->StartRoutine(host->Run());
    ASSERT_EQ(host->marks.size(), 1u);  // the first step runs inside the start call
    EXPECT_EQ(host->marks[0], 1);
    host->SetEnabled(false);  // routines go on while the host is disabled
    Frames(200);
    ASSERT_EQ(host->marks.size(), 3u);
    // 0.1 s of scaled time at 1/64 s * 0.05 per frame = 128 frames
    EXPECT_GE(host->marks[1], 1 + 128);
    // One frame of slack, because adding up small float steps may reach 0.1 s a frame late.
    EXPECT_LE(host->marks[1], 1 + 129);
    EXPECT_EQ(host->marks[2], host->marks[1] + 1);
}

TEST_F(CoreTest, RoutinesDieWithTheirHost) {
    struct Host : Component {
        int steps = 0;
        Routine Loop() {
            for (;;) {
                ++steps;
                co_await NextFrame();
            }
        }
    };
    auto* obj = SceneObject::Create("h");
    auto* host = obj->AddComponent<Host>();
    host->StartRoutine(host->Loop());
    Frames(3);
    // One step runs inside StartRoutine and one in each of the three frames.
    EXPECT_EQ(host->steps, 4);
    SceneObject::Destroy(obj);
    Frames(2);  // no crash, nothing resumes
    EXPECT_EQ(World::ObjectCount(), 0);
}

TEST_F(CoreTest, NestedRoutineResumesParentWhenDone) {
    struct Host : Component {
        std::vector<std::string> log;
        Routine Inner() {
            log.push_back("inner1");
            co_await Wait(0.05f);
            log.push_back("inner2");
        }
        Routine Outer() {
            log.push_back("outer1");
            // Awaiting a routine runs it at once up to its own first wait, so "inner1" is logged
            // before StartRoutine returns. The parent goes on only when the inner routine has
            // finished.
            co_await Inner();
            log.push_back("outer2");
        }
    };
    auto* host = SceneObject::Create("h")->AddComponent<Host>();
    host->StartRoutine(host->Outer());
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer1", "inner1"}));
    // Ten frames are about 0.156 s, well past the 0.05 s wait, which needs four frames.
    Frames(10);
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer1", "inner1", "inner2", "outer2"}));
}

// The frame keeps sublists of the components it may call; each must still see every component
// that has the hook, in creation order, whatever the others have.
TEST_F(CoreTest, HooksRunInCreationOrderWhateverTheOthersHave) {
    struct Gui : Component {
        void OnGUI() override { g_trace->push_back("gui.OnGUI"); }
    };
    struct Fixed : Component {
        // Tells the engine that this component takes fixed steps; the other components in this
        // test do not override it.
        bool HasFixedUpdate() const override { return true; }
        void FixedUpdate() override { g_trace->push_back("fixed.FixedUpdate"); }
    };
    // Bare components with no hooks stand between the others, so that a position in a sublist
    // differs from the position in creation order.
    SceneObject::Create("plain")->AddComponent<Component>();
    SceneObject::Create("a")->AddComponent<Traced>("a");
    SceneObject::Create("gui")->AddComponent<Gui>();
    auto* later = SceneObject::Create("b");
    later->AddComponent<Traced>("b");
    // Switched off before its first frame, so b has had its Awake but neither Start nor Update
    // until it is made active further down.
    later->SetActive(false);
    SceneObject::Create("plain2")->AddComponent<Component>();
    SceneObject::Create("fixed")->AddComponent<Fixed>();
    SceneObject::Create("c")->AddComponent<Traced>("c");
    trace.clear();
    Frames(2);
    const std::vector<std::string> frame{"fixed.FixedUpdate", "a.Update", "c.Update", "gui.OnGUI"};
    // the fixed steps come before Start: none in the first frame
    std::vector<std::string> two{"a.Start", "c.Start", "a.Update", "c.Update", "gui.OnGUI"};
    // The expected trace of both frames: the first with the Starts and no fixed step, the second
    // with the fixed step in front and no Starts.
    two.insert(two.end(), frame.begin(), frame.end());
    EXPECT_EQ(trace, two);

    // an object made active late starts then and updates in its place among the others
    trace.clear();
    later->SetActive(true);
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"fixed.FixedUpdate", "b.Start", "a.Update", "b.Update", "c.Update",
                                               "gui.OnGUI"}));
}

TEST_F(CoreTest, RoutinesStepInCreationOrderWhateverOrderTheyStarted) {
    struct Host : Component {
        std::string id;
        explicit Host(std::string n) : id(std::move(n)) {}
        Routine Loop() {
            for (;;) {
                // Waits before writing, so the first step inside StartRoutine leaves no trace and
                // the entries come from frames alone.
                co_await NextFrame();
                g_trace->push_back(id);
            }
        }
    };
    auto* a = SceneObject::Create("a")->AddComponent<Host>("a");
    auto* b = SceneObject::Create("b")->AddComponent<Host>("b");
    auto* c = SceneObject::Create("c")->AddComponent<Host>("c");
    c->StartRoutine(c->Loop());
    a->StartRoutine(a->Loop());
    Frames(1);
    // c was started first, yet a steps first: the order follows the creation of the hosts, not the
    // calls to StartRoutine.
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "c"}));
    trace.clear();
    b->StartRoutine(b->Loop());
    // Removes a host whose routine is waiting while b's has just joined, so the order must hold
    // through both changes. b then steps ahead of c in both frames.
    SceneObject::Destroy(&a->Object());
    Frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"b", "c", "b", "c"}));
}

// A held host's routines, nested ones included, neither step nor run their waits down.
TEST_F(CoreTest, HeldRoutinesStandStillAndTheirWaitsResumeWhereTheyWere) {
    struct Host : Component {
        std::vector<int> marks;
        Routine Inner() {
            co_await Wait(0.25f);  // 16 frames at 1/64 s
            marks.push_back(Time::FrameCount());
        }
        Routine Outer() {
            co_await Inner();
            co_await NextFrame();
            marks.push_back(Time::FrameCount());
        }
    };
    auto* host = SceneObject::Create("h")->AddComponent<Host>();
    host->StartRoutine(host->Outer());
    const int start = Time::FrameCount();
    Frames(5);
    // Five of the 16 frames have passed, so about 11 are left. The 40 held frames must not count
    // towards them.
    host->HoldRoutines(true);
    Frames(40);
    EXPECT_TRUE(host->marks.empty());
    host->HoldRoutines(false);
    // Thirty frames are enough for the remaining 11 or so and for the extra NextFrame in the outer
    // routine.
    Frames(30);
    ASSERT_EQ(host->marks.size(), 2u);
    // The wait ends after its own 16 frames plus the 40 held ones, give or take one frame of
    // rounding.
    EXPECT_NEAR(host->marks[0] - start, 16 + 40, 1);
    EXPECT_EQ(host->marks[1], host->marks[0] + 1);
}

TEST_F(CoreTest, TimeScaleNeverNegative) {
    Time::SetTimeScale(0.5f);
    // A negative scale is ignored and not clamped to zero, so the former 0.5 stays.
    Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    Time::SetTimeScale(0);
    Frames(2);
    // At scale 0 frames still pass and are counted; only scaled time stands still.
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), STEP);
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(CoreTest, TransformHierarchyAndSearch) {
    auto* root = SceneObject::Create("root");
    auto* a = SceneObject::Create("a", &root->transform());
    auto* a1 = SceneObject::Create("x", &a->transform());
    auto* b = SceneObject::Create("x", &root->transform());
    (void)b;
    // depth-first: a's child "x" before root's second child "x"
    EXPECT_EQ(root->transform().FindDeep("x"), &a1->transform());
    EXPECT_EQ(root->transform().FindDeep("root"), nullptr);  // the start is excluded
    EXPECT_EQ(root->transform().Find("a/x"), &a1->transform());

    root->transform().SetLocalPosition({1, 2, 0});
    // With x mirrored, a's local 0.5 lands at world 1 - 0.5 = 0.5. Going the other way, world x 3
    // needs local (3 - 1) / -1 = -2.
    root->transform().SetLocalScale({-1, 1, 1});  // mirrored
    a->transform().SetLocalPosition({0.5f, 0, 0});
    Vector3 p = a->transform().Position();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    a->transform().SetPosition({3, 3, 0});
    EXPECT_NEAR(a->transform().LocalPosition().x, -2.0f, 1e-5f);
    // re-parenting keeps the world position
    a->transform().SetParent(nullptr);
    EXPECT_NEAR(a->transform().Position().x, 3.0f, 1e-5f);
}

// The activity is remembered after it is asked for; every change that can alter it is seen:
// each step asks first (so the old answer is remembered), then changes one thing.
TEST_F(CoreTest, ActivityFollowsEveryChangeAfterItWasAsked) {
    auto* root = SceneObject::Create("root");
    auto* mid = SceneObject::Create("mid", &root->transform());
    auto* leaf = SceneObject::Create("leaf", &mid->transform());
    auto* other = SceneObject::Create("other");
    // Besides giving the values to compare, each call makes every one of the three objects answer,
    // so a remembered value that the next change fails to drop will show up as a wrong result.
    auto ask = [&] { return std::vector<bool>{root->ActiveInHierarchy(), mid->ActiveInHierarchy(), leaf->ActiveInHierarchy()}; };
    using V = std::vector<bool>;
    EXPECT_EQ(ask(), (V{true, true, true}));
    root->SetActive(false);
    EXPECT_EQ(ask(), (V{false, false, false}));
    mid->SetActive(false);  // under an inactive root: still nothing
    // root comes back but mid keeps its own inactive flag, so mid and leaf stay inactive.
    root->SetActive(true);
    EXPECT_EQ(ask(), (V{true, false, false}));
    mid->SetActive(true);
    EXPECT_EQ(ask(), (V{true, true, true}));
    // moved under an inactive parent, then back out
    other->SetActive(false);
    // mid is still active itself; the new parent alone makes it and leaf inactive.
    mid->transform().SetParent(&other->transform());
    EXPECT_EQ(ask(), (V{true, false, false}));
    mid->transform().SetParent(nullptr);
    EXPECT_EQ(ask(), (V{true, true, true}));
    // a destroyed parent takes its subtree with it at once
    mid->transform().SetParent(&root->transform());
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    SceneObject::Destroy(mid);
    // The leaf was never destroyed by name and no frame has run, yet it already counts as inactive
    // through its destroyed parent.
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_TRUE(root->ActiveInHierarchy());
}

TEST_F(CoreTest, EventCopiesHandlersBeforeRaising) {
    Event<int> ev;
    std::vector<int> got;
    // Declared ahead of the first handler, which captures it by reference and so sees the id
    // assigned after it was added.
    Event<int>::Id second = 0;
    ev.Add([&](int v) {
        got.push_back(v);
        ev.Remove(second);  // removed before it ran: skipped
        ev.Add([&](int w) { got.push_back(100 + w); });  // added: not in this raise
    });
    second = ev.Add([&](int v) { got.push_back(-v); });
    ev.Invoke(1);
    // A plain 1 alone: the second handler would have added -1 and the one added during the raise
    // 101.
    EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST_F(CoreTest, RegistryCreatesByClassName) {
    ComponentRegistry::Register<Traced>("Traced");
    auto* obj = SceneObject::Create("o");
    EXPECT_NE(ComponentRegistry::Add(*obj, "Traced"), nullptr);
    // An unknown class name gives null and does not throw, so callers have to check the result.
    EXPECT_EQ(ComponentRegistry::Add(*obj, "NoSuchClass"), nullptr);
    EXPECT_NE(obj->GetComponent<Traced>(), nullptr);
}

TEST(RandomTest, RangesStayInBounds) {
    Random::Seed(7);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        // The integer range leaves out its upper bound, while the float range may return it.
        ASSERT_LT(v, 3);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(Random::Range(0, 1), 0);
    // An empty range returns its bound, so equal limits need no check by the caller.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // The width of this range, 2^32 - 1, does not fit in an int, so working it out in plain int
    // would overflow.
    int wide = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

}  // namespace

TEST(TransformTest, LocalRotationAndEulerAnglesAgree) {
    auto* obj = SceneObject::Create("r");
    obj->transform().SetLocalRotation(Quaternion::Euler(0, 180, 30));
    Vector3 e = obj->transform().LocalEulerAngles();
    Quaternion back = Quaternion::Euler(e);
    Vector3 p{1, 2, 0};
    // Compares a turned point and not the angles, since different Euler angles can describe the
    // same rotation.
    Vector3 a = obj->transform().LocalRotation() * p, b = back * p;
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
    // This test has no engine fixture, so it clears the world itself; otherwise the object would
    // be left for later tests.
    World::Reset();
}

// Euler takes shortcuts (no normalising of its unit axes, no sine at a zero half angle): its
// quaternion must be the composition of AngleAxis turns to the bit, signed zeros included. A NaN
// only has to stay a NaN: which one comes out of two follows the compiler's operand order.
TEST(QuaternionTest, EulerIsTheCompositionOfItsTurnsToTheBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both zeros, values close to zero, quarter, half and full turns, very large angles,
    // infinities and NaN. All 24 values are tried on each axis, which makes 13824 combinations.
    const float angles[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-7f, 0.5f, -12, 30, 45, 89.99f, 90, -90, 179.5f,
                            180, -180, 270, 360, -360, 720, 1e6f, -3.5e7f, inf, -inf, nan};
    // Compares bit patterns because == on floats takes 0 and -0 as equal and NaN as unequal to
    // itself. Each NaN is first mapped to one fixed pattern, so any NaN matches any other.
    auto bits = [](Quaternion q) {
        auto one = [](float v) { return std::isnan(v) ? 0x7fc00000u : std::bit_cast<uint32_t>(v); };
        return std::array<uint32_t, 4>{one(q.x), one(q.y), one(q.z), one(q.w)};
    };
    for (float ex : angles)
        for (float ey : angles)
            for (float ez : angles) {
                // The order of the factors matters, as quaternion products do not commute: y, then
                // x, then z from left to right, so a point is turned about z first.
                const Quaternion general = Quaternion::AngleAxis(ey, {0, 1, 0}) * Quaternion::AngleAxis(ex, {1, 0, 0}) *
                                           Quaternion::AngleAxis(ez, {0, 0, 1});
                ASSERT_EQ(bits(Quaternion::Euler(ex, ey, ez)), bits(general)) << ex << " " << ey << " " << ez;
            }
}
