#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/labels/LabelBackend.h"

namespace Engine {

class Texture;

// Renders each label with SDL_ttf into a texture, kept while the label is drawn unchanged
// from frame to frame, and draws it through the render back end in the GUI pass.
class RasterLabelBackend : public LabelBackend {
public:
    // Shows a texture at a screen rectangle (pixels, origin top left) with a tint.
    using Presenter = std::function<void(const std::shared_ptr<const Texture>&, const Rect&, Color)>;

    // By default through Render::Backend().DrawScreenImage.
    explicit RasterLabelBackend(Presenter presenter = nullptr);
    void Draw(const LabelLayout& layout, Color tint) override;
    void EndFrame() override;

    int RenderCount() const { return renders_; }
    size_t CacheSize() const { return cache_.size(); }

    // The pixels of a layout within `crop` (whole screen pixels): straight-alpha RGBA.
    static std::shared_ptr<Texture> Rasterize(const LabelLayout& layout, const Rect& crop);

private:
    struct Entry {
        std::shared_ptr<const Texture> texture;
        bool used = true;
    };
    Presenter presenter_;
    std::map<std::string, Entry> cache_;
    int renders_ = 0;
};

}  // namespace Engine
