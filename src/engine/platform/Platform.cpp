/*
 * Provides the data folder, file reading and writing, the system language and the opening of web
 * addresses, and keeps lists of outgoing requests. The methods share one State, which Init resets,
 * so a write hook or store address has to be set after Init. OpenURL records an accepted address
 * and starts the desktop's opener unless only recording is asked for; the two bridges just record.
 * WriteFile goes through a temporary file, so a failed write leaves the old contents in place.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

extern char** environ;

namespace Engine {
namespace fs = std::filesystem;
namespace {

struct State {
    std::string dataDir;
    Platform::WriteHook writeHook;
    std::string storeWeb;
    std::vector<std::string> opened;
    std::vector<BridgeCall> calls;
    bool recordOnly = true;
};
State& S() {
    static State s;
    return s;
}

std::string StripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string PrefPath() {
    char* p = SDL_GetPrefPath("quorbel", "tessaline");
    if (!p) return {};
    std::string out = p;
    SDL_free(p);
    return out;
}

// A write may take fewer bytes than asked: if 6 of 10 go out, the next call starts at 6 and asks
// for 4. A hook must report errors as write(2) does, with a negative result and errno.
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = S().writeHook ? S().writeHook(fd, bytes.data() + done, bytes.size() - done)
                                  : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A rename changes the folder's entries, so the folder itself has to be synced for it to last
// through a power loss.
bool SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder; the rename is all they offer.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// https with a host, and nothing a browser or xdg-open could take for something else.
bool IsSafeHttps(std::string_view url) {
    if (!StartsWithNoCase(url, "https://")) return false;
    std::string_view rest = url.substr(8);
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise count as negative
    // and be refused along with spaces and control characters.
    return std::all_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7f; });
}

// Keeps out characters such as & or #, which would change the meaning of the address the id is
// added to.
bool IsPackageId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
    });
}

void Spawn(const std::string& url) {
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    // No shell is involved: the address is passed as one argument. The error comes back as the
    // return value, not in errno.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning(std::string("OpenURL: cannot start xdg-open: ") + std::strerror(rc));
        return;
    }
    // Reap it so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

void Platform::Init(const RuntimeOptions& options) {
    auto& s = S();
    s.writeHook = nullptr;
    s.opened.clear();
    s.calls.clear();
    s.storeWeb.clear();
    s.recordOnly = options.video != Backend::Window;
    // The first non-empty choice wins: the option, the environment variable, SDL's folder, then
    // the working folder.
    std::string dir = options.dataDir;
    if (dir.empty())
        if (const char* env = std::getenv("TESSALINE_DATA_DIR"); env && *env) dir = env;
    if (dir.empty()) dir = PrefPath();
    if (dir.empty()) {
        Log::Warning("Platform: no data folder, using the working folder");
        dir.assign(1, '.');
    }
    s.dataDir = StripSlash(dir);
    if (!CreateFolder(s.dataDir)) Log::Warning("Platform: cannot create data folder " + s.dataDir);
}

void Platform::Shutdown() {
    // The records and the data folder stay readable until the next Init.
    S().writeHook = nullptr;
}

const std::string& Platform::DataDir() { return S().dataDir; }

std::optional<std::string> Platform::ReadFile(const std::string& path) {
    // Non-blocking, so that a FIFO or a device in the file's place cannot hang the open; only a
    // regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > MAX_READ) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Checked again while reading, as the file may have grown since fstat. An empty file gives
        // an empty string, not nullopt.
        if (n < 0 || out.size() + size_t(std::max<ssize_t>(n, 0)) > MAX_READ) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

bool Platform::WriteFile(const std::string& path, std::string_view bytes) {
    fs::path target(path);
    // The temporary file goes in the target's own folder, because rename cannot cross file
    // systems. For save/game.dat it is save/.game.dat.tmp- plus six characters chosen by mkostemp.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-XXXXXX";
    std::string tmpl = (fs::path(dir) / name).string();
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Warning("WriteFile: cannot create a temporary file for " + path + ": " + std::strerror(errno));
        return false;
    }
    const char* failed = nullptr;
    int err = 0;
    auto fail = [&](const char* step) {
        // Keeps the first failure, with errno taken at once, before a later call can overwrite it.
        if (!failed) failed = step, err = errno;
    };
    if (!WriteAll(fd, bytes)) fail("write");
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (!failed && ::fsync(fd) != 0) fail("fsync");
    if (::close(fd) != 0) fail("close");
    if (!failed && ::rename(tmpl.c_str(), path.c_str()) != 0) fail("rename");
    if (failed) {
        ::unlink(tmpl.c_str());
        Log::Warning("WriteFile: " + std::string(failed) + " of " + path + " failed: " + std::strerror(err));
        return false;
    }
    // The new contents are already in place here; false says that the rename may not outlast a
    // power loss.
    if (!SyncFolder(dir)) {
        Log::Warning("WriteFile: cannot sync the folder of " + path);
        return false;
    }
    return true;
}

bool Platform::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Platform::CreateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories also returns false for a folder that already exists, so the answer comes
    // from looking at the path.
    return fs::is_directory(path, ec);
}

void Platform::SetWriteHook(WriteHook hook) { S().writeHook = std::move(hook); }

std::string Platform::SystemLanguage() {
    std::string value;
    // The order in which POSIX lets these variables override each other; an empty one counts as
    // unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            value = v;
            break;
        }
    std::string lang;
    for (char c : value) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return "en";
        lang.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    // de_DE.UTF-8 stops at the underscore and gives de. C, POSIX and an empty value do not have
    // two or three letters and give en.
    if (lang.size() < 2 || lang.size() > 3 || lang == "c") return "en";
    return lang;
}

bool Platform::OpenURL(const std::string& url) {
    std::string address = url;
    static constexpr std::string_view MARKET = "market://details?id=";
    // The id com.a.b turns into the store address plus /details?id=com.a.b, and the result still
    // has to pass the https check below.
    if (address.compare(0, MARKET.size(), MARKET) == 0) {
        std::string id = address.substr(MARKET.size());
        if (!IsPackageId(id) || S().storeWeb.empty()) {
            Log::Warning("OpenURL: cannot map store link " + url);
            return false;
        }
        address = S().storeWeb + "/details?id=" + id;
    }
    if (!IsSafeHttps(address)) {
        Log::Warning("OpenURL: refused " + address);
        return false;
    }
    // Recorded in both modes. A launch that fails is logged by Spawn, and the result is still
    // true.
    S().opened.push_back(address);
    if (!S().recordOnly) Spawn(address);
    return true;
}

// A trailing slash is dropped because OpenURL adds its own.
void Platform::SetStoreWebAddress(std::string address) { S().storeWeb = StripSlash(std::move(address)); }
const std::string& Platform::StoreWebAddress() { return S().storeWeb; }
const std::vector<std::string>& Platform::OpenedURLs() { return S().opened; }
bool Platform::RecordsOnly() { return S().recordOnly; }
void Platform::SetRecordsOnly(bool recordOnly) { S().recordOnly = recordOnly; }

// Both bridges append to one list, so BridgeCalls keeps their calls in the order they were made.
void Platform::ShareBridge(std::string method, std::vector<std::string> args) {
    S().calls.push_back({"share", std::move(method), std::move(args)});
}

void Platform::GameServiceBridge(std::string method, std::vector<std::string> args) {
    S().calls.push_back({"gameservice", std::move(method), std::move(args)});
}

const std::vector<BridgeCall>& Platform::BridgeCalls() { return S().calls; }

void Platform::ClearRecords() {
    S().opened.clear();
    S().calls.clear();
}

}  // namespace Engine
