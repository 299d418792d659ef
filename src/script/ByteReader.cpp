/*
 * Decodes a byte span from front to back, with one shared position that each successful read moves
 * past what it took.
 */
#include "script/ByteReader.h"

#include <cstring>

#include "framework/GameException.h"

namespace Lib::Script {

void ByteReader::_Need(std::size_t n) const {
    if (Left() < n)
        throw Core::GameException("script bytes end too early at " + std::to_string(_Pos));
}

std::uint8_t ByteReader::Byte() {
    _Need(1);
    return _Bytes[_Pos++];
}

std::int32_t ByteReader::Int32() {
    _Need(4);
    std::uint32_t u = 0;
    // The lowest byte comes first, so 01 02 00 00 gives 513. Collecting in an unsigned value keeps
    // the shift into the top bit well defined.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(_Bytes[_Pos++]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

float ByteReader::Float() {
    auto u = static_cast<std::uint32_t>(Int32());
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

std::string ByteReader::String() {
    std::size_t len = 0;
    for (int shift = 0;; shift += 7) {
        // Seven length bits per byte, low group first, at most five bytes: AC 02 gives 44 + 256 =
        // 300.
        if (shift > 28) throw Core::GameException("script bytes: bad string length at " + std::to_string(_Pos));
        std::uint8_t b = Byte();
        len |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    if (len > Left()) throw Core::GameException("script bytes: bad string length at " + std::to_string(_Pos));
    std::string s(reinterpret_cast<const char*>(_Bytes.data() + _Pos), len);
    _Pos += len;
    return s;
}

}  // namespace Lib::Script
