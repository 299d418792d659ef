/*
 * Draws laid-out labels as cached textures. Draw reduces a layout to its part on the screen,
 * builds a key from what affects the pixels there, rasterises when the key is new and passes the
 * texture and tint to the presenter. EndFrame has to follow the draws of a frame, since it
 * discards entries not used since the previous call. Rasterize touches no member and works without
 * the cache.
 */
#include "engine/labels/RasterLabelBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/input/Input.h"
#include "engine/labels/Font.h"
#include "engine/labels/Utf8.h"
#include "engine/render/Render.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

// Rounds to the nearest step, so 0.5 gives 128. The negated test also sends NaN to 0, which a
// plain comparison would let through to the cast.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// The visible part of a label on the screen, in whole pixels.
Rect Crop(const LabelLayout& layout) {
    // Edges are widened to whole pixels, then cut to the screen: 10.4 to 20.2 becomes 10 to 21. An
    // empty rectangle tells Draw that there is nothing to show.
    const Rect& v = layout.visibleRect;
    float x0 = std::max(std::floor(v.x), 0.0f), y0 = std::max(std::floor(v.y), 0.0f);
    float x1 = std::min(std::ceil(v.xMax()), static_cast<float>(Input::ScreenWidth()));
    float y1 = std::min(std::ceil(v.yMax()), static_cast<float>(Input::ScreenHeight()));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Everything the pixels depend on, relative to the crop.
std::string Key(const LabelLayout& layout, const Rect& crop) {
    std::string key;
    auto num = [&](float f) {
        key += std::to_string(f);
        key += ',';
    };
    key += layout.font ? layout.font->Path() : std::string();
    key += '|';
    num(crop.width);
    num(crop.height);
    for (auto& r : layout.runs) {
        // Positions relative to the crop let a label that moves by whole pixels keep its texture,
        // as long as the screen edges do not cut it differently.
        num(r.rect.x - crop.x);
        num(r.rect.y - crop.y);
        num(static_cast<float>(r.run.size));
        key += r.run.bold ? 'b' : '-';
        key += r.run.italic ? 'i' : '-';
        num(r.run.color.r);
        num(r.run.color.g);
        num(r.run.color.b);
        num(r.run.color.a);
        // The length in front marks where the text ends, so text holding commas or colons cannot
        // pass for the fields of another run.
        key += std::to_string(r.run.text.size());
        key += ':';
        key += r.run.text;
    }
    return key;
}

struct Visible {
    size_t skip, keep;  // bytes
    int skipWidth;      // pixels before the kept part
};

// The characters of a run at x that lie between `from` and `to` (screen x).
Visible VisibleChars(const Font& font, const TextRun& run, float x, float from, float to) {
    std::string_view s = run.text;
    std::vector<size_t> bounds;
    for (size_t i = 0; i < s.size(); i += Utf8::CharLength(s, i)) bounds.push_back(i);
    bounds.push_back(s.size());
    auto width = [&](size_t chars) { return font.Measure(s.substr(0, bounds[chars]), run.size, run.bold, run.italic); };
    // Largest count of characters whose width stays left of `limit` (prefix widths grow).
    auto below = [&](float limit) {
        size_t lo = 0, hi = bounds.size() - 1;
        while (lo < hi) {
            // Rounded up, or lo = mid would make no progress once hi is lo + 1.
            size_t mid = (lo + hi + 1) / 2;
            if (x + static_cast<float>(width(mid)) <= limit) lo = mid;
            else hi = mid - 1;
        }
        return lo;
    };
    // Characters wholly left of `from` are skipped and the one crossing `to` is kept. At 10 pixels
    // each with x = 0, from = 35 and to = 62, first is 3 and last is 6 + 1 = 7: four characters
    // stay and skipWidth is 30.
    size_t first = below(from);
    size_t last = std::min(below(to) + 1, bounds.size() - 1);
    if (last < first) last = first;
    return {bounds[first], bounds[last] - bounds[first], width(first)};
}

}  // namespace

