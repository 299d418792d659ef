#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The platform log. Writes to stderr unless a capture is installed (tests).
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Capture: every line goes to memory instead of stderr; Entries() reads them back.
    static void BeginCapture();
    static void EndCapture();
    static bool Capturing();
    static const std::vector<LogEntry>& Entries();
    static void ClearEntries();
    static bool Contains(std::string_view fragment, LogLevel level);
    static bool Contains(std::string_view fragment);

    // Called for every error line (strict test fixtures turn unexpected errors into failures).
    static void SetErrorHook(std::function<void(std::string_view)> hook);
    static void SetQuiet(bool quiet);
};

}  // namespace Engine
