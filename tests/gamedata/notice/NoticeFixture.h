/*
 * Sets up notice tests with reset statics, a fixed language and a clock driven by the member now,
 * and offers helpers for the request log and the stored notice file. TearDown undoes each
 * override, since settings, language and clock are global and would reach the next test.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/http/FakeHttp.h"
#include "engine/http/Http.h"
#include "engine/platform/Platform.h"
#include "framework/CommonLib.h"
#include "framework/GameVar.h"
#include "framework/Settings.h"
#include "gamedata/Crypto.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "support/TestFixture.h"

// A screen that counts how often it was told.
struct CountingSender : Core::Notification::INotificationSender {
    int completes = 0;
    void NotificationComplete() override { ++completes; }
};

// Fresh notice state, English, and a local clock the test sets (2015/4/10 12:00 to start).
class NoticeTest : public TessTest {
protected:
    using Manager = Core::Notification::NotificationManager;
    static constexpr int64_t DAY = Manager::TICKS_PER_DAY;

    void SetUp() override {
        TessTest::SetUp();
        Manager::_ResetStatics();
        Core::DataManager::_ResetStatics();
        Lib::Settings::Reset();
        Lib::CommonLib::OverrideLang(Lib::SystemLanguage::English);
        now = Date(2015, 4, 10) + DAY / 2;
        // The source reads now at every call, so a test moves the clock by assigning to it.
        Engine::Time::SetLocalTicksSource([this] { return now; });
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture and must be gone before the fixture is.
        Engine::Time::SetLocalTicksSource(nullptr);
        Lib::CommonLib::OverrideLang(std::nullopt);
        Lib::Settings::Reset();
        Manager::_ResetStatics();
        Core::DataManager::_ResetStatics();
        TessTest::TearDown();
    }

    // Dereferences an optional, so pass only real calendar dates.
    static int64_t Date(int y, int m, int d) { return *Manager::DateTicks(y, m, d); }
    static Engine::FakeHttp& Fake() { return *Engine::Http::Fake(); }
    // Counts exact matches of the feed address. It needs the fake transport, because Fake() is
    // null under the real one.
    int FeedRequests() const {
        int n = 0;
        for (auto& r : Engine::Http::Fake()->Requests())
            if (r.url == Manager::GetFeedUrl()) ++n;
        return n;
    }
    // The notice file deciphered, or "" when there is none.
    static std::string StoredText() {
        auto bytes = Engine::Platform::ReadFile(Manager::GetDataPath());
        if (!bytes) return {};
        // Works in place, and the same call with the same key serves both directions, as StoreText
        // shows.
        Core::Crypto::Exec(*bytes, "k7Qm2Rv9TxL");
        return *bytes;
    }
    // Takes its text by value because the cipher overwrites it.
    static void StoreText(std::string text) {
        Core::Crypto::Exec(text, "k7Qm2Rv9TxL");
        ASSERT_TRUE(Engine::Platform::WriteFile(Manager::GetDataPath(), text));
    }

    int64_t now = 0;
};
