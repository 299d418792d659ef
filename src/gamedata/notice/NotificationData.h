#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/Version.h"

namespace Core::Notification {

// One notice of the feed.
class NotificationData {
public:
    NotificationData() = default;
    NotificationData(std::optional<std::string> id, std::optional<std::string> lang, std::optional<std::string> img,
                     std::optional<std::string> share, std::optional<std::string> url, int64_t start_date,
                     int64_t end_date, bool is_debug, std::optional<std::string> flag_str,
                     std::optional<Lib::Version> version, int gold);

    // Feed and file match notices by it.
    std::optional<std::string> ID;
    // "ja" or "en": the language child it was read from (set even when there was none).
    std::optional<std::string> Lang;
    std::optional<std::string> Img;
    std::optional<std::string> Share;
    // Opened by the link button; also the key of the share request.
    std::optional<std::string> URL;
    int Gold = 0;
    bool IsDebug = false;
    bool IsDownloaded = false;
    // Midnight ticks of the first and last day.
    int64_t StartDate = 0;
    int64_t EndDate = 0;
    std::optional<std::string> FlagStr;
    // The lowest application version that may act on the notice.
    std::optional<Lib::Version> Version;

    // A debug notice never counts as seen.
    bool IsChecked() const { return _IsChecked; }
    void SetIsChecked(bool value) {
        if (!IsDebug) _IsChecked = value;
    }

    // The reward is kept within 0..MAX_GOLD whatever a feed or file says.
    static constexpr int MAX_GOLD = 100000;
    static int ClampGold(long long gold);

private:
    bool _IsChecked = false;
};

}  // namespace Core::Notification
