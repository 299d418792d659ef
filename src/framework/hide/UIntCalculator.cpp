/*
 * Does the hidden-number arithmetic in 32-bit unsigned values, where Sub takes an offset off again
 * even if Sum wrapped.
 */
#include "framework/hide/UIntCalculator.h"

#include <cmath>

#include "engine/core/Random.h"

namespace Lib {

std::uint32_t UIntCalculator::Sum(std::uint32_t a, std::uint32_t b) const
{
    return a + b;
}

std::uint32_t UIntCalculator::Sub(std::uint32_t a, std::uint32_t b) const
{
    return a - b;
}

std::uint32_t UIntCalculator::FromFloat(float f)
{
    // Casting NaN or an out-of-range float is undefined, so these cases go first.
    if (std::isnan(f) || f <= 0.0f)
        return 0;
    if (f >= 4294967296.0f) // 2^32, the top of the draw, and anything past it
        return UINT32_MAX;
    return static_cast<std::uint32_t>(f);
}

std::uint32_t UIntCalculator::Offset() const
{
    return FromFloat(Engine::Random::Range(0.0f, 4294967296.0f));
}

std::uint32_t UIntCalculator::SumLimit(std::uint32_t a, std::uint32_t b, std::uint32_t min, std::uint32_t max) const
{
    // With b = 10 and a = 2^32 - 3, c is 7; for min = 8 the result is 8 - 10 wrapped, which Sum
    // turns into 8.
    const std::uint32_t c = a + b;
    if (c > max)
        return max - b;
    if (c < min)
        return min - b;
    return a;
}

std::uint32_t UIntCalculator::Limit(std::uint32_t a, std::uint32_t min, std::uint32_t max) const
{
    if (a > max)
        return max;
    if (a < min)
        return min;
    return a;
}

} // namespace Lib
