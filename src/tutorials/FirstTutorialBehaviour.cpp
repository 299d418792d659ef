/*
 * Runs the first lessons as a chain of coroutines tied together by _EventIndex. A routine puts up
 * a text and a finger; the input that follows reaches _HitGUI or _OnPointerHeld, which compare it
 * with the index, make the player act and start the next routine. The stage is stopped with
 * _SetSceneEnabled(false) before a tap is asked for and runs again for the taught attack.
 * GameVar::CanOperator, shared with the rest of the game, is off from the end of the move lesson
 * until _Event5 gives it back.
 */
#include "tutorials/FirstTutorialBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/InputHelper.h"
#include "framework/gui/TapFinger.h"
#include "gamedata/DataManager.h"
#include "stage/fighters/Player.h"
#include "tutorials/AnimLib.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;
using Engine::Vector3;

namespace {

std::string Msg(const char* key) { return DataManager::GetMsg(key); }

// The same key is passed for both names, so RemoveOverlay finds the sprite by the string it was
// added with. Without a GUI controller nothing happens.
void AddOverlay(const char* key) {
    if (auto& gui = GameVar::GUICon) gui->AddSprite(key, key, {0, 0}, 0, false);
}

void RemoveOverlay(const char* key) {
    if (auto& gui = GameVar::GUICon; gui && gui->ContainsKey(key)) gui->Remove(key);
}

}  // namespace

void FirstTutorialBehaviour::Start() {
    TutorialBase::Start();
    _Finger = TapFinger::Create();
    StartRoutine(_Event1());
}

void FirstTutorialBehaviour::Update() {
    TutorialBase::Update();
    _PollPointer();
}

// Adds one frame time per call while the pointer is more than 1 unit from _MouseCurrentPos. At 60
// frames a second, a little over 30 such frames exceed DRAG_TIME, and the next _HitGUI without a
// key then ends the lesson. Walking past MOVE_GOAL_X ends it at once, with the pointer still down.
void FirstTutorialBehaviour::_OnPointerHeld() {
    if (_EventIndex != 1) return;
    const Vector3 p = Core::XInput::InputHelper::GetMousePosition();
    const float dx = p.x - _MouseCurrentPos.x, dy = p.y - _MouseCurrentPos.y;
    if (std::sqrt(dx * dx + dy * dy) > 1) _DragTime += Engine::Time::DeltaTime();
    if (auto& player = GameVar::Player; player && player->localPosition.x < MOVE_GOAL_X) _MoveOK();
}

// A call with a key is logged and dropped; the lessons here take taps without one.
void FirstTutorialBehaviour::_HitGUI(const std::optional<std::string>& key) {
    Engine::Log::Info("[" + key.value_or("") + "] " + std::to_string(_EventIndex));
    if (key) return;
    // With a width of 1280 the half is 640: x 639 counts as left, 641 as right, and exactly 640 as
    // neither.
    const int half = Engine::Screen::Width() / 2;
    if (_EventIndex == 1) {
        if (_DragTime > DRAG_TIME) _MoveOK();
    } else if (_EventIndex >= 2 && _EventIndex <= 6) {
        _CanOperator = false;
        if (auto& player = GameVar::Player) player->Attack(0);
        _SetSceneEnabled(true);
        _SetText("");
        // _Event3 waits before it reads the index, so it sees the value after the increment below:
        // a tap at 2 leads to case 3, the fifth tap, at 6, to case 7.
        StartRoutine(_Event3());
        ++_EventIndex;
    } else if (_EventIndex == 7 && _MouseCurrentPos.x < static_cast<float>(half)) {
        _AttackNow(1);
        StartRoutine(_Event4());
        _EventIndex = 8;
    } else if (_EventIndex == 8 && _MouseCurrentPos.x > static_cast<float>(half)) {
        _AttackNow(-1);
        StartRoutine(_Event5());
        _EventIndex = 9;
    }
}

void FirstTutorialBehaviour::_AttackNow(float dir) {
    _HideFinger();
    _CanOperator = false;
    if (auto& player = GameVar::Player) {
        // The direction is set before the attack, so the blow starts out with it.
        player->SetDirNow(dir);
        player->Attack(0);
    }
    _SetSceneEnabled(true);
    _SetText("");
}

