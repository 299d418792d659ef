#include "framework/debug/DLog.h"

#include <filesystem>

#include "engine/core/Time.h"
#include "engine/labels/Label.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"

namespace DDebug {

std::optional<std::string> DLog::Msg;
int DLog::Size = 10;
std::optional<std::map<std::string, bool, std::less<>>> DLog::_Flag;
int DLog::_fps_count = 0;
float DLog::_framerate = 0;
float DLog::_fps_currentTime = 0;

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
    // C++ exceptions carry no stack trace: the message, a line feed and an empty trace.
    Trace(std::string(error.what()) + "\n");
}

void DLog::Init(const std::vector<std::string>& flags) {
    if (_Flag) return;
    _Flag.emplace();
    // A flag listed twice is simply enabled.
    for (const auto& flag : flags) (*_Flag)[flag] = true;
}

bool DLog::IsEnabled(std::string_view flag) {
    if (!_Flag) return false;
    auto it = _Flag->find(flag);
    return it != _Flag->end() && it->second;
}

void DLog::_Write(Engine::LogLevel level, const std::string& text, std::string_view flag) {
    if (IsEnabled(flag)) Engine::Log::Write(level, text);
}

namespace {

// The file's place under the data folder, or nothing when the path could leave it.
std::optional<std::filesystem::path> InsideDataDir(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
        return std::nullopt;
    if (Engine::Platform::DataDir().empty()) return std::nullopt;  // no data folder: nowhere is inside
    const fs::path root = fs::path(Engine::Platform::DataDir()).lexically_normal();
    fs::path rel = fs::path(path);
    if (rel.is_absolute()) {
        rel = rel.lexically_normal().lexically_relative(root);
        if (rel.empty()) return std::nullopt;
    }
    rel = rel.lexically_normal();
    if (rel.empty() || rel == "." || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    if (!rel.has_filename()) return std::nullopt;  // "a/b/" names no file
    return root / rel;
}

}  // namespace

bool DLog::WriteFile(const std::string& path, std::string_view message) {
    auto file = InsideDataDir(path);
    if (!file) {
        Engine::Log::Error("DLog.WriteFile: " + path + " is not inside the data folder");
        return false;
    }
    const std::string folder = file->parent_path().string();
    if (!Engine::Platform::Exists(folder) && !Engine::Platform::CreateFolder(folder)) {
        Engine::Log::Error("DLog.WriteFile: cannot create " + folder);
        return false;
    }
    if (!Engine::Platform::WriteFile(file->string(), message)) {
        Engine::Log::Error("DLog.WriteFile: cannot write " + file->string());
        return false;
    }
    return true;
}

int DLog::Framerate() {
    _fps_count += 1;
    _fps_currentTime += Engine::Time::DeltaTime();
    if (_fps_currentTime > 1) {
        _framerate = static_cast<float>(_fps_count) / _fps_currentTime;
        _fps_currentTime -= 1;
        _fps_count = 0;
    }
    // The rate is small and positive; the cast truncates like the game's conversions.
    return static_cast<int>(_framerate);
}

void DLog::DrawMsg() {
    if (!Msg) return;
    const Engine::Rect rect(10, 10, static_cast<float>(Engine::Screen::Width()),
                            static_cast<float>(Engine::Screen::Height()));
    Engine::Label::Draw(rect, *Msg, Engine::LabelStyle{});
}

void DLog::_ResetStatics() {
    Msg.reset();
    Size = 10;
    _Flag.reset();
    _fps_count = 0;
    _framerate = 0;
    _fps_currentTime = 0;
}

}  // namespace DDebug
