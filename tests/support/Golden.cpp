/*
 * Compares a rendered surface with a stored PNG by counting pixels that have no close match
 * nearby. ExpectGolden loads the picture, or writes it when the environment asks, checks the sizes
 * and passes both pixel buffers to PixelsOff; too high a count saves this run's picture and fails
 * the test.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/SoftwareSurface.h"
#include "engine/render/Texture.h"

// One-sided: pixels of a are looked up in b, not the other way round. Both buffers must hold w * h
// * 4 bytes.
int PixelsOff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h, int radius, int tol) {
    int off = 0;
    auto at = [w](const std::vector<uint8_t>& img, int x, int y) {
        return &img[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = at(a, x, y);
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    const uint8_t* q = at(b, xx, yy);
                    // The fourth byte, alpha, is not compared.
                    found = std::abs(p[0] - q[0]) <= tol && std::abs(p[1] - q[1]) <= tol && std::abs(p[2] - q[2]) <= tol;
                }
            if (!found) ++off;
        }
    return off;
}

void ExpectGolden(Engine::SoftwareSurface& surface, const std::string& name, int radius) {
    const std::string golden = std::string(TESS_TESTDATA_DIR) + "/golden/" + name + ".png";
    if (const char* u = std::getenv("TESS_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        ASSERT_TRUE(surface.SavePng(golden));
        GTEST_SKIP() << "golden image written: " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "no golden image " << golden << " (run with TESS_UPDATE_GOLDEN=1)";
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto expected = Engine::Texture::FromPngBytes(bytes.str());
    ASSERT_TRUE(expected);
    const int w = surface.Width(), h = surface.Height();
    // PixelsOff indexes both buffers with one width and height, so a size mismatch has to return
    // here.
    ASSERT_EQ(expected->Width(), w);
    ASSERT_EQ(expected->Height(), h);
    int off = PixelsOff(surface.Pixels(), expected->Pixels(), w, h, radius);
    // For 192 × 128 the limit is 24576 / 200 = 122, so 123 pixels fail.
    if (off > w * h / 200) {
        auto actual = (std::filesystem::temp_directory_path() / ("tess-" + name + "-actual.png")).string();
        surface.SavePng(actual);
        ADD_FAILURE() << off << " pixels differ from " << golden << "; this run: " << actual;
    }
}
