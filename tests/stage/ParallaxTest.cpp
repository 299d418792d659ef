/*
 * Checks how a parallax layer turns the scene root's movement into its own, first through the
 * depth-to-factor mapping and then on live objects. The object tests publish a root through the
 * global GameVar, hang a layer under it, run a frame, move the root and run another frame before
 * they read the layer.
 */
#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "stage/Parallax.h"
#include "support/TestFixture.h"

class ParallaxTest : public TessTest {
protected:
    void TearDown() override {
        Core::GameVar::Root.Reset();
        TessTest::TearDown();
    }
    // A layer at local (1, 2, z) under the scene root; returns its on-screen x after the root moved by dx.
    float ScreenShift(float z, float dx) {
        auto* root = Engine::SceneObject::Create("root");
        Core::GameVar::Root = root;
        auto* layer = Engine::SceneObject::Create("layer", &root->transform());
        layer->transform().SetLocalPosition({1, 2, z});
        layer->AddComponent<Parallax>();
        Frames(1);
        float before = layer->transform().Position().x;
        root->transform().SetPosition({dx, 0, 0});
        Frames(1);
        // The layer inherits the root's move and adds dx times its factor. For z = -0.05 and dx =
        // 4 the factor is -0.5: local x goes from 1 to -1, world x from 1 to 3, a shift of 2.
        return layer->transform().Position().x - before;
    }
};

TEST_F(ParallaxTest, FactorByDepth) {
    // A negative depth is multiplied by ten and a positive one is its own factor, capped at 1.
    EXPECT_FLOAT_EQ(Parallax::FactorForDepth(-0.1f), -1);
    EXPECT_FLOAT_EQ(Parallax::FactorForDepth(-0.05f), -0.5f);
    EXPECT_FLOAT_EQ(Parallax::FactorForDepth(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Parallax::FactorForDepth(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Parallax::FactorForDepth(1.2f), 1.0f);
}

TEST_F(ParallaxTest, LayersMoveByTheirDepth) {
    EXPECT_NEAR(ScreenShift(-0.1f, 4), 0, 1e-4);   // stays put on screen
    EXPECT_NEAR(ScreenShift(-0.05f, 4), 2, 1e-4);  // half the view's speed
    EXPECT_NEAR(ScreenShift(1.2f, 4), 8, 1e-4);    // twice the view's speed
}

TEST_F(ParallaxTest, KeepsItsDepthAndFollowsTheRootVertically) {
    auto* root = Engine::SceneObject::Create("root");
    Core::GameVar::Root = root;
    auto* layer = Engine::SceneObject::Create("layer", &root->transform());
    layer->transform().SetLocalPosition({1, 2, -0.2f});
    layer->AddComponent<Parallax>();
    Frames(1);
    root->transform().SetPosition({0, 3, 0});
    Frames(1);
    auto p = layer->transform().LocalPosition();
    EXPECT_NEAR(p.x, 1, 1e-5);
    // Depth -0.2 gives factor -2, so y ends at 2 - 6 = -4.
    EXPECT_NEAR(p.y, 2 + 3 * -2.0f, 1e-5);
    EXPECT_NEAR(p.z, -0.2f, 1e-6);
}
