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

// 0..1 as 0..256, so that a byte times it, shifted by 8, stays a byte.
inline int Fix(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 256;
    return static_cast<int>(v * 256.0f);
}

constexpr uint8_t WHITE[4] = {255, 255, 255, 255};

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
    const float dx[3] = {-(c.y - b.y), -(a.y - c.y), -(b.y - a.y)};  // per step in x
    const float dy[3] = {c.x - b.x, a.x - c.x, b.x - a.x};           // per step in y

    // Attributes (u, v, r, g, b, a) are affine in screen space (orthographic): value and steps.
    constexpr int NA = 6;
    const float fa[NA] = {a.uv.x, a.uv.y, a.color.r, a.color.g, a.color.b, a.color.a};
    const float fb[NA] = {b.uv.x, b.uv.y, b.color.r, b.color.g, b.color.b, b.color.a};
    const float fc[NA] = {c.uv.x, c.uv.y, c.color.r, c.color.g, c.color.b, c.color.a};
    float ax[NA], ay[NA];
    for (int k = 0; k < NA; ++k) {
        ax[k] = (dx[0] * fa[k] + dx[1] * fb[k] + dx[2] * fc[k]) * inv;
        ay[k] = (dy[0] * fa[k] + dy[1] * fb[k] + dy[2] * fc[k]) * inv;
    }

    const Texture* tex = call.texture;
    const int tw = tex ? tex->Width() : 1, th = tex ? tex->Height() : 1;
    const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
    const bool repeat = tex && tex->WrapMode() == TextureWrapMode::Repeat;
    const uint8_t* texels = tex ? tex->Pixels().data() : nullptr;
    const ShaderKind shader = call.shader;
    const Color blend = call.blendColor;
    const float mix = Mathf::Clamp01(blend.a);  // "Transparent/ConstantColor" moves this far toward the colour
    const float cutoff = call.cutoff;
    // A clear texel changes nothing, unless the shader is opaque or the alpha is only a wipe key.
    const bool skipClear = shader == ShaderKind::TransparentConstant || shader == ShaderKind::TransparentConstantColor ||
                           (shader == ShaderKind::TransparentCutoff && cutoff >= 0);
    constexpr float k255 = 1.0f / 255.0f;

    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f, px0 = static_cast<float>(x0) + 0.5f;
        float w[3] = {Edge(b.x, b.y, c.x, c.y, px0, py), Edge(c.x, c.y, a.x, a.y, px0, py),
                      Edge(a.x, a.y, b.x, b.y, px0, py)};
        // The span of this row where every weight is >= 0 (one pixel of slack; the exact test follows).
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
        for (int k = 0; k < 3; ++k) {
            if (dx[k] > 0) {
                lo = std::max(lo, static_cast<float>(x0) - w[k] / dx[k] - 1);
            } else if (dx[k] < 0) {
                hi = std::min(hi, static_cast<float>(x0) - w[k] / dx[k] + 1);
            } else if (w[k] < 0) {
                hi = lo;
            }
        }
        if (!(lo < hi)) continue;
        const int xs = std::max(x0, static_cast<int>(lo)), xe = std::min(x1, static_cast<int>(hi) + 1);
        const float skip = static_cast<float>(xs - x0);
        for (int k = 0; k < 3; ++k) w[k] += dx[k] * skip;
        // Attributes at the first pixel centre of the span, from vertex a.
        const float ox = static_cast<float>(xs) + 0.5f - a.x, oy = py - a.y;
        float at[NA];
        for (int k = 0; k < NA; ++k) at[k] = fa[k] + ax[k] * ox + ay[k] * oy;

        uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(xs)) * 4];
        for (int x = xs; x < xe; ++x, p += 4) {
            const float w0 = w[0], w1 = w[1], w2 = w[2];
            const float u = at[0], v = at[1];
            const Color col{at[2], at[3], at[4], at[5]};
            w[0] += dx[0];
            w[1] += dx[1];
            w[2] += dx[2];
            for (int k = 0; k < NA; ++k) at[k] += ax[k];
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;

            const uint8_t* q = WHITE;
            if (texels) {
                // Nearest texel; v runs up, rows run down.
                float fu = u * ftw, fv = v * fth;
                if (!std::isfinite(fu)) fu = 0;
                if (!std::isfinite(fv)) fv = 0;
                if (repeat) {
                    if (fu < 0 || fu >= ftw) fu -= std::floor(fu / ftw) * ftw;
                    if (fv < 0 || fv >= fth) fv -= std::floor(fv / fth) * fth;
                }
                int ix = fu <= 0 ? 0 : (fu >= ftw ? tw - 1 : static_cast<int>(fu));
                int iy = fv <= 0 ? 0 : (fv >= fth ? th - 1 : static_cast<int>(fv));
                q = texels + (static_cast<size_t>(th - 1 - iy) * static_cast<size_t>(tw) + static_cast<size_t>(ix)) * 4;
                if (q[3] == 0 && skipClear) continue;  // nothing to blend
            }
            if (shader == ShaderKind::TransparentConstant) {
                // The common case in integers.
                const int sa = (q[3] * Fix(col.a)) >> 8;
                if (sa == 0) continue;
                const int sr = (q[0] * Fix(col.r)) >> 8, sg = (q[1] * Fix(col.g)) >> 8, sb = (q[2] * Fix(col.b)) >> 8;
                if (sa == 255) {
                    p[0] = static_cast<uint8_t>(sr);
                    p[1] = static_cast<uint8_t>(sg);
                    p[2] = static_cast<uint8_t>(sb);
                    p[3] = 255;
                    continue;
                }
                const int da = 255 - sa;
                p[0] = static_cast<uint8_t>((sr * sa + p[0] * da + 127) / 255);
                p[1] = static_cast<uint8_t>((sg * sa + p[1] * da + 127) / 255);
                p[2] = static_cast<uint8_t>((sb * sa + p[2] * da + 127) / 255);
                p[3] = static_cast<uint8_t>((255 * sa + p[3] * da + 127) / 255);
                continue;
            }
            const Color t{q[0] * k255, q[1] * k255, q[2] * k255, q[3] * k255};
            Color s = t * col;
            switch (shader) {
                case ShaderKind::TransparentConstant:  // above
                    break;
                case ShaderKind::Constant:
                    s.a = 1;
                    break;
                case ShaderKind::TransparentConstantColor:
                    s.r += (blend.r - s.r) * mix;
                    s.g += (blend.g - s.g) * mix;
                    s.b += (blend.b - s.b) * mix;
                    break;
                case ShaderKind::TransparentCutoff:
                    if (t.a <= cutoff) continue;
                    s.a = col.a;
                    break;
            }
            const float sa = Mathf::Clamp01(s.a), da = 1 - sa;
            if (sa >= 1) {
                p[0] = ToByte(s.r);
                p[1] = ToByte(s.g);
                p[2] = ToByte(s.b);
                p[3] = 255;
                continue;
            }
            p[0] = ToByte(Mathf::Clamp01(s.r) * sa + p[0] * k255 * da);
            p[1] = ToByte(Mathf::Clamp01(s.g) * sa + p[1] * k255 * da);
            p[2] = ToByte(Mathf::Clamp01(s.b) * sa + p[2] * k255 * da);
            p[3] = ToByte(sa + p[3] * k255 * da);
        }
    }
}

}  // namespace Engine
