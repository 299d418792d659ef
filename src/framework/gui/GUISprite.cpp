/*
 * Wraps a scene object as a GUI element with a hit rectangle, press animations and visibility.
 * Refresh derives Rect from the model's position and its first renderer, and has to run again
 * after the model moves or changes size. The model is held through a Ref that is checked on each
 * use, so once it is gone the methods do nothing to it.
 */
#include "framework/gui/GUISprite.h"

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/render/MeshRenderer.h"

namespace X2D::XGUI {

namespace {
// Depth-first: the object's own renderer wins, then the first one found below its children in
// order.
Engine::MeshRenderer* FirstRenderer(Engine::SceneObject& obj) {
    if (auto* r = obj.GetComponent<Engine::MeshRenderer>()) return r;
    for (auto* child : obj.transform().Children())
        if (auto* r = FirstRenderer(child->Object())) return r;
    return nullptr;
}
}  // namespace

GUISprite::GUISprite(std::string key, Engine::SceneObject* model, Engine::Rect hitAreaOffset)
    : GameObject(model), _HitAreaOffset(hitAreaOffset) {
    Key = std::move(key);
    Refresh();
}

void GUISprite::Refresh() {
    auto* model = GameObject.Get();
    if (!model) return;
    auto* renderer = FirstRenderer(*model);
    // With nothing to measure, Rect keeps its previous value.
    if (!renderer) return;
    const Engine::Vector3 size = renderer->WorldBounds().Size();
    const Engine::Vector3 pos = model->transform().Position();
    // Centred on the model's pivot (plus the offset), not on the bounds' centre.
    Rect.width = size.x + _HitAreaOffset.width;
    Rect.height = size.y + _HitAreaOffset.height;
    // With the pivot at x 1, a size of 0.4 and an offset of x 0.1 and width 0.2, the width is 0.6
    // and Rect.x is 1 + 0.1 - 0.3 = 0.8.
    Rect.x = pos.x + _HitAreaOffset.x - Rect.width / 2;
    Rect.y = pos.y + _HitAreaOffset.y - Rect.height / 2;
}

void GUISprite::PlayAnim(std::string_view clip) {
    auto* model = GameObject.Get();
    if (!model) return;
    auto* anim = model->GetComponent<Engine::Animation>();
    if (anim && anim->HasClip(clip)) anim->Play(clip);
}

void GUISprite::MouseDown() { PlayAnim("over"); }

void GUISprite::MouseUp() { PlayAnim("up"); }

void GUISprite::SetEnabled(bool is_enabled) {
    IsEnabled = is_enabled;
    PlayAnim(is_enabled ? "up" : "disabled");
}

void GUISprite::SetVisible(bool flag) {
    IsVisible = flag;
    auto* model = GameObject.Get();
    if (!model) return;
    // Switches the renderers rather than the object, so a hidden model keeps its position and
    // depth.
    model->ForEachComponentInChildren<Engine::MeshRenderer>([flag](Engine::MeshRenderer* r) { r->SetEnabled(flag); });
}

float GUISprite::GetDepth() const {
    auto* model = GameObject.Get();
    return model ? model->transform().Position().z : 0.0f;
}

void GUISprite::Dispose() {
    IsEnabled = false;
    if (auto* model = GameObject.Get()) Engine::SceneObject::Destroy(model);
    GameObject.Reset();
}

}  // namespace X2D::XGUI
