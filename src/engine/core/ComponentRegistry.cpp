/*
 * Maps class names to factories in one shared table, so that a component can be built from a
 * string.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

#include "engine/core/SceneObject.h"

namespace Engine {
namespace {
// Made on first use, so Register may be called from static initialisers; std::less<> lets find
// take a string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
    return t;
}
}  // namespace

// A repeated name replaces the earlier factory.
void ComponentRegistry::Register(std::string className, Factory factory) { Table()[std::move(className)] = std::move(factory); }
bool ComponentRegistry::Has(std::string_view className) { return Table().find(className) != Table().end(); }
Component* ComponentRegistry::Add(SceneObject& obj, std::string_view className) {
    auto it = Table().find(className);
    if (it == Table().end()) return nullptr;
    return obj.AddComponent(it->second());
}
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

}  // namespace Engine
