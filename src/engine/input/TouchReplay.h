#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace Engine {

struct TouchReplayEvent {
    int frame = 1;  // 1 is the first frame after start-up
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;  // pixels from the lower left
    int line = 0;
};

// A `.touches` file: "frame finger phase x y" a line, "#" comments, an optional leading
// "screen W H". Errors throw ResourceError naming the file and line.
struct TouchReplay {
    int screenWidth = 0;  // 0: positions are used as they are
    int screenHeight = 0;
    std::vector<TouchReplayEvent> events;

    static TouchReplay Parse(std::string_view text, std::string_view fileName);
    static TouchReplay LoadFile(const std::string& path);
};

}  // namespace Engine
