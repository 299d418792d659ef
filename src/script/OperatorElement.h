#pragma once
#include <cstdint>
#include <string>

#include "script/Object.h"

namespace Lib::Script::Exec::Operator {

struct OperatorElement {
    std::uint8_t Type = 0;

    // No text a script makes grows past this.
    static constexpr std::size_t MAX_TEXT_BYTES = 65536;
    // A text at least this long has the texts of the running script counted (Scripter).
    static constexpr std::size_t LONG_TEXT_BYTES = 4096;

    std::string ToString() const;
    // left := left (op) right, by the operator table; unknown codes leave left unchanged.
    static void Apply(std::uint8_t op, Object& left, const Object& right) {
        if (left.IsFloat() && right.IsFloat()) {
            const float a = left.AsFloat(), b = right.AsFloat();
            switch (op) {
            case 100: left.SetFloat(a + b); return;
            case 101: left.SetFloat(a - b); return;
            case 102: left.SetFloat(a * b); return;
            case 103: left.SetFloat(a / b); return;
            case 104: left.SetBool(a == b); return;
            case 105: left.SetBool(a != b); return;
            case 106: left.SetBool(a > b); return;
            case 107: left.SetBool(a < b); return;
            default: return;
            }
        }
        _ApplyMixed(op, left, right);
    }
    static void _ApplyMixed(std::uint8_t op, Object& left, const Object& right);
};

}  // namespace Lib::Script::Exec::Operator
