#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "DataFixture.h"
#include "gamedata/DesignDataFuzz.h"

using Core::DataManager;

namespace {

class DesignDataCorpusTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        DataManager::Init();
        Engine::Log::SetErrorHook(nullptr);  // damaged records log errors on purpose
    }
};

// The fuzz target's committed corpus, through the same entry point; every kind is in it.
TEST_F(DesignDataCorpusTest, CorpusReplays) {
    const auto dir = std::filesystem::path(TESS_SOURCE_DIR) / "fuzz/corpus/design_data";
    std::set<int> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty()) << entry.path();
        kinds.insert(bytes[0]);
        Core::DesignDataFuzz::ReadOne(bytes.data(), bytes.size());
    }
    EXPECT_EQ(kinds.size(), 11u);
    EXPECT_TRUE(Engine::Log::Contains("data/stage/fuzz (offset", Engine::LogLevel::Warning));  // the far start
    // Nothing of the fuzz record stays behind.
    EXPECT_FALSE(Engine::Resources::Resolve("data/stage/fuzz"));
}

}  // namespace
