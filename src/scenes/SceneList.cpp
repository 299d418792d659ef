#include "scenes/SceneList.h"

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "scenes/LoadBehaviourScript.h"
#include "scenes/PlaceholderTitle.h"
#include "stage/GameBehaviourScript.h"

namespace Scenes {

void RegisterScenes() {
    Engine::SceneManager::Register(LoadBehaviourScript::SCENE_NAME, [] {
        Engine::SceneObject::Create("LoadBehaviourScript")->AddComponent<LoadBehaviourScript>();
    });
    // PLACEHOLDER: the title screen replaces this entry when it lands.
    Engine::SceneManager::Register(PlaceholderTitle::SCENE_NAME, [] {
        Engine::SceneObject::Create("TitleBehaviourScript")->AddComponent<PlaceholderTitle>();
    });
    GameBehaviourScript::Register();
}

}  // namespace Scenes
