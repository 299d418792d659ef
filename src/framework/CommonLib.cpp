#include "framework/CommonLib.h"

#include "engine/platform/Platform.h"

std::optional<SystemLanguage> CommonLib::_LangOverride;

SystemLanguage CommonLib::GetLang() {
    if (_LangOverride) return *_LangOverride;
    return Engine::Platform::SystemLanguage() == "ja" ? SystemLanguage::Japanese : SystemLanguage::English;
}

void CommonLib::OverrideLang(std::optional<SystemLanguage> lang) { _LangOverride = lang; }
