/*
 * Wraps a SpriteText as a GUI element whose states are shown by colour instead of animation clips.
 * The constructors create the text object on the GUI layer and derive the pressed and disabled
 * colours from the one given. Refresh measures the rendered text for the hit rectangle, and
 * SetText calls it since new words change the bounds. After Dispose the reference is empty, and
 * the accessors return null.
 */
#include "framework/gui/GUISpriteText.h"

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/XLayer.h"

namespace X2D::XGUI {

namespace {
// Alpha is kept, so only the brightness drops: (1, 0.5, 0, 1) becomes (0.8, 0.4, 0, 1).
Engine::Color Darker(Engine::Color c) { return {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a}; }
constexpr auto GRID = SpriteText::GRID_TEXT;
}  // namespace

GUISpriteText::GUISpriteText(std::string key, std::string_view str, int align, float scale, Engine::Color color,
                             std::string_view font)
    : _DefaultColor(color), _DisableColor(Darker(color)), _DownColor(Darker(color)) {
    Key = std::move(key);
    // Counts decoded characters, not bytes: a two-byte UTF-8 letter needs one slot. The
    // constructor does not measure the hit area; that waits for Refresh.
    const int limit = static_cast<int>(SpriteText::Decode(str).size());
    _SpriteText = SpriteText::Create(Key, limit, Core::XLayer::GUI, align, scale, color, font, str, GRID.w_step,
                                     GRID.v_start, GRID.v_size, GRID.start_code);
}

GUISpriteText::GUISpriteText(std::string key, int limit, int align, float scale, Engine::Color color,
                             std::string_view font)
    : _DefaultColor(color), _DisableColor(Darker(color)), _DownColor(Darker(color)) {
    Key = std::move(key);
    _SpriteText = SpriteText::Create(Key, limit, Core::XLayer::GUI, align, scale, color, font, std::nullopt,
                                     GRID.w_step, GRID.v_start, GRID.v_size, GRID.start_code);
}

void GUISpriteText::Refresh() {
    auto* text = _SpriteText.Get();
    if (!text || !text->Renderer()) return;
    const Engine::Vector3 pos = text->transform().Position();
    const Engine::Vector3 size = text->Renderer()->WorldBounds().Size();
    // The padding of 0.03 is shared by both sides, 0.015 each.
    Rect.height = size.y + 0.03f;
    Rect.width = size.x + 0.03f;
    Rect.y = pos.y - Rect.height / 2;
    switch (text->Align()) {
        case SpriteText::ALIGN_CENTER: Rect.x = pos.x - Rect.width / 2; break;
        // The slots run from the origin toward -x.
        case SpriteText::ALIGN_LEFT:
        // Puts the right edge 0.015 beyond the origin. For an origin at x 1 and a text 0.2 wide,
        // the width is 0.23 and the area runs from 0.785 to 1.015.
        case SpriteText::ALIGN_RIGHT: Rect.x = pos.x - Rect.width + 0.015f; break;
        default: Rect.x = 0; break;
    }
}

void GUISpriteText::_SetColor(Engine::Color c) {
    // The renderer is checked before the material is touched, so a colour change without one is
    // dropped.
    if (auto* text = _SpriteText.Get(); text && text->Renderer()) text->GetMaterial().SetColor(c);
}

void GUISpriteText::MouseDown() { _SetColor(_DownColor); }

void GUISpriteText::MouseUp() { _SetColor(_DefaultColor); }

void GUISpriteText::SetEnabled(bool is_enabled) {
    IsEnabled = is_enabled;
    _SetColor(is_enabled ? _DefaultColor : _DisableColor);
}

void GUISpriteText::SetVisible(bool flag) {
    IsVisible = flag;
    auto* text = _SpriteText.Get();
    if (!text) return;
    text->Object().ForEachComponentInChildren<Engine::MeshRenderer>([flag](Engine::MeshRenderer* r) { r->SetEnabled(flag); });
}

float GUISpriteText::GetDepth() const {
    auto* text = _SpriteText.Get();
    return text ? text->transform().Position().z : 0.0f;
}

void GUISpriteText::Dispose() {
    IsEnabled = false;
    // Destroys the whole object that carries the text, not just the SpriteText component.
    if (auto* text = _SpriteText.Get()) Engine::SceneObject::Destroy(&text->Object());
    _SpriteText.Reset();
}

void GUISpriteText::SetText(std::string_view text) {
    if (auto* t = _SpriteText.Get()) t->SetText(text);
    Refresh();
}

Engine::Transform* GUISpriteText::transform() const {
    auto* t = _SpriteText.Get();
    return t ? &t->transform() : nullptr;
}

Engine::SceneObject* GUISpriteText::gameObject() const {
    auto* t = _SpriteText.Get();
    return t ? &t->Object() : nullptr;
}

}  // namespace X2D::XGUI
