#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace Engine {

// One vertex ready to draw: pixels from the TOP left of the screen, colour already multiplied by
// the material colour.
struct ScreenVertex {
    float x = 0, y = 0;
    Vector2 uv;
    Color color;
};

// One mesh, projected: what a back end needs to draw it.
struct DrawCall {
    const Texture* texture = nullptr;  // nullptr: white
    ShaderKind shader = ShaderKind::TransparentConstant;
    Color blendColor = Color::Clear();  // "_BlendColor"
    float cutoff = 0;                   // "_Cutoff"
    Rect clip;                          // pixels from the top left (the camera's pixel rect)
    std::vector<ScreenVertex> vertices;
    std::vector<int> indices;           // three per triangle
};

// Where frames go. Cameras produce DrawCalls between BeginFrame and Present; the GUI pass
// draws screen images in between.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // False for a back end that shows nothing: the camera pass is skipped.
    virtual bool Draws() const { return true; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void BeginFrame() {}
    // Fills a rectangle (pixels from the top left) with a colour, no blending.
    virtual void Clear(Rect pixelsTopLeft, Color color) = 0;
    virtual void Draw(const DrawCall& call) = 0;
    // The whole texture stretched over a screen rectangle (pixels, origin top left), multiplied
    // by the tint and alpha blended. For the GUI pass (labels).
    void DrawScreenImage(const Texture& texture, Rect pixelsTopLeft, Color tint);
    // Only the part srcPixels (texture pixels from its top left) of the texture; for clipping.
    // By default a DrawCall of two triangles.
    virtual void DrawScreenImage(const Texture& texture, Rect pixelsTopLeft, Color tint, Rect srcPixels);
    virtual void Present() {}

    // The last finished frame (or the one being drawn, before Present) as RGBA8 rows from the top;
    // empty when the back end cannot read it back.
    virtual std::vector<uint8_t> ReadPixels() { return {}; }
    // Writes ReadPixels() as a PNG; false (with a log line) when there is nothing to write.
    bool SavePng(const std::string& file);
};

// SDL cannot wrap texture coordinates: shift a triangle's UVs by the whole-number floor of their
// minimum, which is exact for a triangle that lies inside one wrapped cell.
void ShiftIntoFirstCell(Vector2& a, Vector2& b, Vector2& c);
// The same for any triangle: one that spans several cells is first cut along the whole-number
// u and v lines, so every piece lies in one cell. Appends the pieces (three vertices each) with
// UVs in 0..1.
void SplitIntoCells(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                    std::vector<ScreenVertex>& out);

// Draws nothing.
class NullRenderBackend : public RenderBackend {
public:
    NullRenderBackend(int w, int h) : w_(w), h_(h) {}
    const char* Name() const override { return "null"; }
    bool Draws() const override { return false; }
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void Clear(Rect, Color) override {}
    void Draw(const DrawCall&) override {}
    using RenderBackend::DrawScreenImage;
    void DrawScreenImage(const Texture&, Rect, Color, Rect) override {}

private:
    int w_, h_;
};

}  // namespace Engine
