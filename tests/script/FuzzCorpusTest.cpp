#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "script/ScriptFuzz.h"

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

}  // namespace

// The fuzz entry points abort on a broken invariant; here they replay the committed corpus.
TEST(ScriptFuzzCorpus, CompilerInputs) {
    auto corpus = ReadCorpus("script_compile");
    ASSERT_FALSE(corpus.empty());
    for (const auto& input : corpus) Lib::Script::ScriptFuzz::CompileOne(input.data(), input.size());
}

TEST(ScriptFuzzCorpus, LoaderInputs) {
    auto corpus = ReadCorpus("script_load");
    ASSERT_FALSE(corpus.empty());
    for (const auto& input : corpus) Lib::Script::ScriptFuzz::LoadOne(input.data(), input.size());
}
