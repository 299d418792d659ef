#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "scenes/worldmap/MapPosLinkData.h"
#include "gamedata/records/MapStatus.h"

namespace Engine {
class Animation;
}
namespace Core {
class ScriptEvent;
}

namespace Core::Map {

// The world map's scenery, event script and position graph, and the walk of the player's marker
// along it. The world-map screen owns it, forwards its pointer events and calls Update each frame.
class MapController {
public:
    static constexpr float MOVE_TIME_PER_UNIT = 2.0f;  // seconds per map unit

    using Done = std::function<void()>;

    // Raised false when a leg starts and true when a walk ends.
    Engine::Event<bool> ChangeOperator;
    // The player asks to enter the position the marker stands on.
    Engine::Event<> SelectStage;

    // Loads "model/map/" + ModelKey under root, the script host of ScriptKey (on the game
    // variables themselves) and the graph of PosLinkKey, and stands the marker on start_stage.
    // Bad data (an unknown start, a placeholder part without "_", a missing key) throws GameException.
    MapController(Engine::SceneObject* root, Engine::SceneObject* player, Engine::SceneObject* playerAnim,
                  const MapStatus& map_status, const std::optional<std::string>& start_stage);
    ~MapController();
    MapController(const MapController&) = delete;

    // Start-up: the loader's map-graph step and the map model's component classes.
    static void InstallSeams();
    MapController& operator=(const MapController&) = delete;

    // pos: a world point of the main camera.
    void MouseDown(Engine::Vector2 pos);
    void MouseUp(Engine::Vector2 pos);
    void DragStart(Engine::Vector2 pos);
    // Walks to goal; a script walk (is_move_event) resumes the map script when it ends, through
    // arrived when given. A goal the marker stands on raises SelectStage instead.
    void MoveEvent(const std::string& goal, bool is_move_event, Done arrived = {});
    void Update();
    void Dispose();

    Core::ScriptEvent* ScriptEvent() const { return _ScriptEvent.get(); }
    const std::string& CurrentStageKey() const { return _CurrentStageKey; }
    MapPosLinkData* PosLink() const { return _PosLink.get(); }
    Engine::SceneObject* MapModel() const { return _MapModel.Get(); }
    MapStageData* Selected() const { return _Selected; }
    MapStageData* CurrentPos() const { return _CurrentPos; }
    bool IsMove() const { return _IsMove; }
    bool IsMoveCancel() const { return _IsMoveCancel; }

    bool IsActive = true;

private:
    void _LoadModel(Engine::SceneObject* root, const std::string& model_key);
    void _Move(Engine::Vector3 from, Engine::Vector3 to);
    void _StartWalk(MapPosLinkData::MoveList list);
    void _EndWalk();
    Engine::Vector2 _ToMap(Engine::Vector2 pos) const;
    Engine::Animation* _Anim() const;

    Engine::Ref<Engine::SceneObject> _Root;
    Engine::Ref<Engine::SceneObject> _Player;
    Engine::Ref<Engine::SceneObject> _PlayerAnimation;
    Engine::Ref<Engine::SceneObject> _MapModel;
    std::unique_ptr<Core::ScriptEvent> _ScriptEvent;
    std::unique_ptr<MapPosLinkData> _PosLink;
    MapStageData* _Selected = nullptr;
    bool _IsMove = false;
    float _MoveTimer = 0;
    float _MoveTimeMax = 0;
    Engine::Vector3 _MoveToPos;
    Engine::Vector3 _MoveFromPos;
    MapPosLinkData::MoveList _MoveList;
    MapStageData* _CurrentPos = nullptr;
    bool _IsMoveCancel = false;
    std::string _CurrentStageKey;
    bool _IsMoveEvent = false;
    Done _MoveArrived;
};

}  // namespace Core::Map
