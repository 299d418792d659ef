/*
 * Walks the frame's touches and turns them into player actions and GUI events. The charge gesture
 * is tried first and, when it fires, ends the frame's work. Otherwise a press records where and
 * when it began, a drag of the leading finger moves the player, and a quick release on the spot
 * attacks. _TouchDatas and _FirstDownFingerID carry this from frame to frame, so a drag or release
 * is judged by the press stored before it.
 */
#include "stage/PlayerController.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/gui/GUIController.h"
#include "gamedata/DataManager.h"
#include "stage/Effect.h"
#include "stage/fighters/Player.h"

namespace Core {

using Engine::TouchPhase;
using Engine::Vector2;
using Engine::Vector3;

PlayerController::PlayerController() = default;

// Without a main camera the screen coordinates themselves come back as the point.
Vector3 PlayerController::_WorldPoint(Vector2 screen) {
    auto* cams = GameVar::Camera.get();
    auto* cam = cams ? cams->MainCam.Get() : nullptr;
    if (!cam) return {screen.x, screen.y, 0};
    return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

void PlayerController::Dispose() {
    for (auto& td : _TouchDatas) td.Dispose();
    _Disposed = true;
}

// Adds up how far the fingers other than the leading one are from the TouchPos stored at the
// latest press off the GUI. More than 0.05 in world units charges, and the true result makes
// Update skip its touch loop.
bool PlayerController::_ChargeStep() {
    const auto& touches = Engine::Input::Touches();
    if (!GameVar::CanOperator || touches.size() < 2) return false;
    float sum = 0;
    for (const auto& t : touches) {
        if (!_Counts(t)) continue;
        // A new press must first reach Update, which stores its start; until then there is nothing
        // to measure from.
        if (t.phase == TouchPhase::Began) return false;
        const TouchData& td = _TouchDatas[static_cast<size_t>(t.fingerId)];
        if (t.fingerId != _FirstDownFingerID && !td.IsGUIDown)
            sum += Vector3::Distance(_WorldPoint(td.TouchPos), _WorldPoint(t.position));
    }
    if (!(sum > 0.05f)) return false;
    if (auto player = GameVar::Player) player->Charge();
    return true;
}

void PlayerController::Update() {
    if (_Disposed) return;
    if (_ChargeStep()) return;

    // A snapshot: GUI handlers may change the scene while the touches are walked.
    const std::vector<Engine::Touch> touches = Engine::Input::Touches();
    const int count = static_cast<int>(touches.size());
    const int w = Engine::Screen::Width();
    auto* gui = GameVar::GUICon.get();
    for (const auto& touch : touches) {
        if (!_Counts(touch)) continue;
        TouchData& td = _TouchDatas[static_cast<size_t>(touch.fingerId)];
        const Vector2 pos = touch.position;
        // A touch that went down on the GUI never steers, also on the frame it is released.
        bool on_gui = td.IsGUIDown;

        if (touch.phase == TouchPhase::Began) {
            if (count == 1) {
                _WorldPos = _WorldPoint(pos);
                _FirstDownFingerID = touch.fingerId;
                // Drags are measured from this point. After a lone press at (300, 200), DownWPos
                // and the _WorldPos set further down are both the world point of (0, 0), so the
                // press frame itself moves nothing.
                _MousePosOffset = pos;
                const float rate = w > 0 ? pos.x / static_cast<float>(w) : 0.5f;
                // True for a press in the middle of the screen, not at its edge: x 640 of 1280
                // gives 0.5. Only such a press can go on running at the edge in _MoveStep.
                _IsMoveDownEdgeScreen = 0.1f < rate && rate < 0.9f;
            }
            if (gui && gui->MouseDown(Vector3{pos.x, pos.y, 0})) {
                td.IsGUIDown = on_gui = true;
            } else {
                // A press of its own: a cancelled GUI touch of this finger must not leave it marked.
                td.IsGUIDown = on_gui = false;
                td.DownWPos = _WorldPoint(pos - _MousePosOffset);
                td.Time = static_cast<float>(Engine::Time::TimeSinceStart());
                // Every counted finger gets a fresh start, so _ChargeStep measures from this press
                // on.
                for (const auto& other : touches)
                    if (_Counts(other)) _TouchDatas[static_cast<size_t>(other.fingerId)].TouchPos = other.position;
                if (count == 1 && GameVar::IsPlaying() && GameVar::CanOperator) {
                    if (auto player = GameVar::Player) player->SetDir(pos.x < static_cast<float>(w / 2) ? 1.0f : -1.0f);
                }
            }
        } else if (touch.phase == TouchPhase::Canceled) {
            // Taken away by the system: no tap, and the pressed GUI object is let go.
            if (td.IsGUIDown && gui) gui->CancelTouch();
            td.IsGUIDown = false;
        } else if (touch.phase == TouchPhase::Ended) {
            // The mark goes now, but on_gui still holds it, which keeps this release out of the
            // steering below.
            td.IsGUIDown = false;
            const auto key = gui ? gui->MouseUp(Vector3{pos.x, pos.y, 0}) : std::nullopt;
            if (key) {
                HitGUI(*key);
            } else if (GameVar::CanOperator) {
                _MouseUp(pos, _WorldPoint(pos - _MousePosOffset), td);
            }
            // The finger still down takes the lead, with its present position as the new origin
            // for drags.
            if (touch.fingerId == _FirstDownFingerID) {
                for (const auto& other : touches) {
                    if (!_Counts(other) || other.fingerId == touch.fingerId) continue;
                    _FirstDownFingerID = other.fingerId;
                    _MousePosOffset = other.position;
                    break;
                }
            }
        }

        if (touch.fingerId == _FirstDownFingerID) {
            _CurrentMousePos = pos;
            if (GameVar::IsPlaying() && !td.IsGUIDown && !on_gui) {
                _WorldPosOld = _WorldPos;
                _WorldPos = _WorldPoint(pos - _MousePosOffset);
                if (GameVar::CanOperator && Vector3::Distance(td.DownWPos, _WorldPos) > MOVE_DIST) _MoveStep(touch, td);
            }
        }
    }
}

void PlayerController::_MoveStep(const Engine::Touch& touch, TouchData& td) {
    auto player = GameVar::Player;
    if (!player) return;
    const int w = Engine::Screen::Width();
    const float rate = w > 0 ? touch.position.x / static_cast<float>(w) : 0.5f;
    Vector3 dir;
    float speed = 0;
    // A drag that began in the middle and reached an edge has no room left, so the player runs on
    // from the press point towards the finger. _LastMoveDist is left unchanged here, which keeps
    // the run going while the finger rests there.
    if (_IsMoveDownEdgeScreen && _LastMoveDist > 0.008f && (rate > 0.9f || rate < 0.1f)) {
        dir = (_WorldPos - td.DownWPos).Normalized();
        SideDrag(rate);
        speed = std::min(_LastMoveDist, 0.013f);
    } else {
        const float d = Vector3::Distance(_WorldPosOld, _WorldPos);
        // A step more than 0.01 longer than the last one shows as a dash: 0.03 after 0.01 does,
        // 0.015 after 0.01 does not. It adds only effects and sound; the move below is the same.
        if (player->IsEnabled && !player->IsActionActive() && d - _LastMoveDist > 0.01f) {
            Vector3 at;
            if (auto* go = player->GetGameObject().Get()) at = go->transform().Position();
            if (auto parts = DataManager::GetEffectStatus("dash_eff")) {
                for (const auto& part : *parts) {
                    const float x = Engine::Random::Range(-0.01f, 0.01f);
                    const float y = Engine::Random::Range(-0.01f, 0.01f);
                    X2D::Eff::Effect::Create(part, at + Vector3{x, y, 0}, player->GetDir(), true);
                }
            }
            Sound::SoundController::EffPlay(std::string("insect01"));
        }
        speed = std::min(d, 0.08f);
        // The capped value is kept, so the next frame's dash test and edge run compare with the
        // distance really used.
        _LastMoveDist = speed;
        dir = (_WorldPos - _WorldPosOld).Normalized();
    }
    player->Move({dir.x, dir.y}, speed);
}

void PlayerController::_MouseUp(Vector2 mousePos, Vector3 upPos, const TouchData& touchData) {
    if (!GameVar::IsPlaying() || !GameVar::CanOperator) return;
    const float now = static_cast<float>(Engine::Time::TimeSinceStart());
    // A tap ends within 0.01 of its start and in under 0.2 seconds; anything longer or farther was
    // a drag or a hold.
    if (Vector3::Distance(touchData.DownWPos, upPos) < ATTACK_DISTANCE && now - touchData.Time < ATTACK_TIME_LIMIT) {
        auto player = GameVar::Player;
        if (!player) return;
        const int w = Engine::Screen::Width();
        player->SetDir(mousePos.x < static_cast<float>(w / 2) ? 1.0f : -1.0f);
        player->Attack(0);
    }
}

}  // namespace Core
