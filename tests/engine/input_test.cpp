/*
 * Drives touch input frame by frame and checks what Input reports. Events are injected directly,
 * produced from mouse calls or played from replay text, and the tests look at them after Frames
 * has advanced the engine. The order is therefore inject, step, check: an event injected after a
 * step shows up in the next one. The touch list lives in static engine state, so a touch left down
 * carries over into the following steps of a test. The replay tests also pin down parsing and its
 * error messages.
 */
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/MouseTouchEmulator.h"
#include "engine/input/TouchInjector.h"
#include "engine/input/TouchReplay.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class InputTest : public EngineTest {
protected:
    // The one touch of `finger` this frame (fails when it is missing).
    Touch Finger(int finger) {
        // Looks up by finger id because a touch's index can shift when another finger leaves. A
        // missing finger records a failure but still returns a default Touch, since gtest's fatal
        // ASSERT macros can't be used in a function that returns a value.
        for (auto& t : Input::Touches())
            if (t.fingerId == finger) return t;
        ADD_FAILURE() << "no touch of finger " << finger;
        return {};
    }
};

TEST_F(InputTest, TouchGoesThroughBeganMovedStationaryEnded) {
    EXPECT_EQ(Input::TouchCount(), 0);
    TouchInjector::Begin(0, {10, 20});
    Frames(1);
    // Fatal on purpose: GetTouch(0) throws when there is no touch, which would hide the real
    // failure.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 20}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));

    TouchInjector::Move(0, {15, 18});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the new position minus the one of the frame before: 15 - 10 = 5 and 18 - 20 =
    // -2.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, -2}));

    Frames(1);  // nothing happened
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{15, 18}));

    TouchInjector::Move(0, {15, 18});  // a move to the same place is no move
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // The end event brings its own position. Going from x 15 to 16 is reported as the delta of the
    // Ended frame, with no Moved frame in between.
    TouchInjector::End(0, {16, 18});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{1, 0}));
    // An ended touch stays listed for one frame, then its index is out of range.
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, EventsOfOneFrameMergeButBeganAndEndedAreEachSeen) {
    // A tap shorter than a frame still shows its Began frame, then its Ended frame.
    TouchInjector::Begin(3, {1, 1});
    // Move and end arrive before the first step but wait behind Began, which still reports the
    // starting point {1, 1}. The second frame then shows both at once: Ended, with delta {4 - 1, 5
    // - 1} = {3, 4}.
    TouchInjector::Move(3, {4, 5});
    TouchInjector::End(3, {4, 5});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Finger(3).phase, TouchPhase::Began);
    EXPECT_EQ(Finger(3).position, (Vector2{1, 1}));
    Frames(1);
    EXPECT_EQ(Finger(3).phase, TouchPhase::Ended);
    EXPECT_EQ(Finger(3).deltaPosition, (Vector2{3, 4}));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    // Several moves in a frame are one move.
    TouchInjector::Begin(0, {0, 0});
    Frames(1);
    TouchInjector::Move(0, {2, 0});
    // The last position wins, and the delta counts from the previous frame's {0, 0}; the stop at
    // {2, 0} is never seen.
    TouchInjector::Move(0, {5, 1});
    Frames(1);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(0).deltaPosition, (Vector2{5, 1}));
}

