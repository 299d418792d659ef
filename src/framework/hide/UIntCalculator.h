#pragma once

#include <cstdint>

#include "framework/hide/Calculator.h"

namespace Lib {

// 32-bit unsigned; everything modulo 2^32. SumLimit has no overflow test on
// purpose: adding a wrapped-around amount is how an unsigned number goes down.
class UIntCalculator : public Calculator<std::uint32_t> {
public:
    std::uint32_t Sum(std::uint32_t a, std::uint32_t b) const override;
    std::uint32_t Sub(std::uint32_t a, std::uint32_t b) const override;
    std::uint32_t Offset() const override;
    std::uint32_t SumLimit(std::uint32_t a, std::uint32_t b, std::uint32_t min, std::uint32_t max) const override;
    std::uint32_t Limit(std::uint32_t a, std::uint32_t min, std::uint32_t max) const override;

    // The saturating float-to-unsigned truncation that Offset applies to its draw.
    static std::uint32_t FromFloat(float f);
};

} // namespace Lib
