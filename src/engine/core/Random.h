#pragma once
#include <cstdint>

namespace Engine {

// The one random source of the game; seedable for tests and replays.
class Random {
public:
    static void Seed(uint32_t seed);
    // Integer in [a, b); a when b <= a.
    static int Range(int a, int b);
    // Float in [a, b].
    static float Range(float a, float b);
    static float Value();  // [0, 1]
};

}  // namespace Engine
