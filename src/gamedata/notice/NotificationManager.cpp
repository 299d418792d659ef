/*
 * Keeps the list of notices, filled from a local file and from a downloaded XML feed. Init loads
 * the file and, unless it is recent, asks for the feed; _IsProgress stays true until that request
 * ends, and Check shows nothing meanwhile. A feed that parses as a whole replaces the list and is
 * saved, while a bad one leaves the old list in place. Flags from both sources go through _AddFlag
 * into _Vars and two rates of DataManager. The state is static and shared, and Init has to come
 * before Check for stored notices to be found.
 */
#include "gamedata/notice/NotificationManager.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

#include <pugixml.hpp>

#include "engine/content/Xml.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "framework/CommonLib.h"
#include "framework/GameException.h"
#include "framework/Settings.h"
#include "gamedata/Crypto.h"
#include "gamedata/DataManager.h"
#include "gamedata/DataParse.h"
#include "gamedata/notice/NotificationDisplay.h"

namespace Core::Notification {

int64_t NotificationManager::LastModified = 0;
std::vector<std::shared_ptr<NotificationData>> NotificationManager::_Datas;
std::map<std::string, std::string> NotificationManager::_Vars;
int NotificationManager::Gold = 0;
bool NotificationManager::_IsProgress = false;

namespace {

using Core::DataParse::InnerText;
using Core::DataParse::TryBool;
using Core::DataParse::TryInt;

using Engine::Text::Trim;  // white space as C's isspace

// Reads a signed decimal that must fill the whole text apart from white space around it. The sign
// is taken off and the digits are read as an unsigned magnitude, because the lowest int64_t has a
// magnitude one above the highest.
std::optional<int64_t> TryInt64(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit has to follow the sign, so "+-5", a lone minus and empty text give nothing.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    unsigned long long magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr unsigned long long MAX = std::numeric_limits<int64_t>::max();
    // Lets 9223372036854775808 through with a minus and refuses it without one.
    if (magnitude > MAX + (negative ? 1 : 0)) return std::nullopt;
    // The lowest value is returned directly, since its magnitude does not fit int64_t and could
    // not be negated there.
    if (negative) return magnitude == MAX + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

[[noreturn]] void Fault(const std::string& what) { throw GameException(what); }

// Turns an unreadable number into an exception, so that one bad value ends the read in the catch
// of _ReadData.
int64_t Int64Of(std::string_view text, const char* what) {
    auto v = TryInt64(text);
    if (!v) Fault(std::string(what) + " is not a number: " + std::string(text));
    return *v;
}

bool BoolOf(std::string_view text, const char* what) {
    auto v = TryBool(text);
    if (!v) Fault(std::string(what) + " is not a boolean: " + std::string(text));
    return *v;
}

// The spelling used in the notice file, which _ReadData takes back through TryBool.
const char* BoolText(bool b) { return b ? "True" : "False"; }

// A missing version means no here, not any version. Notices from the feed are not affected, as
// _ParseFeed gives them 0.0 when ver is absent.
bool AppMayAct(const std::optional<Lib::Version>& version) {
    return version && Lib::CommonLib::GetVersion() >= *version;
}

std::string Key() { return Core::DataManager::GetCryptoKey(); }

}  // namespace

// Text is gathered recursively: a deeply nested download must not exhaust the stack.
void NotificationManager::_CheckDepth(const pugi::xml_document& doc) {
    // the root element is level 0 here
    if (Engine::Xml::TooDeep(doc, MAX_XML_DEPTH + 1)) Fault("nested too deeply");
}

// ---- dates

std::optional<int64_t> NotificationManager::DateTicks(int year, int month, int day) {
    using namespace std::chrono;
    // Checked before the conversion, as std::chrono::year cannot hold every int.
    if (year < 1 || year > 9999) return std::nullopt;
    year_month_day ymd{std::chrono::year(year), std::chrono::month(unsigned(month)), std::chrono::day(unsigned(day))};
    // ok() knows month lengths and leap years: 2024/2/29 passes, 2023/2/29 does not.
    if (month < 1 || month > 12 || day < 1 || !ymd.ok()) return std::nullopt;
    static const sys_days EPOCH = sys_days(std::chrono::year(1) / January / 1);
    // Counts from 1 January of year 1, so that day gives 0 and the next one TICKS_PER_DAY.
    int64_t days = (sys_days(ymd) - EPOCH).count();
    return days * TICKS_PER_DAY;
}

// Cuts the local time down to midnight, to match the midnight ticks of ParseDate. Compared this
// way, a notice runs through the whole of its last day.
int64_t NotificationManager::Today() {
    int64_t now = Engine::Time::LocalTicks();
    int64_t r = now % TICKS_PER_DAY;
    // The remainder takes the sign of now, so a negative time needs this to round down. With a day
    // of 10 ticks, -3 has remainder -3, which becomes 7 and gives -10.
    if (r < 0) r += TICKS_PER_DAY;
    return now - r;
}

// Takes the first three parts and ignores later ones, so 2024/5/1/9 reads like 2024/5/1. Throws
// when a part is missing, not numeric or not on the calendar.
int64_t NotificationManager::ParseDate(std::string_view text) {
    auto parts = Core::DataParse::Split(text, '/');
    if (parts.size() < 3) Fault("date needs year/month/day: " + std::string(text));
    std::optional<int> ymd[3];
    for (int i = 0; i < 3; ++i) ymd[i] = TryInt(parts[size_t(i)]);
    if (!ymd[0] || !ymd[1] || !ymd[2]) Fault("date is not numeric: " + std::string(text));
    auto ticks = DateTicks(*ymd[0], *ymd[1], *ymd[2]);
    if (!ticks) Fault("not a calendar date: " + std::string(text));
    return *ticks;
}

// ---- start-up

void NotificationManager::Init() {
    // Each way out of Init either clears this again or leaves that to http_Complete.
    _IsProgress = true;
    _Vars.clear();
    _Datas.clear();
    std::string path = GetDataPath();
    if (Engine::Platform::Exists(path)) {
        if (auto bytes = Engine::Platform::ReadFile(path)) {
            // Works on the bytes in place. SaveData makes the same call with the same key, so the
            // two must change together.
            Core::Crypto::Exec(*bytes, Key());
            _ReadData(*bytes);
        } else {
            Engine::Log::Info("Notification data load failed!");
        }
    }

    // Downloads when the file is older than a day, and also when it claims to come from the
    // future: a clock set back must not stop the downloads.
    int64_t now = Engine::Time::LocalTicks();
    int64_t dayBefore = 0;
    // A file written 23 hours ago is recent; one from 25 hours ago or from an hour ahead is not.
    // Without a file LastModified is still 0 at the first start, which counts as old. The checked
    // subtraction keeps a clock near the lowest int64_t from overflowing.
    bool recent = LastModified <= now && !__builtin_sub_overflow(now, TICKS_PER_DAY, &dayBefore) &&
                  dayBefore <= LastModified;
    if (recent) {
        _IsProgress = false;
        return;
    }
    auto* http = Lib::Http::HttpConnecter::Create(GetFeedUrl());
    // Captures nothing, because everything the handler changes is static.
    http->Complete += [](Lib::Http::HttpConnecter* c, Lib::Http::HttpResponse r) { http_Complete(c, std::move(r)); };
}

// Appends the notices of the decoded file to _Datas one at a time. An exception is logged and goes
// no further, and the notices read before it stay in the list.
void NotificationManager::_ReadData(std::string_view xml) {
    try {
        pugi::xml_document doc;
        auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!result) Fault(std::string("not XML: ") + result.description());
        _CheckDepth(doc);
        int64_t now = Engine::Time::LocalTicks();
        for (auto node : doc.document_element().children()) {
            if (node.type() != pugi::node_element) continue;
            std::string_view name = node.name();
            if (name == "info") {
                for (auto c : node.children("last_modified")) LastModified = Int64Of(InnerText(c), "last_modified");
            } else if (name == "datas") {
                for (auto item : node.children()) {
                    if (item.type() != pugi::node_element) continue;
                    auto data = std::make_shared<NotificationData>();
                    std::optional<bool> checked;
                    for (auto c : item.children()) {
                        if (c.type() != pugi::node_element) continue;
                        std::string_view n = c.name();
                        std::string text = InnerText(c);
                        if (n == "id") data->ID = text;
                        else if (n == "debug") data->IsDebug = BoolOf(text, "debug");
                        else if (n == "lang") data->Lang = text;
                        else if (n == "img") data->Img = text;
                        else if (n == "share") data->Share = text;
                        else if (n == "url") data->URL = text;
                        else if (n == "checked") checked = BoolOf(text, "checked");
                        else if (n == "downloaded") data->IsDownloaded = BoolOf(text, "downloaded");
                        else if (n == "start_date") data->StartDate = Int64Of(text, "start_date");
                        else if (n == "end_date") data->EndDate = Int64Of(text, "end_date");
                        else if (n == "flag") data->FlagStr = text;
                        else if (n == "ver") {
                            // _WriteData stores an empty ver for a notice without a version, so
                            // this means none and is not an error.
                            if (Trim(text).empty()) {
                                data->Version.reset();
                            } else {
                                data->Version = Lib::Version::Parse(Trim(text));
                                if (!data->Version) Fault("ver is not a version: " + text);
                            }
                        } else if (n == "gold") {
                            // Read as 64 bits, so that a number too large for int is limited and
                            // not refused.
                            data->Gold = NotificationData::ClampGold(Int64Of(text, "gold"));
                        }
                    }
                    // After the debug flag, whatever the order: a debug notice never reads as seen.
                    if (checked) data->SetIsChecked(*checked);
                    if (AppMayAct(data->Version) && data->StartDate <= now && now <= data->EndDate) _AddFlag(data->FlagStr);
                    _Datas.push_back(std::move(data));
                }
            }
        }
    } catch (const std::exception& e) {
        Engine::Log::Info("Notification data load failed!");
        Engine::Log::Info(e.what());
    }
}

// ---- the feed

void NotificationManager::http_Complete(Lib::Http::HttpConnecter* connecter, Lib::Http::HttpResponse response) {
    if (connecter) connecter->Complete.Clear();
    if (!response || response->Error()) {
        // Nothing arrived. Show what is stored rather than nothing for the rest of the run.
        Engine::Log::Warning("Notification download failed: " + (response ? *response->Error() : std::string("cancelled")));
        _IsProgress = false;
        return;
    }
    _ReadFeed(response->Text());
    // Cleared whether or not the feed could be read; after a bad one Check goes on with the stored
    // list.
    _IsProgress = false;
}

bool NotificationManager::_ReadFeed(std::string_view body) {
    try {
        // Parsing has to finish before _Datas changes: _ParseFeed looks up the earlier notices
        // there, and when it throws the list must still be whole.
        auto list = _ParseFeed(body);
        _Datas = std::move(list);
        SaveData();
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("Notification feed read failed: ") + e.what());
        return false;
    }
}

