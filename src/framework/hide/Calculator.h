#pragma once

namespace Lib {

// Arithmetic on the stored (offset) form of a hidden number.
template <typename T>
class Calculator {
public:
    virtual ~Calculator() = default;

    virtual T Sum(T a, T b) const = 0;
    virtual T Sub(T a, T b) const = 0;
    virtual T Offset() const = 0;
    // The amount to add to b so that b moves by a but stays inside [min, max].
    virtual T SumLimit(T a, T b, T min, T max) const = 0;
    virtual T Limit(T a, T min, T max) const = 0;
};

} // namespace Lib
