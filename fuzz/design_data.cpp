// Arbitrary bytes as one design-data record: the first byte picks the kind, the rest is its file.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "gamedata/DataManager.h"
#include "gamedata/DesignDataFuzz.h"
#include "stage/fighters/AIFactory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::BeginCapture();  // bad records warn; keep stderr readable
    Engine::RuntimeOptions options;
    options.contentRoot = TESS_CONTENT_DIR;
    options.dataDir = (std::filesystem::temp_directory_path() / "tess-fuzz-design").string();
    options.fixedStep = 1.0f / 64.0f;
    options.seed = 12345;
    Engine::Runtime::Init(options);
    Core::DataManager::Init();
    Chraracter::AI::AIFactory::RegisterAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::DesignDataFuzz::ReadOne(data, size);
    Engine::Log::ClearEntries();
    return 0;
}
