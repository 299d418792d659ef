/*
 * Checks the debug line drawer by reading the list of lines that each shape call appends to.
 * Shapes are broken into straight lines in a fixed order, so the tests index into the list and
 * compare end points. A separate step draws the lines, ages them and drops the old ones. The list
 * and the draw hook are static and outlive a test, which is why the fixture clears them around
 * each one.
 */
#include <cmath>

#include "engine/core/SceneObject.h"
#include "framework/debug/DDebugDisplay.h"
#include "support/TestFixture.h"

using Engine::Color;
using Engine::Vector3;

class DebugDisplayTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        DDebugDisplay::_Lines.clear();
    }
    void TearDown() override {
        DDebugDisplay::_Lines.clear();
        // The hook may be a lambda that captured a local of the test by reference, so it must not
        // outlive that test.
        DDebugDisplay::_DrawLine = nullptr;
        TessTest::TearDown();
    }
    // The shape points come from float sine and cosine, so they are compared within 1e-4 per axis
    // and not for equality.
    static void Near(Vector3 a, Vector3 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    }
    static float Length(const DebugLine& l) {
        Vector3 d = l.End - l.Start;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    const Color red{1, 0, 0, 1};
};

TEST_F(DebugDisplayTest, FanArcCountRoundsHalvesToEven) {
    const Vector3 pos(1, 2, 3);
    const struct {
        float range;
        size_t lines;
    } cases[] = {{10, 2}, {30, 4}, {50, 4}, {70, 6}, {0, 2}};
    // The counts fit two edge lines plus range / 20 arc pieces, with halves rounded to the even
    // number: 10 gives 0.5, so 0 pieces and 2 lines; 30 gives 1.5, so 2 pieces; 50 gives 2.5, also
    // 2; 70 gives 3.5, so 4 pieces and 6 lines. Rounding halves up would give 3 lines for 10 and 5
    // for 50.
    for (auto c : cases) {
        DDebugDisplay::_Lines.clear();
        DDebugDisplay::AddFan(pos, 2, 0, c.range, red, 1);
        EXPECT_EQ(DDebugDisplay::_Lines.size(), c.lines) << c.range;
    }
    // angle 0 points the fan along -x; the arc runs from the first edge's end to the second's.
    DDebugDisplay::_Lines.clear();
    DDebugDisplay::AddFan(pos, 2, 0, 30, red, 1);
    const auto& l = DDebugDisplay::_Lines;
    Near(l[0].Start, pos, "edge 1 start");
    // The fan is centred on 180 degrees and 30 wide, so its first edge lies at 180 - 15 = 165
    // degrees.
    Near(l[0].End, pos + Vector3(2 * std::cos(165 * 3.14159265f / 180), 0, 2 * std::sin(165 * 3.14159265f / 180)),
         "edge 1 end");
    Near(l[2].Start, l[0].End, "arc start");
    Near(l[3].End, l[1].End, "arc end");
    EXPECT_FLOAT_EQ(l[3].End.y, pos.y);
}

TEST_F(DebugDisplayTest, ClosedShapesStartWithAZeroLineAndEndWhereTheyBegan) {
    const Vector3 pos(0, 5, 0);
    DDebugDisplay::AddCircle(pos, 2, red, 1);
    // One zero-length line at the starting point, then ten lines round the circle.
    ASSERT_EQ(DDebugDisplay::_Lines.size(), 11u);
    EXPECT_FLOAT_EQ(Length(DDebugDisplay::_Lines[0]), 0);
    Near(DDebugDisplay::_Lines[0].Start, Vector3(2, 5, 0), "circle start");
    Near(DDebugDisplay::_Lines[10].End, Vector3(2, 5, 0), "circle closed");

    DDebugDisplay::_Lines.clear();
    DDebugDisplay::AddSquare(pos, 4, red, 1);
    ASSERT_EQ(DDebugDisplay::_Lines.size(), 5u);
    EXPECT_FLOAT_EQ(Length(DDebugDisplay::_Lines[0]), 0);
    const float r = 2 / std::sqrt(2.0f);  // sqrt(4) at 45 degrees
    // The corners lie 2 from the centre, so r is about 1.414 and each side is 2r, about 2.83 long.
    Near(DDebugDisplay::_Lines[1].Start, Vector3(r, 5, r), "first corner");
    Near(DDebugDisplay::_Lines[1].End, Vector3(-r, 5, r), "second corner");
    Near(DDebugDisplay::_Lines[4].End, Vector3(r, 5, r), "square closed");

    DDebugDisplay::_Lines.clear();
    DDebugDisplay::AddCapsule(pos, 3, 1, 0, red, 1);
    const auto& l = DDebugDisplay::_Lines;
    // 23 lines: the zero-length start, ten for the first half circle (1 to 10), one joining line
    // (11), ten for the second half (12 to 21) and one closing line (22).
    ASSERT_EQ(l.size(), 23u);
    EXPECT_FLOAT_EQ(Length(l[0]), 0);
    Near(l[0].Start, Vector3(0, 5, -1), "starts at angle -90");
    Near(l[10].End, Vector3(0, 5, 1), "first half ends at +90");
    // Joining line to the second centre (-3, 5, 0), then its half circle back round.
    Near(l[11].Start, l[10].End, "joining line start");
    Near(l[11].End, Vector3(-3, 5, 1), "joining line end");
    Near(l[21].End, Vector3(-3, 5, -1), "second half end");
    Near(l[22].End, l[0].Start, "closed");
}