// Builds a new list and leaves _Datas alone, but flags take effect as their notices are met, not
// when the list is handed over. One malformed notice makes the whole call throw, while notices for
// another platform or outside their dates are just passed over.
std::vector<std::shared_ptr<NotificationData>> NotificationManager::_ParseFeed(std::string_view body) {
    if (body.size() > MAX_FEED_BYTES) Fault("feed too large");
    pugi::xml_document doc;
    // parse_comments keeps comments as nodes, so one directly under the root is refused by the
    // element check below; without the option the parser would drop it.
    auto result = doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_comments,
                                  pugi::encoding_utf8);
    if (!result) Fault(std::string("feed is not XML: ") + result.description());
    _CheckDepth(doc);
    const std::string lang = Lib::CommonLib::GetLangName();
    const std::string platform = Engine::Platform::PlatformName();
    const int64_t today = Today();
    std::vector<std::shared_ptr<NotificationData>> list;
    for (auto node : doc.document_element().children()) {
        if (node.type() != pugi::node_element) Fault("feed child is not an element");
        // A notice without this attribute counts for any platform.
        if (auto p = node.attribute("platform"); p && platform != p.value()) {
            Engine::Log::Warning(platform + " != " + p.value());
            continue;
        }
        auto attr = [&](const char* name) -> std::optional<std::string> {
            auto a = node.attribute(name);
            if (!a) return std::nullopt;
            return std::string(a.value());
        };
        auto required = [&](const char* name) {
            auto v = attr(name);
            if (!v) Fault(std::string("feed notice without ") + name);
            return *v;
        };
        std::string id = required("id");
        int64_t start = ParseDate(required("start_date"));
        int64_t end = ParseDate(required("end_date"));
        // Both ends are included, so a notice that starts and ends today is kept. One outside its
        // dates is dropped before its flags are applied.
        if (start > today || today > end) continue;

        // Stays in place when ver is absent, so such a notice sets no lower bound.
        Lib::Version version(0, 0);
        if (auto v = attr("ver")) {
            auto parsed = Lib::Version::Parse(Trim(*v));
            if (!parsed) Fault("feed ver is not a version: " + *v);
            version = *parsed;
        }
        std::string flag = attr("flag").value_or("");
        // Comes before the language and the seen mark are looked at, so flags work even for a
        // notice that will never be shown.
        if (attr("flag") && Lib::CommonLib::GetVersion() >= version) _AddFlag(flag);
        int gold = 0;
        if (auto g = attr("gold")) {
            auto parsed = TryInt(*g);
            if (!parsed) Fault("feed gold is not a number: " + *g);
            gold = NotificationData::ClampGold(*parsed);
        }

        bool debug = false;
        std::optional<std::string> img, share, url;
        auto child = node.child(lang.c_str());
        if (child) {
            // Read only when the language child exists. Otherwise debug stays false, which
            // SetIsChecked below needs, as it ignores the mark on a debug notice.
            if (auto d = attr("debug")) debug = BoolOf(*d, "debug");
            for (auto c : child.children()) {
                if (c.type() != pugi::node_element) continue;
                std::string_view n = c.name();
                if (n == "img") img = InnerText(c);
                else if (n == "share") share = InnerText(c);
                else if (n == "url") url = InnerText(c);
            }
        }
        auto data = std::make_shared<NotificationData>(id, lang, img, share, url, start, end, debug, flag, version, gold);
        // A notice without texts in the current language starts as seen, so that Check passes over
        // it, yet it stays in the list and in the file.
        data->SetIsChecked(!child);
        // The marks carry over by id, so a fresh download does not bring back a notice already
        // seen. This works because _Datas still holds the earlier list.
        if (auto previous = _GetNotificationData(id)) {
            data->SetIsChecked(previous->IsChecked());
            data->IsDownloaded = previous->IsDownloaded;
        }
        list.push_back(std::move(data));
    }
    return list;
}

