#pragma once
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace DDebug {

// Logging facade: the platform log plus a short on-screen trace.
class DLog {
public:
    // The on-screen trace; absent until the first trace.
    static std::optional<std::string> Msg;
    // The most line-feed pieces Msg may keep.
    static int Size;

    static void Trace(std::string_view text);
    static void Trace(const std::exception& error);
};

}  // namespace DDebug
