#include "engine/render/SoftwareSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

// What one draw call blends: its texture and shader, and the shader's constants.
struct SoftwareSurface::Shading {
    const uint8_t* texels = nullptr;  // nullptr: white
    int tw = 1, th = 1;
    bool repeat = false;
    ShaderKind shader = ShaderKind::TransparentConstant;
    Color blend;
    float cutoff = 0;
    bool skipClear = false;
};

namespace {

using Shading = SoftwareSurface::Shading;

constexpr int SUB = 4096;         // a snapped corner's steps per pixel
constexpr int HALF = SUB / 2;     // a pixel centre
constexpr float LIMIT = 1 << 17;  // pixels: corners farther out are pulled in, so edge values fit 64 bits
constexpr uint32_t WHITE = 0xFFFFFFFFu;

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

inline int PixelEdge(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;  // NaN too
    if (v > static_cast<float>(hi)) return hi;
    return static_cast<int>(std::lround(v));
}

inline int64_t Snap(float v) { return std::llround(static_cast<double>(std::clamp(v, -LIMIT, LIMIT)) * SUB); }

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The first pixel whose centre lies at or after the snapped coordinate.
inline int64_t FirstCentre(int64_t v) { return CeilDiv(v - HALF, SUB); }

// With the winding used below (positive area, y down), top edges run right and left edges run up.
inline bool TopLeft(int64_t dx, int64_t dy) { return (dy == 0 && dx > 0) || dy < 0; }

inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The texel at texel coordinate f (u or v times the image size), wrapped or clamped.
inline int TexelIndex(double f, int size, bool repeat) {
    if (!std::isfinite(f)) f = 0;
    const double n = size;
    if (repeat && (f < 0 || f >= n)) f -= std::floor(f / n) * n;
    return f <= 0 ? 0 : (f >= n ? size - 1 : static_cast<int>(f));
}

// A texel coordinate stepped pixel by pixel in 32.32 fixed point, wrapped or clamped.
class TexelAxis {
public:
    TexelAxis(double start, double step, int size, bool repeat, int pixels)
        : size_(size), repeat_(repeat), start_(start), step_(step) {
        if (!std::isfinite(start)) start = 0;
        if (!std::isfinite(step)) step = 0;
        constexpr double ONE = 4294967296.0;
        if (repeat) {
            // Wrapping is periodic: start and step may be taken modulo the size.
            start -= std::floor(start / size) * size;
            step -= std::floor(step / size) * size;
            wrap_ = static_cast<int64_t>(size) << 32;
            f_ = std::min<int64_t>(std::llround(start * ONE), wrap_ - 1);
            d_ = std::min<int64_t>(std::llround(step * ONE), wrap_ - 1);
        } else {
            // Far out of the image: pixel by pixel in floating point (rare; keeps the sums in range).
            const double end = start + step * pixels;
            slow_ = !(std::abs(start) < 1e9 && std::abs(end) < 1e9);
            f_ = slow_ ? 0 : std::llround(start * ONE);
            d_ = slow_ ? 0 : std::llround(step * ONE);
        }
    }
    int Index(int i) const {
        if (slow_) return TexelIndex(start_ + step_ * i, size_, false);
        const int64_t t = f_ >> 32;
        if (repeat_) return static_cast<int>(t);
        return t <= 0 ? 0 : (t >= size_ ? size_ - 1 : static_cast<int>(t));
    }
    void Step() {
        f_ += d_;
        if (repeat_ && f_ >= wrap_) f_ -= wrap_;
    }

private:
    int size_;
    bool repeat_, slow_ = false;
    double start_, step_;
    int64_t f_ = 0, d_ = 0, wrap_ = 0;
};

// ---- pixels

// "Transparent/ConstantColor": a flash or a silhouette; the textured colour moves toward the
// blend colour by the blend's alpha.
inline Color ConstantColorSource(const Color& tex, const Color& col, const Color& blend) {
    Color s = tex * col;
    const float mix = Mathf::Clamp01(blend.a);  // how far toward the colour
    s.r += (blend.r - s.r) * mix;
    s.g += (blend.g - s.g) * mix;
    s.b += (blend.b - s.b) * mix;
    return s;
}

// "Transparent/Constant" in integers: the texel times the colour (0..256 a channel), blended.
// A clear result leaves the pixel as it was and an opaque one replaces it: both are what the
// blend computes, so the vector form below needs no branch for them.
inline void TintedPixel(const uint8_t* q, const int* c, uint8_t* p) {
    const int sa = (q[3] * c[3]) >> 8;
    if (sa == 0) return;
    const int sr = (q[0] * c[0]) >> 8, sg = (q[1] * c[1]) >> 8, sb = (q[2] * c[2]) >> 8;
    if (sa == 255) {
        p[0] = static_cast<uint8_t>(sr);
        p[1] = static_cast<uint8_t>(sg);
        p[2] = static_cast<uint8_t>(sb);
        p[3] = 255;
        return;
    }
    const int da = 255 - sa;
    p[0] = static_cast<uint8_t>((sr * sa + p[0] * da + 127) / 255);
    p[1] = static_cast<uint8_t>((sg * sa + p[1] * da + 127) / 255);
    p[2] = static_cast<uint8_t>((sb * sa + p[2] * da + 127) / 255);
    p[3] = static_cast<uint8_t>((255 * sa + p[3] * da + 127) / 255);
}

// Any shader, in floating point, the colour given for this pixel.
inline void ShadePixel(const Shading& sh, const uint8_t* q, const Color& col, uint8_t* p) {
    if (q[3] == 0 && sh.skipClear) return;  // nothing to blend
    if (sh.shader == ShaderKind::TransparentConstant) {
        const int c[4] = {Fix(col.r), Fix(col.g), Fix(col.b), Fix(col.a)};
        TintedPixel(q, c, p);
        return;
    }
    constexpr float k255 = 1.0f / 255.0f;
    const Color t{q[0] * k255, q[1] * k255, q[2] * k255, q[3] * k255};
    Color s;
    switch (sh.shader) {
        case ShaderKind::Constant:
            s = t * col;
            s.a = 1;
            break;
        case ShaderKind::TransparentConstantColor:
            s = ConstantColorSource(t, col, sh.blend);
            break;
        case ShaderKind::TransparentCutoff:
            if (t.a <= sh.cutoff) return;
            s = t * col;
            s.a = col.a;
            break;
        case ShaderKind::TransparentConstant:
            s = t * col;
            break;
    }
    const float sa = Mathf::Clamp01(s.a), da = 1 - sa;
    if (sa >= 1) {
        p[0] = ToByte(s.r);
        p[1] = ToByte(s.g);
        p[2] = ToByte(s.b);
        p[3] = 255;
        return;
    }
    p[0] = ToByte(Mathf::Clamp01(s.r) * sa + p[0] * k255 * da);
    p[1] = ToByte(Mathf::Clamp01(s.g) * sa + p[1] * k255 * da);
    p[2] = ToByte(Mathf::Clamp01(s.b) * sa + p[2] * k255 * da);
    p[3] = ToByte(sa + p[3] * k255 * da);
}

#if defined(__SSE2__)
// floor(y / 255) in every 16-bit lane, for y up to 65534.
inline __m128i Div255(__m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(y, _mm_set1_epi16(1)), _mm_srli_epi16(y, 8)), 8);
}
// Two pixels in 16-bit lanes: source (straight alpha) over destination, as TintedPixel.
inline __m128i Over(__m128i s, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i s1 = _mm_or_si128(_mm_and_si128(s, _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0)),
                                    _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));
    const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s1, a),
                                                  _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))),
                                    _mm_set1_epi16(127));
    return Div255(x);
}
#endif

