/*
 * Converts between dotted text and a four-slot array in which -1 marks an absent component, so
 * "1.2" and "1.2.0" stay different in both directions.
 */
#include "framework/Version.h"

#include <charconv>

namespace Lib {

std::optional<Version> Version::Parse(std::string_view text) {
    std::array<int, 4> parts{-1, -1, -1, -1};
    size_t count = 0;
    size_t at = 0;
    while (true) {
        size_t dot = text.find('.', at);
        std::string_view piece = text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
        // Empty text and a leading, trailing or doubled dot all give an empty piece. A fifth piece
        // must stop here, before parts[count++] writes past the array.
        if (count == 4 || piece.empty()) return std::nullopt;
        for (char c : piece)
            if (c < '0' || c > '9') return std::nullopt;
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Digits alone can still overflow: "2147483648.0" fails here.
        if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
        parts[count++] = value;
        if (dot == std::string_view::npos) break;
        at = dot + 1;
    }
    if (count < 2) return std::nullopt;
    Version v;
    v.parts_ = parts;
    return v;
}

std::string Version::ToString() const {
    std::string out = std::to_string(parts_[0]) + "." + std::to_string(parts_[1]);
    for (size_t i = 2; i < 4 && parts_[i] >= 0; ++i) out += "." + std::to_string(parts_[i]);
    return out;
}

}  // namespace Lib
