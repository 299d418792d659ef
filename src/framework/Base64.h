#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Lib {

// Standard alphabet, "=" fill.
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Nothing when the text is not canonical Base64 (wrong length, alphabet or fill).
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace Lib
