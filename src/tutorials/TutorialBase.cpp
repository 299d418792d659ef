/*
 * Gives the lessons their shared tools: a caption typed word by word over a dark band, a pointing
 * finger, a screen border, touch polling and guided walks. Update paces the caption, moving words
 * from _TextTmp1, those still to come, to _TextTmp2, those on screen. _PollPointer turns a press
 * and its release into a key for _HitGUI and steps back while the stage handles touches itself. A
 * pause in a stage holds both the routines and the polling. Start creates the text and the band,
 * and OnDestroy clears them away together with the finger and the border.
 */
#include "tutorials/TutorialBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/labels/Utf8.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/InputHelper.h"
#include "framework/gui/ScreenBorder.h"
#include "framework/gui/TapFinger.h"
#include "gamedata/DataManager.h"
#include "stage/GameBehaviourScript.h"
#include "stage/fighters/AIChr.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/Player.h"

using Engine::Vector2;
using Engine::Vector3;

namespace {

// The stage scene's component when the running scene is a stage, else null.
GameBehaviourScript* RunningStage() { return dynamic_cast<GameBehaviourScript*>(Core::GameVar::Mono.Get()); }

Vector3 GuiPointOfScreen(float x, float y) {
    return X2D::XGUI::GUIController::ScreenToGUI({x, y, 0});
}

}  // namespace

void TutorialBase::Start() {
    auto& gui = *Core::GameVar::GUICon;
    const Vector3 p = GuiPointOfScreen(0.05f * static_cast<float>(Engine::Screen::Width()),
                                       0.1f * static_cast<float>(Engine::Screen::Height()));

    auto* band = Engine::ModelTemplate::Instantiate("eff/black_mask");
    // A bare object will do when the template is missing, since _SetBand fills in the whole mesh.
    if (!band) band = Engine::SceneObject::Create("black_mask");
    band->SetLayerRecursive(Core::XLayer::GUI);
    band->transform().SetLocalScale({1, 1, 1});
    band->transform().SetPosition({p.x, p.y, Core::XDepth::GetGuiZPos(TEXT_DEPTH)});
    auto* r = band->GetComponentInChildren<Engine::MeshRenderer>();
    if (!r) r = band->AddComponent<Engine::MeshRenderer>();
    r->GetMaterial().SetColor(Engine::Color{1, 1, 1, 0.5f});
    // Hidden until the first word is shown; Update switches it on.
    r->SetEnabled(false);
    _TextBack = band;
    _BackRenderer = r;

    // Made after the band, so that the text draws over it at the same depth. Throws on a second
    // tutorial in the same scene: the key is unique.
    _Text = gui.AddText(TEXT_KEY, TEXT_LIMIT, -1, {p.x, p.y}, TEXT_DEPTH, 1, Engine::Color{1, 1, 1, 1}, false,
                        "font1");
}

// Restarts the typing from nothing, dropping a caption still under way. The words follow from
// Update, the first after 0.2 seconds. An empty text clears the caption and leaves the band
// hidden.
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

// Moves text and band together so they stay aligned. offsetX is a fraction of the screen width on
// top of 0.05, so 0.1 starts the caption at 15 percent.
void TutorialBase::_PlaceCaption(float offsetX) {
    const Vector3 p = GuiPointOfScreen((0.05f + offsetX) * static_cast<float>(Engine::Screen::Width()),
                                       0.1f * static_cast<float>(Engine::Screen::Height()));
    const Vector3 at{p.x, p.y, Core::XDepth::GetGuiZPos(TEXT_DEPTH)};
    if (_Text && _Text->transform()) _Text->transform()->SetPosition(at);
    if (_TextBack) _TextBack->transform().SetPosition(at);
}