RasterLabelBackend::RasterLabelBackend(Presenter presenter) : presenter_(std::move(presenter)) {
    if (!presenter_)
        presenter_ = [](const std::shared_ptr<const Texture>& t, const Rect& r, Color tint) {
            Render::Backend().DrawScreenImage(*t, r, tint);
        };
}

std::shared_ptr<Texture> RasterLabelBackend::Rasterize(const LabelLayout& layout, const Rect& crop) {
    const int width = std::max(1, static_cast<int>(crop.width)), height = std::max(1, static_cast<int>(crop.height));
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Moves the pixels out of rgba, so it may run only once, as the last step.
    auto done = [&] {
        auto texture = std::make_shared<Texture>(width, height, std::move(rgba));
        texture->SetWrapMode(TextureWrapMode::Clamp);
        texture->SetName("label");
        return texture;
    };
    if (!layout.font) return done();
    for (auto& placed : layout.runs) {
        // Only what can reach the crop is rendered: an overflowing line may be far wider.
        const TextRun& run = placed.run;
        float pad = static_cast<float>(run.size);  // slanted and overhanging glyphs
        if (placed.rect.yMax() + pad <= crop.y || placed.rect.y - pad >= crop.yMax()) continue;
        if (placed.rect.xMax() + pad <= crop.x || placed.rect.x - pad >= crop.xMax()) continue;
        std::string_view text = run.text;
        float x = placed.rect.x;
        // Long runs are cut to the characters near the crop before rendering. At size 16 and a
        // crop of 200 this starts above 264 pixels; shorter runs are rendered whole.
        if (placed.rect.width > crop.width + 4 * pad) {
            auto [skip, keep, skipWidth] = VisibleChars(*layout.font, run, x, crop.x - pad, crop.xMax() + pad);
            text = text.substr(skip, keep);
            x += static_cast<float>(skipWidth);
        }
        auto cov = layout.font->Render(text, run.size, run.bold, run.italic);
        int ox = static_cast<int>(std::lround(x - crop.x));
        int oy = static_cast<int>(std::lround(placed.rect.y - crop.y));
        const Color& c = placed.run.color;
        uint8_t rgb[3] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
        float alpha = Mathf::Clamp01(c.a);
        for (int y = 0; y < cov.height; ++y) {
            int ty = oy + y;
            if (ty < 0 || ty >= height) continue;
            for (int x = 0; x < cov.width; ++x) {
                int tx = ox + x;
                if (tx < 0 || tx >= width) continue;
                float sa = cov.alpha[static_cast<size_t>(y) * static_cast<size_t>(cov.width) + static_cast<size_t>(x)] /
                           255.0f * alpha;
                // Beyond saving work, this keeps oa above 0 for the division below.
                if (sa <= 0) continue;
                uint8_t* d = &rgba[(static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)) * 4];
                // "Over" in straight alpha: glyphs of neighbouring runs may overlap.
                float da = d[3] / 255.0f;
                // Opacity adds up without passing 1: 0.5 over 0.5 gives 0.75. Straight alpha
                // stores colours unmultiplied, hence the division by oa.
                float oa = sa + da * (1 - sa);
                for (int k = 0; k < 3; ++k)
                    d[k] = ToByte((rgb[k] / 255.0f * sa + d[k] / 255.0f * da * (1 - sa)) / oa);
                d[3] = ToByte(oa);
            }
        }
    }
    return done();
}

void RasterLabelBackend::Draw(const LabelLayout& layout, Color tint) {
    Rect crop = Crop(layout);
    if (crop.width <= 0 || crop.height <= 0 || layout.runs.empty()) return;
    // The tint is not part of the key, as the presenter applies it: fading a label through the
    // tint needs no new texture.
    auto key = Key(layout, crop);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(std::move(key), Entry{Rasterize(layout, crop), true}).first;
        ++renders_;
    }
    it->second.used = true;
    presenter_(it->second.texture, crop, tint);
}

void RasterLabelBackend::EndFrame() {
    // Erase first, then reset: the other way round every entry would look unused. A label left out
    // for a whole frame is rendered again when it returns.
    std::erase_if(cache_, [](auto& kv) { return !kv.second.used; });
    for (auto& [key, e] : cache_) e.used = false;
}

}  // namespace Engine
