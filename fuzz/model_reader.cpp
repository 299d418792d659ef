// Arbitrary bytes as a .model file; whatever reads must keep the model format's bounds.
#include <cstddef>
#include <cstdint>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/runtime/ReaderFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::BeginCapture();  // bad inputs warn and name missing textures; keep stderr readable
    Engine::Resources::SetRoot(TESS_CONTENT_DIR);  // textures and clips a model names
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::ReaderFuzz::ModelOne(data, size);
    Engine::Log::ClearEntries();
    return 0;
}
