/*
 * Holds the shared helpers of the back ends: screen images as two-triangle DrawCalls, PNG output,
 * and texture coordinates brought into 0..1 for renderers that cannot wrap. For the last,
 * SplitIntoCells cuts a triangle into strips along u, SplitAxis cuts each strip along v, and Emit
 * shifts the pieces into the first cell and appends them as triangles.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

#include <cmath>

namespace Engine {

// One shift for all three corners keeps their differences: u of 1.25, 1.75 and 2 becomes 0.25,
// 0.75 and 1. An axis whose minimum is not finite is left unshifted.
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
    // Source rows count down from the top, so the signs flip: rows 16 to 48 of a 64 pixel high
    // texture give v0 0.75 and v1 0.25.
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

namespace {
ScreenVertex Mix(const ScreenVertex& p, const ScreenVertex& q, float t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.uv + (q.uv - p.uv) * t, Color::Lerp(p.color, q.color, t)};
}
float Coord(const ScreenVertex& v, int axis) { return axis == 0 ? v.uv.x : v.uv.y; }

// Cuts a convex polygon along coord(axis) = line into the parts below and above.
void Cut(const std::vector<ScreenVertex>& poly, int axis, float line, std::vector<ScreenVertex>& below,
         std::vector<ScreenVertex>& above) {
    below.clear();
    above.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
        const ScreenVertex& p = poly[i];
        const ScreenVertex& q = poly[(i + 1) % poly.size()];
        float dp = Coord(p, axis) - line, dq = Coord(q, axis) - line;
        // A corner exactly on the line belongs to both parts, so neither loses its edge there.
        if (dp <= 0) below.push_back(p);
        if (dp >= 0) above.push_back(p);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            // The signs differ, so the divisor cannot be zero. With dp -0.25 and dq 0.75, t is
            // 0.25, a quarter of the way from p to q.
            ScreenVertex m = Mix(p, q, dp / (dp - dq));
            below.push_back(m);
            above.push_back(m);
        }
    }
}

void Emit(const std::vector<ScreenVertex>& poly, std::vector<ScreenVertex>& out) {
    if (poly.size() < 3) return;
    float mu = poly[0].uv.x, mv = poly[0].uv.y;
    for (auto& v : poly) {
        mu = std::min(mu, v.uv.x);
        mv = std::min(mv, v.uv.y);
    }
    Vector2 d{std::floor(mu), std::floor(mv)};
    auto shifted = [&](ScreenVertex v) {
        v.uv = {Mathf::Clamp01(v.uv.x - d.x), Mathf::Clamp01(v.uv.y - d.y)};  // rounding stays in the cell
        return v;
    };
    // A fan from corner 0, valid because the pieces stay convex: n corners give n - 2 triangles.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        out.push_back(shifted(poly[0]));
        out.push_back(shifted(poly[i]));
        out.push_back(shifted(poly[i + 1]));
    }
}

// Splits along one axis, then the other, so that each piece lies in one cell.
void SplitAxis(std::vector<ScreenVertex> poly, int axis, std::vector<ScreenVertex>& out) {
    std::vector<ScreenVertex> below, above;
    for (int guard = 0; guard < 64 && poly.size() >= 3; ++guard) {
        float mn = Coord(poly[0], axis), mx = mn;
        for (auto& v : poly) {
            mn = std::min(mn, Coord(v, axis));
            mx = std::max(mx, Coord(v, axis));
        }
        // Each turn peels off the lowest cell and keeps the rest. A u range of 0.5 to 2.5 is cut
        // at 1 and then 2, giving three strips; a range of 0 to 1 ends exactly on the line and
        // stays whole.
        float line = std::floor(mn) + 1;
        if (mx <= line) break;
        Cut(poly, axis, line, below, above);
        if (axis == 0)
            SplitAxis(below, 1, out);
        else
            Emit(below, out);
        poly.swap(above);
    }
    if (axis == 0)
        SplitAxis(std::move(poly), 1, out);
    else
        Emit(poly, out);
}
}  // namespace

void SplitIntoCells(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                    std::vector<ScreenVertex>& out) {
    // Nothing is appended for a triangle with a NaN or infinite coordinate, since no cell can be
    // found for it.
    for (const auto* v : {&a, &b, &c})
        if (!std::isfinite(v->uv.x) || !std::isfinite(v->uv.y)) return;
    SplitAxis({a, b, c}, 0, out);
}

bool RenderBackend::SavePng(const std::string& file) {
    auto px = ReadPixels();
    // The default ReadPixels returns nothing, so a back end without its own version ends here.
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
