#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace Engine {
class Texture;
}

// A texture drawn over the screen from its top-left corner; kept across scene switches.
class iDEbugBehaviourScript : public Engine::Component {
public:
    std::shared_ptr<const Engine::Texture> Tex;  // set on the component in the scene

    void Start() override;
    void OnGUI() override;
};
