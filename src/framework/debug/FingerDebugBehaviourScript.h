#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AnimationEvents;
class SceneObject;
}

// A marker follows each of the first six fingers on screen; kept across scene switches.
class FingerDebugBehaviourScript : public Engine::Component {
public:
    struct FingerInfo {
        float Rot = 0;  // tilt in degrees
        float Time = 0;
    };
    static constexpr int _FCount = 6;
    static constexpr int GUI_LAYER = 8;

    // The marker model (a model template path), set on the component in the scene.
    std::string Instance;
    Engine::Ref<Engine::SceneObject> _Fingers[_FCount];
    FingerInfo _FingerInfo[_FCount];

    void Start() override;
    void Update() override;
};

// On a finger marker: the end clip "finger_end" calls _OnEnd when it finishes.
class FingerDebugGObj : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void _OnEnd();

private:
    Engine::Ref<Engine::AnimationEvents> relay_;
    int handler_ = -1;
};
