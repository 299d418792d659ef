#pragma once
#include <memory>
#include <optional>
#include <string>

#include "actions/IActionSender.h"
#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Chraracter {

class ChrStatus;

// One fighter. Declared here with what the scene state and the action commands use of it; the
// fighter code fills it in (model, actions, skills, motion, physics, damage, the sender side).
class Chr : public Core::Actions::IActionSender, public std::enable_shared_from_this<Chr> {
public:
    Chr(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos);
    virtual ~Chr() = default;
    Chr(const Chr&) = delete;
    Chr& operator=(const Chr&) = delete;

    std::string Name;  // the name of its root scene object
    std::shared_ptr<ChrStatus> Status;
    bool IsAlive = true;
    bool IsEnabled = false;    // a new fighter takes GameVar::IsChrEnable
    bool IsRemoved = false;    // set when it leaves GameVar::Chrs
    bool IsTransform = true;   // its own transform updates run
    int ComboCount = 0;
    float ColRadius = 0;       // collision radius
    Engine::Vector2 _Dir{1, 0};  // facing: x is +1 or -1
    // Stored ground position: x, depth, and the draw depth (-depth).
    Engine::Vector3 localPosition;
    float Height = 0;  // the model's local height above the ground

    // Drops everything the fighter holds; does not touch GameVar::Chrs.
    void Destroy() override;

    // ---- as action sender
    void StartAnimation(const std::string& key, float scale, bool is_now) override;
    Engine::Vector3 GetPosition() override;  // (ground x, height, depth)
    Engine::Vector2 GetDir() override { return _Dir; }
    std::shared_ptr<Chr> GetActor() override { return shared_from_this(); }
    void Physics(Engine::Vector3 vec, float pow, float time) override;
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override;
    Engine::Ref<Engine::SceneObject> GetGameObject() override;
    std::shared_ptr<Chr> GetTarget() override;

    // Ground x minus half the status rectangle's width, at its height, sized from the status.
    virtual Engine::Rect GetRect();
    virtual void Damage(std::shared_ptr<Chr> actor, int atk, Engine::Vector2 blowVec, float blowPow, float waitTime);
    virtual void Warp(bool is_global, float x, float y, float z);
    virtual void SetDirNow(float x);
    virtual void SetAnimKey(const std::string& key, const std::string& value);
    virtual void Show();
    virtual void Hide();
    virtual void Wait(float time);
    virtual void FlashEffect(float time, bool shake, Engine::Color color, float alpha);

    // Holding another fighter (grabs).
    std::shared_ptr<Chr> GetGrabTarget() const { return _GrabTarget; }
    virtual void SetGrabTarget(std::shared_ptr<Chr> target, const std::string& boneKey);
    // Presumes a held fighter; none gives none.
    virtual std::shared_ptr<Chr> ReleaseGrabTarget();

protected:
    std::shared_ptr<Chr> _GrabTarget;
    std::string _WalkAnimKey = "walk";
    std::string _RunAnimKey = "run";
};

}  // namespace Chraracter
