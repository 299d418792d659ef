#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class SceneObject;
}

// Touch markers that fade, shrink and sink over one second.
class TouchTestBehaviourScript : public Engine::Component {
public:
    struct A {
        Engine::Ref<Engine::SceneObject> Gobj;
        float Timer = 0;  // age in seconds
        int ID = 0;
    };

    Engine::Color _Colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    std::vector<A> list;

    void Start() override;
    void Update() override;
};
