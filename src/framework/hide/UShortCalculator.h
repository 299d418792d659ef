/*
 * Fits the Calculator interface to 16-bit unsigned numbers, so that HideValue can store and clamp
 * them.
 */
#pragma once

#include <cstdint>

#include "framework/hide/Calculator.h"

namespace Lib {

// 16-bit unsigned; sums and differences modulo 2^16.
class UShortCalculator : public Calculator<std::uint16_t> {
public:
    std::uint16_t Sum(std::uint16_t a, std::uint16_t b) const override;
    std::uint16_t Sub(std::uint16_t a, std::uint16_t b) const override;
    std::uint16_t Offset() const override;
    // Returns the amount to add, not the new value; HideValue passes it on to Sum.
    std::uint16_t SumLimit(std::uint16_t a, std::uint16_t b, std::uint16_t min, std::uint16_t max) const override;
    std::uint16_t Limit(std::uint16_t a, std::uint16_t min, std::uint16_t max) const override;
};

} // namespace Lib
