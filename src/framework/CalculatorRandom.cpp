/*
 * Draws uniform random numbers from one generator that both functions share, seeded on first use.
 */
#include "framework/CalculatorRandom.h"

#include <random>

namespace Lib {

namespace {
std::mt19937& Source()
{
    static std::mt19937 source{std::random_device{}()};
    return source;
}
} // namespace

int CalculatorRandomInt(int a, int b)
{
    if (b <= a)
        return a;
    // b - 1 cannot overflow: b > a >= INT_MIN.
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(Source());
}

float CalculatorRandomFloat(float a, float b)
{
    // Negated so that a NaN bound also returns a and never reaches the distribution.
    if (!(b > a))
        return a;
    std::uniform_real_distribution<double> dist(a, b);
    return static_cast<float>(dist(Source()));
}

} // namespace Lib
