#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace Engine {
class SceneObject;
}
namespace Chraracter {
class Chr;
class ChrStatus;
}  // namespace Chraracter
namespace Core::Stage::StageItem {
class TrapObjectStatus;
}  // namespace Core::Stage::StageItem

namespace Core {

// What the script host reaches in the stage, the world map and the presentations, which land on
// their own. Each owner installs its entry at start-up; a script that calls a function whose
// entry is missing fails with "<name>: not available in this scene".
class ScriptServices {
public:
    ScriptServices() = delete;

    using ChrPtr = std::shared_ptr<Chraracter::Chr>;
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

    // ---- stage controller (GameVar.Stage)
    // StageController.GetCurrentEventPos: the centre of the current event area (0, 0 when none).
    static std::function<Engine::Vector2()> _GetCurrentEventPos;
    static std::function<void()> _StageHide;
    static std::function<void()> _RemoveCurrentEvent;

    // ---- fighters
    // The model "model/chr/eff/" + eff with ChrBornEff.Init(eff, key, pos, delay).
    static std::function<void(const std::string& eff, const std::string& key, Engine::Vector3 pos, float delay)>
        _ChrBorn;
    // ChrHPBar.Create.
    static std::function<void(Chraracter::Chr&)> _BossHPBar;

    // ---- stage objects
    // A scene object with TrapObject.Init(status, pos), then named.
    static std::function<void(const std::string& name,
                              std::shared_ptr<const Stage::StageItem::TrapObjectStatus> status, Engine::Vector3 pos)>
        _AddTrap;
    // TrapObject.End, TrapObject.IsZRad and the trap's StartAnimation(clip, 1, now) on the trap of
    // the object; false when the object carries no trap.
    static std::function<bool(Engine::SceneObject&)> _EndTrap;
    static std::function<bool(Engine::SceneObject&, bool)> _SetTrapZRad;
    static std::function<bool(Engine::SceneObject&, const std::string& clip, bool now)> _TrapAnimation;

    // Every entry back to empty (test fixtures).
    static void _Reset();
};

}  // namespace Core