// ---- flags

void NotificationManager::_AddFlag(const std::optional<std::string>& flag) {
    if (!flag || flag->empty()) return;
    // The text is a comma list of key=value parts: a=1,b=2 sets two keys. A part such as a=1=2 or
    // a bare a is logged and passed over without stopping the rest.
    for (const std::string& part : Core::DataParse::Split(*flag, ',')) {
        auto kv = Core::DataParse::Split(part, '=');
        if (kv.size() != 2) {
            Engine::Log::Warning("Notification.flag error " + part);
            continue;
        }
        const std::string& key = kv[0];
        const std::string& value = kv[1];
        if (_Vars.count(key)) Engine::Log::Warning("Notification.flag contains key " + part);
        // The later value wins, also over one from the stored file, which Init reads before the
        // feed.
        _Vars[key] = value;
        // _Vars keeps the raw text even if the number is refused below; the rate in DataManager
        // then keeps the value it had. The limits themselves are allowed.
        if (key == "shop_price") {
            if (auto rate = Core::DataParse::TryFloat(value)) {
                if (std::isfinite(*rate) && *rate >= MIN_PRICE_RATE && *rate <= MAX_PRICE_RATE)
                    Core::DataManager::PriceRate = *rate;
                else
                    Engine::Log::Warning("Notification.flag out of range " + part);
            }
        } else if (key == "lv_count") {
            if (auto count = TryInt(value)) {
                if (*count >= MIN_LV_COUNT && *count <= MAX_LV_COUNT)
                    Core::DataManager::LevelUpCountRate = *count;
                else
                    Engine::Log::Warning("Notification.flag out of range " + part);
            }
        }
    }
}

