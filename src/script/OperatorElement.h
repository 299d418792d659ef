#pragma once
#include <cstdint>
#include <string>

#include "script/Object.h"

namespace Lib::Script::Exec::Operator {

struct OperatorElement {
    std::uint8_t Type = 0;

    std::string ToString() const;
    // left := left (op) right, by the operator table; unknown codes leave left unchanged.
    static void Apply(std::uint8_t op, Object& left, const Object& right);
};

}  // namespace Lib::Script::Exec::Operator
