/*
 * Shows an animated pointing finger over the GUI at a chosen screen point. Create loads the model
 * under a new object and leaves its renderers off, which matches _IsShow being false; Show and
 * Hide then switch the renderers when the state changes, so the object stays alive while hidden.
 * Showing at a point also moves the finger and restarts the clip.
 */
#include "framework/gui/TapFinger.h"

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"

TapFinger* TapFinger::Create() {
    auto* obj = Engine::SceneObject::Create("TapFinger");
    auto* finger = obj->AddComponent<TapFinger>();
    if (auto* model = Engine::ModelTemplate::Instantiate("gui/tap_finger", &obj->transform()))
        finger->_Animation = model->GetComponentInChildren<Engine::Animation>();
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    for (auto* r : renderers) {
        r->Object().SetLayer(Core::XLayer::GUI);
        r->SetEnabled(false);
    }
    return finger;
}

void TapFinger::_SwitchRenderers(bool on) {
    std::vector<Engine::MeshRenderer*> renderers;
    Object().GetComponentsInChildren(renderers);
    for (auto* r : renderers) r->SetEnabled(on);
}

void TapFinger::Show() {
    if (_IsShow) return;
    _SwitchRenderers(true);
    _IsShow = true;
}

void TapFinger::Hide() {
    if (!_IsShow) return;
    _SwitchRenderers(false);
    _IsShow = false;
}

void TapFinger::Show(Engine::Vector2 point, std::string_view anim, float speed) {
    Show();
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    // Fractions become pixels first: {0.5, 0.25} on a 1280 by 720 screen is pixel (640, 180).
    Engine::Vector3 p = X2D::XGUI::GUIController::ScreenToGUI({point.x * w, point.y * h, 0});
    p.z = Core::XDepth::GetGuiZPos(200);
    transform().SetPosition(p);
    auto* animation = _Animation.Get();
    // Without the model or its animation the finger is still placed, just not animated.
    if (!animation) return;
    if (auto* state = animation->GetState(anim)) {
        state->SetTime(0);
        state->SetSpeed(speed);
    }
    animation->Stop();
    animation->Play(anim);
}
