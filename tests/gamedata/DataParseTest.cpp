/*
 * Pins down how text becomes a number, a flag or a string at the edges of the accepted forms. The
 * Try functions answer refused text with an empty optional, while TextInt reads an XML node and
 * throws an error that tells where the bad text stands. Tables of text and wanted result drive the
 * int and float tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/GameException.h"
#include "gamedata/DataParse.h"

using namespace Core::DataParse;

TEST(DataParse, IntForms) {
    // An empty want means the text is refused, which is a different answer from 0.
    struct Case { const char* text; std::optional<int> want; };
    const Case cases[] = {
        {"12", 12}, {" 12\n", 12}, {"+5", 5}, {"-5", -5}, {"0", 0},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"+-5", std::nullopt}, {"--5", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt},
        {"   ", std::nullopt}, {"12abc", std::nullopt}, {"1 2", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TryInt(c.text), c.want) << '"' << c.text << '"';
}

TEST(DataParse, FloatForms) {
    struct Case { const char* text; std::optional<float> want; };
    // A value too large for float, such as 1e999, is refused and does not become infinity. The
    // wanted values are exact in binary, so plain equality works.
    const Case cases[] = {
        {"0.5", 0.5f}, {" -0.25 ", -0.25f}, {"+1e3", 1000.0f}, {".5", 0.5f}, {"-.5", -0.5f}, {"3", 3.0f},
        {"2.5E-1", 0.25f}, {"1,5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"1e999", std::nullopt}, {"+-1", std::nullopt}, {"", std::nullopt}, {"0.5f", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TryFloat(c.text), c.want) << '"' << c.text << '"';
}

TEST(DataParse, BoolForms) {
    EXPECT_EQ(TryBool("true"), true);
    EXPECT_EQ(TryBool(" TRUE "), true);
    EXPECT_EQ(TryBool("False"), false);
    EXPECT_EQ(TryBool("yes"), std::nullopt);
    EXPECT_EQ(TryBool("1"), std::nullopt);
    EXPECT_EQ(TryBool(""), std::nullopt);
}

TEST(DataParse, TruncationSaturates) {
    EXPECT_EQ(TruncToInt(6.65f), 6);
    EXPECT_EQ(TruncToInt(-6.65f), -6);
    EXPECT_EQ(TruncToInt(std::nanf("")), 0);
    EXPECT_EQ(TruncToInt(3e10f), std::numeric_limits<int>::max());
    EXPECT_EQ(TruncToInt(-3e10f), std::numeric_limits<int>::min());
    EXPECT_EQ(SaturateToInt(5000000000LL), std::numeric_limits<int>::max());
}

TEST(DataParse, ErrorsNameTheFileAndPlace) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><HP>abc</HP></r>"));
    FileScope file("data/status/x");
    try {
        TextInt(doc.child("r").child("HP"));
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("data/status/x"), std::string::npos) << what;
        // In "<r><HP>" the name HP starts after four characters, which gives offset 4.
        EXPECT_NE(what.find("offset 4"), std::string::npos) << what;
        EXPECT_NE(what.find("\"abc\""), std::string::npos) << what;
    }
}

TEST(DataParse, InnerTextLeavesCommentsOutAndKeepsSpaces) {
    pugi::xml_document doc;
    // Comments are dropped by default, so parse_comments is needed to put one in the tree for
    // InnerText to skip.
    ASSERT_TRUE(doc.load_string("<a> x <!--c--><b>y</b><![CDATA[z]]>w </a>", pugi::parse_default | pugi::parse_comments));
    EXPECT_EQ(InnerText(doc.child("a")), " x yzw ");
}
