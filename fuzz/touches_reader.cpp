// Arbitrary bytes as a .touches replay file; whatever reads must be a replay the injector can play.
#include <cstddef>
#include <cstdint>

#include "engine/runtime/ReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::ReaderFuzz::TouchesOne(data, size);
    return 0;
}
