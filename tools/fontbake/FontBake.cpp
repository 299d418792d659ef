// Bakes the bitmap fonts "tex/font/font1".."font5" from the DejaVu faces, plus the plain GUI
// textures the GUI models use. Which character goes into which cell comes from the game's own
// glyph rule (SpriteText::GlyphCell), so the textures always match what the texts sample.
//
//   tool_fontbake <content dir> [<DejaVu folder>]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/labels/Font.h"
#include "engine/render/Texture.h"
#include "framework/gui/SpriteText.h"

namespace {

struct Image {
    int w, h;
    std::vector<float> fill, edge;  // coverage of the glyph and of its outline, 0..1
    Image(int w_, int h_) : w(w_), h(h_), fill(static_cast<size_t>(w_ * h_)), edge(static_cast<size_t>(w_ * h_)) {}
};

struct FontJob {
    const char* name;
    const char* face;      // file in the DejaVu folder
    SpriteText::Grid grid;
    int width, height;     // texture size
    float outline;         // pixels of dark edge around each glyph
};

// Cells are sized so that a glyph quad (0.02 x 0.026 per unit of scale) shows them undistorted.
const FontJob JOBS[] = {
    {"font1", "DejaVuSans-Bold.ttf", SpriteText::GRID_TEXT, 1000, 250, 2.5f},
    {"font2", "DejaVuSans.ttf", SpriteText::GRID_TEXT, 1000, 250, 2.0f},
    {"font3", "DejaVuSansMono-Bold.ttf", SpriteText::GRID_TEXT, 1000, 250, 3.0f},
    {"font4", "DejaVuSans-BoldOblique.ttf", SpriteText::GRID_NUMBER, 1100, 162, 5.0f},
    {"font5", "DejaVuSerif-Bold.ttf", SpriteText::GRID_NUMBER, 1100, 162, 5.0f},
};

struct Cell {
    int x0, y0, x1, y1;  // pixels, from the top left, end exclusive
    bool operator<(const Cell& o) const { return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1); }
};

