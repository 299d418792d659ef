#pragma once
#include <cstddef>
#include <cstdint>

namespace Lib::Script {

// Entry points shared by the fuzz targets and the test that replays their corpus. Each takes
// arbitrary input, must never crash, and aborts when an invariant breaks.
class ScriptFuzz {
public:
    // Compiles the input as script text; whatever compiles must load and run within bounds.
    static void CompileOne(const std::uint8_t* data, std::size_t size);
    // Loads the input as a byte form; whatever loads is run.
    static void LoadOne(const std::uint8_t* data, std::size_t size);
};

}  // namespace Lib::Script
