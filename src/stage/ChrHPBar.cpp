/*
 * Shows a fighter's health as a GUI bar with a name label. Create adds the sprite and attaches
 * this component, and _Init finds the parts and starts _FillIn with the component disabled. When
 * that routine ends it enables Update, which follows the fighter's HP until he is dead or has no
 * status. Update then disables itself and starts _FadeOut, which removes label and bar.
 */
#include "stage/ChrHPBar.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/SpriteText.h"
#include "stage/fighters/Chr.h"
#include "gamedata/records/ChrStatus.h"

using Engine::Vector3;

namespace {
constexpr float STEP_WAIT = 0.001f;  // resumes on the next frame
constexpr Engine::Vector2 BAR_AT{0.07f, -0.12f};
constexpr float LABEL_DROP = 0.01f;  // the name sits this far below the bar's centre, on it

// The bar's y: its place, or higher where that would cover the row of special-skill buttons
// (centres at 0.1 of the screen's height, 0.025 high each way; on wide screens the row sinks
// under the bar's place): the name's lowest edge then clears the buttons' tops.
float BarY() {
    // Without a GUI camera the bar keeps its fixed place.
    auto* cams = Core::GameVar::Camera.get();
    if (!cams || !cams->GUICam) return BAR_AT.y;
    const float row = X2D::XGUI::GUIController::ScreenToGUI(
                          {0, 0.1f * static_cast<float>(Engine::Screen::Height()), 0})
                          .y;
    constexpr float CLEAR = 0.025f + LABEL_DROP + 0.01f + 0.005f;  // button, drop, name, gap
    // CLEAR comes to 0.05. A button row at y -0.15 lifts the bar to -0.10, while a row at -0.2
    // would give -0.15, so the bar stays at -0.12.
    return std::max(BAR_AT.y, row + CLEAR);
}
}  // namespace

ChrHPBar* ChrHPBar::Create(std::shared_ptr<Chraracter::Chr> target) {
    if (!target) throw Core::GameException("ChrHPBar.Create: no fighter");
    auto gui = Core::GameVar::GUICon;
    if (!gui) throw Core::GameException("ChrHPBar.Create: no GUI");
    auto* sprite = gui->AddSprite(KEY, KEY, {BAR_AT.x, BarY()}, 10, false);
    auto* model = sprite ? sprite->GameObject.Get() : nullptr;
    if (!model) throw Core::GameException("ChrHPBar.Create: no model gui/boss_hp_bar");
    auto* bar = model->AddComponent<ChrHPBar>();
    bar->_Init(std::move(target));
    return bar;
}

void ChrHPBar::_Init(std::shared_ptr<Chraracter::Chr> target) {
    _Target = std::move(target);
    const std::string name = _Target->Status && _Target->Status->Name ? *_Target->Status->Name : "";
    // Read back from the placed sprite, so the label follows whatever height BarY chose.
    const float y = Object().transform().Position().y;
    Core::GameVar::GUICon->AddText(LABEL_KEY, name, SpriteText::ALIGN_CENTER, {0, y - LABEL_DROP}, 11, 0.75f,
                                   Engine::Color{1, 1, 1, 1}, false, SpriteText::Font::Font1);
    _Center = Lib::GameObjectUtils::FindChild(Object(), "center");
    _Right = Lib::GameObjectUtils::FindChild(Object(), "right");
    _Left = Lib::GameObjectUtils::FindChild(Object(), "left");
    if (!_Center.Get() || !_Right.Get() || !_Left.Get())
        throw Core::GameException("ChrHPBar: the bar needs parts center, right and left");
    // Must be taken before the first _SetFill: _SetFill(0) moves the right part to x 0, and every
    // later position is a fraction of this one.
    _RightStartPos = _Right->transform().LocalPosition();
    _SetFill(0);
    SetEnabled(false);
    StartRoutine(_FillIn());
}

// Scales the centre and draws the right end in by the same ratio: with r 0.5 and a start x of
// 0.04, the right part sits at 0.02. The left part stays put.
void ChrHPBar::_SetFill(float r) {
    if (auto* c = _Center.Get()) c->transform().SetLocalScale({r, 1, 1});
    if (auto* right = _Right.Get())
        right->transform().SetLocalPosition({r * _RightStartPos.x, _RightStartPos.y, _RightStartPos.z});
}

std::vector<Engine::MeshRenderer*> ChrHPBar::_Renderers() {
    std::vector<Engine::MeshRenderer*> renderers;
    Object().GetComponentsInChildren(renderers);
    return renderers;
}

// Takes 60 steps, counted in frames rather than seconds: 20 to fade in, 40 to fill up to 0.975.
// The first Update afterwards sets the real ratio. Update is off meanwhile, so a fighter who dies
// during the intro is noticed only then.
Engine::Routine ChrHPBar::_FillIn() {
    const auto renderers = _Renderers();
    for (int i = 0; i < 20; ++i) {
        // The last value set is 0.95: the bar keeps that.
        for (auto* r : renderers) r->GetMaterial().SetColor(Engine::Color{1, 1, 1, static_cast<float>(i) / 20});
        co_await Engine::Wait(STEP_WAIT);
    }
    for (int i = 0; i < 40; ++i) {
        _SetFill(static_cast<float>(i) / 40);
        co_await Engine::Wait(STEP_WAIT);
    }
    SetEnabled(true);
}

void ChrHPBar::Update() {
    if (!_Target) return;
    if (_Target->IsAlive && _Target->Status) {
        const auto& s = *_Target->Status;
        _SetFill(s.HPMax > 0 ? static_cast<float>(s.HP) / static_cast<float>(s.HPMax) : 0.0f);
        return;
    }
    // Disabling first makes this branch run once; otherwise each further frame would start another
    // fade.
    SetEnabled(false);
    _SetFill(0);
    // The three fill parts vanish at once, and the fade is left to the model's other renderers.
    for (auto* part : {_Right.Get(), _Left.Get(), _Center.Get()})
        if (part)
            if (auto* mr = part->GetComponent<Engine::MeshRenderer>()) mr->SetEnabled(false);
    StartRoutine(_FadeOut());
}

Engine::Routine ChrHPBar::_FadeOut() {
    const auto renderers = _Renderers();
    co_await Engine::Wait(0.5f);
    for (int i = 0; i < 20; ++i) {
        for (auto* r : renderers) r->GetMaterial().SetColor(Engine::Color{1, 1, 1, 1 - static_cast<float>(i) / 20});
        co_await Engine::Wait(STEP_WAIT);
    }
    // Removing the bar destroys this component: nothing may follow.
    if (auto gui = Core::GameVar::GUICon) {
        // The label is a separate GUI entry that does not go with the bar, so it is removed while
        // this routine can still run.
        if (gui->ContainsKey(LABEL_KEY)) gui->Remove(LABEL_KEY);
        if (gui->ContainsKey(KEY)) gui->Remove(KEY);
    }
}

void ChrHPBar::OnDestroy() {
    // The bar shares ownership of the fighter, so this lets go of him.
    _Target.reset();
    _Center.Reset();
    _Right.Reset();
    _Left.Reset();
}