// "Transparent/Constant" over n pixels with one colour: four at a time, skipping runs of clear
// texels and copying runs of opaque ones.
void TintedSpan(uint8_t* dst, const uint8_t* src, int n, const int* c) {
    int i = 0;
#if defined(__SSE2__)
    const bool white = c[0] == 256 && c[1] == 256 && c[2] == 256 && c[3] == 256;
    const bool opaque = c[3] == 256;
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
    const __m128i col = _mm_setr_epi16(static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]),
                                       static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3]),
                                       static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]),
                                       static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3]));
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(t, zero)) & 0x8888) == 0x8888) continue;  // all clear
        const bool full = (_mm_movemask_epi8(_mm_cmpeq_epi8(t, ones)) & 0x8888) == 0x8888;
        __m128i* out = reinterpret_cast<__m128i*>(dst + 4 * i);
        if (white && full) {
            _mm_storeu_si128(out, t);
            continue;
        }
        __m128i lo = _mm_unpacklo_epi8(t, zero), hi = _mm_unpackhi_epi8(t, zero);
        if (!white) {
            lo = _mm_srli_epi16(_mm_mullo_epi16(lo, col), 8);
            hi = _mm_srli_epi16(_mm_mullo_epi16(hi, col), 8);
        }
        if (opaque && full) {
            _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_packus_epi16(Over(lo, _mm_unpacklo_epi8(d, zero)), Over(hi, _mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < n; ++i) TintedPixel(src + 4 * i, c, dst + 4 * i);
}

// n pixels of any shader from n texels; the colour is fixed, or stepped when step is given.
void ShadeSpan(const Shading& sh, uint8_t* dst, const uint8_t* src, int n, Color col, const Color* step) {
    if (!step && sh.shader == ShaderKind::TransparentConstant) {
        const int c[4] = {Fix(col.r), Fix(col.g), Fix(col.b), Fix(col.a)};
        TintedSpan(dst, src, n, c);
        return;
    }
    for (int i = 0; i < n; ++i) {
        ShadePixel(sh, src + 4 * i, col, dst + 4 * i);
        if (step) col = col + *step;
    }
}

}  // namespace

