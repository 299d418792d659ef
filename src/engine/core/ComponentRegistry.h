#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class SceneObject;

// Creates components by class name (model templates and scripts name them).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(std::string className, Factory factory);
    template <class T>
    static void Register(std::string className) {
        Register(std::move(className), [] { return std::make_unique<T>(); });
    }
    static bool Has(std::string_view className);
    // nullptr when the class is not registered.
    static Component* Add(SceneObject& obj, std::string_view className);
    static std::vector<std::string> Names();
};

}  // namespace Engine
