/*
 * Draws the demo model into a software surface at two moments of its clip and compares each
 * picture with a stored one, which checks animation, camera and rendering together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/ModelTemplate.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/render/Texture.h"
#include "support/Golden.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

constexpr int W = 160, H = 160;

class AnimGoldenTest : public EngineTest {
protected:
    SoftwareSurface* surface = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        auto s = std::make_unique<SoftwareSurface>(W, H);
        // The plain pointer has to be taken before the move hands ownership to Render; afterwards
        // it is the fixture's only way to the pixels.
        surface = s.get();
        Render::SetBackend(std::move(s));
        auto* cam = SceneObject::Create("cam");
        cam->transform().SetLocalPosition({0, 0.6f, -5});
        auto* c = cam->AddComponent<Camera>();
        c->SetOrthographicSize(0.7f);
        c->SetBackgroundColor({0.85f, 0.85f, 0.8f, 1});
    }

    void ExpectGolden(const std::string& name) { ::ExpectGolden(*surface, name); }
};

TEST_F(AnimGoldenTest, TwoPartModelAtTwoTimes) {
    ASSERT_NE(ModelTemplate::Instantiate("model/demo/two_part"), nullptr);
    Frames(16);  // the swing at 0.25 s: arm half-way up
    ExpectGolden("anim_two_part_025");
    auto first = surface->Pixels();
    Frames(16);  // 0.5 s: arm at the top, body raised, arm tinted
    ExpectGolden("anim_two_part_050");
    // More than 25600 / 50 = 512 pixels must differ, so two stored pictures of the same frozen
    // pose could not pass.
    EXPECT_GT(PixelsOff(first, surface->Pixels(), W, H, 0), W * H / 50) << "the pose did not change";
}

}  // namespace
