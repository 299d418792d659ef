#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace Engine {

// CPU rasteriser into an RGBA8 surface: pictures for tests, golden images and --screenshot.
// Pixel centres at +0.5; corners snapped to 1/4096 pixel and edges tested exactly in integers with
// the top-left fill rule, so triangles sharing an edge blend each pixel of it once.
class SoftwareSurface : public RenderBackend {
public:
    SoftwareSurface(int width, int height);
    const char* Name() const override { return "software"; }
    int Width() const override { return w_; }
    int Height() const override { return h_; }

    void BeginFrame() override;  // opaque black, as a window starts each frame
    void Clear(Rect pixelsTopLeft, Color color) override;
    void Draw(const DrawCall& call) override;
    std::vector<uint8_t> ReadPixels() override { return Pixels(); }

    const std::vector<uint8_t>& Pixels() const;
    Color GetPixel(int x, int y) const;  // from the top left
    void Resize(int width, int height);

    struct Shading;

private:
    // The frame's black is filled only when something is drawn over part of it: a camera that
    // clears the whole screen makes it unneeded.
    void _FillPendingBlack() const;
    void _Triangle(const Shading& sh, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int cx0,
                   int cy0, int cx1, int cy1);
    // Two triangles that make an upright rectangle whose u follows x and v follows y.
    bool _Rectangle(const Shading& sh, const ScreenVertex* t0[3], const ScreenVertex* t1[3], int cx0, int cy0,
                    int cx1, int cy1);

    int w_, h_;
    mutable std::vector<uint8_t> pixels_;
    mutable bool blackPending_ = false;
    std::vector<uint32_t> texels_;  // one span's texels
    std::vector<int> columns_;      // a rectangle's texel column per pixel column
};

}  // namespace Engine
