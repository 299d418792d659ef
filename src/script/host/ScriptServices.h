#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace Core {

// What the script host reaches in modules that rank above it or beside it: the shop and the
// stage scene that runs the host, the world map and the presentations. Each owner installs its
// entry at start-up (Scenes::GameStartup lists them); a script that calls a function whose entry
// is missing fails with "<name>: not available in this scene".
class ScriptServices {
public:
    ScriptServices() = delete;

    using Done = std::function<void()>;

    // ---- stage scene: shop, results, save, HUD
    // A scene object "shopBehaviour" with the in-stage shop, ShopBehaviour.Init(key).
    static std::function<void(const std::string& key)> _CreateShop;
    // ShopBehaviour.Show on "shopBehaviour".
    static std::function<void()> _ShowShop;
    // ShopBehaviour.FromStageKey: answers it and sets it to "undefined" ("undefined" when never set).
    static std::function<std::string()> _TakeFromStageKey;
    // GameBehaviourScript.SaveGameCoroutine on GameVar.Mono.
    static std::function<void()> _SaveGame;
    // GameBehaviourScript.SetStatusVisible.
    static std::function<void(bool)> _SetStatusVisible;

    // ---- world map: each answers false when the scene has no map walker or map screen, and the
    // script's call fails like a missing entry.
    // MapController.MoveEvent(key, true) on the controller of "Map"; arrived runs when the walk ends
    // (never when the marker already stands there).
    static std::function<bool(const std::string& key, Done arrived)> _MoveMap;
    // Map screen and its input off, then NotificationManager.Check with the map screen as sender.
    static std::function<bool()> _CheckNotification;
    // MapBehaviourScript.ShowStatus on GameVar.Mono.
    static std::function<bool(bool)> _ShowMapStatus;

    // ---- presentations
    // A scene object "ending" with EndingBehaviour; closed runs when the ending closes.
    static std::function<void(Done closed)> _StartEnding;
    // AnimLib.ShowNextStage(dir).
    static std::function<void(const std::string& dir)> _ShowNextStage;

    // Every entry back to empty (test fixtures).
    static void _Reset();
};

}  // namespace Core
