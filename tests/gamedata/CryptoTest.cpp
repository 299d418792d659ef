/*
 * Checks the cipher and the hash against known results, and the account setting against its
 * default. The cipher works in place on a string and is its own inverse, so each case runs it
 * twice with the same key and expects the plain text back. Output is compared as hex text, because
 * enciphered bytes need not be printable.
 */
#include <gtest/gtest.h>

#include "framework/ServiceHelper.h"
#include "framework/Settings.h"
#include "gamedata/Crypto.h"

namespace {

std::string Hex(const std::string& s) {
    static const char* H = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned, since a negative char would index before the digit table.
    // For 0xbb both halves are 11, which gives "bb".
    for (unsigned char c : s) {
        out += H[c >> 4];
        out += H[c & 15];
    }
    return out;
}

TEST(CryptoTest, PublishedRc4Vectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipherHex;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
        {Lib::Service::ServiceHelper::DEFAULT_ACCOUNT, "abc", "2f5996"},
    };
    for (auto& c : cases) {
        std::string bytes = c.plain;
        Core::Crypto::Exec(bytes, c.key);
        EXPECT_EQ(Hex(bytes), c.cipherHex) << c.key;
        Core::Crypto::Exec(bytes, c.key);  // the same call deciphers
        EXPECT_EQ(bytes, c.plain);
    }
    // Equal texts under different keys must differ, which shows that the key takes part in the
    // result.
    std::string a = "abc", b = "abc";
    Core::Crypto::Exec(a, "k1");
    Core::Crypto::Exec(b, "k2");
    EXPECT_NE(a, b);
}

TEST(CryptoTest, Md5) {
    EXPECT_EQ(Core::Crypto::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Core::Crypto::GetMD5Hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(CryptoTest, AccountIsASettingWithTheDefault) {
    // Settings outlive a test, so they are reset before reading the default and again after the
    // override.
    Lib::Settings::Reset();
    EXPECT_EQ(Lib::Service::ServiceHelper::GetAccount(), "k7Qm2Rv9TxL");
    Lib::Settings::Set("account", "otherAcct01");
    EXPECT_EQ(Lib::Service::ServiceHelper::GetAccount(), "otherAcct01");
    Lib::Settings::Reset();
}

}  // namespace
