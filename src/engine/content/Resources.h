#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace pugi {
class xml_document;
}

namespace Engine {

// A bad resource path or a file that cannot be read as its kind.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One file found for a logical path.
struct ResolvedResource {
    std::string logicalPath;  // "data/sys/msg"
    std::string extension;    // "xml"
    std::string fileName;     // "data/sys/msg.xml" (relative to the root)
};

// Resources by logical path (no extension) from the content root. The extension gives the kind.
// Paths are confined to the root: "..", a leading "/", "\\" and NUL are refused.
class Resources {
public:
    static void SetRoot(std::string dir);
    static const std::string& Root();

    // Throws ResourceError for a path that could leave the root.
    static void ValidatePath(std::string_view path);
    static bool IsValidPath(std::string_view path);

    // Finds the file of a logical path; a path that already ends in a known extension is taken as is.
    static std::optional<ResolvedResource> Resolve(std::string_view path);
    // The same, remembered: nullptr when there is no such resource. Valid until the cache is
    // cleared; a path found before is answered without touching the disk or the heap.
    static const ResolvedResource* Lookup(std::string_view path);
    static bool Exists(std::string_view path);
    static std::optional<std::string> LoadBytes(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    // Parsed XML (comments kept), cached; nullptr when there is no such resource.
    static std::shared_ptr<const pugi::xml_document> LoadXml(std::string_view path);

    // Shared cache for every kind: one entry per (type, logical path).
    template <class T, class Load>
    static std::shared_ptr<const T> Cached(std::string_view path, Load&& load) {
        auto& cache = _Cache();
        const std::pair<std::type_index, std::string_view> probe{std::type_index(typeid(T)), path};
        if (auto it = cache.find(probe); it != cache.end()) return std::static_pointer_cast<const T>(it->second);
        std::shared_ptr<const T> value = load();
        if (value) cache[std::make_pair(probe.first, std::string(path))] = value;
        return value;
    }
    // Drops cache entries nobody else holds.
    static int UnloadUnused();
    static void ClearCache();
    // Changes whenever the cache is cleared (root or overlay changes): keepers of their own
    // look-up tables drop them when it moves.
    static unsigned long long CacheGeneration();

    // In-memory files over the root (tests): full file name with extension, e.g. "data/sys/msg.xml".
    static void SetOverlay(std::string fileName, std::string bytes);
    static void RemoveOverlay(std::string_view fileName);
    static void ClearOverlay();
    // Logical paths of every resource under a folder (overlay and disk), sorted.
    static std::vector<std::string> List(std::string_view folder);

    static const std::vector<std::string>& KnownExtensions();

private:
    // Found by (type, path view) without building a key.
    struct _CacheLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.first != b.first) return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    using CacheMap = std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>, _CacheLess>;
    static CacheMap& _Cache();
};

}  // namespace Engine
