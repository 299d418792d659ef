#include "stage/fighters/Chr.h"

#include "framework/GameVar.h"

namespace Chraracter {

Chr::Chr(Engine::Transform* /*root*/, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 /*pos*/)
    : Name(std::move(name)), Status(std::move(status)), IsEnabled(Core::GameVar::IsChrEnable) {}

void Chr::Destroy() {
    IsAlive = false;
    IsEnabled = false;
}

}  // namespace Chraracter
