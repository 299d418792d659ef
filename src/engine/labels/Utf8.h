#pragma once
#include <cstddef>
#include <string_view>

namespace Engine::Utf8 {

// Length of the character starting at s[i] (1 for a byte that starts no valid sequence).
inline size_t CharLength(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

inline int Count(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++n;
    return n;
}

}  // namespace Engine::Utf8
