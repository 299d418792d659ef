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
#include "support/TestFixture.h"

using namespace Engine;

namespace {

constexpr int W = 160, H = 160;

class AnimGoldenTest : public TessTest {
protected:
    SoftwareSurface* surface = nullptr;
    void SetUp() override {
        TessTest::SetUp();
        auto s = std::make_unique<SoftwareSurface>(W, H);
        surface = s.get();
        Render::SetBackend(std::move(s));
        auto* cam = SceneObject::Create("cam");
        cam->transform().SetLocalPosition({0, 0.6f, -5});
        auto* c = cam->AddComponent<Camera>();
        c->SetOrthographicSize(0.7f);
        c->SetBackgroundColor({0.85f, 0.85f, 0.8f, 1});
    }

    // Count of pixels that differ from the golden image (TESS_UPDATE_GOLDEN=1 rewrites it).
    void ExpectGolden(const std::string& name) {
        const std::string golden = std::string(TESS_TESTDATA_DIR) + "/golden/" + name + ".png";
        if (const char* u = std::getenv("TESS_UPDATE_GOLDEN"); u && std::string(u) == "1") {
            ASSERT_TRUE(surface->SavePng(golden));
            return;
        }
        std::ifstream in(golden, std::ios::binary);
        ASSERT_TRUE(in) << "no golden image " << golden << " (run with TESS_UPDATE_GOLDEN=1)";
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto expected = Texture::FromPngBytes(bytes.str());
        ASSERT_TRUE(expected);
        ASSERT_EQ(expected->Width(), W);
        ASSERT_EQ(expected->Height(), H);
        int off = Differing(surface->Pixels(), expected->Pixels());
        if (off > W * H / 200) {
            auto actual = (std::filesystem::temp_directory_path() / ("tess-" + name + "-actual.png")).string();
            surface->SavePng(actual);
            ADD_FAILURE() << off << " pixels differ from " << golden << "; this run: " << actual;
        }
    }
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int off = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
            if (d > 12) ++off;
        }
        return off;
    }
};

TEST_F(AnimGoldenTest, TwoPartModelAtTwoTimes) {
    ASSERT_NE(ModelTemplate::Instantiate("model/demo/two_part"), nullptr);
    Frames(16);  // the swing at 0.25 s: arm half-way up
    ExpectGolden("anim_two_part_025");
    auto first = surface->Pixels();
    Frames(16);  // 0.5 s: arm at the top, body raised, arm tinted
    ExpectGolden("anim_two_part_050");
    EXPECT_GT(Differing(first, surface->Pixels()), W * H / 50) << "the pose did not change";
}

}  // namespace
