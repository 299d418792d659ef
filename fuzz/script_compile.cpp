// Script text into the compiler; whatever compiles is loaded and run.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "script/ScriptFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::BeginCapture();  // scripts may warn on every input; keep stderr readable
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Lib::Script::ScriptFuzz::CompileOne(data, size);
    Engine::Log::ClearEntries();
    return 0;
}
