/*
 * Keeps a table of scene builders by name and switches between them in two steps. A load request
 * only records the name. World::Frame applies it after its frees: the root objects not kept are
 * destroyed and freed, then the new scene's builder runs.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Engine {
namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::string active;
    std::string pending;
    bool hasPending = false;
};
SceneState& S() {
    static SceneState s;
    return s;
}
}  // namespace

void SceneManager::Register(std::string name, Builder builder) { S().builders[std::move(name)] = std::move(builder); }
bool SceneManager::Has(std::string_view name) { return S().builders.find(name) != S().builders.end(); }

void SceneManager::LoadLevel(std::string_view name) {
    if (!Has(name)) {
        Log::Error("scene [" + std::string(name) + "] is not registered");
        return;
    }
    S().pending = std::string(name);
    S().hasPending = true;
}

void SceneManager::LoadLevelNow(std::string_view name) {
    LoadLevel(name);
    _ApplyPending();
}

const std::string& SceneManager::ActiveSceneName() { return S().active; }
bool SceneManager::Pending() { return S().hasPending; }

void SceneManager::Reset() {
    S().active.clear();
    S().pending.clear();
    S().hasPending = false;
}

void SceneManager::_ApplyPending() {
    if (!S().hasPending) return;
    // Cleared before any hook or builder runs, so a LoadLevel made from one of them stays queued
    // for the next call.
    S().hasPending = false;
    std::string name = S().pending;
    for (auto* o : World::Objects())
        if (!o->transform().Parent() && !o->KeptAcrossScenes()) SceneObject::Destroy(o);
    World::FreeDestroyed();
    S().active = name;
    auto it = S().builders.find(name);
    if (it != S().builders.end()) {
        // A copy, since the builder may register its own name again and replace the stored one
        // while it runs.
        auto builder = it->second;
        World::Guard("scene " + name, builder);
    }
}

}  // namespace Engine