void FirstTutorialBehaviour::_MoveOK() {
    // Once only: the check runs every frame the finger is down.
    if (_EventIndex != 1) return;
    _IsMouseDown = false;
    _HideFinger();
    // Moving the index on closes the guard above, because both the held drag and the tap can lead
    // here.
    _EventIndex = 2;
    _SetText(Msg("tutorial:good"));
    StartRoutine(_Event2());
}

// The move lesson: the stage runs and the player moves with the ordinary touch control.
Engine::Routine FirstTutorialBehaviour::_Event1() {
    GameVar::CanOperator = false;
    _CanOperator = false;
    co_await Engine::Wait(1);
    _SetText(Msg("tutorial1:move"));
    GameVar::CanOperator = true;
    _CanOperator = true;
    _ShowBorder();
    _ShowFinger({0.5f, 0.5f}, "drag_l_r");
    // Set last: _OnPointerHeld leaves at once unless the index is 1, so holding during the opening
    // second adds no drag time.
    _EventIndex = 1;
}

// The walk to the lesson spot, then the first combo tap is asked for.
Engine::Routine FirstTutorialBehaviour::_Event2() {
    GameVar::CanOperator = false;
    _CanOperator = false;
    co_await Engine::Wait(1);
    _SetText(Msg("tutorial1:combo1"));
    co_await _WalkAndRest({-0.85f, -0.13f}, 2);
    // The stage has to run during the walk; it is stopped after the player has arrived.
    _SetSceneEnabled(false);
    _ShowFinger({0.85f, 0.5f}, "m_right");
    _SetText(Msg("tutorial1:combo2"));
    _CanOperator = true;
}

// After each combo tap.
Engine::Routine FirstTutorialBehaviour::_Event3() {
    // The stage runs 0.2 s for the blow and then stops; the next tap is asked for another 0.2 s
    // later.
    co_await Engine::Wait(0.2f);
    _SetSceneEnabled(false);
    co_await Engine::Wait(0.2f);
    _CanOperator = true;
    switch (_EventIndex) {
        case 3: _SetText(Msg("tutorial1:combo3")); break;
        case 4: _SetText(Msg("tutorial1:combo4")); break;
        case 5: _SetText(Msg("tutorial1:combo5")); break;
        case 6: _SetText(Msg("tutorial1:combo6")); break;
        case 7: {
            _HideFinger();
            _SetText(Msg("tutorial:good"));
            _CanOperator = false;
            _SetSceneEnabled(true);
            if (auto player = GameVar::Player) {
                const Vector3 at = player->localPosition;
                // The player's y becomes the dummy's third coordinate and the height is fixed at
                // 1: a player at (-0.85, -0.13) gets a dummy at (-0.8, 1, -0.13).
                _AddDummy(DUMMY_NAME, {at.x + 0.05f, 1, at.y});
            }
            co_await Engine::Wait(1);
            _SetSceneEnabled(false);
            AddOverlay("left_screen");
            _CanOperator = true;
            _SetText(Msg("tutorial1:left_atk"));
            _ShowFinger({0.15f, 0.5f}, "m_left");
            break;
        }
        default: break;
    }
}

// Started by the left tap. The praise comes 1.2 s after it, and the right side is asked for 1 s
// later.
Engine::Routine FirstTutorialBehaviour::_Event4() {
    RemoveOverlay("left_screen");
    co_await Engine::Wait(0.2f);
    _SetSceneEnabled(false);
    co_await Engine::Wait(1);
    _SetText(Msg("tutorial:good"));
    co_await Engine::Wait(1);
    _CanOperator = true;
    AddOverlay("right_screen");
    _SetText(Msg("tutorial1:right_atk"));
    _ShowFinger({0.85f, 0.5f}, "m_right");
}

// The hand-over.
Engine::Routine FirstTutorialBehaviour::_Event5() {
    RemoveOverlay("right_screen");
    co_await Engine::Wait(0.2f);
    _SetSceneEnabled(false);
    co_await Engine::Wait(1);
    _SetText(Msg("tutorial:good"));
    co_await Engine::Wait(1);
    // The stage was stopped during the blow, so idle is started before it runs again; otherwise
    // the rest of the attack could play on.
    if (auto& player = GameVar::Player) player->StartAnimation("idle");
    _SetSceneEnabled(true);
    GameVar::CanOperator = true;
    _CanOperator = true;
    _SetText("");
    co_await Engine::Wait(0.5f);
    _HideBorder();
    co_await Engine::Wait(0.5f);
    Animations::AnimLib::ShowNextStage("R");
    _End();
}
