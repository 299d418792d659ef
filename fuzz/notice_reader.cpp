// Feed parser and notice-file reader on arbitrary input. The first byte picks the reader
// (even: the downloaded feed, odd: the deciphered notice file); the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "gamedata/notice/NotificationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Core::Notification::NotificationManager;
    static bool once = [] {
        Engine::Log::SetQuiet(true);
        // 2015/4/10 noon: fixed, so a run replays.
        Engine::Time::SetLocalTicksSource([] { return 635642640000000000LL; });
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    NotificationManager::_ResetStatics();
    if (data[0] % 2 == 0) {
        // Earlier notices to merge with.
        for (const char* id : {"a", "b"}) {
            auto old = std::make_shared<Core::Notification::NotificationData>();
            old->ID = id;
            old->SetIsChecked(true);
            NotificationManager::Add(old);
        }
        try {
            (void)NotificationManager::_ParseFeed(text);
        } catch (const std::exception&) {
        }
    } else {
        NotificationManager::_ReadData(text);
    }
    return 0;
}
