/*
 * Builds the world map from its model, turns taps and script orders into walks along the stage
 * graph, and moves the player one leg at a time. A press picks a stage, and the release asks the
 * graph for a route, which either enters the stage at once or starts a walk. Update then
 * interpolates the current leg and, on arrival, starts the next one or ends the walk, which hands
 * control back to the player or to the waiting script. Script orders reach the live controller
 * through a file-level pointer that the constructor sets and Dispose clears.
 */
#include "scenes/worldmap/MapController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/CameraManager.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/XDepth.h"
#include "scenes/worldmap/MapCloudBehaviour.h"
#include "stage/Parallax.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "script/Scripter.h"

namespace Core::Map {

namespace {

constexpr const char* MODEL_PATH = "model/map/";
constexpr const char* PARTS_PATH = "model/map/parts/";

// The controller that answers the map script's "moveMap".
MapController* s_ScriptWalker = nullptr;

}  // namespace

// The model has to be loaded before the position graph, which is built from it. A missing model
// key, graph key or start stage throws.
MapController::MapController(Engine::SceneObject* root, Engine::SceneObject* player, Engine::SceneObject* playerAnim,
                             const MapStatus& map_status, const std::optional<std::string>& start_stage)
    : _Root(root), _Player(player), _PlayerAnimation(playerAnim) {
    if (!map_status.ModelKey) throw GameException("map: no model");
    if (!map_status.PosLinkKey) throw GameException("map: no position graph");
    MapCloudBehaviour::Register();
    _LoadModel(root, *map_status.ModelKey);

    if (map_status.ScriptKey) _ScriptEvent = Core::ScriptEvent::ForMap(*map_status.ScriptKey);
    _PosLink = std::make_unique<MapPosLinkData>(*map_status.PosLinkKey, _MapModel.Get());

    if (!start_stage) throw GameException("map: no start position");
    _CurrentPos = &_PosLink->Get(*start_stage);
    if (player) player->transform().SetLocalPosition(_CurrentPos->Pos);
    _CurrentStageKey = *start_stage;

    // Set last, after everything above that can throw: the destructor does not run for a
    // half-built object, so an earlier assignment could leave the pointer dangling.
    s_ScriptWalker = this;
}

MapController::~MapController() { Dispose(); }

void MapController::InstallSeams() {
    MapPosLinkData::InstallLoaderStep();
    MapCloudBehaviour::Register();
    // false without a map: the script's call then fails as "not available in this scene"
    ScriptServices::_MoveMap = [](const std::string& key, Done arrived) {
        if (!s_ScriptWalker) return false;
        s_ScriptWalker->MoveEvent(key, true, std::move(arrived));
        return true;
    };
}

void MapController::_LoadModel(Engine::SceneObject* root, const std::string& model_key) {
    const std::string path = MODEL_PATH + model_key;
    Engine::SceneObject* model = Engine::ModelTemplate::Instantiate(path, root ? &root->transform() : nullptr);
    if (!model) throw GameException(path + ": resource not found");
    _MapModel = model;

    // Iterates over a copy, because the loop attaches new parts to this same model while it runs.
    const std::vector<Engine::Transform*> children = model->transform().Children();
    for (Engine::Transform* child : children) {
        if (child->Object().Name() != "animations") {
            if (XDepth::CheckParallax(child->Position())) child->Object().AddComponent<Parallax>();
            continue;
        }
        const std::vector<Engine::Transform*> holders = child->Children();
        for (Engine::Transform* holder : holders) {
            const std::string& name = holder->Object().Name();
            // The text before the first underscore names the part, so a holder "tree_01" loads
            // "model/map/parts/tree" and the clip "mot/tree". The rest of the name only tells
            // holders apart.
            const auto cut = name.find('_');
            if (cut == std::string::npos) throw GameException(path + ": part placeholder without '_': " + name);
            const std::string part = name.substr(0, cut);
            const std::string partPath = PARTS_PATH + part;
            Engine::SceneObject* obj = Engine::ModelTemplate::Instantiate(partPath);
            if (!obj) throw GameException(partPath + ": resource not found");
            // The part takes the holder's world pose because it ends up under the model itself,
            // not under the group, which is destroyed below.
            obj->transform().SetPosition(holder->Position());
            obj->transform().SetRotation(holder->Rotation());
            obj->transform().SetLocalScale(holder->LossyScale());
            obj->transform().SetParent(&model->transform(), true);
            if (auto clip = Engine::AnimationClip::Load("mot/" + part)) {
                auto* anim = obj->GetComponent<Engine::Animation>();
                if (!anim) anim = obj->AddComponent<Engine::Animation>();
                anim->AddClip(clip, "idle");
                anim->Play("idle");
                // A random start time keeps copies of the same part from animating in step.
                if (auto* state = anim->GetState("idle")) state->SetTime(Engine::Random::Range(0.0f, state->Length()));
            }
        }
        // the placeholders go with the group at the frame's end; keep them out of sight meanwhile
        child->Object().SetActive(false);
        Engine::SceneObject::Destroy(&child->Object());
    }
}

// Turns a world position into the map's own frame by removing the root's offset: with the root at
// (-2, 1), the point (0, 0) becomes (2, -1). Rotation and scale are not considered.
Engine::Vector2 MapController::_ToMap(Engine::Vector2 pos) const {
    Engine::Vector3 r = _Root ? _Root->transform().Position() : Engine::Vector3{};
    return {pos.x - r.x, pos.y - r.y};
}

Engine::Animation* MapController::_Anim() const {
    Engine::SceneObject* model = _PlayerAnimation.Get();
    return model ? model->GetComponentInChildren<Engine::Animation>() : nullptr;
}

void MapController::MouseDown(Engine::Vector2 pos) {
    if (!IsActive) return;
    if (!_IsMove && GameVar::CanOperator) {
        if (!_PosLink) return;
        if (MapStageData* hit = _PosLink->HitTest(_ToMap(pos))) {
            _Selected = hit;
            hit->PlayModel("over");
        }
    } else {
        // honoured when a leg ends, so a request made while standing stops the next walk early
        _IsMoveCancel = true;
    }
}

// Dropping the selection here means that the release ending a drag finds nothing selected and
// starts no walk.
void MapController::DragStart(Engine::Vector2) {
    if (!IsActive) return;
    if (_Selected) _Selected->PlayModel("up");
    _Selected = nullptr;
}

void MapController::MouseUp(Engine::Vector2 pos) {
    if (!IsActive) return;
    if (_IsMove || !GameVar::CanOperator) {
        if (_Selected) _Selected->PlayModel("up");
        _Selected = nullptr;
        return;
    }
    MapStageData* selected = _Selected;
    if (!selected) return;
    _Selected = nullptr;
    selected->PlayModel("up");
    // A tap counts only if the release is still inside the stage that was pressed; sliding off it
    // cancels the choice.
    if (!selected->Rect.Contains(_ToMap(pos))) return;
    if (GameVar::Camera) GameVar::Camera->SetTarget(_Player.Get());
    auto list = _PosLink->GetMoveList(_CurrentPos->StageKey, selected->StageKey);
    // No list means there is no route, while an empty list means the player already stands on that
    // stage and so enters it.
    if (!list) {
        Engine::Log::Warning("map: no way from " + _CurrentPos->StageKey + " to " + selected->StageKey);
        return;
    }
    if (list->empty()) {
        SelectStage();
        return;
    }
    // A tapped walk has no script waiting on it, so leftovers of an earlier order are cleared and
    // _EndWalk resumes nothing.
    _IsMoveEvent = false;
    _MoveArrived = nullptr;
    _StartWalk(std::move(*list));
}

void MapController::MoveEvent(const std::string& goal, bool is_move_event, Done arrived) {
    if (!_PosLink || !_CurrentPos) return;
    const std::string from = _CurrentPos->StageKey;
    Engine::Log::Info(from + " , " + goal);
    auto list = _PosLink->GetMoveList(from, goal);
    if (list && list->empty()) {
        // a script that ordered it is not resumed: the screen enters the stage
        _IsMoveEvent = false;
        _MoveArrived = nullptr;
        SelectStage();
        return;
    }
    if (!list) {
        // no walk, but a waiting script goes on rather than waiting for ever
        Engine::Log::Warning("map: no way from " + from + " to " + goal);
        if (is_move_event) {
            if (arrived)
                arrived();
            else if (_ScriptEvent && _ScriptEvent->Script())
                _ScriptEvent->Script()->Resume();
        }
        return;
    }
    _IsMoveEvent = is_move_event;
    _MoveArrived = is_move_event ? std::move(arrived) : Done{};
    _StartWalk(std::move(*list));
}

void MapController::_StartWalk(MapPosLinkData::MoveList list) {
    _MoveList = std::move(list);
    // The key names the destination as soon as the walk starts, while _CurrentPos stays at the
    // last point reached. _EndWalk brings the two back together, which matters when a walk is cut
    // short.
    _CurrentStageKey = _MoveList.back()->StageKey;
    _Move(_CurrentPos->Pos, _MoveList.front()->Pos);
}

void MapController::_Move(Engine::Vector3 from, Engine::Vector3 to) {
    _MoveFromPos = from;
    _MoveToPos = to;
    // Time grows with distance, so the player keeps the same speed on short and long legs.
    _MoveTimeMax = MOVE_TIME_PER_UNIT * Engine::Vector3::Distance(from, to);
    _MoveTimer = 0;
    _IsMove = true;
    ChangeOperator(false);
}

void MapController::Update() {
    if (!IsActive) return;
    // the map script keeps real time whatever the time scale
    if (_ScriptEvent) _ScriptEvent->Update(Engine::Time::UnscaledDeltaTime());
    Engine::Animation* anim = _Anim();
    if (!_IsMove) {
        if (anim) anim->CrossFade("idle", 0);
        return;
    }
    // a leg of no length ends at once
    const float t = _MoveTimeMax > 0 ? std::min(_MoveTimer / _MoveTimeMax, 1.0f) : 1.0f;
    if (Engine::SceneObject* player = _Player.Get()) {
        player->transform().SetLocalPosition(Engine::Vector3::Lerp(_MoveFromPos, _MoveToPos, t));
        // A negative x scale mirrors the model while it heads right; a purely vertical leg uses
        // the unmirrored one.
        player->transform().SetLocalScale(_MoveFromPos.x < _MoveToPos.x ? Engine::Vector3{-1, 1, 1}
                                                                         : Engine::Vector3{1, 1, 1});
    }
    if (anim) anim->CrossFade("run", 0);
    // Advanced after t was used, so a leg's first frame draws its exact start. With a 0.5 s leg
    // and 0.2 s frames, t runs 0, 0.4, 0.8, 1, and the fourth update ends the leg.
    _MoveTimer += Engine::Time::DeltaTime();
    if (t < 1) return;

    // The front of the list is the target of the leg just finished. It is recorded before the
    // cancel check, so a cancelled walk stops on a graph point and never between two.
    _CurrentPos = _MoveList.front();
    if (_IsMoveCancel) {
        _IsMoveCancel = false;
        _EndWalk();
        return;
    }
    _MoveList.erase(_MoveList.begin());
    if (!_MoveList.empty())
        _Move(_CurrentPos->Pos, _MoveList.front()->Pos);
    else
        _EndWalk();
}

void MapController::_EndWalk() {
    // Cleared before the callback below, so that a walk ordered from inside it is not wiped out
    // afterwards.
    _IsMove = false;
    _MoveList.clear();
    _CurrentStageKey = _CurrentPos->StageKey;
    if (_IsMoveEvent) {
        // cleared first: the resumed script may order the next walk at once
        _IsMoveEvent = false;
        // Moved to a local first, because the callback may order another walk and store a new
        // continuation in the member while this one is still running.
        Done arrived = std::move(_MoveArrived);
        _MoveArrived = nullptr;
        if (arrived)
            arrived();
        else if (_ScriptEvent && _ScriptEvent->Script())
            _ScriptEvent->Script()->Resume();
    }
    // If the callback already started another walk, operation stays disabled, as _Move has just
    // set it.
    if (!_IsMove) ChangeOperator(true);
}

// Can be called more than once, and the destructor calls it too. The script pointer is cleared
// only if it still refers to this controller, since one built later may have taken it over.
void MapController::Dispose() {
    if (s_ScriptWalker == this) s_ScriptWalker = nullptr;
    // the host itself stays until destruction: this may run inside one of its script's calls
    if (_ScriptEvent) _ScriptEvent->Dispose();
    if (_PosLink) {
        _PosLink->Dispose();
        _PosLink.reset();
    }
    // The selection, current point and route come from the position graph released above, so they
    // must be dropped along with it.
    _Selected = nullptr;
    _CurrentPos = nullptr;
    _MoveList.clear();
    _IsMove = false;
    _MoveArrived = nullptr;
    _Player = nullptr;
    _CurrentStageKey.clear();
}

}  // namespace Core::Map
