#pragma once

#include "framework/hide/Calculator.h"

namespace Lib {

// 32-bit signed; sums and differences wrap (two's complement), never overflow.
class IntCalculator : public Calculator<int> {
public:
    int Sum(int a, int b) const override;
    int Sub(int a, int b) const override;
    int Offset() const override;
    int SumLimit(int a, int b, int min, int max) const override;
    int Limit(int a, int min, int max) const override;
};

} // namespace Lib
