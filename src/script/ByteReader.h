#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Lib::Script {

// Reads the byte form; every read checks the bytes left and throws Core::GameException.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : _Bytes(bytes) {}
    std::uint8_t Byte();
    std::int32_t Int32();
    float Float();
    bool Bool() { return Byte() != 0; }
    std::string String();
    std::size_t Left() const { return _Bytes.size() - _Pos; }
    std::size_t Position() const { return _Pos; }

private:
    void _Need(std::size_t n) const;
    std::span<const std::uint8_t> _Bytes;
    std::size_t _Pos = 0;
};

}  // namespace Lib::Script
