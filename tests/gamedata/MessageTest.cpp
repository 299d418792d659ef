/*
 * Checks how message files are layered into one table at DataManager::Init, how the system
 * language is chosen, and how the debug trace is trimmed. The fixture gives key "a" a different
 * text in three files, so the text that GetMsg returns tells which file was read last. The
 * language is overridden before Init, since the files are merged there.
 */
#include <cstdlib>

#include "DataFixture.h"
#include "framework/CommonLib.h"
#include "framework/debug/DLog.h"
#include "framework/GameException.h"

using Core::DataManager;

class MessageTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Put("data/sys/game_center", "<r/>");
        // In this raw string the \n inside "b" is a backslash and a letter, not a line feed, so
        // the conversion has to happen on loading or lookup.
        Put("data/sys/msg", R"(<msgs>
            <m key="a">first</m>
            <!-- a note for translators -->
            <m key="b">line1\nline2</m>
            <m key="c">only here</m>
            <m key="fmt">{0} gold</m>
        </msgs>)");
        // The element name here is "any", so entries are found by their key attribute and not by
        // their tag.
        Put("data/sys/msg_android", R"(<x><any key="a">second</any><any key="d">android</any></x>)");
        Put("data/sys/msg_ja", R"(<x><m key="a">third</m></x>)");
    }
    void TearDown() override {
        CommonLib::OverrideLang(std::nullopt);
        DataTest::TearDown();
    }
};

TEST_F(MessageTest, LaterFilesWinAndJapaneseOnlyOnAJapaneseSystem) {
    CommonLib::OverrideLang(SystemLanguage::English);
    DataManager::Init();
    EXPECT_EQ(DataManager::GetMsg("a"), "second");
    EXPECT_EQ(DataManager::GetMsg("d"), "android");

    CommonLib::OverrideLang(SystemLanguage::Japanese);
    DataManager::Init();
    EXPECT_EQ(DataManager::GetMsg("a"), "third");
    EXPECT_EQ(DataManager::GetMsg("c"), "only here");
    EXPECT_EQ(DataManager::GetMsg("fmt"), "{0} gold");
}

TEST_F(MessageTest, BackslashNBecomesALineFeed) {
    DataManager::Init();
    EXPECT_EQ(DataManager::GetMsg("b"), "line1\nline2");
}

TEST_F(MessageTest, UnknownKeyRaises) {
    DataManager::Init();
    EXPECT_THROW(DataManager::GetMsg("nope"), Core::GameException);
}

TEST_F(MessageTest, AMessageWithoutKeyOrAMissingFileFailsStartUp) {
    Put("data/sys/msg_android", R"(<x><m>no key</m></x>)");
    EXPECT_THROW(DataManager::Init(), Core::GameException);
    // The overlay is removed under its full file name, and the root is moved so that no file on
    // disk can replace it.
    Engine::Resources::RemoveOverlay("data/sys/msg_android.xml");
    Engine::Resources::SetRoot("/nonexistent");
    Put("data/sys/game_center", "<r/>");
    Put("data/sys/msg", "<r/>");
    EXPECT_THROW(DataManager::Init(), Core::GameException);
}

TEST(DLogTrace, KeepsTheLastNineLines) {
    DDebug::DLog::Msg.reset();
    for (int i = 0; i < 12; ++i) DDebug::DLog::Trace(Numbered("line", i));
    EXPECT_EQ(*DDebug::DLog::Msg, "line3\nline4\nline5\nline6\nline7\nline8\nline9\nline10\nline11\n");
    DDebug::DLog::Msg.reset();
}

TEST(CommonLibGetLang, JapaneseOnlyOnAJapaneseSystem) {
    const char* saved = std::getenv("LC_ALL");
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards saved
    // only tells whether the variable existed.
    std::string keep = saved ? saved : "";
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"ja_JP.UTF-8", SystemLanguage::Japanese}, {"fr_FR.UTF-8", SystemLanguage::English},
        {"de_DE", SystemLanguage::English},        {"zh_CN.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English}};
    for (auto [locale, want] : cases) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(CommonLib::GetLang(), want) << locale;
    }
    if (saved) setenv("LC_ALL", keep.c_str(), 1);
    else unsetenv("LC_ALL");
}
