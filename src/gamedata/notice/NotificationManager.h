#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/HttpConnecter.h"
#include "gamedata/notice/INotificationSender.h"
#include "gamedata/notice/NotificationData.h"

namespace pugi {
class xml_document;
}

namespace Core::Notification {

// The notice feed for the whole run: the stored notice file, the daily download, the remote
// flags and the share rewards not yet paid.
class NotificationManager {
public:
    NotificationManager() = delete;

    static constexpr int64_t TICKS_PER_DAY = 864000000000;
    static constexpr const char* FILE_NAME = "notification.dat";
    // Placeholder host under the reserved ".invalid" domain: nothing is fetched until the
    // "notice_feed_host" setting names the real one.
    static constexpr const char* DEFAULT_FEED_HOST = "https://files.example.invalid";
    static constexpr const char* DEFAULT_SHARE_ID = "q2wkrtn5mzp7hva";
    static constexpr size_t MAX_FEED_BYTES = size_t(1) << 20;
    // Sane bounds of the remote rates; a flag outside them is ignored.
    static constexpr float MIN_PRICE_RATE = 0.1f;
    static constexpr float MAX_PRICE_RATE = 10.0f;
    static constexpr int MIN_LV_COUNT = 1;
    static constexpr int MAX_LV_COUNT = 100;
    static constexpr int MAX_XML_DEPTH = 64;

    static int64_t LastModified;
    static std::vector<std::shared_ptr<NotificationData>> _Datas;
    static std::map<std::string, std::string> _Vars;
    // Gold of verified shares, not yet paid; the world map pays it and sets it back to 0.
    static int Gold;

    static bool IsProgress() { return _IsProgress; }
    static void SetIsProgress(bool value) { _IsProgress = value; }

    static void Init();
    static void http_Complete(Lib::Http::HttpConnecter* connecter, Lib::Http::HttpResponse response);
    static void SaveData();
    static void _AddFlag(const std::optional<std::string>& flag);
    static std::string GetVar(const std::string& key);
    static bool Check(INotificationSender* sender);
    static void Add(std::shared_ptr<NotificationData> data);
    static std::shared_ptr<NotificationData> _GetNotificationData(const std::string& id);
    static std::string GetDataPath();
    static std::string GetFeedUrl();
    // Adds to Gold without overflow.
    static void AddGold(int gold);

    // Readers (also driven by the fuzzer). The notice file's plain text: notices, flags and
    // LastModified read up to the first fault stay. The feed's body: true when it was taken.
    static void _ReadData(std::string_view xml);
    static bool _ReadFeed(std::string_view body);
    // The feed's notices merged with _Datas (flags of due notices applied on the way); raises
    // GameException at the first fault.
    static std::vector<std::shared_ptr<NotificationData>> _ParseFeed(std::string_view body);
    // The notice file's plain text, "last_modified" = now.
    static std::string _WriteData();

    // Ticks of midnight of a calendar date; nothing when it is not one (years 1 to 9999).
    static std::optional<int64_t> DateTicks(int year, int month, int day);
    static int64_t Today();
    // "y/m/d" (the first three parts) to midnight ticks; raises GameException when malformed.
    static int64_t ParseDate(std::string_view text);

    // Raises GameException for a document nested deeper than MAX_XML_DEPTH.
    static void _CheckDepth(const pugi::xml_document& doc);

    // Back to the state before Init (tests).
    static void _ResetStatics();

private:
    static bool _IsProgress;
};

}  // namespace Core::Notification
