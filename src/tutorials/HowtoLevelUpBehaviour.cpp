/*
 * Walks the player through five taps on the world map, from opening the status window to leaving
 * it. The STEPS table drives it: _Tap accepts the key of the current _EventIndex, hands the tap to
 * the map screen, raises the index and starts the routine that shows the next caption and finger.
 * Two flags steer this: an accepted tap closes _IsTapGUI until the next step's routine has
 * finished, and _HoldScene keeps the map component off from _Event1 until _Event6 gives it back.
 */
#include "tutorials/HowtoLevelUpBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/TimeManager.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/TapFinger.h"
#include "gamedata/DataManager.h"
#include "scenes/worldmap/MapBehaviourScript.h"
#include "scenes/worldmap/MapInputController.h"
#include "gamedata/records/PlayerData.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;

namespace {

// Looked up anew on each call; null when the object or its component is absent, so callers must
// test it.
MapBehaviourScript* MapScene() {
    auto* obj = Engine::SceneObject::Find(MapBehaviourScript::OBJECT_NAME);
    return obj ? obj->GetComponent<MapBehaviourScript>() : nullptr;
}

struct Step {
    const char* key;
    const char* caption;  // of the step sequence the accepted key starts
    Vector2 finger;
    const char* clip;
};

// Index 1..5: the key accepted, then the next step's caption and finger.
constexpr Step STEPS[] = {
    {"status_bt", "how_lvup:tap_plus_bt", {0.9f, 0.7f}, "m_right"},
    {"status_hp_up_bt", "how_lvup:tap_apply_bt", {0.9f, 0.1f}, "b_right"},
    {"levelup_apply_bt", "how_lvup:tap_ok_bt", {0.3f, 0.3f}, "b_left"},
    {"levelup_apply_ok", "how_lvup:tap_back_bt", {0.1f, 0.9f}, "m_left"},
    {"status_back_bt", nullptr, {}, nullptr},
};

}  // namespace

HowtoLevelUpBehaviour::HowtoLevelUpBehaviour() = default;
HowtoLevelUpBehaviour::~HowtoLevelUpBehaviour() = default;

std::optional<std::string> HowtoLevelUpBehaviour::ExpectedKey(int eventIndex) {
    // Steps count from 1 and the table from 0, so index 1 reads STEPS[0], "status_bt". Index 6,
    // reached after the last tap, accepts nothing.
    if (eventIndex < 1 || eventIndex > 5) return std::nullopt;
    return std::string(STEPS[eventIndex - 1].key);
}

void HowtoLevelUpBehaviour::Start() {
    TutorialBase::Start();
    // No points: the plus button is disabled and the lesson could never go on.
    if (!DataManager::PlayerData || DataManager::PlayerData->LevelUpCount.Get() <= 0) {
        Engine::Log::Info("HowtoLevelUpBehaviour: no level-up points; nothing to teach");
        // _MapInput is not created on this way out, which is why Update and OnDestroy test it
        // first.
        _End();
        return;
    }
    _Finger = TapFinger::Create();
    _MapInput = std::make_unique<Core::Map::MapInputController>();
    // The handlers capture this; their ids are kept so that OnDestroy can take them off again.
    _DownId = _MapInput->Down.Add([this](Vector2 p) { _Down(p); });
    _TapId = _MapInput->Tap.Add([this](Vector2 p) { _Tap(p); });
    StartRoutine(_Event1());
}

void HowtoLevelUpBehaviour::Update() {
    TutorialBase::Update();
    if (_HoldScene && GameVar::Mono && GameVar::Mono->Enabled()) _SetSceneEnabled(false);
    if (_MapInput) _MapInput->Update();
    if (GameVar::Camera) GameVar::Camera->Update();
    if (GameVar::Timer) GameVar::Timer->Update();
}

void HowtoLevelUpBehaviour::OnDestroy() {
    TutorialBase::OnDestroy();
    if (_MapInput) {
        _MapInput->Down.Remove(_DownId);
        _MapInput->Tap.Remove(_TapId);
        _MapInput->Dispose();
        _MapInput.reset();
    }
}

void HowtoLevelUpBehaviour::_Down(Vector2) {
    if (!_IsTapGUI) return;
    if (auto& gui = GameVar::GUICon) gui->MouseDown();
}

void HowtoLevelUpBehaviour::_Tap(Vector2) {
    if (!_IsTapGUI) return;
    auto& gui = GameVar::GUICon;
    std::optional<std::string> key;
    if (gui && _MapInput) {
        const Vector2 m = _MapInput->CurrentMousePos();
        key = gui->MouseUp({m.x, m.y, 0});
    }
    Engine::Log::Info(key.value_or("") + " " + std::to_string(_EventIndex));
    // A wrong button leaves the step open for another try. The test for no key is needed as well,
    // because an empty key would equal the empty result ExpectedKey gives outside 1 to 5.
    if (!key || key != ExpectedKey(_EventIndex)) return;
    _IsTapGUI = false;
    _HideFinger();
    if (auto* map = MapScene()) {
        if (_EventIndex == 1) {
            map->ChangeLayer("status");
            if (_MapInput) _MapInput->IsDragActive = false;
        } else {
            map->TapGUI(*key);
        }
    }
    // After step 1 the index becomes 2 and _EventStep(2) runs; after step 5 it becomes 6 and
    // _Event6 closes the lesson.
    const int sequence = ++_EventIndex;
    StartRoutine(sequence <= 5 ? _EventStep(sequence) : _Event6());
}

Engine::Routine HowtoLevelUpBehaviour::_Event1() {
    _SetSceneEnabled(false);
    _HoldScene = true;
    co_await Engine::Wait(1);
    _ShowBorder();
    _SetText(DataManager::GetMsg("how_lvup:title"));
    co_await Engine::Wait(1);
    _ShowFingerOn(STEPS[0].key, {0.1f, 0.9f}, "m_left");
    co_await Engine::Wait(1);
    _EventIndex = 1;
    _SetText(DataManager::GetMsg("how_lvup:tap_status_bt"));
    _IsTapGUI = true;
}

// Sequences 2 to 5: the caption, then the finger, then the tap is taken.
Engine::Routine HowtoLevelUpBehaviour::_EventStep(int sequence) {
    // The caption sits in the row of the key just accepted, the button to point at in the row
    // after it: sequence 2 takes "how_lvup:tap_plus_bt" from STEPS[0] and "status_hp_up_bt" from
    // STEPS[1].
    const Step& step = STEPS[sequence - 2];
    co_await Engine::Wait(1);
    _SetText(DataManager::GetMsg(step.caption));
    co_await Engine::Wait(1);
    _ShowFingerOn(STEPS[sequence - 1].key, step.finger, step.clip);
    _IsTapGUI = true;
}

Engine::Routine HowtoLevelUpBehaviour::_Event6() {
    co_await Engine::Wait(1);
    _SetText(DataManager::GetMsg("tutorial:good"));
    co_await Engine::Wait(1);
    // The hold goes first, or a later Update would switch the map screen off again.
    _HoldScene = false;
    _SetSceneEnabled(true);
    _End();
}
