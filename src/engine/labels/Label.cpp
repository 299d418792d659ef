/*
 * Draws text labels through a replaceable back end and keeps their layouts from frame to frame.
 * Draw looks up the layout by everything that shapes it, computes it if needed, stamps it with the
 * frame and passes it on with the current tint. The phases registered by Init frame this: the
 * begin phase resets the tint and any recording, and the end phase finishes the back end's frame
 * and drops layouts that were not drawn in it.
 */
#include "engine/labels/Label.h"

#include <map>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/labels/Font.h"
#include "engine/labels/RasterLabelBackend.h"
#include "engine/runtime/Runtime.h"

namespace Engine {
namespace {

struct CachedLayout {
    LabelLayout layout;
    // The last frame that drew it, which decides whether it survives the end phase.
    int frame = 0;
};

struct State {
    // Starts as a recorder and is never left null, so Draw needs no check.
    std::unique_ptr<LabelBackend> backend = std::make_unique<RecordingLabelBackend>();
    Color tint = Color::White();
    std::map<std::string, CachedLayout> layouts;
};

State& S() {
    static State s;
    return s;
}

// Anything that changes a layout must be part of this key, or Draw would show a stale one. Tint is
// left out because it is passed separately. The text comes last, so commas or bars in it cannot
// run into another field.
std::string LayoutKey(const Rect& rect, std::string_view text, const LabelStyle& style) {
    std::string key;
    for (float f : {rect.x, rect.y, rect.width, rect.height, style.textColor.r, style.textColor.g, style.textColor.b,
                    style.textColor.a}) {
        // to_string keeps six decimals; values that differ only beyond that share a layout.
        key += std::to_string(f);
        key += ',';
    }
    for (int i : {style.EffectiveSize(), static_cast<int>(style.fontStyle), static_cast<int>(style.alignment),
                  static_cast<int>(style.clipping), style.wordWrap ? 1 : 0, style.richText ? 1 : 0}) {
        key += std::to_string(i);
        key += ',';
    }
    key += style.font ? style.font->Path() : std::string("-");
    key += '|';
    key += text;
    return key;
}

}  // namespace

LabelLayout Label::Layout(const Rect& rect, std::string_view text, const LabelStyle& style) {
    return LabelLayout::Compute(rect, text, style);
}

void Label::Draw(const Rect& rect, std::string_view text, const LabelStyle& style) {
    if (text.empty()) return;
    auto& s = S();
    // Measuring is not free either: an unchanged label reuses last frame's layout.
    auto key = LayoutKey(rect, text, style);
    auto it = s.layouts.find(key);
    if (it == s.layouts.end()) it = s.layouts.emplace(std::move(key), CachedLayout{Layout(rect, text, style), 0}).first;
    it->second.frame = Time::FrameCount();
    s.backend->Draw(it->second.layout, s.tint);
}

Color Label::Tint() { return S().tint; }
void Label::SetTint(Color tint) { S().tint = tint; }

void Label::Init(const RuntimeOptions& options) {
    // Comes before any layout is made, so that measuring can use SDL_ttf from the first label on.
    Font::_InitTrueType();
    auto& s = S();
    s.tint = Color::White();
    s.layouts.clear();
    if (options.video == Backend::Null) s.backend = std::make_unique<RecordingLabelBackend>();
    else s.backend = std::make_unique<RasterLabelBackend>();
    World::AddPhase(FramePhase::BeginGUI, [] {
        // A tint set during one frame's GUI does not leak into the next.
        S().tint = Color::White();
        if (auto* r = Recording()) r->Clear();
    });
    World::AddPhase(FramePhase::EndGUI, [] {
        auto& st = S();
        st.backend->EndFrame();
        int frame = Time::FrameCount();
        // A label drawn in every frame keeps its entry; one whose text or rect changes leaves its
        // old entry behind, which goes here.
        std::erase_if(st.layouts, [frame](auto& kv) { return kv.second.frame < frame; });
    });
}

void Label::Shutdown() {
    auto& s = S();
    s.layouts.clear();
    s.backend = std::make_unique<RecordingLabelBackend>();
    s.tint = Color::White();
}

void Label::SetBackend(std::unique_ptr<LabelBackend> backend) {
    // Null selects the recorder. The previous back end is destroyed, so pointers from Backend or
    // Recording go stale.
    S().backend = backend ? std::move(backend) : std::make_unique<RecordingLabelBackend>();
}

LabelBackend* Label::Backend() { return S().backend.get(); }

// Null when the current back end is not a recorder.
RecordingLabelBackend* Label::Recording() { return dynamic_cast<RecordingLabelBackend*>(S().backend.get()); }

}  // namespace Engine
