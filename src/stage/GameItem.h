#pragma once
#include <memory>
#include <string>
#include <vector>

#include "actions/model/IActionSender.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "gamedata/records/GameItemStatus.h"

namespace Engine {
class MeshRenderer;
class SceneObject;
}  // namespace Engine

// A pickup lying in the stage: flies out in a short random arc, lands, waits for the player to
// walk over it and blinks out at the end of its life. What it gives, and whether it goes, is up to
// its record's actions (actor: the player).
class GameItem : public Engine::Component, public Core::Actions::IActionSender {
public:
    using Status = Core::Stage::StageItem::GameItemStatus;

    static constexpr float SPEED = 0.1f;
    static constexpr float SEARCH_TIME = 0.01f;
    static constexpr float Z_RANGE = 0.02f;
    static constexpr float GRAVITY = 0.9f;

    // A new pickup at pos (x, height, depth) thrown with vec, or null without a record.
    static GameItem* Create(Engine::Vector3 pos, std::shared_ptr<const Status> status, Engine::Vector3 vec);

    void Update() override;
    void OnDestroy() override;
    // A pickup that ended is kept with its object for the next (its model and shadow go back
    // to their templates).
    bool _Reusable() const override { return true; }
    void _OnReuse() override;

    // ---- as action sender
    void StartAnimation(const std::string& key, float scale, bool is_now) override;
    // The drawn point: (x, height + depth, 0.02 - (height + depth)).
    Engine::Vector3 GetPosition() override;
    Engine::Vector2 GetDir() override;
    std::shared_ptr<Chraracter::Chr> GetActor() override;
    void Physics(Engine::Vector3 vec, float pow, float time) override;
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override;
    void Destroy() override;
    Engine::Ref<Engine::SceneObject> GetGameObject() override;
    std::shared_ptr<Chraracter::Chr> GetTarget() override { return nullptr; }

    const std::shared_ptr<const Status>& GetStatus() const { return _Status; }
    Engine::Vector3 Pos() const { return _Pos; }
    float GetGroundDepth() override { return _Pos.z; }
    Engine::Vector3 Vec() const { return _Vec; }
    bool IsFly() const { return _IsFly; }
    bool IsDestroyed() const { return _IsDestroy; }
    float Timer() const { return _Timer; }
    float TimeMax() const { return _TimeMax; }
    float FlashingInterval() const { return _FlashingAnimTimeMax; }
    Engine::Rect PickRect() const { return _Rect; }
    Engine::SceneObject* GetModel() const { return _Model.Get(); }
    Engine::SceneObject* GetShadow() const { return _Shadow.Get(); }
    const std::vector<Engine::Ref<Engine::MeshRenderer>>& Renderers() const { return _Renderer; }

private:
    void _Place();

    std::shared_ptr<const Status> _Status;
    Engine::Vector3 _Pos;
    Engine::Vector3 _Vec;
    float _Gravity = 0;
    float _Timer = 0;
    Engine::Ref<Engine::SceneObject> _Model;
    bool _IsFly = false;
    float _SearchTimer = 0;
    Engine::Rect _Rect;
    float _TimeMax = 0;
    float _FlashingTimeMax = 0;
    float _FlashingAnimTimer = 0;
    float _FlashingAnimTimeMax = 0;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _Renderer;
    Engine::Ref<Engine::SceneObject> _Shadow;
    bool _IsDestroy = false;
};
