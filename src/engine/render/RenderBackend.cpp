#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

#include <cmath>

namespace Engine {

void ShiftIntoFirstCell(Vector2& a, Vector2& b, Vector2& c) {
    float mu = std::min({a.x, b.x, c.x}), mv = std::min({a.y, b.y, c.y});
    Vector2 d{std::isfinite(mu) ? std::floor(mu) : 0.0f, std::isfinite(mv) ? std::floor(mv) : 0.0f};
    a -= d;
    b -= d;
    c -= d;
}

void RenderBackend::DrawScreenImage(const Texture& texture, Rect pixelsTopLeft, Color tint) {
    DrawScreenImage(texture, pixelsTopLeft, tint,
                    {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())});
}

void RenderBackend::DrawScreenImage(const Texture& texture, Rect dst, Color tint, Rect src) {
    thread_local DrawCall call;
    float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    float u0 = src.xMin() / tw, u1 = src.xMax() / tw;
    float v0 = 1 - src.yMin() / th, v1 = 1 - src.yMax() / th;  // v runs up
    call.texture = &texture;
    call.shader = ShaderKind::TransparentConstant;
    call.clip = {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
    call.vertices = {{dst.xMin(), dst.yMin(), {u0, v0}, tint},
                     {dst.xMax(), dst.yMin(), {u1, v0}, tint},
                     {dst.xMax(), dst.yMax(), {u1, v1}, tint},
                     {dst.xMin(), dst.yMax(), {u0, v1}, tint}};
    call.indices = {0, 1, 2, 0, 2, 3};
    Draw(call);
}

bool RenderBackend::SavePng(const std::string& file) {
    auto px = ReadPixels();
    if (px.empty()) {
        Log::Error(std::string("the ") + Name() + " back end has no picture to write to " + file);
        return false;
    }
    if (!Texture::WritePng(file, Width(), Height(), px)) {
        Log::Error("cannot write " + file);
        return false;
    }
    return true;
}

}  // namespace Engine
