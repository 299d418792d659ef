/*
 * Runs each non-empty corpus file through one of the two notice readers and checks the limits that
 * must hold for any input: gold within its range, no debug notice marked as checked, and a price
 * rate between its bounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "NoticeFixture.h"

// Replays the fuzzer's seed inputs through both readers (first byte: even = feed, odd = file).
TEST_F(NoticeTest, FuzzCorpusReplaysCleanly) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TESS_CONTENT_DIR).parent_path() / "fuzz" / "corpus" / "notice_reader";
    // Stops here with the path in the message, because iterating a missing directory would throw.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string input = ss.str();
        // An empty file has no first byte to choose a reader with.
        if (input.empty()) continue;
        ++files;
        // Clears the static notice state, so one input's notices are not judged again with the
        // next.
        Manager::_ResetStatics();
        const std::string_view text = std::string_view(input).substr(1);
        if (static_cast<unsigned char>(input[0]) % 2 == 0) {
            // GameException is a proper refusal of bad input; any other exception escapes and
            // fails the test.
            try {
                for (const auto& d : Manager::_ParseFeed(text)) {
                    EXPECT_GE(d->Gold, 0) << entry.path();
                    EXPECT_LE(d->Gold, Core::Notification::NotificationData::MAX_GOLD) << entry.path();
                }
            } catch (const Core::GameException&) {
            }
        } else {
            Manager::_ReadData(text);
            for (const auto& d : Manager::_Datas) EXPECT_FALSE(d->IsDebug && d->IsChecked()) << entry.path();
        }
        EXPECT_GE(Core::DataManager::PriceRate, Manager::MIN_PRICE_RATE) << entry.path();
        EXPECT_LE(Core::DataManager::PriceRate, Manager::MAX_PRICE_RATE) << entry.path();
    }
    // Without this, a directory with no usable inputs would pass without checking anything.
    EXPECT_GT(files, 0);
}
