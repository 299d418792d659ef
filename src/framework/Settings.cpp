/*
 * Resolves a setting from an in-process override, then the environment, then the caller's default.
 */
#include "framework/Settings.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace Lib {
namespace {
// Built on first use, so it is ready even during static initialisation. The transparent comparator
// lets find take a string_view.
std::map<std::string, std::string, std::less<>>& Overrides() {
    static std::map<std::string, std::string, std::less<>> m;
    return m;
}
}  // namespace

std::string Settings::Get(std::string_view name, std::string_view defaultValue) {
    if (auto it = Overrides().find(name); it != Overrides().end()) return it->second;
    std::string env = "TESSALINE_";
    for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An empty variable counts as unset, whereas an empty override is returned.
    if (const char* v = std::getenv(env.c_str()); v && *v) return v;
    return std::string(defaultValue);
}

void Settings::Set(std::string name, std::string value) { Overrides()[std::move(name)] = std::move(value); }
void Settings::Reset() { Overrides().clear(); }

}  // namespace Lib
