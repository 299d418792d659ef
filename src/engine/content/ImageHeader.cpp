/*
 * Reads width and height from the leading bytes of a PNG or JPEG without decoding pixels. Size
 * tries PngSize first, then walks the JPEG segments up to the first frame header. The outputs are
 * written only on success.
 */
#include "engine/content/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine {
namespace {

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

bool ImageHeader::PngSize(std::string_view bytes, int& width, int& height) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    static const unsigned char PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4).
    if (bytes.size() < 24 || std::memcmp(p, PNG, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    uint32_t w = Be32(p + 16), h = Be32(p + 20);
    if (w > 0x7fffffff || h > 0x7fffffff) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool ImageHeader::Size(std::string_view bytes, int& width, int& height) {
    if (PngSize(bytes, width, height)) return true;
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    if (n < 4 || p[0] != 0xff || p[1] != 0xd8) return false;
    size_t i = 2;
    while (i + 3 < n) {
        if (p[i] != 0xff) return false;
        unsigned char m = p[i + 1];
        if (m == 0xff) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to skip.
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7)) {
            i += 2;
            continue;
        }
        size_t len = size_t(p[i + 2]) << 8 | p[i + 3];
        if (len < 2) return false;
        // C4, C8 and CC lie in the same range but are not frame headers.
        bool sof = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
        if (sof) {
            if (i + 9 > n) return false;
            height = int(p[i + 5]) << 8 | p[i + 6];
            width = int(p[i + 7]) << 8 | p[i + 8];
            return true;
        }
        if (m == 0xd9 || m == 0xda) return false;  // no frame header before the data
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        i += 2 + len;
    }
    return false;
}

}  // namespace Engine
