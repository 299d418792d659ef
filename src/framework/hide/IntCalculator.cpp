#include "framework/hide/IntCalculator.h"

#include <climits>
#include <cstdint>

#include "engine/core/Random.h"

namespace Lib {

namespace {
int Wrap(std::int64_t v)
{
    return static_cast<int>(static_cast<std::uint32_t>(v));
}
} // namespace

int IntCalculator::Sum(int a, int b) const
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

int IntCalculator::Sub(int a, int b) const
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

int IntCalculator::Offset() const
{
    return Engine::Random::Range(INT_MIN, INT_MAX);
}

int IntCalculator::SumLimit(int a, int b, int min, int max) const
{
    // The true sum in 64 bits stands in for the wrapped sum plus an overflow test
    // (a test on the wrapped sum misses INT_MIN + INT_MIN, which wraps to exactly 0).
    // Differences are taken modulo 2^32, which is what Sum applies them in, so a b
    // outside [min, max] cannot overflow either.
    const std::int64_t c = static_cast<std::int64_t>(a) + b;
    if (c > max)
        return Wrap(static_cast<std::int64_t>(max) - b);
    if (c < min)
        return Wrap(static_cast<std::int64_t>(min) - b);
    return a;
}

int IntCalculator::Limit(int a, int min, int max) const
{
    if (a > max)
        return max;
    if (a < min)
        return min;
    return a;
}

} // namespace Lib
