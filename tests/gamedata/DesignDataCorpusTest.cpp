#include <set>

#include "DataFixture.h"
#include "support/FuzzCorpus.h"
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
    std::set<int> kinds;
    for (const auto& bytes : ReadCorpus("design_data")) {
        ASSERT_FALSE(bytes.empty());
        kinds.insert(bytes[0]);
        Core::DesignDataFuzz::ReadOne(bytes.data(), bytes.size());
    }
    EXPECT_EQ(kinds.size(), 11u);
    EXPECT_TRUE(Engine::Log::Contains("data/stage/fuzz (offset", Engine::LogLevel::Warning));  // the far start
    // Nothing of the fuzz record stays behind.
    EXPECT_FALSE(Engine::Resources::Resolve("data/stage/fuzz"));
}

}  // namespace
