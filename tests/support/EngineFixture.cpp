/*
 * Starts the engine before each test and stops it afterwards, with a hook that fails the test on
 * an error line matching no expected fragment; fragments still unseen at the end fail it too.
 */
#include "support/EngineFixture.h"

#include <unistd.h>

void EngineTest::SetUp() {
    Engine::Log::BeginCapture();
    Engine::Log::SetErrorHook([this](std::string_view text) {
        for (auto& [fragment, seen] : expected_)
            if (text.find(fragment) != std::string_view::npos) {
                // One line satisfies just the first fragment it contains.
                seen = true;
                return;
            }
        ADD_FAILURE() << "unexpected error: " << text;
    });
    // mkdtemp writes the chosen name into this array.
    char tmpl[] = "/tmp/tess-test-XXXXXX";
    if (char* d = mkdtemp(tmpl)) dataDir_ = d;

    Engine::RuntimeOptions opt;
    opt.video = Engine::Backend::Null;
    opt.contentRoot = TESS_CONTENT_DIR;
    opt.dataDir = dataDir_.string();
    opt.fixedStep = STEP;
    opt.seed = 12345;
    Configure(opt);
    Engine::Runtime::Init(opt);
    EngineStarted();
}

void EngineTest::TearDown() {
    Engine::Runtime::Shutdown();
    EngineStopped();
    for (auto& [fragment, seen] : expected_)
        EXPECT_TRUE(seen) << "expected error not logged: " << fragment;
    Engine::Log::SetErrorHook(nullptr);
    Engine::Log::EndCapture();
    std::error_code ec;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::ExpectError(std::string fragment) { expected_.emplace_back(std::move(fragment), false); }

void EngineTest::RunSeconds(float seconds) {
    // Rounds to whole frames: 0.35 s is 22.4 steps, so 22.
    int n = static_cast<int>(seconds / STEP + 0.5f);
    Frames(n);
}
