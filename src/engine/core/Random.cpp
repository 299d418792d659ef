/*
 * Draws every value from one shared generator, so the same seed and order of calls repeat the same
 * results.
 */
#include "engine/core/Random.h"

#include <random>

namespace Engine {
namespace {
std::mt19937& Gen() {
    static std::mt19937 gen(5489u);
    return gen;
}
}  // namespace

void Random::Seed(uint32_t seed) { Gen().seed(seed); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // 64-bit span: b - a may not fit an int
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Both bounds are inclusive, hence span - 1: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(d(Gen())));
}

float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    // 24 bits fit a float exactly, and both ends can come up.
    float t = static_cast<float>(Gen()() & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    return a + (b - a) * t;
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace Engine
