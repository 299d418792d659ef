#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

// Scenes by name. A scene is a builder that creates its objects; LoadLevel applies at frame end:
// every object not kept across switches is destroyed, then the new scene is built.
class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    static void LoadLevel(std::string_view name);  // deferred to frame end
    static void LoadLevelNow(std::string_view name);  // start-up only
    static const std::string& ActiveSceneName();
    static bool Pending();
    static void Reset();
    static void _ApplyPending();
};

}  // namespace Engine