void TutorialBase::Update() {
    // A lesson stands still under the stage's pause menu, as the stage does.
    const bool paused = _StagePausedByPlayer();
    HoldRoutines(paused);
    // The help pages over the pause menu switch the controls on for their own touches: when play
    // goes on, a stage the event holds stays the event's.
    if (_HoldsStage && !paused) Core::GameVar::CanOperator = false;
    if (_IsAnim && _Timer > _TimeMax) {
        _Timer = 0;
        // Characters, not bytes: a caption in any script types at the same pace.
        const int prev = Engine::Utf8::Count(_TextTmp2);
        // Each word goes out with the space behind it: "tap the button" appears as "tap ", "the "
        // and "button". A rest without a space is shown whole and ends the typing, so a caption
        // written without spaces comes up in one go.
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
        const int shown = Engine::Utf8::Count(_TextTmp2);
        // The wait before the next word grows with the one just shown, at 0.02 or 0.04 seconds a
        // character in turn: five characters wait 0.1 or 0.2 seconds.
        _TimeMax = f * static_cast<float>(shown - prev);
        _IsSW = !_IsSW;
        if (_BackRenderer) _BackRenderer->SetEnabled(!_TextTmp2.empty());
        if (_Text) _Text->SetText(_TextTmp2);
        _SetBand(shown);
    }
    _Timer += Engine::Time::DeltaTime();
}

void TutorialBase::_SetBand(int shownLength) {
    if (!_BackRenderer) return;
    // The band grows towards negative x with the number of characters: its far edge is at -0.02
    // for none and at -0.39 for TEXT_LIMIT.
    const float b = -(0.37f * static_cast<float>(shownLength) / TEXT_LIMIT) - 0.02f;
    auto& mesh = _BackRenderer->MutableMesh();
    mesh.Vertices = {{0.01f, -0.0175f, 0}, {b, -0.0175f, 0}, {b, 0.0175f, 0}, {0.01f, 0.0175f, 0}};
    // Texture coordinates the mesh already has for four corners are kept.
    if (mesh.UV.size() != 4) mesh.UV = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Black vertices: the material's tint (white, half transparent) then only sets how see-through
    // the band is, whatever colour the shared mask model carries.
    mesh.Colors.assign(4, Engine::Color{0, 0, 0, 1});
    mesh.Triangles = {3, 2, 0, 2, 1, 0};
}

void TutorialBase::OnDestroy() {
    auto& gui = Core::GameVar::GUICon;
    // The text is removed by key, and only if the GUI still holds it, as the GUI may have been
    // emptied or destroyed earlier.
    if (gui && _Text && gui->ContainsKey(TEXT_KEY)) gui->Remove(TEXT_KEY);
    _Text = nullptr;
    if (_TextBack) Engine::SceneObject::Destroy(_TextBack.Get());
    _TextBack = nullptr;
    _BackRenderer = nullptr;
    // Derived lessons create the finger, but it is destroyed here for all of them.
    if (_Finger) Engine::SceneObject::Destroy(&_Finger->Object());
    _Finger = nullptr;
    _HideBorder();
}

// ---- shared conventions

void TutorialBase::_PollPointer() {
    if (!_CanOperator) return;
    const bool down = Core::XInput::InputHelper::GetMouseDown();
    if (_StagePausedByPlayer()) {
        // The pause menu and the help pages over it own every touch until play goes on,
        // the one that resumes it included.
        _IsMouseDown = false;
        _TouchOfThePause = down;
        return;
    }
    // The finger that was down during the pause is ignored until a poll finds it lifted. That poll
    // returns too, so the release does not count as a tap.
    if (_TouchOfThePause) {
        _TouchOfThePause = down;
        return;
    }
    auto& gui = Core::GameVar::GUICon;
    if (down) {
        if (!_IsMouseDown) {
            _IsMouseDown = true;
            const Vector3 p = Core::XInput::InputHelper::GetMousePosition();
            // Both facts are fixed when the press begins, because the finger may slide off a
            // button, or the stage may be switched on or off, before the release.
            _PressOnGUI = _IsOnGUI({p.x, p.y});
            _PressShared = _StageSharesTouches();
            if (!_PressShared && gui) gui->MouseDown();
        }
        if (Core::XInput::InputHelper::GetMouseCanceled() && gui) gui->CancelTouch();
        _OnPointerHeld();
        const Vector3 p = Core::XInput::InputHelper::GetMousePosition();
        // Kept while the pointer is down, so the release is reported at the last place it was
        // held.
        _MouseCurrentPos = {p.x, p.y};
    } else if (_IsMouseDown) {
        _IsMouseDown = false;
        // One of the two is enough: the stage may have shared the touch at its start or only at
        // its end. Such a touch is passed on only if it began off the GUI, and then without a key.
        if (_PressShared || _StageSharesTouches()) {
            // The stage's touch control has pressed and released the registry for this touch.
            if (!_PressOnGUI) _HitGUI(std::nullopt);
            return;
        }
        std::optional<std::string> key;
        if (gui) key = gui->MouseUp({_MouseCurrentPos.x, _MouseCurrentPos.y, 0});
        // Called without a key as well, so a lesson also hears of taps that hit no button.
        _HitGUI(key);
    }
}

