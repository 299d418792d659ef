#pragma once
#include <cstdint>

#include "script/Object.h"

namespace Lib::Script::Exec::Line {

// One line of a function, kept by value in the function's line array. Calculate lines and If
// lines name their calculation in the function's calculations; Goto and If lines their target.
struct LineElement {
    std::uint8_t ExecType = 0;  // a record code of BinaryType
    std::int32_t Target = 0;    // Goto: the line jumped to; If: the end of its block
    std::int32_t Calc = -1;

    [[noreturn]] static void _NotBool(const Object& value);
};

}  // namespace Lib::Script::Exec::Line
