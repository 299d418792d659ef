#pragma once
#include <charconv>
#include <concepts>
#include <exception>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"

namespace DDebug {

// Logging facade: the platform log plus a short on-screen trace.
class DLog {
public:
    // The on-screen trace; absent until the first trace.
    static std::optional<std::string> Msg;
    // The most line-feed pieces Msg may keep.
    static int Size;

    static void Trace(std::string_view text);
    // The message, a line feed and the stack trace (C++ exceptions carry none: empty).
    static void Trace(const std::exception& error);

    // Enables the flags on the first call only.
    static void Init(const std::vector<std::string>& flags);
    static bool IsEnabled(std::string_view flag);

    template <class T>
    static void Debug(const T& message, std::string_view flag) {
        _Write(Engine::LogLevel::Info, _ToText(message), flag);
    }
    template <class T>
    static void DebugError(const T& message, std::string_view flag) {
        _Write(Engine::LogLevel::Error, _ToText(message), flag);
    }
    template <class T>
    static void DebugWarning(const T& message, std::string_view flag) {
        _Write(Engine::LogLevel::Warning, _ToText(message), flag);
    }

    // path is taken inside the persistent data folder; anything that could leave it is refused
    // (false, error logged). Creates the missing folders, then replaces the file whole.
    static bool WriteFile(const std::string& path, std::string_view message);

    // Counts one frame; the frame rate of the last full second, fraction dropped.
    static int Framerate();

    // Draws Msg as a label from (10, 10) with the screen's size, when it is set. Call from OnGUI.
    static void DrawMsg();

    // Back to the start of the process (tests).
    static void _ResetStatics();

    static std::optional<std::map<std::string, bool, std::less<>>> _Flag;
    static int _fps_count;
    static float _framerate;
    static float _fps_currentTime;

private:
    static void _Write(Engine::LogLevel level, const std::string& text, std::string_view flag);

    template <class T>
    static std::string _ToText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            // Locale-free, shortest form.
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, value);
            return std::string(buf, r.ptr);
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }
};

}  // namespace DDebug