SoftwareSurface::SoftwareSurface(int width, int height) { Resize(width, height); }

void SoftwareSurface::Resize(int width, int height) {
    w_ = std::max(width, 1);
    h_ = std::max(height, 1);
    pixels_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0);
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    blackPending_ = false;
    texels_.assign(static_cast<size_t>(w_), WHITE);
    columns_.assign(static_cast<size_t>(w_), 0);
}

void SoftwareSurface::BeginFrame() { blackPending_ = true; }

void SoftwareSurface::_FillPendingBlack() const {
    if (!blackPending_) return;
    blackPending_ = false;
    constexpr uint8_t black[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], black, 4);
}

const std::vector<uint8_t>& SoftwareSurface::Pixels() const {
    _FillPendingBlack();
    return pixels_;
}

Color SoftwareSurface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::Clear();
    _FillPendingBlack();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

void SoftwareSurface::Clear(Rect r, Color color) {
    int x0 = PixelEdge(r.xMin(), 0, w_), x1 = PixelEdge(r.xMax(), 0, w_);
    int y0 = PixelEdge(r.yMin(), 0, h_), y1 = PixelEdge(r.yMax(), 0, h_);
    if (x0 == 0 && y0 == 0 && x1 == w_ && y1 == h_)
        blackPending_ = false;  // all of it is replaced
    else
        _FillPendingBlack();
    if (x0 >= x1 || y0 >= y1) return;
    const uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const size_t row = static_cast<size_t>(w_) * 4, span = static_cast<size_t>(x1 - x0) * 4;
    uint8_t* first = &pixels_[static_cast<size_t>(y0) * row + static_cast<size_t>(x0) * 4];
    for (size_t i = 0; i < span; i += 4) std::memcpy(first + i, c, 4);
    for (int y = y0 + 1; y < y1; ++y) std::memcpy(first + static_cast<size_t>(y - y0) * row, first, span);
}

void SoftwareSurface::Draw(const DrawCall& call) {
    int cx0 = PixelEdge(call.clip.xMin(), 0, w_), cx1 = PixelEdge(call.clip.xMax(), 0, w_);
    int cy0 = PixelEdge(call.clip.yMin(), 0, h_), cy1 = PixelEdge(call.clip.yMax(), 0, h_);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    _FillPendingBlack();

    Shading sh;
    if (const Texture* tex = call.texture; tex && !tex->Pixels().empty()) {
        sh.texels = tex->Pixels().data();
        sh.tw = tex->Width();
        sh.th = tex->Height();
        sh.repeat = tex->WrapMode() == TextureWrapMode::Repeat;
    }
    sh.shader = call.shader;
    sh.blend = call.blendColor;
    sh.cutoff = call.cutoff;
    // A clear texel changes nothing, unless the shader is opaque or the alpha is only a wipe key.
    sh.skipClear = sh.shader == ShaderKind::TransparentConstant || sh.shader == ShaderKind::TransparentConstantColor ||
                   (sh.shader == ShaderKind::TransparentCutoff && sh.cutoff >= 0);

    const auto& v = call.vertices;
    const auto& idx = call.indices;
    const int n = static_cast<int>(v.size());
    auto triangle = [&](size_t i, const ScreenVertex* out[3]) {
        for (int k = 0; k < 3; ++k) {
            const int j = idx[i + static_cast<size_t>(k)];
            if (j < 0 || j >= n) return false;
            out[k] = &v[static_cast<size_t>(j)];
        }
        return true;
    };
    for (size_t i = 0; i + 2 < idx.size();) {
        const ScreenVertex* t0[3];
        if (!triangle(i, t0)) {
            i += 3;
            continue;
        }
        const ScreenVertex* t1[3];
        if (i + 5 < idx.size() && triangle(i + 3, t1) && _Rectangle(sh, t0, t1, cx0, cy0, cx1, cy1)) {
            i += 6;
            continue;
        }
        _Triangle(sh, *t0[0], *t0[1], *t0[2], cx0, cy0, cx1, cy1);
        i += 3;
    }
}

