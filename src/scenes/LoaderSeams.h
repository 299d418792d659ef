#pragma once
#include <functional>
#include <string>

#include "engine/core/SceneObject.h"

namespace Scenes {

// Steps of the loader served by modules that install themselves at start-up.
struct LoaderSeams {
    // "#MapPosLinkData:<key>": builds the map's position graph from "data/map/<key>" under root.
    static inline std::function<void(const std::string& key, Engine::SceneObject* root)> BuildMapPosLinkData;
};

}  // namespace Scenes