// The texture cell a glyph code samples, after the repeat wrap (the same shift the back ends use).
Cell CellOf(int code, const SpriteText::Grid& g, int W, int H) {
    const auto uv = SpriteText::GlyphCell(code, g.w_step, g.v_start, g.v_size);
    const float du = std::floor(std::min(uv.u0, uv.u1)), dv = std::floor(std::min(uv.vt, uv.vb));
    const float u0 = uv.u0 - du, u1 = uv.u1 - du, vt = uv.vt - dv, vb = uv.vb - dv;
    Cell c;
    c.x0 = static_cast<int>(std::lround(u0 * static_cast<float>(W)));
    c.x1 = static_cast<int>(std::lround(u1 * static_cast<float>(W)));
    c.y0 = static_cast<int>(std::lround((1 - vt) * static_cast<float>(H)));
    c.y1 = static_cast<int>(std::lround((1 - vb) * static_cast<float>(H)));
    return c;
}

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) s += static_cast<char>(c);
    else {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

bool Bake(const FontJob& job, const std::filesystem::path& faces, const std::filesystem::path& out) {
    std::ifstream in(faces / job.face, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fontbake: cannot read %s\n", (faces / job.face).c_str());
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Engine::Font font(job.face, std::move(bytes));

    const int W = job.width, H = job.height;
    const Cell blank = CellOf(SpriteText::CODE_EMPTY, job.grid, W, H);
    const int cellW = blank.x1 - blank.x0, cellH = blank.y1 - blank.y0;
    const int pad = static_cast<int>(std::ceil(job.outline)) + 1;

    // One size for the whole font, set by the cell's height; glyphs wider than the cell are
    // narrowed to fit (texts step 3/4 of a cell, so most glyphs should fill about that much).
    int size = cellH;
    for (; size > 4; --size)
        if (font.LineHeight(size, false, false) + 2 <= cellH) break;
    const int maxInk = cellW - 2 * pad;

    Image img(W, H);
    std::set<Cell> used{blank};  // glyph 99's cell stays empty
    for (int code = 0; code < SpriteText::CODE_EMPTY; ++code) {
        const char32_t ch = static_cast<char32_t>(code + job.grid.start_code);
        if (ch < 33 || ch > 126) continue;
        if (SpriteText::GlyphCode(ch, job.grid.start_code) != code) continue;
        const Cell cell = CellOf(code, job.grid, W, H);
        if (!used.insert(cell).second) continue;  // another code already owns this cell
        auto cov = font.Render(Utf8(ch), size, false, false);
        if (cov.width == 0) continue;
        if (cov.width > maxInk) {  // narrow it, averaging the columns that merge
            Engine::Font::Coverage narrow;
            narrow.width = maxInk;
            narrow.height = cov.height;
            narrow.alpha.resize(static_cast<size_t>(maxInk * cov.height));
            const float k = static_cast<float>(cov.width) / static_cast<float>(maxInk);
            for (int y = 0; y < cov.height; ++y)
                for (int x = 0; x < maxInk; ++x) {
                    const float a = static_cast<float>(x) * k, b = a + k;
                    float sum = 0;
                    for (int sx = static_cast<int>(a); sx < static_cast<int>(std::ceil(b)) && sx < cov.width; ++sx) {
                        const float w = std::min(b, static_cast<float>(sx + 1)) - std::max(a, static_cast<float>(sx));
                        sum += w * cov.alpha[static_cast<size_t>(y * cov.width + sx)];
                    }
                    narrow.alpha[static_cast<size_t>(y * maxInk + x)] = static_cast<uint8_t>(std::lround(sum / k));
                }
            cov = std::move(narrow);
        }
        // Centre the advance box across and the line box down, so baselines line up.
        const int ox = cell.x0 + (cell.x1 - cell.x0 - cov.width) / 2;
        const int oy = cell.y0 + (cell.y1 - cell.y0 - cov.height) / 2;
        for (int y = 0; y < cov.height; ++y)
            for (int x = 0; x < cov.width; ++x) {
                const int px = ox + x, py = oy + y;
                if (px < cell.x0 || px >= cell.x1 || py < cell.y0 || py >= cell.y1) continue;
                float a = cov.alpha[static_cast<size_t>(y * cov.width + x)] / 255.0f;
                auto& f = img.fill[static_cast<size_t>(py * W + px)];
                f = std::max(f, a);
            }
        // The dark edge: the fill grown by the outline radius, kept inside the cell.
        const int r = static_cast<int>(std::ceil(job.outline));
        for (int y = cell.y0; y < cell.y1; ++y)
            for (int x = cell.x0; x < cell.x1; ++x) {
                float best = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < cell.x0 || sx >= cell.x1 || sy < cell.y0 || sy >= cell.y1) continue;
                        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                        if (d > job.outline + 0.5f) continue;
                        const float fall = std::clamp(job.outline + 0.5f - d, 0.0f, 1.0f);
                        best = std::max(best, img.fill[static_cast<size_t>(sy * W + sx)] * fall);
                    }
                img.edge[static_cast<size_t>(y * W + x)] = best;
            }
    }

    std::vector<uint8_t> rgba(static_cast<size_t>(W * H * 4));
    for (int i = 0; i < W * H; ++i) {
        const float f = img.fill[static_cast<size_t>(i)];
        const float a = std::max(f, img.edge[static_cast<size_t>(i)]);
        // White where the glyph is (the material colour tints it), black along its edge.
        const auto v = static_cast<uint8_t>(std::lround((a > 0 ? f / a : 0) * 255));
        rgba[static_cast<size_t>(i) * 4 + 0] = v;
        rgba[static_cast<size_t>(i) * 4 + 1] = v;
        rgba[static_cast<size_t>(i) * 4 + 2] = v;
        rgba[static_cast<size_t>(i) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
    const auto file = out / "tex" / "font" / (std::string(job.name) + ".png");
    std::filesystem::create_directories(file.parent_path());
    if (!Engine::Texture::WritePng(file.string(), W, H, rgba)) {
        std::fprintf(stderr, "fontbake: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s: %dx%d, cells %dx%d, size %d\n", file.c_str(), W, H, cellW, cellH, size);
    return true;
}

// The plain textures of the GUI models: a black mask, the message panel and the finger.
bool WriteGuiTextures(const std::filesystem::path& out) {
    const auto dir = out / "tex" / "gui";
    std::filesystem::create_directories(dir);
    bool ok = true;
    {
        std::vector<uint8_t> px(4 * 4 * 4, 0);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        ok &= Engine::Texture::WritePng((dir / "black.png").string(), 4, 4, px);
    }
    {
        const int W = 256, H = 128, border = 6, corner = 14;
        std::vector<uint8_t> px(static_cast<size_t>(W * H * 4));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Rounded panel: a light frame around a deep blue face that darkens downward.
                const int cx = std::max({corner - x, x - (W - 1 - corner), 0});
                const int cy = std::max({corner - y, y - (H - 1 - corner), 0});
                const float d = std::sqrt(static_cast<float>(cx * cx + cy * cy));
                const float inside = std::clamp(static_cast<float>(corner) - d + 0.5f, 0.0f, 1.0f);
                const bool frame = d > corner - border || x < border || y < border || x >= W - border || y >= H - border;
                const float shade = 1.0f - 0.35f * static_cast<float>(y) / static_cast<float>(H);
                uint8_t* p = &px[static_cast<size_t>((y * W + x) * 4)];
                if (frame) {
                    p[0] = 230; p[1] = 214; p[2] = 160;
                } else {
                    p[0] = static_cast<uint8_t>(24 * shade);
                    p[1] = static_cast<uint8_t>(40 * shade);
                    p[2] = static_cast<uint8_t>(92 * shade);
                }
                p[3] = static_cast<uint8_t>(std::lround(inside * (frame ? 255 : 235)));
            }
        ok &= Engine::Texture::WritePng((dir / "msg_box.png").string(), W, H, px);
    }
    {
        // A pointing finger: a fingertip disc on a stem above a palm, light with a dark edge.
        const int W = 64, H = 96;
        std::vector<uint8_t> px(static_cast<size_t>(W * H * 4));
        auto shape = [](float x, float y) {
            // distance-like inside test: > 0 inside
            float tip = 9.5f - std::hypot(x - 32, y - 14);
            float stem = std::min(9.5f - std::fabs(x - 32), std::min(y - 14, 56 - y));
            float palm = std::min(std::min(22.0f - std::fabs(x - 32), y - 48), 90 - y);
            return std::max({tip, stem, palm});
        };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float s = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                uint8_t* p = &px[static_cast<size_t>((y * W + x) * 4)];
                const float a = std::clamp(s + 3.0f, 0.0f, 1.0f);
                const bool body = s > 0;
                p[0] = body ? 255 : 40;
                p[1] = body ? 224 : 30;
                p[2] = body ? 189 : 20;
                p[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        ok &= Engine::Texture::WritePng((dir / "tap_finger.png").string(), W, H, px);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content dir> [<DejaVu folder>]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path faces = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    Engine::Font::_InitTrueType();
    if (!Engine::Font::TrueTypeAvailable()) {
        std::fprintf(stderr, "fontbake: no TrueType rendering\n");
        return 1;
    }
    bool ok = true;
    for (const auto& job : JOBS) ok &= Bake(job, faces, out);
    ok &= WriteGuiTextures(out);
    return ok ? 0 : 1;
}