bool SoftwareSurface::_Rectangle(const Shading& sh, const ScreenVertex* t0[3], const ScreenVertex* t1[3], int cx0,
                                 int cy0, int cx1, int cy1) {
    // The two x and two y values of the corners, and which corner (bit 0: x, bit 1: y) each vertex is.
    const ScreenVertex* all[6] = {t0[0], t0[1], t0[2], t1[0], t1[1], t1[2]};
    const float xa = all[0]->x, ya = all[0]->y;
    float xb = xa, yb = ya;
    for (const auto* p : all) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y)) return false;
        if (p->x != xa) {
            if (xb == xa) xb = p->x;
            else if (p->x != xb) return false;
        }
        if (p->y != ya) {
            if (yb == ya) yb = p->y;
            else if (p->y != yb) return false;
        }
    }
    if (xb == xa || yb == ya) return false;
    const ScreenVertex* corner[4] = {nullptr, nullptr, nullptr, nullptr};
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const ScreenVertex* p = all[t * 3 + k];
            const int id = (p->x == xa ? 0 : 1) | (p->y == ya ? 0 : 2);
            if (seen & (1 << id)) return false;  // two corners in one place: not a half of the rectangle
            seen |= 1 << id;
            if (!corner[id]) {
                corner[id] = p;
            } else if (!(p->uv.x == corner[id]->uv.x && p->uv.y == corner[id]->uv.y && p->color == corner[id]->color)) {
                return false;
            }
        }
        missing[t] = (~seen) & 15;
    }
    // The halves meet along a diagonal: each lacks the corner opposite the other's.
    if (!((missing[0] == 1 && missing[1] == 8) || (missing[0] == 8 && missing[1] == 1) ||
          (missing[0] == 2 && missing[1] == 4) || (missing[0] == 4 && missing[1] == 2)))
        return false;
    // u along x only, v along y only, one colour.
    if (corner[0]->uv.x != corner[2]->uv.x || corner[1]->uv.x != corner[3]->uv.x ||
        corner[0]->uv.y != corner[1]->uv.y || corner[2]->uv.y != corner[3]->uv.y)
        return false;
    const Color col = corner[0]->color;
    if (!(corner[1]->color == col && corner[2]->color == col && corner[3]->color == col)) return false;

    // The pixels whose centres lie inside; left and top edges are inside, as for triangles.
    const int64_t xs = std::max<int64_t>(cx0, FirstCentre(Snap(std::min(xa, xb))));
    const int64_t xe = std::min<int64_t>(cx1, FirstCentre(Snap(std::max(xa, xb))));
    const int64_t ys = std::max<int64_t>(cy0, FirstCentre(Snap(std::min(ya, yb))));
    const int64_t ye = std::min<int64_t>(cy1, FirstCentre(Snap(std::max(ya, yb))));
    if (xs >= xe || ys >= ye) return true;
    const int x0 = static_cast<int>(xs), count = static_cast<int>(xe - xs);

    // Texel columns once; a run of neighbouring columns is read straight from the image row.
    const double u0 = corner[0]->uv.x, du = (static_cast<double>(corner[1]->uv.x) - u0) / (static_cast<double>(xb) - xa);
    const double v0 = corner[0]->uv.y, dv = (static_cast<double>(corner[2]->uv.y) - v0) / (static_cast<double>(yb) - ya);
    bool straight = sh.texels != nullptr;
    if (sh.texels) {
        for (int i = 0; i < count; ++i) {
            const double px = x0 + i + 0.5;
            columns_[static_cast<size_t>(i)] = TexelIndex((u0 + (px - xa) * du) * sh.tw, sh.tw, sh.repeat);
            if (i > 0 && columns_[static_cast<size_t>(i)] != columns_[static_cast<size_t>(i - 1)] + 1) straight = false;
        }
    } else {
        std::fill_n(texels_.begin(), count, WHITE);
    }
    // A row that hides what was under it (the opaque shader, or opaque texels under an opaque
    // colour) comes out as the row above it when both read the same texel row: it is copied.
    const bool hides = sh.shader == ShaderKind::Constant ||
                       (sh.shader == ShaderKind::TransparentConstant && Fix(col.a) == 256);
    const uint8_t* gathered = reinterpret_cast<const uint8_t*>(texels_.data());
    const uint8_t* src = gathered;
    const uint8_t* above = nullptr;  // the last row drawn, when it hid what was under it
    int lastRow = -1;
    for (int64_t y = ys; y < ye; ++y) {
        uint8_t* dst = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x0)) * 4];
        int iy = 0;
        if (sh.texels) {
            const double py = static_cast<double>(y) + 0.5;
            iy = TexelIndex((v0 + (py - ya) * dv) * sh.th, sh.th, sh.repeat);
        }
        if (y > ys && iy == lastRow) {
            if (above) {
                std::memcpy(dst, above, static_cast<size_t>(count) * 4);
                above = dst;
                continue;
            }
        } else {
            lastRow = iy;
            if (sh.texels) {
                const uint8_t* row = sh.texels + static_cast<size_t>(sh.th - 1 - iy) * static_cast<size_t>(sh.tw) * 4;
                if (straight) {
                    src = row + static_cast<size_t>(columns_[0]) * 4;
                } else {
                    for (int i = 0; i < count; ++i)
                        texels_[static_cast<size_t>(i)] = Load(row + static_cast<size_t>(columns_[static_cast<size_t>(i)]) * 4);
                }
            }
            bool opaque = hides;
            if (opaque && sh.shader != ShaderKind::Constant && sh.texels) {
                uint8_t all = 255;
                for (int i = 0; i < count; ++i) all &= src[4 * i + 3];
                opaque = all == 255;
            }
            above = opaque ? dst : nullptr;
        }
        ShadeSpan(sh, dst, src, count, col, nullptr);
    }
    return true;
}

