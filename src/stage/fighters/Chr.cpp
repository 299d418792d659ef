#include "stage/fighters/Chr.h"

#include "engine/core/SceneObject.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "stage/fighters/ChrStatus.h"

namespace Chraracter {

Chr::Chr(Engine::Transform* /*root*/, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos)
    : Name(std::move(name)), Status(std::move(status)), IsEnabled(Core::GameVar::IsChrEnable),
      localPosition(pos.x, pos.z, -pos.z), Height(pos.y) {}

void Chr::Destroy() {
    IsAlive = false;
    IsEnabled = false;
    _GrabTarget = nullptr;
    _EndSender();
}

void Chr::StartAnimation(const std::string& /*key*/, float /*scale*/, bool /*is_now*/) {}

Engine::Vector3 Chr::GetPosition() { return {localPosition.x, Height, localPosition.y}; }

void Chr::Physics(Engine::Vector3 /*vec*/, float /*pow*/, float /*time*/) {}

Engine::Ref<Engine::SceneObject> Chr::GetDisplayObject() { return nullptr; }

Engine::Ref<Engine::SceneObject> Chr::GetGameObject() { return nullptr; }

std::shared_ptr<Chr> Chr::GetTarget() { return nullptr; }

Engine::Rect Chr::GetRect() {
    Engine::Rect r = Status ? Status->Rect : Engine::Rect();
    return {localPosition.x - r.width * 0.5f, Height, r.width, r.height};
}

void Chr::Damage(std::shared_ptr<Chr> /*actor*/, int /*atk*/, Engine::Vector2 /*blowVec*/, float /*blowPow*/,
                 float /*waitTime*/) {}

void Chr::Warp(bool is_global, float x, float y, float z) {
    if (is_global) {
        localPosition.x = x;
        localPosition.y = -z;
        localPosition.z = z;
        Height = y;
    } else {
        localPosition.x += _Dir.x < 0 ? -x : x;
        Height += y;
    }
    if (Height < 0) Height = 0;
}

void Chr::SetDirNow(float x) { _Dir.x = x; }

void Chr::SetAnimKey(const std::string& key, const std::string& value) {
    if (key == "walk") _WalkAnimKey = value;
    else if (key == "run") _RunAnimKey = value;
    else throw Core::GameException("SetAnimKey:" + key + "," + value + " unknown key!");
}

void Chr::Show() {}
void Chr::Hide() {}
void Chr::Wait(float /*time*/) {}
void Chr::FlashEffect(float /*time*/, bool /*shake*/, Engine::Color /*color*/, float /*alpha*/) {}

void Chr::SetGrabTarget(std::shared_ptr<Chr> target, const std::string& /*boneKey*/) {
    if (target) target->IsTransform = false;
    _GrabTarget = std::move(target);
}

std::shared_ptr<Chr> Chr::ReleaseGrabTarget() {
    auto target = std::move(_GrabTarget);
    _GrabTarget = nullptr;
    if (target) target->IsTransform = true;
    return target;
}

}  // namespace Chraracter
