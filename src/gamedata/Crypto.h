#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// The stored files' cipher: RC4 applied in place. One call enciphers a whole file and the same
// call deciphers it.
class Crypto {
public:
    Crypto() = delete;
    static void Exec(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& key);
    static void Exec(std::string& bytes, std::string_view key);
    // 32 lower-case hex digits of the MD5 of the UTF-8 bytes.
    static std::string GetMD5Hash(std::string_view str);
};

}  // namespace Core
