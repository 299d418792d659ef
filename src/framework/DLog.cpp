#include "framework/DLog.h"

#include "engine/core/Log.h"

namespace DDebug {

std::optional<std::string> DLog::Msg;
int DLog::Size = 10;

void DLog::Trace(std::string_view text) {
    Engine::Log::Info(text);
    std::string msg = Msg.value_or("");
    msg.append(text);
    msg.push_back('\n');
    // At most one piece goes per call, so a long multi-line text shrinks over later calls.
    int pieces = 1;
    for (char c : msg) {
        if (c == '\n') ++pieces;
    }
    if (pieces > Size) msg.erase(0, msg.find('\n') + 1);
    Msg = std::move(msg);
}

void DLog::Trace(const std::exception& error) {
    // C++ exceptions carry no stack trace; the message stands for both.
    Trace(std::string(error.what()) + "\n");
}

}  // namespace DDebug
