/*
 * Ties a registry entry to a scene object whose TextMono draws the label. The constructor copies
 * in what TextMono needs for drawing, and Dispose destroys that object.
 */
#include "framework/gui/TextField.h"

#include "engine/core/SceneObject.h"

namespace X2D::XGUI {

TextField::TextField(std::string key, std::string_view text, const Engine::LabelStyle& style, Engine::Color color,
                     Engine::Rect rect, int decoration, Engine::Color decoration_color) {
    Key = std::move(key);
    Rect = rect;
    auto* obj = Engine::SceneObject::Create("TextField");
    auto* mono = obj->AddComponent<TextMono>();
    mono->Rect = rect;
    mono->Style = style;
    mono->Color = color;
    mono->Text = std::string(text);
    mono->BorderCount = decoration;
    mono->BorderColor = decoration_color;
    _Mono = mono;
}

void TextField::Dispose() {
    IsEnabled = false;
    // The handle is reset afterwards, so a second call finds nothing to destroy.
    if (auto* mono = _Mono.Get()) Engine::SceneObject::Destroy(&mono->Object());
    _Mono.Reset();
}

}  // namespace X2D::XGUI
