#include "tutorials/TutorialBase.h"

#include <cmath>

#include "engine/anim/ModelTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "framework/SoundController.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/InputHelper.h"
#include "framework/gui/ScreenBorder.h"
#include "framework/gui/TapFinger.h"
#include "stage/fighters/Player.h"

using Engine::Vector2;
using Engine::Vector3;

namespace {

Vector3 GuiPointOfScreen(float x, float y) {
    return X2D::XGUI::GUIController::ScreenToGUI({x, y, 0});
}

}  // namespace

void TutorialBase::Start() {
    auto& gui = *Core::GameVar::GUICon;
    const Vector3 p = GuiPointOfScreen(0.05f * static_cast<float>(Engine::Screen::Width()),
                                       0.1f * static_cast<float>(Engine::Screen::Height()));

    auto* band = Engine::ModelTemplate::Instantiate("eff/black_mask");
    if (!band) band = Engine::SceneObject::Create("black_mask");
    band->SetLayerRecursive(Core::XLayer::GUI);
    band->transform().SetLocalScale({1, 1, 1});
    band->transform().SetPosition({p.x, p.y, Core::XDepth::GetGuiZPos(TEXT_DEPTH)});
    auto* r = band->GetComponentInChildren<Engine::MeshRenderer>();
    if (!r) r = band->AddComponent<Engine::MeshRenderer>();
    r->GetMaterial().SetColor(Engine::Color{1, 1, 1, 0.5f});
    r->SetEnabled(false);
    _TextBack = band;
    _BackRenderer = r;

    // Made after the band, so that the text draws over it at the same depth. Throws on a second
    // tutorial in the same scene: the key is unique.
    _Text = gui.AddText(TEXT_KEY, TEXT_LIMIT, -1, {p.x, p.y}, TEXT_DEPTH, 1, Engine::Color{1, 1, 1, 1}, false,
                        "font1");
}

void TutorialBase::_SetText(std::string_view text, float offsetX) {
    if (_BackRenderer) _BackRenderer->SetEnabled(false);
    _TextTmp1 = std::string(text);
    _Timer = 0;
    _TimeMax = 0.2f;
    _TextTmp2.clear();
    _IsAnim = !text.empty();
    if (_Text) _Text->SetText("");
    _PlaceCaption(offsetX);
}

void TutorialBase::_PlaceCaption(float offsetX) {
    const Vector3 p = GuiPointOfScreen((0.05f + offsetX) * static_cast<float>(Engine::Screen::Width()),
                                       0.1f * static_cast<float>(Engine::Screen::Height()));
    const Vector3 at{p.x, p.y, Core::XDepth::GetGuiZPos(TEXT_DEPTH)};
    if (_Text && _Text->transform()) _Text->transform()->SetPosition(at);
    if (_TextBack) _TextBack->transform().SetPosition(at);
}

void TutorialBase::Update() {
    if (_IsAnim && _Timer > _TimeMax) {
        _Timer = 0;
        const size_t prev = _TextTmp2.size();
        const size_t space = _TextTmp1.find(' ');
        if (space == std::string::npos) {
            _TextTmp2 += _TextTmp1;
            _TextTmp1.clear();
            _IsAnim = false;
        } else {
            _TextTmp2 += _TextTmp1.substr(0, space + 1);
            _TextTmp1.erase(0, space + 1);
        }
        Sound::SoundController::EffPlay(std::string("on09"), 0, 0, 0, Engine::Random::Range(0.9f, 1.1f));
        const float f = _IsSW ? 0.02f : 0.04f;
        _TimeMax = f * static_cast<float>(_TextTmp2.size() - prev);
        _IsSW = !_IsSW;
        if (_BackRenderer) _BackRenderer->SetEnabled(!_TextTmp2.empty());
        if (_Text) _Text->SetText(_TextTmp2);
        _SetBand(_TextTmp2.size());
    }
    _Timer += Engine::Time::DeltaTime();
}

void TutorialBase::_SetBand(size_t shownLength) {
    if (!_BackRenderer) return;
    const float b = -(0.37f * static_cast<float>(shownLength) / TEXT_LIMIT) - 0.02f;
    auto& mesh = _BackRenderer->MutableMesh();
    mesh.Vertices = {{0.01f, -0.0175f, 0}, {b, -0.0175f, 0}, {b, 0.0175f, 0}, {0.01f, 0.0175f, 0}};
    if (mesh.UV.size() != 4) mesh.UV = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Black vertices: the material's tint (white, half transparent) then only sets how see-through
    // the band is, whatever colour the shared mask model carries.
    mesh.Colors.assign(4, Engine::Color{0, 0, 0, 1});
    mesh.Triangles = {3, 2, 0, 2, 1, 0};
}

void TutorialBase::OnDestroy() {
    auto& gui = Core::GameVar::GUICon;
    if (gui && _Text && gui->ContainsKey(TEXT_KEY)) gui->Remove(TEXT_KEY);
    _Text = nullptr;
    if (_TextBack) Engine::SceneObject::Destroy(_TextBack.Get());
    _TextBack = nullptr;
    _BackRenderer = nullptr;
    if (_Finger) Engine::SceneObject::Destroy(&_Finger->Object());
    _Finger = nullptr;
    _HideBorder();
}

// ---- shared conventions

void TutorialBase::_PollPointer() {
    if (!_CanOperator) return;
    const bool down = Core::XInput::InputHelper::GetMouseDown();
    auto& gui = Core::GameVar::GUICon;
    if (down) {
        if (!_IsMouseDown) {
            _IsMouseDown = true;
            if (gui) gui->MouseDown();
        }
        if (Core::XInput::InputHelper::GetMouseCanceled() && gui) gui->CancelTouch();
        _OnPointerHeld();
        const Vector3 p = Core::XInput::InputHelper::GetMousePosition();
        _MouseCurrentPos = {p.x, p.y};
    } else if (_IsMouseDown) {
        _IsMouseDown = false;
        std::optional<std::string> key;
        if (gui) key = gui->MouseUp({_MouseCurrentPos.x, _MouseCurrentPos.y, 0});
        _HitGUI(key);
    }
}

void TutorialBase::_SetSceneEnabled(bool enabled) {
    if (auto* mono = Core::GameVar::Mono.Get()) mono->SetEnabled(enabled);
}

Engine::Routine TutorialBase::_WalkTo(Vector2 target) {
    for (;;) {
        auto player = Core::GameVar::Player;
        if (!player) co_return;
        // The fighter's local position: x along the stage, y its depth.
        const Vector3 at = player->localPosition;
        const Vector2 d{target.x - at.x, target.y - at.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(len > 0.02f)) co_return;
        player->MoveEvent({d.x / len, d.y / len}, len > 0.2f ? 0.008f : 0.002f);
        co_await Engine::Wait(0.001f);
    }
}

void TutorialBase::_ShowBorder() {
    if (!_Border) _Border = ScreenBorder::Create(ScreenBorder::TutorialColor, 1);
}

void TutorialBase::_HideBorder() {
    if (_Border) Engine::SceneObject::Destroy(&_Border->Object());
    _Border = nullptr;
}

void TutorialBase::_End() { Engine::SceneObject::Destroy(&Object()); }
