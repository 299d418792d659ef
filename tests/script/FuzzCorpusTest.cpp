#include <gtest/gtest.h>

#include "script/ScriptFuzz.h"
#include "support/FuzzCorpus.h"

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
