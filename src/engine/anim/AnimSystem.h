#pragma once

namespace Engine {

// Hooks animation (and particles) into the frame's animation phase.
class AnimSystem {
public:
    static void Init();
    static void Shutdown();
};

}  // namespace Engine
