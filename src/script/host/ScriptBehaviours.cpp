/*
 * Keeps the list of class names a script may attach and creates components from it. Add asks this
 * list first and only then the engine registry, so an engine component missing from the list is
 * refused.
 */
#include "script/host/ScriptBehaviours.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Core {

namespace {
std::vector<std::string>& Registered() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

// Registering a name twice keeps one entry.
void ScriptBehaviours::_Add(const std::string& className) {
    auto& names = Registered();
    if (std::find(names.begin(), names.end(), className) == names.end()) names.push_back(className);
}

bool ScriptBehaviours::Has(std::string_view className) {
    const auto& names = Registered();
    return std::find(names.begin(), names.end(), className) != names.end();
}

BehaviourBase* ScriptBehaviours::Add(Engine::SceneObject& obj, std::string_view className) {
    if (!Has(className)) return nullptr;
    Engine::Component* c = Engine::ComponentRegistry::Add(obj, className);
    // The engine registry may have been given another class under the same name since.
    auto* b = dynamic_cast<BehaviourBase*>(c);
    // A component of a foreign class is destroyed, so the caller never sees it and gets nullptr.
    if (!b && c) Engine::Component::Destroy(c);
    return b;
}

const std::vector<std::string>& ScriptBehaviours::Names() { return Registered(); }

void ScriptBehaviours::_Clear() { Registered().clear(); }

}  // namespace Core
