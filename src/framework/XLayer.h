#pragma once

namespace Core {

// Render layer numbers.
struct XLayer {
    static constexpr int DEFAULT = 0;  // the only layer the main camera draws
    static constexpr int TRANSPARENT_FX = 1;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr int WATER = 4;
    static constexpr int GUI = 8;  // the only layer the GUI camera draws
};

}  // namespace Core
