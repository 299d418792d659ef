#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A world-map cloud: drifts slowly, wraps inside a fixed window and follows a share of the view's
// panning. It sits on cloud objects of the map model.
class MapCloudBehaviour : public Engine::Component {
public:
    // Makes the class known to model files (once).
    static void Register();

    void Start() override;
    void Update() override;

    // The wrap window of one axis: at most one step per call.
    static float WrapX(float x);
    static float WrapY(float y);

    Engine::Vector3 _Vec3;
    float _Speed = 0;
    Engine::Vector3 _Pos;
    float _Parallax = 0;
};
