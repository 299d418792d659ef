#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class SceneObject;
}
namespace Chraracter {
class Chr;
}

namespace Core::Actions {

// The owner on whose behalf an action list runs: a fighter, pickup, projectile or trap.
class IActionSender {
public:
    IActionSender() = default;
    // A copy is another owner with its own life.
    IActionSender(const IActionSender&) {}
    IActionSender& operator=(const IActionSender&) { return *this; }
    virtual ~IActionSender() = default;

    virtual void StartAnimation(const std::string& key, float scale, bool is_now) = 0;
    virtual Engine::Vector3 GetPosition() = 0;
    // The depth of the owner's ground point: GetPosition's z for fighters, traps and projectiles
    // (x, height, depth); a pickup's position is its drawn point and answers its own.
    virtual float GetGroundDepth() { return GetPosition().z; }
    virtual Engine::Vector2 GetDir() = 0;
    virtual std::shared_ptr<Chraracter::Chr> GetActor() = 0;
    virtual void Physics(Engine::Vector3 vec, float pow, float time) = 0;
    virtual Engine::Ref<Engine::SceneObject> GetDisplayObject() = 0;
    virtual void Destroy() = 0;
    virtual Engine::Ref<Engine::SceneObject> GetGameObject() = 0;
    virtual std::shared_ptr<Chraracter::Chr> GetTarget() = 0;

    // Expires when the owner ends; delayed commands hold this, never the owner itself.
    std::weak_ptr<void> SenderToken() const { return _SenderAlive; }

protected:
    // The owner has left the scene (before its memory goes): delayed commands stop seeing it.
    void _EndSender() { _SenderAlive.reset(); }
    // A kept sender back in play: commands bound to its earlier life stay ended.
    void _RenewSender() { _SenderAlive = NewToken(); }

private:
    static std::shared_ptr<char> NewToken() { return std::allocate_shared<char>(Engine::TokenAllocator<char>{}, 0); }
    std::shared_ptr<char> _SenderAlive = NewToken();
};

}  // namespace Core::Actions
