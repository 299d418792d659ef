#pragma once
#include "engine/core/Component.h"

// The only component of the first scene: fixes the frame rate, waits for a landscape screen,
// brings up the global services once and goes to the title.
class LoadBehaviourScript : public Engine::Component {
public:
    static constexpr const char* SCENE_NAME = "startup";
    static constexpr int TARGET_FRAME_RATE = 60;

    void Start() override;
    void Update() override;

    bool _Started = false;
};
