/*
 * Teaches dragging and tapping on the world map, then has the player press the go button.
 * _EventIndex tells what is awaited: 1 a drag, 2 a release near the stage position, 3 the go
 * button, 4 nothing more. _Up judges the first two from the pointer itself, while _Tap judges the
 * last by the key the GUI reports. Each success moves the index on; the first two start a routine
 * that sets up the next task, and the last gives the map component back and enters the stage.
 */
#include "tutorials/HowtoMapControlBehaviour.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/TapFinger.h"
#include "gamedata/DataManager.h"
#include "scenes/worldmap/MapBehaviourScript.h"
#include "scenes/worldmap/MapInputController.h"

using Core::DataManager;
using Core::GameVar;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Null when the map object or its component cannot be found.
MapBehaviourScript* MapScene() {
    auto* obj = Engine::SceneObject::Find(MapBehaviourScript::OBJECT_NAME);
    return obj ? obj->GetComponent<MapBehaviourScript>() : nullptr;
}

}  // namespace

HowtoMapControlBehaviour::HowtoMapControlBehaviour() = default;
HowtoMapControlBehaviour::~HowtoMapControlBehaviour() = default;

void HowtoMapControlBehaviour::Start() {
    TutorialBase::Start();
    _Finger = TapFinger::Create();
    _MapInput = std::make_unique<Core::Map::MapInputController>();
    _DownId = _MapInput->Down.Add([this](Vector2 p) { _Down(p); });
    _UpId = _MapInput->Up.Add([this](Vector2 p) { _Up(p); });
    _TapId = _MapInput->Tap.Add([this](Vector2 p) { _Tap(p); });
    _DragStartId = _MapInput->DragStart.Add([this](Vector2 p) { _DragStart(p); });
    StartRoutine(_Event1());
}

void HowtoMapControlBehaviour::Update() {
    TutorialBase::Update();
    if (_HoldScene && GameVar::Mono && GameVar::Mono->Enabled()) _SetSceneEnabled(false);
    if (_MapInput) _MapInput->Update();
    if (GameVar::Camera) GameVar::Camera->Update();
    // The time adds up over several drags and is not reset between them: two drags of 0.3 seconds
    // make 0.6, which passes DRAG_TIME.
    if (_IsDrag && _EventIndex == 1) _DragTime += Engine::Time::DeltaTime();
}

void HowtoMapControlBehaviour::OnDestroy() {
    TutorialBase::OnDestroy();
    if (_MapInput) {
        _MapInput->Down.Remove(_DownId);
        _MapInput->Up.Remove(_UpId);
        _MapInput->Tap.Remove(_TapId);
        _MapInput->DragStart.Remove(_DragStartId);
        _MapInput->Dispose();
        _MapInput.reset();
    }
}

void HowtoMapControlBehaviour::_Down(Vector2) {
    // The hint gives way while the player tries the drag; _Up brings it back.
    if (_EventIndex == 1) _HideFinger();
    if (_IsTapGUI)
        if (auto& gui = GameVar::GUICon) gui->MouseDown();
}

void HowtoMapControlBehaviour::_DragStart(Vector2) { _IsDrag = true; }

void HowtoMapControlBehaviour::_Up(Vector2 pos) {
    _IsDrag = false;
    if (_EventIndex == 1) {
        // Shown after each release in this step, so a drag that was too short leaves the hint up.
        // When the time is enough it is hidden again just below.
        if (_Finger) _Finger->Show();
        if (_DragTime > DRAG_TIME) {
            // Dragging stops here because _Event2 moves the view back to the marker and then
            // points at a place in it.
            _MapInput->IsDragActive = false;
            _HideFinger();
            _EventIndex = 2;
            StartRoutine(_Event2());
        }
    } else if (_EventIndex == 2) {
        Engine::Log::Info(std::to_string(pos.x) + " " + std::to_string(pos.y));
        const float dx = pos.x - STAGE_POS.x, dy = pos.y - STAGE_POS.y;
        // A circle around STAGE_POS: a release 0.03 to its side counts, one 0.05 away does not and
        // leaves the step open.
        if (std::sqrt(dx * dx + dy * dy) < STAGE_TAP_DIST) {
            _EventIndex = 3;
            _SetText("");
            _HideFinger();
            StartRoutine(_Event3());
        }
    }
}

