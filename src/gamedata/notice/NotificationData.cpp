/*
 * Builds a notice from values that are already parsed and limits its gold on the way in; the seen
 * and downloaded marks are not parameters and start out false.
 */
#include "gamedata/notice/NotificationData.h"

#include <algorithm>

namespace Core::Notification {

NotificationData::NotificationData(std::optional<std::string> id, std::optional<std::string> lang,
                                   std::optional<std::string> img, std::optional<std::string> share,
                                   std::optional<std::string> url, int64_t start_date, int64_t end_date, bool is_debug,
                                   std::optional<std::string> flag_str, std::optional<Lib::Version> version, int gold)
    : ID(std::move(id)),
      Lang(std::move(lang)),
      Img(std::move(img)),
      Share(std::move(share)),
      URL(std::move(url)),
      Gold(ClampGold(gold)),
      IsDebug(is_debug),
      StartDate(start_date),
      EndDate(end_date),
      FlagStr(std::move(flag_str)),
      Version(std::move(version)) {}

// The parameter is wider than the result so that a 64-bit number is limited before it narrows:
// 5000000000 gives 100000, -5 gives 0.
int NotificationData::ClampGold(long long gold) { return int(std::clamp<long long>(gold, 0, MAX_GOLD)); }

}  // namespace Core::Notification
