/*
 * Checks how the notice manager gets its list, keeps it and picks a notice to show. Init reads the
 * stored file, applies flags that are in force and decides by the file's age whether to download;
 * a feed that reads without fault replaces the list and rewrites the file. Check then opens a
 * pop-up for a due, unseen notice, or completes the sender at once. The manager's state is static,
 * so tests that imitate a restart save first, reset the statics and read again, and time is moved
 * through the fixture's clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "gamedata/notice/NotificationDisplay.h"
#include "NoticeFixture.h"

using namespace Core::Notification;
using Engine::FakeResponse;
using Engine::Log;
using Engine::LogLevel;

namespace {

int Displays() {
    int n = 0;
    // A destroyed object may still be listed, so it is filtered out here and in ShownDisplay.
    for (auto* o : Engine::World::Objects())
        if (!o->IsDestroyed() && o->Name() == NotificationDisplay::OBJECT_NAME) ++n;
    return n;
}

// Returns null when no live pop-up exists, so callers assert before they use it. The pointer is
// good only until its object is destroyed.
NotificationDisplay* ShownDisplay() {
    for (auto* o : Engine::World::Objects())
        if (!o->IsDestroyed() && o->Name() == NotificationDisplay::OBJECT_NAME) return o->GetComponent<NotificationDisplay>();
    return nullptr;
}

// Leaving out the version means 1.0; passing nullopt means that the notice has none, which the
// stored-flag test relies on. The gold is 10 throughout.
std::shared_ptr<NotificationData> Notice(std::string id, int64_t start, int64_t end, std::string flag = "",
                                         std::optional<Lib::Version> ver = Lib::Version(1, 0), bool debug = false) {
    return std::make_shared<NotificationData>(id, "en", "https://img.example.invalid/" + id + ".png", "s", "https://u",
                                              start, end, debug, flag, ver, 10);
}

}  // namespace

// ---- dates

TEST(NoticeDates, TicksOfMidnight) {
    // Ticks are 100 ns units counted from 1/1/1. 2015/4/1 lies 735688 days later, and 735688 *
    // 864000000000 gives the expected number.
    EXPECT_EQ(NotificationManager::DateTicks(2015, 4, 1), 635634432000000000LL);
    EXPECT_EQ(NotificationManager::DateTicks(1, 1, 1), 0);
    EXPECT_EQ(NotificationManager::ParseDate("2015/4/1"), 635634432000000000LL);
    EXPECT_EQ(NotificationManager::ParseDate(" 2015 / 04 / 01 /extra"), 635634432000000000LL);
    // Covers too few fields, a wrong separator, a non-number, 29 February outside a leap year,
    // month 13, years outside 1 to 9999, and empty fields. Spaces, leading zeros and a fourth
    // field are accepted above.
    for (const char* bad : {"2015/4", "2015-4-1", "2015/x/1", "2015/2/29", "2015/13/1", "0/1/1", "10000/1/1", "", "//"})
        EXPECT_THROW(NotificationManager::ParseDate(bad), Core::GameException) << bad;
    EXPECT_NO_THROW(NotificationManager::ParseDate("2016/2/29"));
}

// ---- flags

TEST_F(NoticeTest, FlagStringSetsRatesStoresEverythingAndWarnsAboutBadParts) {
    // A value that does not parse is still stored as text: lv_count reads back as "x" while the
    // rate keeps its 1. A part without an equals sign is logged and not stored, and GetVar gives
    // "" for it as for an unknown name.
    Manager::_AddFlag("shop_price=0.8,lv_count=x,bad");
    EXPECT_FLOAT_EQ(Core::DataManager::PriceRate, 0.8f);
    EXPECT_EQ(Core::DataManager::LevelUpCountRate, 1);
    EXPECT_EQ(Manager::GetVar("lv_count"), "x");
    EXPECT_EQ(Manager::GetVar("shop_price"), "0.8");
    EXPECT_EQ(Manager::GetVar("bad"), "");
    EXPECT_TRUE(Log::Contains("Notification.flag error bad", LogLevel::Warning));

    // A repeated key draws a warning, yet its new rate takes effect. Two equals signs make a part
    // invalid, while a lone one is stored under an empty key.
    Manager::_AddFlag("lv_count=3,a=b=c,=,weapon_lv_unlock=1");
    EXPECT_EQ(Core::DataManager::LevelUpCountRate, 3);
    EXPECT_TRUE(Log::Contains("Notification.flag contains key lv_count=3", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("Notification.flag error a=b=c", LogLevel::Warning));
    EXPECT_EQ(Manager::GetVar("weapon_lv_unlock"), "1");
    EXPECT_EQ(Manager::GetVar("a"), "");

    // Neither an absent nor an empty string may add an entry, which the count of four confirms.
    Manager::_AddFlag(std::nullopt);
    Manager::_AddFlag("");
    EXPECT_EQ(Manager::_Vars.size(), 4u);  // shop_price, lv_count, "" (from "="), weapon_lv_unlock
}

TEST_F(NoticeTest, RatesOutOfRangeAreIgnored) {
    // 1e39 is beyond the range of float and 99999999999 beyond a 32-bit int, so conversion limits
    // are covered along with plain range limits. Nothing is reset between rounds, so a value
    // wrongly accepted would also show in later ones.
    for (const char* flag : {"shop_price=0", "shop_price=0.05", "shop_price=11", "shop_price=-1", "shop_price=nan",
                             "shop_price=inf", "shop_price=1e39", "lv_count=0", "lv_count=-5", "lv_count=101",
                             "lv_count=99999999999"}) {
        Manager::_AddFlag(flag);
        EXPECT_FLOAT_EQ(Core::DataManager::PriceRate, 1.0f) << flag;
        EXPECT_EQ(Core::DataManager::LevelUpCountRate, 1) << flag;
    }
    // The upper limits themselves, 10 and 100, are valid; 11 and 101 were refused above.
    Manager::_AddFlag("shop_price=10,lv_count=100");
    EXPECT_FLOAT_EQ(Core::DataManager::PriceRate, 10.0f);
    EXPECT_EQ(Core::DataManager::LevelUpCountRate, 100);
}

// ---- the download decision

TEST_F(NoticeTest, FirstStartDownloadsAndCheckAnswersAtOnceUntilTheFeedIsRead) {
    Manager::Init();
    EXPECT_TRUE(Manager::IsProgress());
    EXPECT_EQ(FeedRequests(), 1);
    EXPECT_EQ(Manager::GetFeedUrl(), "https://files.example.invalid/s/q2wkrtn5mzp7hva/notification.xml");
    // This notice is due, so the false from Check below comes from the pending download and not
    // from an empty list.
    Manager::Add(Notice("a", Date(2015, 4, 1), Date(2015, 4, 30)));
    CountingSender sender;
    EXPECT_FALSE(Manager::Check(&sender));
    EXPECT_EQ(sender.completes, 1);
    EXPECT_EQ(Displays(), 0);
    Frames(2);  // unscripted: fails as a transport error
    EXPECT_FALSE(Manager::IsProgress()) << "a failed download must not hide the stored notices";
    EXPECT_TRUE(Manager::Check(&sender));
    // Still 1, because a pop-up is now open and completion waits for it to end.
    EXPECT_EQ(sender.completes, 1);
}

TEST_F(NoticeTest, DownloadsOnceADayCountingFromTheLastWrite) {
    // Kept apart from the clock, which the loop moves. It is the value that Init must read back
    // from the file in each round.
    const int64_t written = now;
    Manager::SaveData();
    struct Case {
        int64_t at;
        bool download;
        const char* why;
    };
    const Case cases[] = {
        {written, false, "same moment"},
        {written + DAY, false, "exactly 24 hours"},
        {written + DAY + 1, true, "one tick more"},
        {written - 1, true, "file from the future (clock set back)"},
        {written - 400 * DAY, true, "clock set back a year"},
    };
    for (const auto& k : cases) {
        now = k.at;
        // The request count only grows, so each round measures the difference.
        int before = FeedRequests();
        Manager::Init();
        EXPECT_EQ(Manager::LastModified, written) << k.why;
        EXPECT_EQ(FeedRequests() - before, k.download ? 1 : 0) << k.why;
        EXPECT_EQ(Manager::IsProgress(), k.download) << k.why;
        // Lets an unscripted download fail, which clears the wait before the next round. A failed
        // download writes nothing, so the stored time stays the same for the later cases.
        Frames(2);
    }
}

TEST_F(NoticeTest, FeedSettingsChangeTheAddress) {
    // The host setting includes its trailing slash; the share id becomes a folder of its own in
    // the path.
    Lib::Settings::Set("notice_feed_host", "https://files.test/");
    Lib::Settings::Set("notice_share_id", "abc");
    EXPECT_EQ(Manager::GetFeedUrl(), "https://files.test/s/abc/notification.xml");
}

// ---- the feed

TEST_F(NoticeTest, FeedMergeKeepsSeenStateAndSkipsOtherPlatformsAndOldNotices) {
    // Carries both marks, so the merge has something to preserve when the feed names the same id
    // again.
    auto seen = Notice("seen", Date(2015, 4, 1), Date(2015, 4, 30));
    seen->SetIsChecked(true);
    seen->IsDownloaded = true;
    auto lost = Notice("lost-lang", Date(2015, 4, 1), Date(2015, 4, 30));  // unseen; loses its language child
    Manager::Add(seen);
    Manager::Add(lost);
    Manager::SetIsProgress(true);
    // Each entry tests one rule. "linux" starts and ends on the 10th and is kept, while "future"
    // starts on the 11th and "past" ended on the 9th, so both are dropped. Entries without a
    // platform are accepted.
    const char* feed = R"(<feed>
  <n id="android" platform="Android" start_date="2015/4/1" end_date="2015/4/30"><en><img>x</img></en></n>
  <n id="linux" platform="Linux" start_date="2015/4/10" end_date="2015/4/10" gold="50" flag="k=v" ver="1.0">
    <en><img>first</img><img>https://img/linux.png</img><share>Share me</share><url>https://go</url></en>
    <ja><img>ja.png</img></ja>
  </n>
  <n id="future" start_date="2015/4/11" end_date="2015/5/1"><en/></n>
  <n id="past" start_date="2015/3/1" end_date="2015/4/9"><en/></n>
  <n id="seen" start_date="2015/4/1" end_date="2015/4/30"><en><img>i</img></en></n>
  <n id="nolang" start_date="2015/4/1" end_date="2015/4/30"><ja><img>j</img></ja></n>
  <n id="lost-lang" start_date="2015/4/1" end_date="2015/4/30"/>
  <n id="debug" debug="TRUE" start_date="2015/4/1" end_date="2015/4/30"><en/></n>
  <n id="newer" ver="1.1" flag="shop_price=0.5" start_date="2015/4/1" end_date="2015/4/30"><en/></n>
</feed>)";
    ASSERT_TRUE(Manager::_ReadFeed(feed));
    EXPECT_TRUE(Log::Contains("Linux != Android", LogLevel::Warning));
    // The result follows the feed's order, not the old list's: "seen" was added first but now
    // stands behind "linux".
    std::vector<std::string> ids;
    for (auto& d : Manager::_Datas) ids.push_back(*d->ID);
    EXPECT_EQ(ids, (std::vector<std::string>{"linux", "seen", "nolang", "lost-lang", "debug", "newer"}));

    auto linux = Manager::_GetNotificationData("linux");
    EXPECT_EQ(linux->Img, "https://img/linux.png") << "the last one counts";
    EXPECT_EQ(linux->Share, "Share me");
    EXPECT_EQ(linux->URL, "https://go");
    EXPECT_EQ(linux->Lang, "en");
    EXPECT_EQ(linux->Gold, 50);
    EXPECT_EQ(linux->StartDate, Date(2015, 4, 10));
    EXPECT_EQ(linux->EndDate, Date(2015, 4, 10));
    EXPECT_FALSE(linux->IsChecked());
    EXPECT_EQ(Manager::GetVar("k"), "v");

    EXPECT_TRUE(Manager::_GetNotificationData("seen")->IsChecked());
    EXPECT_TRUE(Manager::_GetNotificationData("seen")->IsDownloaded);
    EXPECT_TRUE(Manager::_GetNotificationData("nolang")->IsChecked()) << "no child for the language: never shown";
    EXPECT_FALSE(Manager::_GetNotificationData("nolang")->Img);
    // Neither this entry nor "nolang" has a child for the language. "nolang" is new and starts as
    // seen, whereas this one was already listed, and its earlier state wins.
    auto lostNow = Manager::_GetNotificationData("lost-lang");
    EXPECT_FALSE(lostNow->IsChecked()) << "was unseen: stays unseen";
    EXPECT_FALSE(lostNow->Img);
    auto debug = Manager::_GetNotificationData("debug");
    EXPECT_TRUE(debug->IsDebug);
    debug->SetIsChecked(true);
    EXPECT_FALSE(debug->IsChecked()) << "a debug notice is never seen";
    // A newer version holds back the flags only; the notice itself stays in the list, where a
    // pop-up can offer the update.
    EXPECT_EQ(Manager::_GetNotificationData("newer")->Version, Lib::Version(1, 1));
    EXPECT_EQ(Manager::GetVar("shop_price"), "") << "flags of a newer version are not applied";
    EXPECT_EQ(*Manager::_GetNotificationData("nolang")->Version, Lib::Version(0, 0)) << "absent ver is 0.0";

    EXPECT_NE(StoredText().find("<id>linux</id>"), std::string::npos) << "the file is rewritten";
}

TEST_F(NoticeTest, JapaneseReadsTheJaChild) {
    // Both children are present and the English one comes first, so the language and not the
    // position must decide.
    Lib::CommonLib::OverrideLang(Lib::SystemLanguage::Japanese);
    ASSERT_TRUE(Manager::_ReadFeed(
        R"(<f><n id="a" start_date="2015/4/1" end_date="2015/4/30"><en><img>en</img></en><ja><img>ja</img></ja></n></f>)"));
    ASSERT_EQ(Manager::_Datas.size(), 1u);
    EXPECT_EQ(Manager::_Datas[0]->Img, "ja");
    EXPECT_EQ(Manager::_Datas[0]->Lang, "ja");
}

TEST_F(NoticeTest, MalformedFeedChangesNoNoticeButKeepsEarlierFlags) {
    Manager::Add(Notice("old", Date(2015, 4, 1), Date(2015, 4, 30)));
    // Put in front of the fault, this valid entry is read first. Its flag may take effect, but the
    // notice itself must not reach the list.
    const std::string good = R"(<n id="ok" flag="early=1" start_date="2015/4/1" end_date="2015/4/30"><en/></n>)";
    const char* faults[] = {
        "",
        "not xml",
        "<f><n",
        R"(<f><n start_date="2015/4/1" end_date="2015/4/30"/></f>)",
        R"(<f><n id="a" end_date="2015/4/30"/></f>)",
        R"(<f><n id="a" start_date="2015/4" end_date="2015/4/30"/></f>)",
        R"(<f><n id="a" start_date="2015/2/30" end_date="2015/4/30"/></f>)",
        R"(<f><n id="a" start_date="2015/4/1" end_date="2015/4/30" gold="many"/></f>)",
        R"(<f><n id="a" start_date="2015/4/1" end_date="2015/4/30" debug="maybe"><en/></n></f>)",
        R"(<f><n id="a" start_date="2015/4/1" end_date="2015/4/30" ver="one"/></f>)",
        R"(<f>text<n id="a" start_date="2015/4/1" end_date="2015/4/30"/></f>)",
        R"(<f><!-- c --><n id="a" start_date="2015/4/1" end_date="2015/4/30"/></f>)",
    };
    for (const char* body : faults) {
        std::string withGood = std::string(body);
        // True when the body starts with the root tag; offset 3 is the place right behind it. The
        // first two bodies have no root tag and are tried as they are.
        if (withGood.rfind("<f>", 0) == 0) withGood.insert(3, good);
        EXPECT_FALSE(Manager::_ReadFeed(withGood)) << body;
        // The list is replaced as a whole or not at all, so the old notice is still the only one.
        ASSERT_EQ(Manager::_Datas.size(), 1u) << body;
        EXPECT_EQ(*Manager::_Datas[0]->ID, "old");
    }
    EXPECT_EQ(Manager::GetVar("early"), "1") << "flags applied before the fault stay";
    EXPECT_FALSE(Engine::Platform::Exists(Manager::GetDataPath())) << "the file is not rewritten";
}

TEST_F(NoticeTest, DeeplyNestedInputIsRefusedNotRecursedInto) {
    // Both readers get 200000 levels and must report failure instead of running out of stack: the
    // feed reader returns false, the file reader logs a message at Info level.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<b>";
    for (int i = 0; i < 200000; ++i) deep += "</b>";
    const std::string feed = R"(<f><n id="a" start_date="2015/4/1" end_date="2015/4/30"><en><img>)" + deep + "</img></en></n></f>";
    EXPECT_FALSE(Manager::_ReadFeed(feed));
    EXPECT_TRUE(Manager::_Datas.empty());
    Manager::_ReadData("<d><datas><item><id>" + deep + "</id></item></datas></d>");
    EXPECT_TRUE(Log::Contains("Notification data load failed!", LogLevel::Info));
    EXPECT_TRUE(Manager::_Datas.empty());
    // Ordinary nesting is fine.
    EXPECT_TRUE(Manager::_ReadFeed(R"(<f><n id="a" start_date="2015/4/1" end_date="2015/4/30"><en><img><b>x</b></img></en></n></f>)"));
    // The text inside a nested element counts as the value of the outer one.
    EXPECT_EQ(Manager::_Datas.at(0)->Img, "x");
}

TEST_F(NoticeTest, EmptyFeedRootEmptiesTheListAndRewritesTheFile) {
    Manager::Add(Notice("old", Date(2015, 4, 1), Date(2015, 4, 30)));
    // A root without entries is a valid feed that says there are no notices, unlike the malformed
    // ones, which leave the list alone.
    ASSERT_TRUE(Manager::_ReadFeed("<feed/>"));
    EXPECT_TRUE(Manager::_Datas.empty());
    // The open-ended tag text matches both an empty element and a start tag.
    EXPECT_NE(StoredText().find("<datas"), std::string::npos);
}

TEST_F(NoticeTest, GoldIsClampedAndAddedWithoutOverflow) {
    ASSERT_TRUE(Manager::_ReadFeed(R"(<f>
      <n id="a" gold="2000000000" start_date="2015/4/1" end_date="2015/4/30"><en/></n>
      <n id="b" gold="-5" start_date="2015/4/1" end_date="2015/4/30"><en/></n></f>)"));
    // 2000000000 is cut to the maximum and -5 is raised to 0; neither makes the feed invalid.
    EXPECT_EQ(Manager::_GetNotificationData("a")->Gold, NotificationData::MAX_GOLD);
    EXPECT_EQ(Manager::_GetNotificationData("b")->Gold, 0);
    // Only 1 below the int limit, so a plain addition would overflow; the total must stop at the
    // limit.
    Manager::Gold = std::numeric_limits<int>::max() - 1;
    Manager::AddGold(NotificationData::MAX_GOLD);
    EXPECT_EQ(Manager::Gold, std::numeric_limits<int>::max());
}

TEST_F(NoticeTest, DownloadedFeedIsReadStoredAndEndsTheWait) {
    // The answer takes two polls: the manager is still waiting after one frame and has finished
    // after three.
    Fake().Script(Manager::GetFeedUrl(), FakeResponse(200, R"(<f><n id="a" start_date="2015/4/1" end_date="2015/4/30"><en><img>https://i</img></en></n></f>)", 2));
    Manager::Init();
    Frames(1);
    EXPECT_TRUE(Manager::IsProgress());
    Frames(2);
    EXPECT_FALSE(Manager::IsProgress());
    ASSERT_EQ(Manager::_Datas.size(), 1u);
    EXPECT_TRUE(Log::Contains("save " + Manager::GetDataPath(), LogLevel::Warning));
    // The next start within the day reads the file and downloads nothing.
    Manager::_ResetStatics();
    // A quarter of a day is well within the 24 hours that count from the last write.
    now += DAY / 4;
    int before = FeedRequests();
    Manager::Init();
    EXPECT_EQ(FeedRequests(), before);
    EXPECT_FALSE(Manager::IsProgress());
    ASSERT_EQ(Manager::_Datas.size(), 1u);
    EXPECT_EQ(Manager::_Datas[0]->Img, "https://i");
}

TEST_F(NoticeTest, ErrorPageIsNeverTakenForAFeed) {
    Manager::Add(Notice("old", Date(2015, 4, 1), Date(2015, 4, 30)));
    Fake().Script(Manager::GetFeedUrl(), FakeResponse(404, "<html><body>Not found</body></html>"));
    // The connection is built and wired to http_Complete by hand, because Init is not called here.
    // For the same reason the wait has to be set by hand, so that its end can be observed.
    auto* c = Lib::Http::HttpConnecter::Create(Manager::GetFeedUrl());
    c->Complete += [](Lib::Http::HttpConnecter* k, Lib::Http::HttpResponse r) { Manager::http_Complete(k, r); };
    Manager::SetIsProgress(true);
    Frames(2);
    EXPECT_FALSE(Manager::IsProgress());
    ASSERT_EQ(Manager::_Datas.size(), 1u);
    EXPECT_EQ(*Manager::_Datas[0]->ID, "old");
    EXPECT_FALSE(Engine::Platform::Exists(Manager::GetDataPath()));
}

// ---- the notice file

TEST_F(NoticeTest, NoticeFileRoundTripsEncipheredWithTabs) {
    auto a = Notice("a", Date(2015, 4, 1), Date(2015, 4, 30), "", Lib::Version(1, 0, 2));
    a->SetIsChecked(true);
    a->IsDownloaded = true;
    // Its strings are written as empty elements and come back as "", not as absent. A missing
    // version does stay absent.
    auto b = std::make_shared<NotificationData>();  // every string absent
    Manager::Add(a);
    Manager::Add(b);
    Manager::SaveData();
    auto raw = Engine::Platform::ReadFile(Manager::GetDataPath());
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->find("<data>"), std::string::npos) << "stored enciphered";
    std::string text = StoredText();
    // Searching backwards from position 0 tests for a prefix, which fixes the element order and
    // the indentation by tabs.
    EXPECT_EQ(text.rfind("<data>\n\t<info>\n\t\t<last_modified>", 0), 0u) << text;
    EXPECT_NE(text.find("<checked>True</checked>"), std::string::npos);
    EXPECT_NE(text.find("<ver>1.0.2</ver>"), std::string::npos);

    // Clears the list first, so what is checked below can only come from the text. _ReadData takes
    // the plain text, not the enciphered file.
    Manager::_ResetStatics();
    Manager::_ReadData(text);
    // Saving stamps the file with the current clock, and the clock has not moved since.
    EXPECT_EQ(Manager::LastModified, now);
    ASSERT_EQ(Manager::_Datas.size(), 2u);
    auto& r = *Manager::_Datas[0];
    EXPECT_EQ(r.ID, "a");
    EXPECT_EQ(r.Img, a->Img);
    EXPECT_EQ(r.URL, a->URL);
    EXPECT_TRUE(r.IsChecked());
    EXPECT_TRUE(r.IsDownloaded);
    EXPECT_EQ(r.StartDate, a->StartDate);
    EXPECT_EQ(r.EndDate, a->EndDate);
    EXPECT_EQ(r.Version, Lib::Version(1, 0, 2));
    EXPECT_EQ(r.Gold, 10);
    auto& e = *Manager::_Datas[1];
    EXPECT_EQ(e.ID, "");
    EXPECT_EQ(e.Share, "");
    EXPECT_FALSE(e.Version);
}

TEST_F(NoticeTest, StoredFlagsApplyOnlyWhileInDatesAndForThisVersion) {
    Manager::Add(Notice("today", Date(2015, 4, 1), Date(2015, 4, 10), "t=1"));
    Manager::Add(Notice("ended", Date(2015, 4, 1), Date(2015, 4, 9), "e=1"));
    Manager::Add(Notice("newer", Date(2015, 4, 1), Date(2015, 4, 30), "n=1", Lib::Version(1, 1)));
    // Without a version the stored flag is not applied. This differs from the feed, where a
    // missing ver is read as 0.0.
    Manager::Add(Notice("nover", Date(2015, 4, 1), Date(2015, 4, 30), "v=1", std::nullopt));
    Manager::SaveData();
    Manager::_ResetStatics();
    // The end date is midnight at the start of that day and is itself included, so "today" still
    // counts here and stops counting one tick later.
    now = Date(2015, 4, 10);  // midnight: the end date itself
    Manager::Init();
    EXPECT_EQ(Manager::GetVar("t"), "1");
    EXPECT_EQ(Manager::GetVar("e"), "");
    EXPECT_EQ(Manager::GetVar("n"), "");
    EXPECT_EQ(Manager::GetVar("v"), "");
    EXPECT_EQ(Manager::_Datas.size(), 4u) << "out-of-date notices are still listed";
    Manager::_ResetStatics();
    now = Date(2015, 4, 10) + 1;  // after midnight of the end day
    Manager::Init();
    EXPECT_EQ(Manager::GetVar("t"), "");
    Frames(2);
}

TEST_F(NoticeTest, UnreadableFileKeepsWhatWasReadAndStillDecides) {
    // The second item has a gold value that is no number, which ends the reading. The first item
    // and its flag are kept, the third is not reached, and the time read earlier still prevents a
    // download.
    StoreText("<data><info><last_modified>" + std::to_string(now) +
              "</last_modified></info><datas><item><id>a</id><flag>x=1</flag><ver>1.0</ver><start_date>0</start_date>"
              "<end_date>" + std::to_string(now) + "</end_date></item><item><id>b</id><gold>lots</gold></item>"
              "<item><id>c</id></item></datas></data>");
    Manager::Init();
    EXPECT_TRUE(Log::Contains("Notification data load failed!", LogLevel::Info));
    ASSERT_EQ(Manager::_Datas.size(), 1u);
    EXPECT_EQ(Manager::GetVar("x"), "1");
    EXPECT_EQ(Manager::LastModified, now);
    EXPECT_FALSE(Manager::IsProgress());

    StoreText("garbage that is not xml");
    Manager::_ResetStatics();
    Manager::Init();
    EXPECT_TRUE(Manager::_Datas.empty());
    EXPECT_TRUE(Manager::IsProgress()) << "nothing read: LastModified 0 downloads";
    Frames(2);
}

TEST_F(NoticeTest, DebugFlagReadAfterCheckedStillReadsUnseen) {
    // The debug mark comes after the seen mark, so IsChecked has to weigh both when asked and not
    // when the seen mark is set. The entry's tag name is not item, which the reader accepts.
    Manager::_ReadData("<d><datas><x><checked>true</checked><debug>TRUE</debug><ver>1.0</ver></x></datas></d>");
    ASSERT_EQ(Manager::_Datas.size(), 1u);
    EXPECT_TRUE(Manager::_Datas[0]->IsDebug);
    EXPECT_FALSE(Manager::_Datas[0]->IsChecked());
}

TEST_F(NoticeTest, WriteFailureIsAnErrorLogOnly) {
    ExpectError("save error");
    // Imitates a full disk by failing each write with ENOSPC. The hook outlives the call to
    // SaveData, so it is removed again below.
    Engine::Platform::SetWriteHook([](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    Manager::Add(Notice("a", Date(2015, 4, 1), Date(2015, 4, 30)));
    Manager::SaveData();
    Engine::Platform::SetWriteHook(nullptr);
    EXPECT_EQ(Manager::_Datas.size(), 1u);
}

// ---- Check

TEST_F(NoticeTest, CheckShowsTheFirstDueUnseenNoticeInFeedOrder) {
    // Check goes through the list in order: this one is already seen, "later" starts tomorrow, and
    // "first" is the earliest that is due.
    Manager::Add(Notice("seen", Date(2015, 4, 1), Date(2015, 4, 30)));
    Manager::_Datas[0]->SetIsChecked(true);
    Manager::Add(Notice("later", Date(2015, 4, 11), Date(2015, 4, 30)));
    Manager::Add(Notice("first", Date(2015, 4, 1), Date(2015, 4, 10)));
    Manager::Add(Notice("second", Date(2015, 4, 10), Date(2015, 4, 10), "", Lib::Version(9, 0)));
    CountingSender sender;

    Manager::SetIsProgress(true);
    EXPECT_FALSE(Manager::Check(&sender));
    EXPECT_EQ(sender.completes, 1) << "nothing while the feed is pending";
    Manager::SetIsProgress(false);

    EXPECT_TRUE(Manager::Check(&sender));
    ASSERT_NE(ShownDisplay(), nullptr);
    // Opening a pop-up adds no completion; the 1 is left from the call made during the wait.
    EXPECT_EQ(sender.completes, 1);
    Engine::SceneObject::Destroy(&ShownDisplay()->Object());
    Frames(1);
    // Destroying the object directly skips the picture step that marks a notice seen, so the mark
    // is set by hand. Otherwise Check would pick "first" again.
    Manager::_GetNotificationData("first")->SetIsChecked(true);
    EXPECT_TRUE(Manager::Check(&sender)) << "a newer version's notice is shown too";
    Engine::SceneObject::Destroy(&ShownDisplay()->Object());
    Frames(1);
    Manager::_GetNotificationData("second")->SetIsChecked(true);
    EXPECT_FALSE(Manager::Check(&sender));
    // One completion came from the pending feed and one from finding nothing left to show; the two
    // destroyed pop-ups added none.
    EXPECT_EQ(sender.completes, 2);
}