void HowtoMapControlBehaviour::_Tap(Vector2) {
    // Closed until _Event3 has asked for the go button, so earlier taps do not reach the GUI.
    if (!_IsTapGUI) return;
    auto& gui = GameVar::GUICon;
    std::optional<std::string> key;
    if (gui && _MapInput) {
        const Vector2 m = _MapInput->CurrentMousePos();
        key = gui->MouseUp({m.x, m.y, 0});
    }
    Engine::Log::Info(key.value_or(""));
    if (_EventIndex != 3 || key != std::optional<std::string>("go_bt")) return;
    _EventIndex = 4;
    _SetText("");
    _HideFinger();
    // The hold is dropped before the component is enabled, or Update could switch it off again.
    // The map screen is therefore on when GoStage is called.
    _HoldScene = false;
    _SetSceneEnabled(true);
    if (auto* map = MapScene()) map->GoStage(STAGE_KEY);
    _End();
}

// The drag lesson.
Engine::Routine HowtoMapControlBehaviour::_Event1() {
    _SetSceneEnabled(false);
    _HoldScene = true;
    co_await Engine::Wait(1);
    _ShowBorder();
    _SetText(DataManager::GetMsg("how_map:move_title"));
    co_await Engine::Wait(1);
    _ShowFinger({0.5f, 0.5f}, "drag_r_l");
    co_await Engine::Wait(1);
    // Releases and drag time count from here on, after the opening waits.
    _EventIndex = 1;
    if (_MapInput) _MapInput->IsDragActive = true;
    _SetText(DataManager::GetMsg("how_map:moving"));
}

// The stage lesson: the view goes back to the marker.
Engine::Routine HowtoMapControlBehaviour::_Event2() {
    _SetText(DataManager::GetMsg("tutorial:good"));
    co_await Engine::Wait(1);
    if (GameVar::Camera) GameVar::Camera->SetTarget(Engine::SceneObject::Find("player"));
    // Gives the camera time to move, since the finger's place is worked out through the camera's
    // view at that moment.
    co_await Engine::Wait(0.5f);
    _ShowFingerOnWorld(STAGE_POS, {0.7f, 0.65f}, "m_left");
    _SetText(DataManager::GetMsg("how_map:tap_stage"));
}

// The marker walks to the stage, then the go button is asked for.
Engine::Routine HowtoMapControlBehaviour::_Event3() {
    // Held as a Ref because the walk spans many waits, and the marker may be gone after any of
    // them.
    Engine::Ref<Engine::SceneObject> marker = Engine::SceneObject::Find("player");
    co_await Engine::Wait(0.5f);
    Engine::Animation* anim = marker ? marker->GetComponentInChildren<Engine::Animation>() : nullptr;
    if (anim) anim->Play("run");
    if (auto* m = marker.Get()) {
        const Vector3 start = m->transform().LocalPosition();
        const Vector3 goal{WALK_GOAL.x, WALK_GOAL.y, start.z};
        // Each position is computed from the start instead of added to the last: i = 0 is the
        // start, i = 15 the halfway point and i = 30 the goal. The marker keeps its own z.
        for (int i = 0; i <= 30; ++i) {
            if (auto* mm = marker.Get()) {
                const float t = static_cast<float>(i) / 30;
                mm->transform().SetLocalPosition(start + (goal - start) * t);
            }
            co_await Engine::Wait(0.001f);
        }
    }
    // anim is a plain pointer to a component under the marker, so the marker is tested again
    // before it is used.
    if (anim && marker) anim->Play("idle");
    _SetText(DataManager::GetMsg("how_map:tap_go"));
    _ShowFingerOn("go_bt", {0.85f, 0.1f}, "b_right");
    _IsTapGUI = true;
}
