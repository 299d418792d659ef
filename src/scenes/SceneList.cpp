/*
 * Ties each scene name to a function that creates one scene object carrying that scene's main
 * component; the component's own Start then takes over.
 */
#include "scenes/SceneList.h"

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "scenes/LoadBehaviourScript.h"
#include "scenes/ChrSelectBehaviourScript.h"
#include "scenes/TitleBehaviourScript.h"

namespace Scenes {

void RegisterScenes() {
    // The lambda captures nothing, so it can be kept and called long after this function returns.
    Engine::SceneManager::Register(LoadBehaviourScript::SCENE_NAME, [] {
        Engine::SceneObject::Create("LoadBehaviourScript")->AddComponent<LoadBehaviourScript>();
    });
    Engine::SceneManager::Register(TitleBehaviourScript::SCENE_NAME, [] {
        Engine::SceneObject::Create("TitleBehaviourScript")->AddComponent<TitleBehaviourScript>();
    });
    Engine::SceneManager::Register(ChrSelectBehaviourScript::SCENE_NAME, [] {
        Engine::SceneObject::Create("ChrSelectBehaviourScript")->AddComponent<ChrSelectBehaviourScript>();
    });
}

}  // namespace Scenes