TEST_F(DebugDisplayTest, RectAndPosLines) {
    DDebugDisplay::AddRect(Engine::Rect(1, 2, 3, 4), red, 1);
    // This refers to the static list itself, so it stays valid and shows the new lines after the
    // clear further down.
    const auto& l = DDebugDisplay::_Lines;
    ASSERT_EQ(l.size(), 4u);
    // The rect is x, y, width, height, so xMax is 1 + 3 = 4 and yMax is 2 + 4 = 6.
    Near(l[0].Start, Vector3(4, 6, 0), "xMax,yMax");
    Near(l[0].End, Vector3(1, 6, 0), "xMin,yMax");
    Near(l[1].End, Vector3(1, 2, 0), "xMin,yMin");
    Near(l[2].End, Vector3(4, 2, 0), "xMax,yMin");
    Near(l[3].End, Vector3(4, 6, 0), "back");
    DDebugDisplay::_Lines.clear();
    DDebugDisplay::AddPos(Vector3(1, 1, 1), 0.5f, red, 2);
    ASSERT_EQ(l.size(), 3u);
    // Each axis line reaches 0.5 to both sides of the point: y starts at 1 - 0.5 and z ends at 1 +
    // 0.5.
    Near(l[1].Start, Vector3(1, 0.5f, 1), "y line");
    Near(l[2].End, Vector3(1, 1, 1.5f), "z line");
    EXPECT_EQ(l[2].Time, 2);
    EXPECT_EQ(l[2].CurrentTime, 0);
    EXPECT_EQ(l[2].Color, red);
}

TEST_F(DebugDisplayTest, LinesAreDrawnThenAgedAndDroppedPastTheirLife) {
    int draws = 0;
    DDebugDisplay::_DrawLine = [&](const DebugLine&) { ++draws; };
    DDebugDisplay::AddLine({}, {1, 0, 0}, red, 0);
    DDebugDisplay::AddLine({}, {0, 1, 0}, red, 0.5f);
    // Drawing comes before ageing, so even a line of life 0 is seen once. The second line reaches
    // ages 0.25, 0.5 and 0.75 over the three calls and is dropped at the last one, having been
    // drawn three times; with the single draw of the first line that makes 4.
    DDebugDisplay::_DrawAndAge(0.25f);
    EXPECT_EQ(draws, 2);  // the line of life 0 is drawn once, then gone
    ASSERT_EQ(DDebugDisplay::_Lines.size(), 1u);
    DDebugDisplay::_DrawAndAge(0.25f);  // 0.5 is not past 0.5
    EXPECT_EQ(DDebugDisplay::_Lines.size(), 1u);
    DDebugDisplay::_DrawAndAge(0.25f);
    EXPECT_TRUE(DDebugDisplay::_Lines.empty());
    EXPECT_EQ(draws, 4);
}

TEST_F(DebugDisplayTest, ComponentRemovesItsObjectWhenTheSceneStarts) {
    auto* obj = Engine::SceneObject::Create("debug");
    obj->AddComponent<DDebugDisplay>();
    Engine::Ref<Engine::SceneObject> ref(obj);
    // The object is given two frames to start and be removed, after which the weak reference reads
    // as empty.
    Frames(2);
    EXPECT_FALSE(ref);
}
