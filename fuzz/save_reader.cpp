// Arbitrary bytes as an enciphered slot or system file (default key) into both readers.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "gamedata/DataManager.h"
#include "gamedata/SaveFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::BeginCapture();  // bad inputs warn; keep stderr readable
    Engine::RuntimeOptions options;
    options.contentRoot = TESS_CONTENT_DIR;
    options.dataDir = (std::filesystem::temp_directory_path() / "tess-fuzz-save").string();
    options.fixedStep = 1.0f / 64.0f;
    options.seed = 12345;
    Engine::Runtime::Init(options);
    Core::DataManager::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::SaveFuzz::ReadOne(data, size);
    Engine::Log::ClearEntries();
    return 0;
}
