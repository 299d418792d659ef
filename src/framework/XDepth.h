#pragma once
#include "engine/core/Math.h"

namespace Core {

// Depths along z: larger is nearer the camera.
struct XDepth {
    static constexpr float GUI_START_Z = 2.0f;
    static constexpr float GUI_DEPTH_RATE = 0.001f;
    static constexpr float PARALLAX_BACK = 0.0f;
    static constexpr float PARALLAX_FRONT = 1.0f;
    static constexpr float TEXT_EFFECT_DEPTH = 1.5f;
    static constexpr float YtoZ = -1.0f;
    static constexpr float ItemDepth = 0.02f;

    // z of a GUI object of depth d.
    static float GetGuiZPos(int depth) { return GUI_START_Z + GUI_DEPTH_RATE * static_cast<float>(depth); }
    // A model part outside the 0..1 band is a parallax layer.
    static bool CheckParallax(Engine::Vector3 v) { return v.z < PARALLAX_BACK || v.z > PARALLAX_FRONT; }
};

}  // namespace Core
