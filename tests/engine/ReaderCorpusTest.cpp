// The reader fuzz targets' committed corpora, replayed through the same entry points.
#include <gtest/gtest.h>

#include "support/FuzzCorpus.h"

#include "engine/runtime/ReaderFuzz.h"
#include "support/EngineFixture.h"

namespace {

class ReaderCorpusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Log::SetErrorHook(nullptr);  // the corpus names missing textures on purpose
    }
    static void Replay(const char* name, void (*one)(const std::uint8_t*, std::size_t)) {
        auto corpus = ReadCorpus(name);
        ASSERT_GE(corpus.size(), 3u) << name;
        for (const auto& input : corpus) one(input.data(), input.size());
    }
};

TEST_F(ReaderCorpusTest, ModelCorpusReplays) { Replay("model_reader", Engine::ReaderFuzz::ModelOne); }
TEST_F(ReaderCorpusTest, ClipCorpusReplays) { Replay("clip_reader", Engine::ReaderFuzz::ClipOne); }
TEST_F(ReaderCorpusTest, TouchesCorpusReplays) { Replay("touches_reader", Engine::ReaderFuzz::TouchesOne); }

}  // namespace
