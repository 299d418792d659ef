#include "engine/render/SoftwareSurface.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

inline float Edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}
// With the winding used below (positive area, y down), top edges run right and left edges run up.
inline bool TopLeft(float dx, float dy) { return (dy == 0 && dx > 0) || dy < 0; }

inline uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

inline int PixelEdge(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;  // NaN too
    if (v > static_cast<float>(hi)) return hi;
    return static_cast<int>(std::lround(v));
}

}  // namespace

SoftwareSurface::SoftwareSurface(int width, int height) { Resize(width, height); }

void SoftwareSurface::Resize(int width, int height) {
    w_ = std::max(width, 1);
    h_ = std::max(height, 1);
    pixels_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0);
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

void SoftwareSurface::BeginFrame() { Clear({0, 0, static_cast<float>(w_), static_cast<float>(h_)}, Color::Black()); }

Color SoftwareSurface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::Clear();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

void SoftwareSurface::Clear(Rect r, Color color) {
    int x0 = PixelEdge(r.xMin(), 0, w_), x1 = PixelEdge(r.xMax(), 0, w_);
    int y0 = PixelEdge(r.yMin(), 0, h_), y1 = PixelEdge(r.yMax(), 0, h_);
    uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x0)) * 4];
        for (int x = x0; x < x1; ++x, p += 4) std::copy(c, c + 4, p);
    }
}

void SoftwareSurface::Draw(const DrawCall& call) {
    int cx0 = PixelEdge(call.clip.xMin(), 0, w_), cx1 = PixelEdge(call.clip.xMax(), 0, w_);
    int cy0 = PixelEdge(call.clip.yMin(), 0, h_), cy1 = PixelEdge(call.clip.yMax(), 0, h_);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    const auto& v = call.vertices;
    const int n = static_cast<int>(v.size());
    for (size_t i = 0; i + 2 < call.indices.size(); i += 3) {
        int a = call.indices[i], b = call.indices[i + 1], c = call.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        _Triangle(call, v[static_cast<size_t>(a)], v[static_cast<size_t>(b)], v[static_cast<size_t>(c)], cx0, cy0,
                  cx1, cy1);
    }
}

void SoftwareSurface::_Triangle(const DrawCall& call, const ScreenVertex& a, const ScreenVertex& b0,
                                const ScreenVertex& c0, int cx0, int cy0, int cx1, int cy1) {
    float area = Edge(a.x, a.y, b0.x, b0.y, c0.x, c0.y);
    if (!(std::abs(area) > 1e-8f)) return;  // degenerate or NaN
    // No face culling: mirrored objects wind the other way.
    const ScreenVertex& b = area > 0 ? b0 : c0;
    const ScreenVertex& c = area > 0 ? c0 : b0;
    area = std::abs(area);

    int x0 = std::max(cx0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(cx1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(cy0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(cy1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 >= x1 || y0 >= y1) return;

    // Edge k is opposite vertex k; its weight is the barycentric of that vertex.
    const bool tl0 = TopLeft(c.x - b.x, c.y - b.y), tl1 = TopLeft(a.x - c.x, a.y - c.y),
               tl2 = TopLeft(b.x - a.x, b.y - a.y);
    const float inv = 1.0f / area;
    const float d0x = -(c.y - b.y), d1x = -(a.y - c.y), d2x = -(b.y - a.y);  // per step in x
    const Texture* tex = call.texture;
    const ShaderKind shader = call.shader;
    const Color blend = call.blendColor;
    const float br = blend.r * blend.a, bg = blend.g * blend.a, bb = blend.b * blend.a;

    for (int y = y0; y < y1; ++y) {
        float py = static_cast<float>(y) + 0.5f, px = static_cast<float>(x0) + 0.5f;
        float w0 = Edge(b.x, b.y, c.x, c.y, px, py);
        float w1 = Edge(c.x, c.y, a.x, a.y, px, py);
        float w2 = Edge(a.x, a.y, b.x, b.y, px, py);
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x0)) * 4];
        for (int x = x0; x < x1; ++x, p += 4, w0 += d0x, w1 += d1x, w2 += d2x) {
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            const float l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
            Color col{l0 * a.color.r + l1 * b.color.r + l2 * c.color.r, l0 * a.color.g + l1 * b.color.g + l2 * c.color.g,
                      l0 * a.color.b + l1 * b.color.b + l2 * c.color.b, l0 * a.color.a + l1 * b.color.a + l2 * c.color.a};
            Color t = Color::White();
            if (tex) t = tex->Sample(l0 * a.uv.x + l1 * b.uv.x + l2 * c.uv.x, l0 * a.uv.y + l1 * b.uv.y + l2 * c.uv.y);
            Color s = t * col;
            switch (shader) {
                case ShaderKind::TransparentConstant:
                    break;
                case ShaderKind::Constant:
                    s.a = 1;
                    break;
                case ShaderKind::TransparentConstantColor:
                    s.r += br;
                    s.g += bg;
                    s.b += bb;
                    break;
                case ShaderKind::TransparentCutoff:
                    if (t.a <= call.cutoff) continue;
                    s.a = col.a;
                    break;
            }
            const float sa = Mathf::Clamp01(s.a), da = 1 - sa;
            constexpr float k = 1.0f / 255.0f;
            p[0] = ToByte(Mathf::Clamp01(s.r) * sa + p[0] * k * da);
            p[1] = ToByte(Mathf::Clamp01(s.g) * sa + p[1] * k * da);
            p[2] = ToByte(Mathf::Clamp01(s.b) * sa + p[2] * k * da);
            p[3] = ToByte(sa + p[3] * k * da);
        }
    }
}

}  // namespace Engine
