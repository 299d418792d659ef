/*
 * Runs cloud components in the world map fixture and checks both their random setup and their
 * movement afterwards. The first frame rolls scale, pan share, course and speed. Each later frame
 * advances the cloud's own position, adds a share of the root's offset for display, and wraps the
 * two results separately. The drift test overwrites the rolled fields after that first frame,
 * because values set earlier would be replaced by the roll.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenes/worldmap/MapCloudBehaviour.h"
#include "scenes/worldmap/MapFixture.h"

namespace {

class MapCloudTest : public MapTest {
protected:
    MapCloudBehaviour* Cloud(Engine::Vector3 pos) {
        auto* obj = Engine::SceneObject::Create("cloud", &Root()->transform());
        obj->transform().SetLocalPosition(pos);
        return obj->AddComponent<MapCloudBehaviour>();
    }
};

TEST_F(MapCloudTest, EachCloudDrawsItsSizeDepthAndCourseFromOneRoll) {
    std::vector<MapCloudBehaviour*> clouds;
    // The values are random, so thirty clouds spread the range checks over many rolls.
    for (int i = 0; i < 30; ++i) clouds.push_back(Cloud({-1, 0, 0.5f}));
    Frames(1);  // Start
    for (auto* c : clouds) {
        const float s = c->transform().LocalScale().x;
        EXPECT_GE(s, 2);
        EXPECT_LE(s, 4);
        EXPECT_EQ(c->transform().LocalScale(), (Engine::Vector3{s, s, s}));
        // the largest cloud is the farthest: scale 2 goes with a share of 1.25, scale 4 with 0.25
        EXPECT_NEAR(c->_Parallax, 1.25f - (s - 2) / 2, 1e-5f);
        // Depth speed follows the same roll: scale 3 gives a pan share of 0.75 and a z course of
        // 0.5.
        EXPECT_NEAR(c->_Vec3.z, c->_Parallax - 0.25f, 1e-5f);
        const double deg = std::atan2(c->_Vec3.y, c->_Vec3.x) * 180 / 3.14159265358979;
        EXPECT_NEAR(deg, std::round(deg), 1e-3) << "whole degrees";
        EXPECT_GE(std::round(deg), 15);
        EXPECT_LE(std::round(deg), 19);
        EXPECT_GE(c->_Speed, 0.02f);
        EXPECT_LE(c->_Speed, 0.05f);
    }
}

TEST_F(MapCloudTest, TheWindowWrapsOneStepPerAxis) {
    struct Case {
        float in, x, y;
    } cases[] = {
        {0.61f, 0.61f - 3.7f, 0.61f - 1.5f}, {0.6f, 0.6f, 0.6f - 1.5f}, {0.55f, 0.55f, 0.55f},
        {-1.06f, -1.06f, -1.06f + 1.5f},     {-3.11f, -3.11f + 3.7f, -3.11f + 1.5f}, {-3.1f, -3.1f, -3.1f + 1.5f},
    };
    // A value is moved by one window length at most: WrapY turns -3.11 into -1.61, which is still
    // outside and stays there. WrapX keeps 0.6 and -3.1, so its edges belong to the window.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MapCloudBehaviour::WrapX(c.in), c.x) << c.in;
        EXPECT_FLOAT_EQ(MapCloudBehaviour::WrapY(c.in), c.y) << c.in;
    }
}

TEST_F(MapCloudTest, DriftsAndFollowsAShareOfThePanWrappedOnItsOwn) {
    auto* c = Cloud({0, 0, 0.5f});
    Frames(1);
    c->_Vec3 = {1, 0, 1};
    c->_Speed = 0.05f;
    c->_Parallax = 0.5f;
    c->_Pos = {0.5f, 0.2f, 0.5f};
    Root()->transform().SetLocalPosition({0.4f, 0.8f, 0});
    Frames(1);
    const float dt = Engine::Time::DeltaTime();
    EXPECT_NEAR(c->_Pos.x, 0.5f + 0.05f * dt, 1e-6f);
    EXPECT_NEAR(c->_Pos.z, 0.5f + 0.05f * dt, 1e-6f) << "z grows without a window";
    // shown: x 0.5 + 0.2 past the edge wraps, y 0.2 + 0.4 past the edge wraps; _Pos itself does not
    const auto shown = c->transform().LocalPosition();
    EXPECT_NEAR(shown.x, c->_Pos.x + 0.2f - 3.7f, 1e-5f);
    EXPECT_NEAR(shown.y, 0.2f + 0.4f - 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(shown.z, c->_Pos.z);

    // the cloud's own position reaching 0.61 goes on from -3.09
    c->_Pos = {0.61f - 0.05f * dt, 0, 0};
    // With the pan back at zero, the shown x must equal the wrapped own x.
    Root()->transform().SetLocalPosition({0, 0, 0});
    Frames(1);
    EXPECT_NEAR(c->_Pos.x, -3.09f, 1e-4f);
    EXPECT_NEAR(c->transform().LocalPosition().x, -3.09f, 1e-4f);
}

}  // namespace
