#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace Engine {

struct RuntimeOptions;

// One call that reached a device-side bridge (recorded; this build does nothing else with it).
struct BridgeCall {
    std::string bridge;  // "share" or "gameservice"
    std::string method;
    std::vector<std::string> args;
};

// The operating system: the persistent data folder, the system language, links and device bridges.
class Platform {
public:
    // Data folder: options.dataDir, else $TESSALINE_DATA_DIR, else the user's preference folder.
    // Links are only recorded (never opened) unless the game runs in a window.
    static void Init(const RuntimeOptions& options);
    static void Shutdown();

    // Without a trailing slash; created by Init.
    static const std::string& DataDir();

    // The whole file; nothing when it is missing, not a regular file (a FIFO is never waited on)
    // or over MAX_READ.
    static std::optional<std::string> ReadFile(const std::string& path);
    // Replaces the file whole or not at all: temp file in the same folder, fsync, rename, fsync of the
    // folder. false (and the old file untouched) when any step fails.
    static bool WriteFile(const std::string& path, std::string_view bytes);
    static bool Exists(const std::string& path);
    static bool CreateFolder(const std::string& path);
    static constexpr size_t MAX_READ = size_t(64) << 20;

    // Tests: stands in for write(2) in WriteFile; nullptr restores it.
    using WriteHook = std::function<ssize_t(int fd, const void* data, size_t size)>;
    static void SetWriteHook(WriteHook hook);

    // Two-letter (or three) lowercase language code of the locale, e.g. "ja"; "en" when unset or "C".
    static std::string SystemLanguage();
    static std::string PlatformName() { return "Linux"; }

    // Opens an https address in the browser (xdg-open, no shell). "market://details?id=X" goes to
    // the store web address + "/details?id=" + X. Anything else is refused: false.
    static bool OpenURL(const std::string& url);
    static void SetStoreWebAddress(std::string address);
    static const std::string& StoreWebAddress();
    // Every address OpenURL accepted, after mapping.
    static const std::vector<std::string>& OpenedURLs();
    static bool RecordsOnly();
    static void SetRecordsOnly(bool recordOnly);

    static void ShareBridge(std::string method, std::vector<std::string> args);
    static void GameServiceBridge(std::string method, std::vector<std::string> args);
    static const std::vector<BridgeCall>& BridgeCalls();
    static void ClearRecords();
};

}  // namespace Engine
