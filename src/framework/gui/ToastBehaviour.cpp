/*
 * Shows messages as components that each own a band sprite and a text in the GUI registry and move
 * the band between two positions. Create queues the toast and starts its slide in, and Update
 * places the band from the elapsed time. Hide takes the front of the static queue and turns the
 * movement round, after which Update destroys the object at the end of the slide. OnDestroy clears
 * the queue entry and the registry objects, so a toast may also go early with its scene.
 */
#include "framework/gui/ToastBehaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GameObjectUtils.h"

using X2D::XGUI::GUIController;
namespace Anim = Core::TimerActions::Anim;

// Raw pointers, oldest first; OnDestroy erases its own, or Hide would reach a dead toast.
std::deque<ToastBehaviour*> ToastBehaviour::_Queue;
bool ToastBehaviour::_IsShow = false;
ToastBehaviour* ToastBehaviour::_Last = nullptr;

namespace {
// Counts up from 0 to the first unused key: with "toast_txt_0" and "toast_txt_1" taken it gives
// "toast_txt_2". Numbers are reused once their key is removed.
std::string FreeKey(const GUIController& gui, const std::string& prefix) {
    for (int n = 0;; ++n) {
        std::string key = prefix + std::to_string(n);
        if (!gui.ContainsKey(key)) return key;
    }
}
}  // namespace

Engine::SceneObject* ToastBehaviour::Create(std::string_view text, float time) {
    return Create(text, Engine::Color::White(), time, 1);
}

Engine::SceneObject* ToastBehaviour::Create(std::string_view text, Engine::Color color, float time, float scale) {
    auto* obj = Engine::SceneObject::Create("toast");
    auto* toast = obj->AddComponent<ToastBehaviour>();
    // Set before _Show, so the typed Create can return the toast even when there is no GUI and the
    // band is null.
    _Last = toast;
    toast->_Show(text, color, time, scale);
    return toast->GetSpriteGameObject();
}

void ToastBehaviour::_Show(std::string_view text, Engine::Color color, float time, float scale) {
    _Queue.push_back(this);
    _IsShow = true;
    auto* gui = Core::GameVar::GUICon.get();
    if (!gui) return;
    const int W = Engine::Screen::Width(), H = Engine::Screen::Height();

    _SpriteKey = FreeKey(*gui, "toast_back_");
    // With H = 720 the y passed in is 144 - 360 = -216.
    const Engine::Vector3 bandPos =
        GUIController::ScreenToGUI({static_cast<float>(W / 2), 0.2f * static_cast<float>(H) - static_cast<float>(H / 2), 0});
    auto* sprite = gui->AddSprite(_SpriteKey, "black_mask", {bandPos.x, bandPos.y}, 100, false);
    _Sprite = gui->Find(_SpriteKey);
    Lib::GameObjectUtils::FitScreenGUIGrid(sprite);
    auto* band = sprite->GameObject.Get();
    if (auto* r = band->GetComponentInChildren<Engine::MeshRenderer>()) r->GetMaterial().SetColor({1, 1, 1, 0.5f});

    _TextKey = FreeKey(*gui, "toast_txt_");
    // Text with a line break sits higher: 93.6 instead of 72 at H = 720.
    const float f = text.find('\n') != std::string_view::npos ? 0.13f : 0.10f;
    const Engine::Vector3 textPos =
        GUIController::ScreenToGUI({static_cast<float>(W / 2), f * static_cast<float>(H), 0});
    auto* msg = gui->AddText(_TextKey, text, 0, {textPos.x, textPos.y}, 101, scale, Engine::Color::White(), false, "font2");
    _Text = gui->Find(_TextKey);
    // Update moves only the band; the text follows as its child.
    msg->transform()->SetParent(&band->transform(), true);
    if (auto* st = msg->GetSpriteText()) st->GetMaterial().SetColor(color);

    _GoalPos = band->transform().Position();
    _StartPos = _GoalPos - Engine::Vector3{0, 0.1f, 0};
    band->transform().SetPosition(_StartPos);
    _TimerAction = std::make_unique<Core::TimerActions::TimerAction>(time, 0.0f);
    _Transition = Anim::Transition::EaseOutSine;
}

void ToastBehaviour::Hide() {
    if (_Queue.empty()) {
        Engine::Log::Warning("ToastBehaviour.Hide: no toast is shown");
        return;
    }
    ToastBehaviour* toast = _Queue.front();
    _Queue.pop_front();
    _IsShow = false;
    toast->_IsHide = true;
    // Restarting the clock gives the slide out the full length again, and the swapped end points
    // reverse its direction.
    if (toast->_TimerAction) toast->_TimerAction->Timer = 0;
    toast->_Transition = Anim::Transition::EaseInSine;
    std::swap(toast->_StartPos, toast->_GoalPos);
}

void ToastBehaviour::Update() {
    if (!_TimerAction) return;
    _TimerAction->Timer += Engine::Time::DeltaTime();
    const float t = Anim::Transition::Eval(_Transition, *_TimerAction);
    if (auto* band = GetSpriteGameObject()) band->transform().SetPosition(_StartPos + (_GoalPos - _StartPos) * t);
    // The slide in also ends at t = 1, so only _IsHide tells that the toast is finished.
    if (t >= 1.0f && _IsHide) Engine::SceneObject::Destroy(&Object());
}

void ToastBehaviour::OnDestroy() {
    // A toast that dies with its scene must not stay queued.
    _Queue.erase(std::remove(_Queue.begin(), _Queue.end(), this), _Queue.end());
    if (_Last == this) _Last = nullptr;
    // Only while the scene's registry still exists and holds this toast's own objects.
    if (auto* gui = Core::GameVar::GUICon.get()) {
        // The key alone is not enough: it may by now belong to another object, which must stay.
        if (auto text = _Text.lock(); text && gui->Find(_TextKey) == text) gui->Remove(_TextKey);
        if (auto sprite = _Sprite.lock(); sprite && gui->Find(_SpriteKey) == sprite) gui->Remove(_SpriteKey);
    }
    _Text.reset();
    _Sprite.reset();
    if (_TimerAction) _TimerAction->Dispose();
    _TimerAction.reset();
}

X2D::XGUI::GUISpriteText* ToastBehaviour::GetText() const {
    // An expired pointer yields null. The result is not owned, so it must not be kept beyond the
    // registry's object.
    return dynamic_cast<X2D::XGUI::GUISpriteText*>(_Text.lock().get());
}

Engine::SceneObject* ToastBehaviour::GetSpriteGameObject() const {
    auto* sprite = dynamic_cast<X2D::XGUI::GUISprite*>(_Sprite.lock().get());
    return sprite ? sprite->GameObject.Get() : nullptr;
}

void ToastBehaviour::_Reset() {
    _Queue.clear();
    _IsShow = false;
    _Last = nullptr;
}
