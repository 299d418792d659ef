#pragma once
#include <string>
#include <string_view>

namespace Lib {

// Installation settings (service addresses, the account string). Each has a default; the
// environment variable "TESSALINE_" + upper-case name overrides it, and Set overrides both.
class Settings {
public:
    static std::string Get(std::string_view name, std::string_view defaultValue);
    static void Set(std::string name, std::string value);
    static void Reset();
};

}  // namespace Lib
