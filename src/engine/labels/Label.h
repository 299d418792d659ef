#pragma once
#include <memory>
#include <string_view>

#include "engine/labels/LabelBackend.h"
#include "engine/labels/LabelStyle.h"

namespace Engine {

struct RuntimeOptions;

// Immediate-mode text: call Draw from OnGUI every frame the label should show.
class Label {
public:
    // rect: screen pixels, origin top left. The global tint multiplies the text colour.
    static void Draw(const Rect& rect, std::string_view text, const LabelStyle& style);
    // The layout Draw would use (measurement, wrap and anchors), drawing nothing.
    static LabelLayout Layout(const Rect& rect, std::string_view text, const LabelStyle& style);

    static Color Tint();
    static void SetTint(Color tint);

    // Recording without a screen (null video), rasterised through the render back end otherwise.
    static void Init(const RuntimeOptions& options);
    static void Shutdown();
    static void SetBackend(std::unique_ptr<LabelBackend> backend);
    static LabelBackend* Backend();
    // The recording back end, or null when another one is in use.
    static RecordingLabelBackend* Recording();
};

}  // namespace Engine