std::string NotificationManager::GetVar(const std::string& key) {
    // Looked up with find, so that asking for an unknown key adds no entry. Such a key gives the
    // same empty string as one set to nothing.
    auto it = _Vars.find(key);
    return it == _Vars.end() ? std::string() : it->second;
}

// ---- the notice file

std::string NotificationManager::_WriteData() {
    // The element names must match those that _ReadData looks for, since it skips unknown ones
    // without a word.
    pugi::xml_document doc;
    auto root = doc.append_child("data");
    // Every save stamps the current time, and the next Init compares it to decide on a download.
    root.append_child("info").append_child("last_modified").text().set(std::to_string(Engine::Time::LocalTicks()).c_str());
    auto datas = root.append_child("datas");
    for (const auto& d : _Datas) {
        auto item = datas.append_child("item");
        auto put = [&](const char* name, const std::string& text) { item.append_child(name).text().set(text.c_str()); };
        // Absent texts are stored as empty ones, so after a reload they are present but empty.
        // Code that uses them has to treat both alike.
        put("id", d->ID.value_or(""));
        put("debug", BoolText(d->IsDebug));
        put("lang", d->Lang.value_or(""));
        put("img", d->Img.value_or(""));
        put("share", d->Share.value_or(""));
        put("url", d->URL.value_or(""));
        put("checked", BoolText(d->IsChecked()));
        put("downloaded", BoolText(d->IsDownloaded));
        put("start_date", std::to_string(d->StartDate));
        put("end_date", std::to_string(d->EndDate));
        put("flag", d->FlagStr.value_or(""));
        put("ver", d->Version ? d->Version->ToString() : std::string());
        put("gold", std::to_string(d->Gold));
    }
    std::ostringstream out;
    // The declaration can be left out because _ReadData names UTF-8 itself.
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

void NotificationManager::SaveData() {
    std::string path = GetDataPath();
    // A failure is logged and not passed on, so _ReadFeed still counts its feed as read when the
    // file cannot be written.
    try {
        std::string bytes = _WriteData();
        Core::Crypto::Exec(bytes, Key());
        if (!Engine::Platform::WriteFile(path, bytes)) throw GameException("could not write the file");
        Engine::Log::Warning("save " + path);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string(e.what()) + "\nsave error " + path);
    }
}