// False once _SetSceneEnabled has switched the stage's component off; from then on the lesson
// presses and releases the GUI itself.
bool TutorialBase::_StageSharesTouches() {
    auto* stage = RunningStage();
    return stage && stage->Enabled();
}

// Outside a stage this is false whatever IsPlaying says, so lessons on other screens are not held.
bool TutorialBase::_StagePausedByPlayer() { return RunningStage() && !Core::GameVar::IsPlaying(); }

bool TutorialBase::_IsOnGUI(Vector2 screenPos) {
    auto& gui = Core::GameVar::GUICon;
    if (!gui) return false;
    // The rectangles are in GUI coordinates, so the screen point is converted before the test.
    // Hidden or disabled objects do not count.
    const Vector3 w = X2D::XGUI::GUIController::ScreenToGUI({screenPos.x, screenPos.y, 0});
    for (const auto& obj : gui->HitObjs())
        if (obj->IsEnabled && obj->IsVisible && obj->Rect.Contains({w.x, w.y})) return true;
    return false;
}

void TutorialBase::_SetSceneEnabled(bool enabled) {
    if (auto* mono = Core::GameVar::Mono.Get()) mono->SetEnabled(enabled);
}

// Steers the player towards the target, one short wait at a time, until it is within
// WALK_ARRIVE_DIST. The walk also ends when the player is gone or has stopped getting nearer, so
// an obstacle cannot keep the waiting lesson forever.
Engine::Routine TutorialBase::_WalkTo(Vector2 target, WalkSpeeds speeds) {
    float best = -1;
    float stalled = 0;
    for (;;) {
        auto player = Core::GameVar::Player;
        if (!player) co_return;
        // The fighter's local position: x along the stage, y its depth.
        const Vector3 at = player->localPosition;
        const Vector2 d{target.x - at.x, target.y - at.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Written as a negation so that a length that is not a number ends the walk too.
        if (!(len > WALK_ARRIVE_DIST)) co_return;
        // best is -1 until the first measurement. After that only a gain of more than 0.0005 over
        // the best distance resets the stall time, so jittering on the spot does not pass for
        // progress.
        if (best < 0 || len < best - 0.0005f) {
            best = len;
            stalled = 0;
        } else if (Core::GameVar::IsPlaying() && Core::GameVar::Mono && Core::GameVar::Mono->Enabled()) {
            stalled += Engine::Time::DeltaTime();
            // Time builds up only in play with the scene switched on, so a pause is not taken for
            // an obstacle.
            if (stalled > WALK_STALL_TIME) {
                Engine::Log::Warning("guided walk to (" + std::to_string(target.x) + ", " + std::to_string(target.y) +
                                     ") gets no nearer at " + std::to_string(len) + "; walk ended");
                co_return;
            }
        }
        player->MoveEvent({d.x / len, d.y / len}, len > speeds.NearDist ? speeds.FarSpeed : speeds.NearSpeed);
        // Counts the nominal 0.001 of each wait, not the time that really passed; _WalkAndRest
        // takes the sum off its rest.
        _WalkSteps += 0.001f;
        co_await Engine::Wait(0.001f);
    }
}

Engine::Routine TutorialBase::_WalkTo(Vector2 target) { return _WalkTo(target, WalkSpeeds{}); }

Engine::Routine TutorialBase::_WalkAndRest(Vector2 target, float rest) {
    return _WalkAndRest(target, rest, WalkSpeeds{});
}

// The rest includes the walk: with rest 1 and 200 steps, _WalkSteps is 0.2 and 0.8 seconds remain.
// A walk that used up the rest leaves a wait of 0, not a negative one. The counter is cleared
// first, because _WalkTo only adds to it.
Engine::Routine TutorialBase::_WalkAndRest(Vector2 target, float rest, WalkSpeeds speeds) {
    _WalkSteps = 0;
    co_await _WalkTo(target, speeds);
    if (auto& player = Core::GameVar::Player) player->SetDirNow(-1);
    co_await Engine::Wait(std::max(0.0f, rest - _WalkSteps));
}

// The item rises more slowly with each step, from 0.006 down to 0.0003, 0.063 in all. If it
// disappears on the way, the waits and the sound still run, so the lesson keeps its timing.
Engine::Routine TutorialBase::_RiseItem(Engine::Ref<Engine::SceneObject> item) {
    for (int i = 0; i < 20; ++i) {
        if (auto* obj = item.Get()) {
            auto& t = obj->transform();
            t.SetLocalPosition(t.LocalPosition() + Vector3{0, static_cast<float>(20 - i) * 0.0003f, 0});
            t.SetLocalRotation(t.LocalRotation() * Engine::Quaternion::Euler(0, 0, Engine::Time::DeltaTime() * 1000));
        }
        co_await Engine::Wait(0.001f);
    }
    Sound::SoundController::EffPlay(std::string("boss_win"), 0, 0, 0, 1);
    co_await Engine::Wait(1);
}

// Without a root or the "c000" status no dummy is added, and the caller is not told.
void TutorialBase::_AddDummy(const std::string& name, Vector3 pos) {
    auto& root = Core::GameVar::Root;
    if (!root) return;
    auto status = Core::DataManager::GetChrStatus("c000", false);
    if (!status) {
        Engine::Log::Error("practice dummy: no status c000");
        return;
    }
    Core::GameVar::AddChr(Chraracter::Chr::Create<Chraracter::AIChr>(&root->transform(), name, status, pos));
}

void TutorialBase::_ShowFinger(Vector2 point, const char* clip, float speed) {
    if (_Finger) _Finger->Show(point, clip, speed);
}

// Points at the centre of the button as it is laid out now, taken through the GUI camera. The
// fallback place serves when the button is not registered or there is no such camera.
void TutorialBase::_ShowFingerOn(const char* key, Vector2 fallback, const char* clip) {
    const auto& gui = Core::GameVar::GUICon;
    auto* cams = Core::GameVar::Camera.get();
    auto obj = gui && gui->ContainsKey(key) ? gui->Find(key) : nullptr;
    if (!obj || !cams || !cams->GUICam) return _ShowFinger(fallback, clip);
    const Engine::Rect& r = obj->Rect;
    _ShowFingerAtScreen(cams->GUICam->WorldToScreenPoint({r.x + r.width / 2, r.y + r.height / 2, 0}), fallback, clip);
}

// World points go through the main camera, not the GUI camera, and are taken at z = 0.
void TutorialBase::_ShowFingerOnWorld(Vector2 world, Vector2 fallback, const char* clip) {
    auto* cams = Core::GameVar::Camera.get();
    if (!cams || !cams->MainCam) return _ShowFinger(fallback, clip);
    _ShowFingerAtScreen(cams->MainCam->WorldToScreenPoint({world.x, world.y, 0}), fallback, clip);
}

void TutorialBase::_ShowFingerAtScreen(Vector3 screen, Vector2 fallback, const char* clip) {
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    // Pixels become fractions of the screen: (400, 100) on 800 by 400 gives (0.5, 0.25). A point
    // off the screen, or a screen without size, uses the fallback; testing the size here also
    // keeps the division from meeting zero.
    if (!(w > 0 && h > 0 && screen.x >= 0 && screen.x <= w && screen.y >= 0 && screen.y <= h))
        return _ShowFinger(fallback, clip);
    _ShowFinger({screen.x / w, screen.y / h}, clip);
}

void TutorialBase::_HideFinger() {
    if (_Finger) _Finger->Hide();
}

void TutorialBase::_ShowBorder() {
    // A second call keeps the border that is already there.
    if (!_Border) _Border = ScreenBorder::Create(ScreenBorder::TutorialColor, 1);
}

void TutorialBase::_HideBorder() {
    if (_Border) Engine::SceneObject::Destroy(&_Border->Object());
    // Cleared so that OnDestroy may call this again after a lesson has hidden the border itself.
    _Border = nullptr;
}

// Ends the lesson by destroying its own object; the clearing up is left to OnDestroy.
void TutorialBase::_End() { Engine::SceneObject::Destroy(&Object()); }
