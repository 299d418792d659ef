#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace Engine {

// CPU rasteriser into an RGBA8 surface: pictures for tests, golden images and --screenshot.
// Pixel centres at +0.5; the top-left fill rule, so triangles sharing an edge blend each pixel once.
class SoftwareSurface : public RenderBackend {
public:
    SoftwareSurface(int width, int height);
    const char* Name() const override { return "software"; }
    int Width() const override { return w_; }
    int Height() const override { return h_; }

    void BeginFrame() override;  // opaque black, as a window starts each frame
    void Clear(Rect pixelsTopLeft, Color color) override;
    void Draw(const DrawCall& call) override;
    std::vector<uint8_t> ReadPixels() override { return pixels_; }

    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    Color GetPixel(int x, int y) const;  // from the top left
    void Resize(int width, int height);

private:
    void _Triangle(const DrawCall& call, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                   int cx0, int cy0, int cx1, int cy1);
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

}  // namespace Engine
