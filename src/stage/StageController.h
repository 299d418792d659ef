#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "gamedata/records/StageStatus.h"

namespace Engine {
class SceneObject;
class MeshRenderer;
}  // namespace Engine

namespace Core {
class ScriptEvent;
}

namespace Core::Stage {

// The stage of a stage scene (GameVar.Stage): the stage model with its traps, scenery parts,
// parallax layers, enemy waves and event areas, the enemy file's waves, and the stage script's host.
class StageController {
public:
    // An empty stage (no model, no script): what the scene state and its tests use before a stage.
    StageController();
    // Builds the stage under root from the record. Content errors throw GameException.
    StageController(Engine::SceneObject* root, const StageStatus& stage_status);
    virtual ~StageController();
    StageController(const StageController&) = delete;
    StageController& operator=(const StageController&) = delete;

    // Per frame while the game is not paused: pumps the script, runs the event areas.
    void Update();

    // The stage's current tint.
    Engine::Color Color;
    // Stores the tint and puts it on every material of the stage model.
    virtual void SetColor(Engine::Color color);
    // Disables every renderer in the scene root's tree and in every "StageObjSc" tree.
    void Hide();
    // The current area is dropped after its entering call.
    void RemoveCurrentEvent();
    // Centre of the current area; (0, 0) and an error line when there is none.
    Engine::Vector2 GetCurrentEventPos();
    virtual void Dispose();

    Core::ScriptEvent* ScriptEvent() const { return _ScriptEvent.get(); }
    const StageStatus& Status() const { return _Status; }
    const std::optional<std::string>& CurrentEvent() const { return _CurrentEvent; }
    int CurrentEventId() const { return _CurrentEventId; }
    Engine::SceneObject* Model() const { return _Model.Get(); }


    static constexpr const char* MODEL_PATH = "model/stage/";
    static constexpr const char* PARTS_PATH = "model/stage/parts/";
    static constexpr const char* ENEMY_PATH = "data/enemy/";

private:
    Engine::SceneObject* _LoadModel(Engine::SceneObject* root, const StageStatus& record);
    void _SetEnemy(const std::string& key);
    void _Trap(Engine::SceneObject& group);
    void _Animations(Engine::SceneObject& group, Engine::SceneObject& model);
    void _Chrs(Engine::SceneObject& group);
    void _Events(Engine::SceneObject& group);

    std::unique_ptr<Core::ScriptEvent> _ScriptEvent;
    std::optional<std::string> _CurrentEvent;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _Renderers;
    int _CurrentEventId = -1;
    Engine::Ref<Engine::SceneObject> _Root;
    Engine::Ref<Engine::SceneObject> _Model;
    StageStatus _Status;
};

}  // namespace Core::Stage