// ---- showing

bool NotificationManager::Check(INotificationSender* sender) {
    // While a download runs the list may soon be replaced, so the sender is told at once and
    // nothing is shown.
    if (!_IsProgress) {
        int64_t today = Today();
        // The first match in list order is shown alone; others wait for later calls.
        for (const auto& d : _Datas)
            if (!d->IsChecked() && d->StartDate <= today && today <= d->EndDate) {
                // From here the display tells the sender when it is done, so this path must not do
                // it as well.
                NotificationDisplay::Create(sender, d);
                return true;
            }
    }
    if (sender) sender->NotificationComplete();
    return false;
}

void NotificationManager::Add(std::shared_ptr<NotificationData> data) { _Datas.push_back(std::move(data)); }

// Returns the first of several equal ids. A notice without an id never matches, as an empty
// optional equals no string.
std::shared_ptr<NotificationData> NotificationManager::_GetNotificationData(const std::string& id) {
    for (const auto& d : _Datas)
        if (d->ID == id) return d;
    return nullptr;
}

std::string NotificationManager::GetDataPath() { return Engine::Platform::DataDir() + "/" + FILE_NAME; }

std::string NotificationManager::GetFeedUrl() {
    // Slashes at the end of the setting are dropped below, since the path added after it brings
    // its own.
    std::string host = Lib::Settings::Get("notice_feed_host", DEFAULT_FEED_HOST);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/s/" + Lib::Settings::Get("notice_share_id", DEFAULT_SHARE_ID) + "/notification.xml";
}

void NotificationManager::AddGold(int gold) {
    // Added in the wider type and then limited, so a sum beyond int stops at the bound: INT_MAX
    // plus 5 stays INT_MAX.
    long long sum = (long long)Gold + gold;
    Gold = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Puts back the starting values of this class, but not the two rates in DataManager that _AddFlag
// may have changed.
void NotificationManager::_ResetStatics() {
    LastModified = 0;
    _Datas.clear();
    _Vars.clear();
    Gold = 0;
    _IsProgress = false;
}

}  // namespace Core::Notification
