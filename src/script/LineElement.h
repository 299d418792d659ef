#pragma once
#include <cstdint>

#include "script/BinaryType.h"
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

    // Block marks, else and goto do nothing but move on to the next line or the jump target.
    bool OnlyMovesOn() const {
        return ExecType != BinaryType::Calculate && ExecType != BinaryType::If;
    }
    std::int32_t NextLine(std::int32_t self) const { return ExecType == BinaryType::Goto ? Target : self + 1; }

    [[noreturn]] static void _NotBool(const Object& value);
};

}  // namespace Lib::Script::Exec::Line
