/*
 * Builds the combo counter on the GUI layer and keeps its count. Create assembles a scene object
 * with a driver, an animated parent, the digits and the hit label; AddCombo raises the count and
 * replays the show clip, while the driver calls Update each frame to time the combo out. The
 * ComboEffect owns the scene object and destroys it, and the driver points back weakly.
 */
#include "stage/ComboEffect.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/XLayer.h"
#include "framework/gui/SpriteText.h"

namespace {

// Drives the counter's frame step from its scene object.
class ComboEffectDriver : public Engine::Component {
public:
    // Weak, because a shared pointer here would let the scene object keep its own owner alive, and
    // the destructor that removes the object would not run.
    std::weak_ptr<ComboEffect> Owner;
    void Update() override {
        if (auto owner = Owner.lock()) owner->Update(Engine::Time::DeltaTime());
    }
};

void ShowLabel(Engine::SceneObject& label, bool visible) {
    label.ForEachComponentInChildren<Engine::MeshRenderer>([&](Engine::MeshRenderer* r) { r->SetEnabled(visible); });
}

// The spot at 0.88 of the width leaves no room for the last digit on a wide screen (the digits
// are right-aligned, so the last one always sits in the rightmost slot): the counter moves in
// until that slot is on screen.
void KeepOnScreen(const Engine::Camera& cam, Engine::SceneObject& counter, SpriteText& text) {
    auto* r = text.Renderer();
    if (!r) return;
    const float limit = 0.99f * static_cast<float>(Engine::Screen::Width());
    const Engine::Bounds b = r->WorldBounds();
    // Both corners are projected and the larger x taken, so it doesn't matter which way the
    // world's x axis runs on screen.
    const float right = std::max(cam.WorldToScreenPoint(b.Min()).x, cam.WorldToScreenPoint(b.Max()).x);
    if (!(right > limit)) return;
    const float y = cam.WorldToScreenPoint(counter.transform().Position()).y;
    const Engine::Vector3 from = cam.ScreenToWorldPoint({right, y, 0});
    const Engine::Vector3 to = cam.ScreenToWorldPoint({limit, y, 0});
    Engine::Vector3 at = counter.transform().Position();
    // Moves by the world distance between the two screen points. At a width of 1000 the limit is
    // 990, so a right edge at 1010 shifts the counter by the equivalent of 20 pixels.
    at.x += to.x - from.x;
    counter.transform().SetPosition(at);
}

}  // namespace

ComboEffect::~ComboEffect() {
    if (auto* obj = _Object.Get()) Engine::SceneObject::Destroy(obj);
}

std::shared_ptr<ComboEffect> ComboEffect::Create() {
    auto combo = std::make_shared<ComboEffect>();
    auto* obj = Engine::SceneObject::Create("combo_eff");
    Engine::Vector3 at{};
    // Without a GUI camera the counter stays at the origin and the edge correction is skipped.
    Engine::Camera* cam = Core::GameVar::Camera ? Core::GameVar::Camera->GUICam.Get() : nullptr;
    if (cam) {
        at = cam->ScreenToWorldPoint({0.88f * static_cast<float>(Engine::Screen::Width()),
                                      0.7f * static_cast<float>(Engine::Screen::Height()), 0});
        at.z = 0;
    }
    obj->transform().SetPosition(at);
    obj->AddComponent<ComboEffectDriver>()->Owner = combo;
    // Stored before the steps that can throw: if a clip or model is not found, releasing combo
    // runs the destructor, which removes the half-built object.
    combo->_Object = obj;

    auto* parent = Engine::SceneObject::Create("text_parent", &obj->transform());
    parent->transform().SetLocalPosition({});
    auto* anim = parent->AddComponent<Engine::Animation>();
    if (!anim->AddClip("mot/combo_eff/show", "show")) throw Core::GameException("missing clip mot/combo_eff/show");
    combo->_TextParent = parent;

    auto* text = SpriteText::Create("SpriteText", 4, Core::XLayer::GUI, SpriteText::ALIGN_RIGHT, 2, {1, 1, 1, 1},
                                    "font4", std::nullopt, 11, 0, 0.8f, 47);
    text->transform().SetParent(&parent->transform(), false);
    text->transform().SetLocalPosition({0.05f, 0, 0});
    combo->_TextObject = &text->Object();
    // Comes after the text has its parent and offset, since the check measures its final world
    // bounds.
    if (cam) KeepOnScreen(*cam, *obj, *text);

    auto* label = Engine::ModelTemplate::Instantiate("gui/hit_txt", &parent->transform());
    if (!label) throw Core::GameException("missing model gui/hit_txt");
    label->SetLayerRecursive(Core::XLayer::GUI);
    label->transform().SetLocalPosition({-0.03197391f, -0.01171017f, 0});
    combo->_HitText = label;
    ShowLabel(*label, false);  // no label before the first counted hit
    return combo;
}

SpriteText* ComboEffect::GetText() const {
    auto* obj = _TextObject.Get();
    return obj ? obj->GetComponent<SpriteText>() : nullptr;
}

// Counts one hit and restarts the time window. The best count is updated at once, so it survives
// the later reset.
void ComboEffect::AddCombo() {
    ++ComboCount;
    if (auto* text = GetText()) text->SetText(std::to_string(ComboCount));
    _ComboTimer = 0;
    MaxComboCount = std::max(MaxComboCount, ComboCount);
    if (auto* parent = _TextParent.Get()) {
        if (auto* anim = parent->GetComponent<Engine::Animation>()) {
            // Rewinds the clip so that a hit landing while it still plays shows it from the start.
            if (auto* state = anim->GetState("show")) state->SetTime(0);
            anim->Play("show");
        }
    }
    if (auto* label = _HitText.Get()) {
        ShowLabel(*label, true);
        // The label shifts with the number of digits: 9 uses the first offset, 10 the second, 100
        // the third, and 1000 or more the last.
        const float x = ComboCount < 10 ? -0.02262371f : ComboCount < 100 ? 0.006697254f
                        : ComboCount < 1000 ? 0.0295422f : 0.06297487f;
        label->transform().SetLocalPosition({x, -0.01171017f, 0});
    }
}

// Switches the text parent and not the outer object, so the driver keeps running and a hidden
// combo still times out.
void ComboEffect::SetVisible(bool visible) {
    if (auto* parent = _TextParent.Get()) parent->SetActive(visible);
}

void ComboEffect::Update(float dt) {
    _ComboTimer += dt;
    // Clears the count alone: the digits on screen and MaxComboCount stay, and the next AddCombo
    // starts again at 1. A gap of exactly COMBO_TIME still continues the combo.
    if (_ComboTimer > COMBO_TIME) ComboCount = 0;
}
