#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Render.h"
#include "engine/render/SoftwareSurface.h"
#include "engine/render/Texture.h"
#include "framework/CameraManager.h"
#include "stage/fighters/FighterFixture.h"

namespace {

constexpr int W = 192, H = 128;

class FighterGoldenTest : public FighterTest {
protected:
    Engine::SoftwareSurface* surface = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Engine::SoftwareSurface>(W, H);
        surface = s.get();
        FighterTest::SetUp();
        Engine::Render::SetBackend(std::move(s));
        Core::GameVar::Camera->SetZoomReset(0.07f);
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
        auto expected = Engine::Texture::FromPngBytes(bytes.str());
        ASSERT_TRUE(expected);
        ASSERT_EQ(expected->Width(), W);
        ASSERT_EQ(expected->Height(), H);
        int off = 0;
        const auto& a = surface->Pixels();
        const auto& b = expected->Pixels();
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
            if (d > 12) ++off;
        }
        if (off > W * H / 200) {
            auto actual = (std::filesystem::temp_directory_path() / ("tess-" + name + "-actual.png")).string();
            surface->SavePng(actual);
            ADD_FAILURE() << off << " pixels differ from " << golden << "; this run: " << actual;
        }
    }
};

TEST_F(FighterGoldenTest, C001MidAttackOnTheBlob) {
    auto player = Spawn("c001", "player", {0.03f, 0, -0.03f}, Chraracter::ChrStatus::GROUP_PLAYER);
    auto blob = Spawn("e001", "blob", {-0.025f, 0, -0.03f});
    blob->SetDirNow(1);
    Frames(2);
    ASSERT_TRUE(player->Attack(Chraracter::Skill::Skills::TYPE_DEFAULT));
    Frames(8);  // past the hit at 0.1 s: the blob flashes and slides back
    EXPECT_LT(blob->Status->HP, blob->Status->HPMax);
    ExpectGolden("fighter_c001_atk1");
}

}  // namespace
