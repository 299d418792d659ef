#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Chraracter {

class ChrStatus;

// One fighter. Declared here with what the scene state uses of it; the fighter code fills it in
// (model, actions, skills, motion, physics, the action-sender side).
class Chr {
public:
    Chr(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos);
    virtual ~Chr() = default;
    Chr(const Chr&) = delete;
    Chr& operator=(const Chr&) = delete;

    std::string Name;  // the name of its root scene object
    std::shared_ptr<ChrStatus> Status;
    bool IsAlive = true;
    bool IsEnabled = false;  // a new fighter takes GameVar::IsChrEnable
    bool IsRemoved = false;  // set when it leaves GameVar::Chrs

    // Drops everything the fighter holds; does not touch GameVar::Chrs.
    virtual void Destroy();
};

}  // namespace Chraracter
