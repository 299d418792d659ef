#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "framework/gui/BehaviourBase.h"

namespace Engine {
class SceneObject;
}

namespace Core {

// The classes a script may add by name with "addBehaviour". Only classes registered here can be
// created that way, so a script cannot attach arbitrary engine components.
class ScriptBehaviours {
public:
    ScriptBehaviours() = delete;

    template <class T>
    static void Register(const std::string& className) {
        static_assert(std::is_base_of_v<BehaviourBase, T>, "script behaviours derive from BehaviourBase");
        Engine::ComponentRegistry::Register<T>(className);
        _Add(className);
    }
    static bool Has(std::string_view className);
    // A component of the registered class on obj; nullptr when the class is not registered.
    static BehaviourBase* Add(Engine::SceneObject& obj, std::string_view className);
    static const std::vector<std::string>& Names();

    static void _Clear();  // test fixtures

private:
    static void _Add(const std::string& className);
};

}  // namespace Core
