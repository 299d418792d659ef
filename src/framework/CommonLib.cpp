/*
 * Chooses the game language and builds the links handed to the platform. Store and maker addresses
 * come from Settings, with the defaults in the header as fallback.
 */
#include "framework/CommonLib.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "framework/Settings.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationData.h"

namespace Lib {

std::optional<SystemLanguage> CommonLib::_LangOverride;

SystemLanguage CommonLib::GetLang() {
    // The override wins over the system language until it is set back to nullopt.
    if (_LangOverride) return *_LangOverride;
    return Engine::Platform::SystemLanguage() == "ja" ? SystemLanguage::Japanese : SystemLanguage::English;
}

void CommonLib::OverrideLang(std::optional<SystemLanguage> lang) { _LangOverride = lang; }

std::string CommonLib::GetLangName() { return GetLang() == SystemLanguage::Japanese ? "ja" : "en"; }

void CommonLib::Share(const Core::Notification::NotificationData& data) {
    std::string title;
    try {
        // A failed title lookup is only logged; sharing goes on with an empty title.
        title = Core::DataManager::GetMsg("share_title");
    } catch (const std::exception& e) {
        Engine::Log::Warning(e.what());
    }
    Engine::Platform::ShareBridge("shareChooser", {title, data.Share.value_or("")});
}

std::string CommonLib::StorePage(const std::string& packageId) {
    // Trailing slashes are stripped, so a base ending in "apps//" still joins with a single slash.
    std::string base = Settings::Get("store_web_address", DEFAULT_STORE_WEB_ADDRESS);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/details?id=" + packageId;
}

std::string CommonLib::FacebookLikePage() {
    std::string base = Settings::Get("maker_site", DEFAULT_MAKER_SITE);
    // Adds a slash only where one is lacking; an empty base becomes "/".
    if (base.empty() || base.back() != '/') base += '/';
    return base + FACEBOOK_LIKE_PATH;
}

void CommonLib::OpenStore() { Engine::Platform::OpenURL(StorePage(PACKAGE_ID)); }
void CommonLib::OpenStoreCorbenmoor() { Engine::Platform::OpenURL(StorePage(PACKAGE_ID_CORBENMOOR)); }
void CommonLib::LikeFacebook() { Engine::Platform::OpenURL(FacebookLikePage()); }

}  // namespace Lib
