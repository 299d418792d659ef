/*
 * Checks that tokens inside a text are replaced by folder paths, and that two depth helpers keep
 * their limits.
 */
#include <gtest/gtest.h>

#include "framework/PathString.h"
#include "framework/XDepth.h"

using Core::PathString;

TEST(PathStringTest, ReplaceTable) {
    struct Row {
        const char* src;
        const char* expected;
    };
    // The longer token must win: GRA_CHR_EFF: may not be taken for GRA_CHR. DATA_STAGERANGE is
    // matched without its colon, which therefore stays in the result. Lower-case text is left
    // alone.
    const Row rows[] = {
        {"DATA_SCRIPT:s01", "data/script/s01"},
        {"GRA_CHR_EFF:fire", "model/chr/eff/fire"},
        {"GRA_CHR:c001", "model/chr/c001"},
        {"DATA_STAGERANGE:r1", "data/stage_range/:r1"},
        {"data_script:s01", "data_script:s01"},
        {"plain/path\nno tokens", "plain/path\nno tokens"},
        {"", ""},
        {"SOUND:a\nSOUND:b\nGRA_GUI:x", "sound/a\nsound/b\ngui/x"},
        {"DATA_EFFECT:e GRA_EFFECT:e", "data/eff/e eff/e"},
        {"GRA_MAP_PARTS:p GRA_STAGE_PARTS:q", "model/map/parts/p model/stage/parts/q"},
        {"DATA_SCRIPT:DATA_SCRIPT:", "data/script/data/script/"},
    };
    for (const auto& r : rows) EXPECT_EQ(PathString::Replace(r.src), r.expected) << r.src;
}

TEST(PathStringTest, EveryTokenExpandsToItsFolder) {
    ASSERT_EQ(PathString::Tokens().size(), 33u);
    // The added letter shows that the text after a token survives. A token swallowed by another
    // one would give the wrong folder here.
    for (const auto& [token, folder] : PathString::Tokens())
        EXPECT_EQ(PathString::Replace(std::string(token) + "k"), std::string(folder) + "k") << token;
    EXPECT_EQ(PathString::Tokens().back().token, "DATA_STAGERANGE");
}

TEST(XDepthTest, GuiDepthAndParallaxBand) {
    EXPECT_FLOAT_EQ(Core::XDepth::GetGuiZPos(0), 2.0f);
    EXPECT_FLOAT_EQ(Core::XDepth::GetGuiZPos(100), 2.1f);
    // Depths from 0 to 1, both ends included, are outside parallax; anything below or above
    // counts.
    EXPECT_FALSE(Core::XDepth::CheckParallax({0, 0, 0}));
    EXPECT_FALSE(Core::XDepth::CheckParallax({0, 0, 1}));
    EXPECT_TRUE(Core::XDepth::CheckParallax({0, 0, -0.01f}));
    EXPECT_TRUE(Core::XDepth::CheckParallax({0, 0, 1.01f}));
}
