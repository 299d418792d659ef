#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

// A small scene that shows the pipeline works until the game's own start-up scene exists:
// textured quads that move, one mirrored, some behind and some in front of others.
class DemoScene {
public:
    static constexpr const char* NAME = "engine_demo";
    static constexpr const char* TEXTURE = "tex/demo/tile";
    static constexpr const char* WIPE_TEXTURE = "tex/demo/wipe";
    static void Register();  // as the scene NAME
    static void Build();
};

// Moves its object on a circle around where it started.
class DemoMover : public Component {
public:
    Vector3 Centre{};
    float Radius = 0.5f;
    float Speed = 1;  // radians a second
    float Phase = 0;
    void Update() override;

private:
    float t_ = 0;
};

}  // namespace Engine
