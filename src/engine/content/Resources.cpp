/*
 * Turns logical paths into files and keeps what was loaded from them. Resolve checks the path and
 * searches the in-memory overlay and the disk; Lookup remembers its answers, and LoadXml stores
 * parsed documents in the cache shared by all kinds. The state is static and has no lock. Changing
 * the root or the overlay goes through ClearCache, because remembered names and loaded values may
 * then be out of date.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/content/Xml.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {
struct ResState {
    std::string root = "content";
    std::map<std::string, std::string, std::less<>> overlay;
    std::map<std::string, ResolvedResource, std::less<>> resolved;  // what Lookup found
};
ResState& S() {
    static ResState s;
    return s;
}

// The extension is matched by exact case. A dot before the last slash belongs to a folder name, so
// "a.xml/b" has no extension.
bool HasKnownExtension(std::string_view path, std::string* ext) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
    std::string e(path.substr(dot + 1));
    for (auto& k : Resources::KnownExtensions())
        if (k == e) {
            if (ext) *ext = e;
            return true;
        }
    return false;
}

std::optional<std::string> ReadFile(const fs::path& p) { return Platform::ReadFile(p.string()); }
}  // namespace

const std::vector<std::string>& Resources::KnownExtensions() {
    static const std::vector<std::string> exts = {"xml", "txt", "model", "clip", "png", "jpg", "wav", "ogg", "ttf", "touches"};
    return exts;
}

void Resources::SetRoot(std::string dir) {
    S().root = std::move(dir);
    ClearCache();
}
const std::string& Resources::Root() { return S().root; }

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    // ".." as a whole component
    size_t start = 0;
    // Compares whole components: "a/../b" is refused, while "a..b/c" passes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void Resources::ValidatePath(std::string_view path) {
    if (!IsValidPath(path)) {
        std::string shown;
        // A raw NUL would cut the message short for anyone reading what() as a C string, so it is
        // spelled out.
        for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        throw ResourceError("bad resource path [" + shown + "]");
    }
}

std::optional<ResolvedResource> Resources::Resolve(std::string_view path) {
    ValidatePath(path);
    std::string ext;
    auto make = [&](std::string logical, std::string e) {
        return ResolvedResource{logical, e, logical + "." + e};
    };
    // A path with a known extension is tried as that exact file first. If there is none, the whole
    // path is treated as a logical one below, so "a.xml" can still find "a.xml.txt".
    if (HasKnownExtension(path, &ext)) {
        std::string file(path);
        std::string logical = file.substr(0, file.size() - ext.size() - 1);
        if (S().overlay.count(file) || fs::is_regular_file(fs::path(S().root) / file)) return make(logical, ext);
    }
    std::string logical(path);
    // The overlay is searched for every extension before the disk is touched, so an overlay
    // "a.ogg" wins over "a.xml" on disk. Within each search the order of KnownExtensions decides:
    // "a.xml" comes before "a.txt".
    for (auto& e : KnownExtensions()) {
        std::string file = logical + "." + e;
        if (S().overlay.count(file)) return make(logical, e);
    }
    for (auto& e : KnownExtensions()) {
        std::string file = logical + "." + e;
        // With an error code, a file that cannot be examined counts as absent instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(fs::path(S().root) / file, ec)) return make(logical, e);
    }
    return std::nullopt;
}

const ResolvedResource* Resources::Lookup(std::string_view path) {
    auto& resolved = S().resolved;
    if (auto it = resolved.find(path); it != resolved.end()) return &it->second;
    auto r = Resolve(path);
    if (!r) return nullptr;  // not kept: a file may still come
    // Map entries stay where they are when others are added, so the returned pointer holds until
    // ClearCache empties the map.
    return &resolved.emplace(std::string(path), std::move(*r)).first->second;
}

bool Resources::Exists(std::string_view path) { return Resolve(path).has_value(); }

std::optional<std::string> Resources::LoadBytes(std::string_view path) {
    auto r = Resolve(path);
    if (!r) return std::nullopt;
    // Overlay keys are full file names, so the lookup uses the resolved name and not the path that
    // was asked for.
    if (auto it = S().overlay.find(r->fileName); it != S().overlay.end()) return it->second;
    return ReadFile(fs::path(S().root) / r->fileName);
}

std::optional<std::string> Resources::LoadText(std::string_view path) { return LoadBytes(path); }

std::shared_ptr<const pugi::xml_document> Resources::LoadXml(std::string_view path) {
    const ResolvedResource* r = Lookup(path);
    if (!r) return nullptr;
    // Keyed by the logical path, so "data/sys/msg" and "data/sys/msg.xml" share one document when
    // both resolve to the same file. A parse error throws out of here and leaves nothing cached.
    return Cached<pugi::xml_document>(r->logicalPath, [&]() -> std::shared_ptr<const pugi::xml_document> {
        auto bytes = LoadBytes(r->fileName);
        if (!bytes) return nullptr;
        return Xml::Parse(*bytes, r->fileName);
    });
}

Resources::CacheMap& Resources::_Cache() {
    static CacheMap cache;
    return cache;
}

int Resources::UnloadUnused() {
    int n = 0;
    auto& c = _Cache();
    for (auto it = c.begin(); it != c.end();) {
        // A count of 1 is the cache's own reference. Remembered paths and the generation stay as
        // they are, since the files have not changed.
        if (it->second.use_count() == 1) {
            it = c.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

namespace {
unsigned long long g_cacheGeneration = 0;
}

// Pointers from Lookup dangle after this, while documents already handed out live on through their
// shared pointers.
void Resources::ClearCache() {
    _Cache().clear();
    S().resolved.clear();
    ++g_cacheGeneration;
}

unsigned long long Resources::CacheGeneration() { return g_cacheGeneration; }

void Resources::SetOverlay(std::string fileName, std::string bytes) {
    // Checked before anything changes, so a refused name leaves the overlay and the cache
    // untouched.
    ValidatePath(fileName);
    S().overlay[std::move(fileName)] = std::move(bytes);
    ClearCache();
}
void Resources::RemoveOverlay(std::string_view fileName) {
    if (auto it = S().overlay.find(fileName); it != S().overlay.end()) S().overlay.erase(it);
    ClearCache();
}
void Resources::ClearOverlay() {
    S().overlay.clear();
    ClearCache();
}

std::vector<std::string> Resources::List(std::string_view folder) {
    ValidatePath(folder);
    std::string prefix(folder);
    // The closing slash keeps "data/sys" from matching "data/system/a.xml".
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    // The set sorts and merges: a file in both overlay and disk, or "a.xml" beside "a.txt", gives
    // one entry.
    std::set<std::string> out;
    auto add = [&](const std::string& file) {
        std::string ext;
        if (file.rfind(prefix, 0) == 0 && HasKnownExtension(file, &ext)) out.insert(file.substr(0, file.size() - ext.size() - 1));
    };
    for (auto& [k, v] : S().overlay) add(k);
    fs::path base = fs::path(S().root) / prefix;
    std::error_code ec;
    if (fs::is_directory(base, ec))
        for (auto& e : fs::recursive_directory_iterator(base, ec))
            if (e.is_regular_file()) add(fs::relative(e.path(), S().root).generic_string());
    return {out.begin(), out.end()};
}

}  // namespace Engine
