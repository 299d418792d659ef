#pragma once

namespace Engine {

// Size in pixels of what the cameras draw into (the window's drawable area, or the surface).
class Screen {
public:
    static int Width();
    static int Height();
    static void _SetSize(int width, int height);  // back ends
};

}  // namespace Engine