TEST_F(InputTest, TwoFingersKeepTheirOwnPhasesAndOrder) {
    TouchInjector::Begin(0, {10, 10});
    Frames(1);
    // Finger 1's event is injected before finger 0's move, yet finger 0 keeps index 0: list order
    // doesn't follow the order of events within a frame.
    TouchInjector::Begin(1, {50, 50});
    TouchInjector::Move(0, {12, 10});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    // Cancel takes no position, so the touch keeps its last one. Like an ended touch, it is gone a
    // frame later.
    TouchInjector::Cancel(1);
    Frames(1);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Finger(1).phase, TouchPhase::Canceled);
    EXPECT_EQ(Finger(1).position, (Vector2{50, 50}));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(InputTest, EventsOfUnknownFingersAreIgnored) {
    // Neither finger has begun, so a stray move or end must not create a touch.
    TouchInjector::Move(4, {1, 1});
    TouchInjector::End(5, {1, 1});
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, RuntimeInitForgetsTouchesAndQuit) {
    TouchInjector::Begin(0, {1, 1});
    Input::RequestQuit();
    // This step turns the injected Begin into a live touch, so Init has real state to drop. The
    // step after Init shows that the touch doesn't come back.
    Frames(1);
    Runtime::Init(Runtime::Options());
    EXPECT_FALSE(Input::QuitRequested());
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// ---- mouse emulation ----

TEST_F(InputTest, MouseIsFingerZeroWithYFromTheBottom) {
    // The expected values below depend on this height. Rows run from 0 to 639, so the flipped y is
    // 640 - 1 - y: 0 becomes 639, and 40 becomes 599.
    ASSERT_EQ(Input::ScreenHeight(), 640);
    MouseTouchEmulator mouse;
    struct Case {
        int x, y;
        Vector2 expected;
    } cases[] = {{0, 0, {0, 639}}, {0, 639, {0, 0}}, {1135, 0, {1135, 639}}, {100, 40, {100, 599}}};
    for (auto& c : cases) EXPECT_EQ(MouseTouchEmulator::ToScreen(c.x, c.y), c.expected) << c.x << "," << c.y;

    mouse.Motion(5, 5);  // hovering is no touch
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    mouse.ButtonDown(MouseTouchEmulator::Button::Left, 100, 40);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Began);
    EXPECT_EQ(Finger(0).position, (Vector2{100, 599}));

    mouse.Motion(110, 60);  // down the window is down the screen: y falls
    Frames(1);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Moved);
    // Window y 60 flips to 579, and 579 - 599 = -20.
    EXPECT_EQ(Finger(0).deltaPosition, (Vector2{10, -20}));

    mouse.ButtonUp(MouseTouchEmulator::Button::Left, 110, 60);
    Frames(1);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, HeldKeyOrRightButtonAddsFingerOne) {
    MouseTouchEmulator mouse;
    mouse.ButtonDown(MouseTouchEmulator::Button::Left, 10, 10);
    Frames(1);
    // The key call has no position, so finger 1 begins where the mouse last was: {10, 639 - 10} =
    // {10, 629}.
    mouse.Key(true);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Finger(1).phase, TouchPhase::Began);
    EXPECT_EQ(Finger(1).position, (Vector2{10, 629}));

    // The right button as well: finger 1 stays until both are let go.
    mouse.ButtonDown(MouseTouchEmulator::Button::Right, 10, 10);
    mouse.Key(false);
    Frames(1);
    EXPECT_EQ(Finger(1).phase, TouchPhase::Stationary);
    // Both fingers follow the one mouse, so a single motion moves them together.
    mouse.Motion(20, 10);
    Frames(1);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(1).phase, TouchPhase::Moved);
    // The key is already up, so this release is the last hold on finger 1 and ends it. Finger 0
    // stays because the left button is still down.
    mouse.ButtonUp(MouseTouchEmulator::Button::Right, 20, 10);
    Frames(1);
    EXPECT_EQ(Finger(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Stationary);

    mouse.ButtonDown(MouseTouchEmulator::Button::Right, 20, 10);
    // Two steps bring finger 1 past its Began frame, so the cancel meets two settled touches.
    Frames(2);
    mouse.CancelAll();
    Frames(1);
    EXPECT_EQ(Finger(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Finger(1).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, ScreenSizeChangeFlipsWithTheNewHeight) {
    // The size is set through Input but read back through Screen, and the static ToScreen uses it
    // at once: 480 - 1 - 0 = 479.
    Input::SetScreenSize(800, 480);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 480);
    EXPECT_EQ(MouseTouchEmulator::ToScreen(3, 0), (Vector2{3, 479}));
    Input::SetScreenSize(0, -5);  // nonsense from a back end is ignored
    EXPECT_EQ(Input::ScreenWidth(), 800);
}

// ---- replay files ----

TEST_F(InputTest, ReplayFileDrivesTouchesAtItsFramesScaledToTheScreen) {
    auto replay = TouchReplay::LoadFile(TESS_TESTDATA_DIR "/input/tap-drag.touches");
    EXPECT_EQ(replay.screenWidth, 568);
    EXPECT_EQ(replay.screenHeight, 320);
    ASSERT_EQ(replay.events.size(), 8u);
    EXPECT_EQ(replay.events[2].line, 5);
    EXPECT_EQ(replay.events[2].phase, TouchPhase::Moved);
    EXPECT_EQ(replay.events[2].position, (Vector2{30, 20}));

    TouchInjector::Play(replay);
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);
        // Keeps the loop counter equal to the engine's frame count, so the expected strings can be
        // read as frame numbers.
        ASSERT_EQ(Time::FrameCount(), frame);
        std::string s = std::to_string(frame) + ":";
        // Packs a frame into one string of finger/phase@x,y entries. Comparing the whole run at
        // once makes a mismatch print the full timeline.
        for (auto& t : Input::Touches())
            s += " " + std::to_string(t.fingerId) + "/" + std::to_string(static_cast<int>(t.phase)) + "@" +
                 std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
        seen.push_back(s);
    }
    // phases: 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled; positions doubled (1136 x 640)
    std::vector<std::string> expected = {
        "1: 0/0@20,40", "2: 0/2@20,40",  "3: 0/1@60,40",  "4: 0/3@60,40",
        "5:",           "6: 0/0@200,200 1/0@400,100", "7: 0/2@200,200 1/2@400,100",
        "8: 0/2@200,200 1/4@400,100", "9: 0/3@200,200", "10:"};
    EXPECT_EQ(seen, expected);
    // Playback stops by itself once the events are used up; no call ends it.
    EXPECT_FALSE(TouchInjector::Playing());
}

