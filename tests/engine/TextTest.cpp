/*
 * Checks the Text helpers on short literal strings: trimming by a chosen character set, splitting
 * on one character and rewriting line ends. Each test stands alone, and its expected strings fix
 * the edge cases.
 */
#include <gtest/gtest.h>

#include "engine/core/Text.h"

using namespace Engine;

// Each reader's set keeps what its format counts as part of a value.
TEST(TextTest, TrimKeepsWhatItsSetDoesNotName) {
    struct Case {
        std::string_view set;
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {Text::WHITE_SPACE, " \t\v\f\r\n a b \n", "a b"},
        {Text::WHITE_SPACE, " \t\n", ""},
        {Text::WHITE_SPACE, "", ""},
        {Text::BLANKS_AND_LINE_ENDS, "\v 12 \r\n", "\v 12"},
        {Text::BLANKS_AND_CR, "\t0 down 1 \r", "0 down 1"},
        {Text::BLANKS_AND_CR, "x\n", "x\n"},
        {Text::SPACES, " \tname ", "\tname"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::Trim(c.in, c.set), c.out) << "[" << c.in << "]";
    EXPECT_EQ(Text::Trim("  x "), "x");
}

TEST(TextTest, SplitKeepsEmptyParts) {
    EXPECT_EQ(Text::Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    // One more part than separators comes back, so empty input gives one empty string and not an
    // empty vector.
    EXPECT_EQ(Text::Split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(Text::Split(",", ','), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Text::Split("c001:c002", ':'), (std::vector<std::string>{"c001", "c002"}));
}

TEST(TextTest, LineEnds) {
    EXPECT_EQ(Text::UnifyLineEnds("a\r\nb\rc\n\r\n\r"), "a\nb\nc\n\n\n");
    // Just the CR directly before an LF goes: "\r\r\n" keeps its first CR, and lone CRs stay.
    EXPECT_EQ(Text::DropCrOfCrLf("a\r\nb\rc\r\r\n\r"), "a\nb\rc\r\n\r");
}
