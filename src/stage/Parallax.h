#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A scenery layer that moves with the scene root by a factor taken from its depth, so that
// layers behind the stage lag and layers in front of it lead.
class Parallax : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // The factor for a layer at local depth z.
    static float FactorForDepth(float z);

    Engine::Vector3 _StartPos;
    float _Parallax = 0;
};
