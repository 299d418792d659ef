// Arbitrary bytes as a .clip file; whatever reads must keep its length bound and its order.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/runtime/ReaderFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::BeginCapture();  // over-long clips warn; keep stderr readable
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::ReaderFuzz::ClipOne(data, size);
    Engine::Log::ClearEntries();
    return 0;
}
