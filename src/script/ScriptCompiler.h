#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lib::Script::Compile {

// Compiles event-script text into the byte form the interpreter loads.
class ScriptCompiler {
public:
    // Returns the byte form, or nothing when a line fails the check (errorStr tells which).
    // compileCode receives a listing of the lowered lines. Structural faults throw
    // Core::GameException.
    static std::optional<std::vector<std::uint8_t>> Compile(std::string_view code, std::string& compileCode,
                                                            std::string& errorStr, bool& is_error);

    // Most functions a script may hold and most parameters a function may take.
    static constexpr int MAX_FUNCTIONS = 255;
    static constexpr int MAX_PARAMETERS = 20;
};

}  // namespace Lib::Script::Compile
