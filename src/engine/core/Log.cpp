/*
 * Routes each line to memory while a capture runs and to stderr otherwise, with all settings and
 * captured lines in one shared state. Write is the single way in for new lines. The error hook
 * runs after the line is stored or printed, whichever way it went.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine {
namespace {
struct LogState {
    bool capturing = false;
    bool quiet = false;
    std::vector<LogEntry> entries;
    std::function<void(std::string_view)> errorHook;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (s.capturing) {
        s.entries.push_back({level, std::string(text)});
    } else if (!s.quiet || level != LogLevel::Info) {
        // A string_view need not end in a null, so its length is passed along. Quiet drops only
        // Info lines, and only here: a capture still records them.
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (level == LogLevel::Error && s.errorHook) {
        auto hook = s.errorHook;  // the hook may replace itself
        hook(text);
    }
}

void Log::BeginCapture() { State().capturing = true; State().entries.clear(); }
// Captured lines are dropped here, so read Entries or Contains first.
void Log::EndCapture() { State().capturing = false; State().entries.clear(); }
bool Log::Capturing() { return State().capturing; }
// The live list, not a copy: later writes and clears change what the caller holds.
const std::vector<LogEntry>& Log::Entries() { return State().entries; }
void Log::ClearEntries() { State().entries.clear(); }

// Case-sensitive; an empty fragment matches any line of that level.
bool Log::Contains(std::string_view fragment, LogLevel level) {
    for (const auto& e : State().entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool Log::Contains(std::string_view fragment) {
    for (const auto& e : State().entries)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}
void Log::SetErrorHook(std::function<void(std::string_view)> hook) { State().errorHook = std::move(hook); }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace Engine
