#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/labels/LabelBackend.h"

namespace Engine {

// A label drawn into straight-alpha RGBA8 pixels, rows from the top.
struct LabelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Renders each label with SDL_ttf into an image, kept while the label is drawn unchanged
// from frame to frame, and hands it to the screen in the GUI pass.
class RasterLabelBackend : public LabelBackend {
public:
    // Shows an image at a screen rectangle (pixels, origin top left) with a tint.
    using Presenter = std::function<void(const std::shared_ptr<const LabelImage>&, const Rect&, Color)>;

    explicit RasterLabelBackend(Presenter presenter = nullptr);
    void Draw(const LabelLayout& layout, Color tint) override;
    void EndFrame() override;

    int RenderCount() const { return renders_; }
    size_t CacheSize() const { return cache_.size(); }

    // The pixels of a layout's visible part (within `crop`, screen pixels).
    static std::shared_ptr<LabelImage> Rasterize(const LabelLayout& layout, const Rect& crop);

private:
    struct Entry {
        std::shared_ptr<const LabelImage> image;
        bool used = true;
    };
    Presenter presenter_;
    std::map<std::string, Entry> cache_;
    int renders_ = 0;
};

}  // namespace Engine
