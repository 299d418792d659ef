#pragma once
#include <optional>
#include <string>

#include "framework/Version.h"

namespace Core::Notification {
class NotificationData;
}

namespace Lib {

enum class SystemLanguage { English, Japanese };

// The game language, the application version and the outward links (share, store pages, the
// maker's page).
class CommonLib {
public:
    static constexpr const char* PACKAGE_ID = "com.quorbel.Tessaline";
    static constexpr const char* PACKAGE_ID_CORBENMOOR = "com.quorbel.Corbenmoor";
    static constexpr const char* FACEBOOK_LIKE_PATH = "tessaline/facebook-like/android.html";
    // Placeholders under the reserved ".invalid" domain: nothing is contacted until a real
    // address is configured ("store_web_address", "maker_site").
    static constexpr const char* DEFAULT_STORE_WEB_ADDRESS = "https://store.example.invalid/store/apps";
    static constexpr const char* DEFAULT_MAKER_SITE = "https://maker.example.invalid/";

    // Japanese on a Japanese system, English for every other language.
    static SystemLanguage GetLang();
    // Tests and tools pin the language; nullopt goes back to the system's.
    static void OverrideLang(std::optional<SystemLanguage> lang);
    // "ja" for Japanese, "en" otherwise: the language child of a notice.
    static std::string GetLangName();

    static Version GetVersion() { return Version(1, 0); }

    // The device's share chooser (ShareInterface.shareChooser) with the title message and the
    // notice's share text.
    static void Share(const Core::Notification::NotificationData& data);
    static void OpenStore();
    static void OpenStoreCorbenmoor();
    static void LikeFacebook();

    // The store web page of a package (this is a desktop build: no market link).
    static std::string StorePage(const std::string& packageId);
    static std::string FacebookLikePage();

private:
    static std::optional<SystemLanguage> _LangOverride;
};

}  // namespace Lib

// Older callers name these without the namespace.
using Lib::CommonLib;
using Lib::SystemLanguage;
