#pragma once
#include <optional>

enum class SystemLanguage { English, Japanese };

// Platform helpers of the game. Only the language lives here so far.
class CommonLib {
public:
    // Japanese on a Japanese system, English for every other language.
    static SystemLanguage GetLang();
    // Tests and tools pin the language; nullopt goes back to the system's.
    static void OverrideLang(std::optional<SystemLanguage> lang);

private:
    static std::optional<SystemLanguage> _LangOverride;
};