void SoftwareSurface::_Triangle(const Shading& sh, const ScreenVertex& a, const ScreenVertex& b0,
                                const ScreenVertex& c0, int cx0, int cy0, int cx1, int cy1) {
    // Attribute slopes from the corners as given (orthographic: affine in screen space).
    const float farea = (b0.x - a.x) * (c0.y - a.y) - (b0.y - a.y) * (c0.x - a.x);
    if (!(std::abs(farea) > 1e-8f)) return;  // degenerate or NaN
    if (!std::isfinite(a.x + a.y + b0.x + b0.y + c0.x + c0.y)) return;

    // Coverage from corners snapped to whole steps, tested exactly.
    int64_t X[3] = {Snap(a.x), Snap(b0.x), Snap(c0.x)}, Y[3] = {Snap(a.y), Snap(b0.y), Snap(c0.y)};
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {  // no face culling: mirrored objects wind the other way
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    const int64_t ys = std::max<int64_t>(cy0, FirstCentre(std::min({Y[0], Y[1], Y[2]})));
    const int64_t ye = std::min<int64_t>(cy1, FirstCentre(std::max({Y[0], Y[1], Y[2]}) + 1));
    const int64_t bxs = std::max<int64_t>(cx0, FirstCentre(std::min({X[0], X[1], X[2]})));
    const int64_t bxe = std::min<int64_t>(cx1, FirstCentre(std::max({X[0], X[1], X[2]}) + 1));
    if (ys >= ye || bxs >= bxe) return;

    // Edge k runs from corner k+1 to corner k+2; a pixel is inside when every edge value is at
    // least its bias (0 on a top or left edge, 1 elsewhere: a centre on a shared edge goes to one side).
    int64_t ex[3], ey[3], bias[3];
    for (int k = 0; k < 3; ++k) {
        const int p = (k + 1) % 3, q = (k + 2) % 3;
        ex[k] = X[q] - X[p];
        ey[k] = Y[q] - Y[p];
        bias[k] = TopLeft(ex[k], ey[k]) ? 0 : 1;
    }

    // Attribute planes (u, v, r, g, b, a): value at corner a, steps per pixel in x and y; in double,
    // so that a rectangle drawn as triangles picks the texels the rectangle path picks.
    constexpr int NA = 6;
    const double fa[NA] = {a.uv.x, a.uv.y, a.color.r, a.color.g, a.color.b, a.color.a};
    const double fb[NA] = {b0.uv.x, b0.uv.y, b0.color.r, b0.color.g, b0.color.b, b0.color.a};
    const double fc[NA] = {c0.uv.x, c0.uv.y, c0.color.r, c0.color.g, c0.color.b, c0.color.a};
    const double Ax = a.x, Ay = a.y, Bx = b0.x, By = b0.y, Cx = c0.x, Cy = c0.y;
    const double inv = 1.0 / ((Bx - Ax) * (Cy - Ay) - (By - Ay) * (Cx - Ax));
    const double gx[3] = {-(Cy - By), -(Ay - Cy), -(By - Ay)};
    const double gy[3] = {Cx - Bx, Ax - Cx, Bx - Ax};
    double ax[NA], ay[NA];
    for (int k = 0; k < NA; ++k) {
        ax[k] = (gx[0] * fa[k] + gx[1] * fb[k] + gx[2] * fc[k]) * inv;
        ay[k] = (gy[0] * fa[k] + gy[1] * fb[k] + gy[2] * fc[k]) * inv;
    }
    const bool oneColour = a.color == b0.color && a.color == c0.color;
    const Color colourStep{static_cast<float>(ax[2]), static_cast<float>(ax[3]), static_cast<float>(ax[4]),
                           static_cast<float>(ax[5])};

    for (int64_t y = ys; y < ye; ++y) {
        const int64_t py = y * SUB + HALF;
        int64_t xs = bxs, xe = bxe;
        for (int k = 0; k < 3; ++k) {
            const int p = (k + 1) % 3;
            // value at pixel x: c + s * x
            const int64_t s = -ey[k] * SUB;
            const int64_t c = ex[k] * (py - Y[p]) - ey[k] * (HALF - X[p]);
            if (s > 0)
                xs = std::max(xs, CeilDiv(bias[k] - c, s));
            else if (s < 0)
                xe = std::min(xe, FloorDiv(c - bias[k], -s) + 1);
            else if (c < bias[k])
                xe = xs;
        }
        if (xs >= xe) continue;
        const int x0 = static_cast<int>(xs), count = static_cast<int>(xe - xs);

        // Attributes at the span's first pixel centre, from corner a.
        const double ox = x0 + 0.5 - Ax, oy = static_cast<double>(y) + 0.5 - Ay;
        double at[NA];
        for (int k = 0; k < NA; ++k) at[k] = fa[k] + ax[k] * ox + ay[k] * oy;
        if (sh.texels) {
            TexelAxis u(at[0] * sh.tw, ax[0] * sh.tw, sh.tw, sh.repeat, count);
            TexelAxis v(at[1] * sh.th, ax[1] * sh.th, sh.th, sh.repeat, count);
            for (int i = 0; i < count; ++i) {
                const size_t row = static_cast<size_t>(sh.th - 1 - v.Index(i));
                texels_[static_cast<size_t>(i)] =
                    Load(sh.texels + (row * static_cast<size_t>(sh.tw) + static_cast<size_t>(u.Index(i))) * 4);
                u.Step();
                v.Step();
            }
        } else {
            std::fill_n(texels_.begin(), count, WHITE);
        }
        uint8_t* dst = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x0)) * 4];
        const Color col = oneColour ? a.color
                                    : Color{static_cast<float>(at[2]), static_cast<float>(at[3]),
                                            static_cast<float>(at[4]), static_cast<float>(at[5])};
        ShadeSpan(sh, dst, reinterpret_cast<const uint8_t*>(texels_.data()), count, col,
                  oneColour ? nullptr : &colourStep);
    }
}

}  // namespace Engine
