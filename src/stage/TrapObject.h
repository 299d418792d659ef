#pragma once
#include <memory>
#include <string>

#include "actions/model/IActionSender.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "gamedata/records/TrapObjectStatus.h"

namespace Engine {
class SceneObject;
}

// A fixed stage hazard: shown and hidden phases of equal length, hitting every enabled fighter of
// any group every 0.1 s while shown. How it appears and vanishes is up to its record's actions.
// Alone on a scene object of its own; place it with Init right after adding it.
class TrapObject : public Engine::Component, public Core::Actions::IActionSender {
public:
    using Status = Core::Stage::StageItem::TrapObjectStatus;

    // The bobbing phase advances ("trap_zrad_flag").
    bool IsZRad = true;

    // An empty scene object with a trap placed at pos (x, height, depth).
    static TrapObject* Create(std::shared_ptr<const Status> status, Engine::Vector3 pos);
    // The trap on that object, or null.
    static TrapObject* Of(Engine::SceneObject& obj);
    void Init(std::shared_ptr<const Status> status, Engine::Vector3 pos);
    // Runs the end actions once and stops the trap for good.
    void End();

    void Update() override;
    void OnDestroy() override;

    // ---- as action sender
    void StartAnimation(const std::string& key, float scale, bool is_now) override;
    Engine::Vector3 GetPosition() override { return _Pos; }
    Engine::Vector2 GetDir() override { return {0, 0}; }
    std::shared_ptr<Chraracter::Chr> GetActor() override { return nullptr; }
    void Physics(Engine::Vector3 vec, float pow, float time) override;
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override;
    void Destroy() override;
    Engine::Ref<Engine::SceneObject> GetGameObject() override;
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return nullptr; }

    const std::shared_ptr<const Status>& GetStatus() const { return _Status; }
    bool IsShow() const { return _IsShow; }
    bool IsEnd() const { return _IsEnd; }
    int ShownCount() const { return _Count; }
    float Timer() const { return _Timer; }
    float ZRad() const { return _ZRad; }
    Engine::SceneObject* GetModel() const { return _Model.Get(); }

private:
    void _Stop();

    std::shared_ptr<const Status> _Status;
    Engine::Vector3 _Pos;  // the hit test uses it as placed, without the bobbing
    float _AtkTimer = 0;
    bool _IsShow = false;
    float _Timer = 0;
    int _Count = 0;
    Engine::Ref<Engine::SceneObject> _Model;
    bool _IsEnd = false;
    float _ZRad = 0;
};
