#pragma once
#include <cstdint>

#include "script/Object.h"

namespace Lib::Script::Exec {
class CalculateData;
}

namespace Lib::Script::Exec::Line {

// One line of a function, kept by value in the function's line array. Calculate lines and If
// lines name their calculation in the function's calculations; Goto and If lines their target.
struct LineElement {
    std::uint8_t ExecType = 0;  // a record code of BinaryType
    std::int32_t Target = 0;    // Goto: the line jumped to; If: the end of its block
    std::int32_t Calc = -1;
    const CalculateData* _Calc = nullptr;  // that calculation, set once the function is loaded whole
    // Set at load for a line that only moves on (block marks, else, goto): the run of such
    // lines from here, passed as one step of FoldSteps lines, ends before line FoldNext; the
    // last of them is line FoldLast - 1.
    std::int32_t FoldSteps = 0;
    std::int32_t FoldNext = 0;
    std::int32_t FoldLast = 0;

    [[noreturn]] static void _NotBool(const Object& value);
};

}  // namespace Lib::Script::Exec::Line
