#pragma once

namespace Scenes {

// Registers the game's scenes with the engine; the first one is LoadBehaviourScript::SCENE_NAME.
void RegisterScenes();

}  // namespace Scenes
