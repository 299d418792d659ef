/*
 * Feeds injected touches to a MapInputController frame by frame and checks both what it reports
 * and how far it moves the map. The fixture records the points of the four events in vectors that
 * grow over a whole test, while the pan is read from the position of the scene's root. A test
 * injects a touch state, calls Poll so that the controller sees it, and compares the results with
 * screen points converted by the camera.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/TouchInjector.h"
#include "scenes/worldmap/MapFixture.h"
#include "scenes/worldmap/MapInputController.h"

namespace {

using Core::Map::MapInputController;
using Engine::TouchInjector;
using Engine::Vector2;

class MapInputTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // The limit gives the map room to move, so the expected pans are not cut short at an edge.
        Core::GameVar::Camera->Limit = Engine::Rect(-100, -100, 200, 200);
        input.Down += [this](Vector2 p) { downs.push_back(p); };
        input.Up += [this](Vector2 p) { ups.push_back(p); };
        input.Tap += [this](Vector2 p) { taps.push_back(p); };
        input.DragStart += [this](Vector2 p) { drags.push_back(p); };
    }
    // One frame of the owner: input, then the camera.
    void Poll(int n = 1) {
        // An injected touch has no effect on the controller until a pass of this loop, so two
        // moves without a Poll between them would count as one.
        for (int i = 0; i < n; ++i) {
            Frames(1);
            input.Update();
            Core::GameVar::Camera->Update();
        }
    }
    static Vector2 World(Vector2 screen) {
        // Tests call this after a pan and still expect the event's point, so it relies on a pan
        // moving the root and not this conversion.
        auto w = Core::GameVar::Camera->MainCam->ScreenToWorldPoint({screen.x, screen.y, 0});
        return {w.x, w.y};
    }
    static Vector2 RootXY() {
        auto p = Root()->transform().Position();
        return {p.x, p.y};
    }
    static void ExpectNear(Vector2 a, Vector2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
    }

    MapInputController input;
    std::vector<Vector2> downs, ups, taps, drags;
};

TEST_F(MapInputTest, ATouchThatStaysPutIsAPressAndATapAtItsLastHeldPoint) {
    TouchInjector::Begin(0, {500, 300});
    Poll();
    ASSERT_EQ(downs.size(), 1u);
    ExpectNear(downs[0], World({500, 300}));
    EXPECT_EQ(input.CurrentMousePos(), (Vector2{500, 300}));
    // a few pixels are no drag
    TouchInjector::Move(0, {503, 301});
    Poll(3);
    TouchInjector::End(0, {503, 301});
    // The extra frames show that one release gives one up and one tap, not one for each idle
    // frame.
    Poll(3);
    ASSERT_EQ(ups.size(), 1u);
    ASSERT_EQ(taps.size(), 1u);
    ExpectNear(ups[0], World({503, 301}));
    ExpectNear(taps[0], ups[0]);
    EXPECT_TRUE(drags.empty());
    ExpectNear(RootXY(), {0, 0});
    EXPECT_EQ(downs.size(), 1u);
}

TEST_F(MapInputTest, ADragPansTheMapOnlyWhileBeyondItsPressPoint) {
    Core::GameVar::Camera->SetPos(Engine::Vector3{0.1f, 0.05f, 0});
    Poll();
    TouchInjector::Begin(0, {500, 300});
    Poll();
    ExpectNear(RootXY(), {0.1f, 0.05f});  // the press frame never pans
    TouchInjector::Move(0, {600, 320});
    Poll();
    ASSERT_EQ(drags.size(), 1u);
    ExpectNear(drags[0], World({600, 320}));
    // Distances are taken between converted points: the pan is as long in the world as the
    // finger's way on the screen.
    const Vector2 first = World({600, 320}) - World({500, 300});
    ExpectNear(RootXY(), Vector2{0.1f, 0.05f} + first);

    // back near the press point: the map stays, and that way is not made up later
    TouchInjector::Move(0, {505, 300});
    Poll();
    ExpectNear(RootXY(), Vector2{0.1f, 0.05f} + first);
    TouchInjector::Move(0, {700, 300});
    Poll();
    // Measured from x 505, not from the press at 500. The horizontal pans are 100 and then 195
    // pixels, 295 in all, though the finger ends only 200 to the right of its press.
    const Vector2 second = World({700, 300}) - World({505, 300});
    ExpectNear(RootXY(), Vector2{0.1f, 0.05f} + first + second);

    // home again before the release: a tap after all, with one drag start
    TouchInjector::Move(0, {502, 300});
    Poll();
    TouchInjector::End(0, {502, 300});
    Poll(3);
    EXPECT_EQ(drags.size(), 1u);
    ASSERT_EQ(taps.size(), 1u);
    ExpectNear(taps[0], World({502, 300}));
}

TEST_F(MapInputTest, WithInputOffADragStartsButDoesNotPan) {
    Core::GameVar::CanOperator = false;
    TouchInjector::Begin(0, {500, 300});
    Poll();
    TouchInjector::Move(0, {650, 300});
    Poll(2);
    EXPECT_EQ(drags.size(), 1u);
    ExpectNear(RootXY(), {0, 0});
    TouchInjector::End(0, {650, 300});
    Poll(2);
    // A release away from the press point is an up without a tap, even though the map never moved.
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(ups.size(), 1u);

    // and so does a map whose drag is switched off
    Core::GameVar::CanOperator = true;
    input.IsDragActive = false;
    TouchInjector::Begin(0, {500, 300});
    Poll();
    TouchInjector::Move(0, {650, 300});
    Poll(2);
    // The count includes the drag of the first half, so the second touch adds one.
    EXPECT_EQ(drags.size(), 2u);
    ExpectNear(RootXY(), {0, 0});
}

TEST_F(MapInputTest, WhileInactiveATouchIsNotSeen) {
    input.IsActive = false;
    TouchInjector::Begin(0, {500, 300});
    Poll(2);
    TouchInjector::End(0, {500, 300});
    Poll(3);
    input.IsActive = true;
    // Polling again after the switch shows that the missed touch is not reported late.
    Poll(2);
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(ups.empty());
    EXPECT_TRUE(taps.empty());
}

}  // namespace
