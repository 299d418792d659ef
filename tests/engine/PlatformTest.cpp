/*
 * Checks the platform layer: where the data folder lies, whole-file reads and writes, the system
 * language, and the opening of links. The file tests work in the fixture's own folder and look for
 * left-over temporaries as well as contents. Links and bridge calls are recorded here, not carried
 * out, so tests read back the lists. Tests that change the environment or the write hook put them
 * back or clear them, because both outlive a single check.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/platform/Platform.h"
#include "support/EngineFixture.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class PlatformTest : public EngineTest {
protected:
    std::string File(const std::string& name) const { return Platform::DataDir() + "/" + name; }
    // Files in the data folder other than the named ones (left-over temporaries).
    std::vector<std::string> Strays(const std::string& keep) const {
        std::vector<std::string> out;
        // Looks at the top level only, and subfolders count as strays too.
        for (auto& e : fs::directory_iterator(Platform::DataDir()))
            if (e.path().filename() != keep) out.push_back(e.path().filename().string());
        return out;
    }
};

TEST_F(PlatformTest, DataFolderIsTheFixturesFolder) {
    EXPECT_EQ(fs::path(Platform::DataDir()), DataDir());
    EXPECT_EQ(Platform::PlatformName(), "Linux");
}

TEST_F(PlatformTest, EnvironmentNamesTheFolderWhenNoOptionDoes) {
    std::string dir = (DataDir() / "from-env").string();
    setenv("TESSALINE_DATA_DIR", dir.c_str(), 1);
    RuntimeOptions opt;
    opt.fixedStep = STEP;
    Runtime::Init(opt);
    // The variable is needed only during Init. Removing it before the checks shows that the folder
    // was remembered, and keeps it from reaching later tests.
    unsetenv("TESSALINE_DATA_DIR");
    EXPECT_EQ(Platform::DataDir(), dir);
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(PlatformTest, WriteThenReadWholeFiles) {
    std::string path = File("save0.dat");
    EXPECT_FALSE(Platform::Exists(path));
    EXPECT_FALSE(Platform::ReadFile(path));
    // The explicit length keeps the zero byte in the middle; with the 0xff it shows that contents
    // pass through as raw bytes.
    std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(Platform::WriteFile(path, bytes));
    EXPECT_TRUE(Platform::Exists(path));
    EXPECT_EQ(Platform::ReadFile(path), bytes);
    ASSERT_TRUE(Platform::WriteFile(path, "shorter"));
    EXPECT_EQ(Platform::ReadFile(path), "shorter");
    // An empty file reads as an empty string, which differs from a missing file, where ReadFile
    // gives no value.
    ASSERT_TRUE(Platform::WriteFile(path, ""));
    EXPECT_EQ(Platform::ReadFile(path), "");
    // This must come before the folder below is made, which Strays would list.
    EXPECT_TRUE(Strays("save0.dat").empty());

    EXPECT_TRUE(Platform::CreateFolder(File("a/b")));
    EXPECT_TRUE(fs::is_directory(File("a/b")));
    // WriteFile does not create missing parent folders.
    EXPECT_FALSE(Platform::WriteFile(File("missing/x.dat"), "x"));
}

// The disk fills up part-way: the old save stays as it was and no temporary is left.
TEST_F(PlatformTest, FailedWriteLeavesTheOldFileIntact) {
    std::string path = File("sys.dat");
    ASSERT_TRUE(Platform::WriteFile(path, "old contents"));
    std::string big(100000, 'n');
    // Failure before the first byte, after one byte, part-way, and one byte short of the full
    // 100000.
    for (size_t failAt : {size_t(0), size_t(1), size_t(4096), size_t(99999)}) {
        size_t written = 0;
        Platform::SetWriteHook([&](int fd, const void* data, size_t size) -> ssize_t {
            if (written >= failAt) {
                errno = ENOSPC;
                return -1;
            }
            // With failAt at 4096, a call offering all 100000 bytes writes only 4096, and the next
            // one fails with ENOSPC. The writer must therefore go on after a short write and still
            // notice the later error.
            size_t n = std::min(size, failAt - written);  // a short write first
            ssize_t r = ::write(fd, data, n);
            if (r > 0) written += size_t(r);
            return r;
        });
        EXPECT_FALSE(Platform::WriteFile(path, big)) << failAt;
        EXPECT_EQ(Platform::ReadFile(path), "old contents") << failAt;
        EXPECT_TRUE(Strays("sys.dat").empty()) << failAt;
    }
    // The hook refers to variables of the loop that has just ended, so it must be gone before the
    // next write.
    Platform::SetWriteHook(nullptr);
    EXPECT_TRUE(Platform::WriteFile(path, big));
    EXPECT_EQ(Platform::ReadFile(path), big);
}

TEST_F(PlatformTest, SystemLanguageFromTheLocale) {
    // A non-empty LC_ALL wins over LANG, and an empty one is passed over. C and POSIX mean English
    // even with an encoding attached, so "C.UTF-8" does not fall through to the Japanese LANG.
    struct Case {
        const char *lcAll, *lang, *expected;
    } cases[] = {
        {"", "ja_JP.UTF-8", "ja"}, {"", "fr_FR", "fr"}, {"de_DE@euro", "ja_JP", "de"},
        {"", "C", "en"},           {"", "POSIX", "en"}, {"", "", "en"},
        {"C.UTF-8", "ja_JP", "en"},
    };
    // Copied into strings at once, since setenv may invalidate the pointers getenv returned.
    std::string savedAll = getenv("LC_ALL") ? getenv("LC_ALL") : "";
    std::string savedLang = getenv("LANG") ? getenv("LANG") : "";
    // In the POSIX order LC_MESSAGES ranks between LC_ALL and LANG, so a value from the host could
    // override the cases that set only LANG.
    unsetenv("LC_MESSAGES");
    for (auto& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Platform::SystemLanguage(), c.expected) << c.lcAll << " / " << c.lang;
    }
    setenv("LC_ALL", savedAll.c_str(), 1);
    setenv("LANG", savedLang.c_str(), 1);
}

TEST_F(PlatformTest, OnlyHttpsAddressesAreOpened) {
    EXPECT_TRUE(Platform::RecordsOnly());
    Platform::SetStoreWebAddress("https://store.example/apps/");
    EXPECT_TRUE(Platform::OpenURL("https://maker.example/tessaline/facebook-like/android.html"));
    // A market link is turned into a web address: the store address followed by "details?id=" and
    // the package name, as the list below shows.
    EXPECT_TRUE(Platform::OpenURL("market://details?id=com.quorbel.Tessaline"));
    for (const char* bad : {"http://maker.example/", "file:///etc/passwd", "javascript:alert(1)", "https://",
                            "https://a.example/ b", "--help", "market://details?id=x;rm -rf", "market://search?q=x"})
        EXPECT_FALSE(Platform::OpenURL(bad)) << bad;
    // Only accepted links are listed, in the order they were opened; the refused ones leave no
    // entry.
    EXPECT_EQ(Platform::OpenedURLs(),
              (std::vector<std::string>{"https://maker.example/tessaline/facebook-like/android.html",
                                        "https://store.example/apps/details?id=com.quorbel.Tessaline"}));
}

TEST_F(PlatformTest, StoreLinksNeedTheStoreAddress) {
    Platform::SetStoreWebAddress("");
    EXPECT_FALSE(Platform::OpenURL("market://details?id=com.quorbel.Corbenmoor"));
    EXPECT_TRUE(Platform::OpenedURLs().empty());
}

TEST_F(PlatformTest, BridgesOnlyRecord) {
    Platform::ShareBridge("shareChooser", {"Share", "I cleared it"});
    Platform::GameServiceBridge("SubmitScore", {"board", "42"});
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(Platform::BridgeCalls().size(), 2u);
    EXPECT_EQ(Platform::BridgeCalls()[0].bridge, "share");
    EXPECT_EQ(Platform::BridgeCalls()[0].args, (std::vector<std::string>{"Share", "I cleared it"}));
    EXPECT_EQ(Platform::BridgeCalls()[1].method, "SubmitScore");
}

}  // namespace
