/*
 * Does the hidden-number arithmetic in int and cuts results to 16 bits, so Sub undoes Sum for
 * every offset.
 */
#include "framework/hide/UShortCalculator.h"

#include "engine/core/Random.h"

namespace Lib {

std::uint16_t UShortCalculator::Sum(std::uint16_t a, std::uint16_t b) const
{
    return static_cast<std::uint16_t>(a + b);
}

std::uint16_t UShortCalculator::Sub(std::uint16_t a, std::uint16_t b) const
{
    return static_cast<std::uint16_t>(a - b);
}

std::uint16_t UShortCalculator::Offset() const
{
    return static_cast<std::uint16_t>(Engine::Random::Range(0, 65535));
}

std::uint16_t UShortCalculator::SumLimit(std::uint16_t a, std::uint16_t b, std::uint16_t min, std::uint16_t max) const
{
    // Summed in int (at most 2 x 65535), so the sum does not wrap before the tests.
    const int c = int{a} + int{b};
    // With a = 10, b = 65530 and max = 65535, c is 65540 and r becomes 5. If b = 10 already
    // exceeds max = 4, r is -6, stored as 65530, and Sum still lands on 4.
    int r = a;
    if (c > max)
        r = int{max} - int{b};
    else if (c < min)
        r = int{min} - int{b};
    return static_cast<std::uint16_t>(r);
}

std::uint16_t UShortCalculator::Limit(std::uint16_t a, std::uint16_t min, std::uint16_t max) const
{
    if (a > max)
        return max;
    if (a < min)
        return min;
    return a;
}

} // namespace Lib