TEST_F(InputTest, ReplayWithoutScreenLineUsesPositionsAsTheyAre) {
    auto replay = TouchReplay::Parse("\n  # only a comment\r\n2 0 began 7.5 -3\r\n", "inline.touches");
    EXPECT_EQ(replay.screenWidth, 0);
    ASSERT_EQ(replay.events.size(), 1u);
    EXPECT_EQ(replay.events[0].line, 3);
    TouchInjector::Play(replay);
    // The event belongs to frame 2, so the first step must show nothing. A screen width of 0 means
    // no scaling, and the negative y passes through unclamped.
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{7.5f, -3}));
}

TEST_F(InputTest, ReplayErrorsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 0 began 1 2\n1 0 tap 1 2\n", "t.touches:2: unknown phase \"tap\""},
        {"1 0 began 1\n", "t.touches:1: expected \"frame finger phase x y\", found 4 fields"},
        {"1 0 began 1 2 3\n", "t.touches:1: expected \"frame finger phase x y\", found 6 fields"},
        {"0 0 began 1 2\n", "t.touches:1: bad frame \"0\""},
        {"x 0 began 1 2\n", "t.touches:1: bad frame \"x\""},
        {"1 -1 began 1 2\n", "t.touches:1: bad finger \"-1\""},
        {"1 0 began 1,5 2\n", "t.touches:1: bad x \"1,5\""},
        {"1 0 began 1 nan\n", "t.touches:1: bad y \"nan\""},
        {"1 0 began 1 ++2\n", "t.touches:1: bad y \"++2\""},
        {"1 0 Began 1 2\n", "t.touches:1: unknown phase \"Began\""},
        {"1 0 canceled 1 2\n", "t.touches:1: unknown phase \"canceled\""},
        {"# c\n5 0 began 1 2\n3 0 ended 1 2\n", "t.touches:3: frame 3 comes after frame 5"},
        {"1 0 moved 1 2\n", "t.touches:1: finger 0 is not down"},
        {"1 0 began 1 2\n2 0 ended 1 2\n3 0 stationary 1 2\n", "t.touches:3: finger 0 is not down"},
        {"1 2 began 1 2\n2 2 began 1 2\n", "t.touches:2: finger 2 began while already down"},
        {"1 0 began 1 2\nscreen 10 10\n", "t.touches:2: \"screen\" must come before the first event"},
        {"screen 10\n", "t.touches:1: expected \"screen W H\""},
        {"screen 0 10\n", "t.touches:1: bad screen size \"0 10\""},
        {"screen 10 10\nscreen 10 10\n", "t.touches:2: \"screen\" must come before the first event"},
    };
    for (auto& c : cases) {
        try {
            TouchReplay::Parse(c.text, "t.touches");
            // Reached when Parse doesn't throw. An exception of another type isn't caught here and
            // fails the test without running the remaining cases.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST_F(InputTest, ReplayValuesTakeOneSignAndAnyWhitespace) {
    // Tabs and runs of spaces separate fields alike, a leading plus is allowed on whole numbers
    // too, and exponents are read: +2e1 is 20.
    auto r = TouchReplay::Parse("+3\t+1  began  -0.5 +2e1\n3 1 ended 0 0\n", "t");
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].frame, 3);
    EXPECT_EQ(r.events[0].finger, 1);
    EXPECT_EQ(r.events[0].position, (Vector2{-0.5f, 20}));
}

TEST_F(InputTest, MissingReplayFileIsAnError) {
    // The path heads the message with no line number after it, as no line was read.
    auto path = (DataDir() / "none.touches").string();
    try {
        TouchReplay::LoadFile(path);
        ADD_FAILURE();
    } catch (const ResourceError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": cannot be read");
    }
}

}  // namespace
