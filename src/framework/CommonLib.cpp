#include "framework/CommonLib.h"

std::optional<SystemLanguage> CommonLib::_LangOverride;

SystemLanguage CommonLib::GetLang() {
    if (_LangOverride) return *_LangOverride;
    // The platform's system language is wired in with the service facades; English until then.
    return SystemLanguage::English;
}

void CommonLib::OverrideLang(std::optional<SystemLanguage> lang) { _LangOverride = lang; }
