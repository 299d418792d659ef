/*
 * Runs routines for callers that have no component of their own, on one component that Init must
 * create first.
 */
#include "framework/CoroutineManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Core {

Engine::Ref<CoroutineManager> CoroutineManager::_Singleton;

void CoroutineManager::Init() {
    // Tests the object as well as the reference, so a destroyed host is replaced by a new one.
    if (_Singleton && !_Singleton->ObjectPtr()->IsDestroyed()) return;
    auto* obj = Engine::SceneObject::Create(OBJECT_NAME);
    _Singleton = obj->AddComponent<CoroutineManager>();
    Engine::SceneObject::DontDestroyOnLoad(obj);
}

bool CoroutineManager::Start(Engine::Routine routine) {
    if (!_Singleton) {
        Engine::Log::Warning("CoroutineManager.Start before Init");
        return false;
    }
    _Singleton->StartRoutine(std::move(routine));
    return true;
}

}  // namespace Core
