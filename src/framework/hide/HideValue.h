#pragma once

#include <ostream>
#include <string>
#include <type_traits>

#include "framework/hide/Calculator.h"
#include "framework/GameException.h"

namespace Lib::Hide {

// A number kept in memory only as number + a per-instance random offset, clamped to
// [min, max]. Saves and screens read Get(), never the stored form.
template <typename T, typename U>
class HideValue {
    static_assert(std::is_base_of_v<Lib::Calculator<T>, U>, "U must be a Lib::Calculator<T>");

public:
    HideValue(T val, T min, T max)
        : _Offset(_Calc.Offset()), _Min(min), _Max(max)
    {
        Set(val);
    }

    void Set(T val) { _Value = _Calc.Sum(_Calc.Limit(val, _Min, _Max), _Offset); }

    T Get() const { return _Calc.Sub(_Value, _Offset); }

    void Add(T val) { _Value = _Calc.Sum(_Value, _Calc.SumLimit(val, Get(), _Min, _Max)); }

    // Printing the stored form would leak it; callers print Get().
    [[noreturn]] std::string ToString() const
    {
        throw Core::GameException("use the Get().ToString()!!");
    }

    friend std::ostream& operator<<(std::ostream& os, const HideValue& v)
    {
        return os << v.ToString();
    }

private:
    U _Calc;
    T _Value{};
    T _Offset;
    T _Min;
    T _Max;
};

} // namespace Lib::Hide
