// The reader fuzz targets' committed corpora, replayed through the same entry points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/runtime/ReaderFuzz.h"
#include "support/TestFixture.h"

namespace {

std::vector<std::vector<std::uint8_t>> ReadCorpus(const char* name) {
    std::vector<std::vector<std::uint8_t>> out;
    std::filesystem::path dir = std::filesystem::path(TESS_SOURCE_DIR) / "fuzz" / "corpus" / name;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

class ReaderCorpusTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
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
