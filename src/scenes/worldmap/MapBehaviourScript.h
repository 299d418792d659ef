#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "gamedata/notice/INotificationSender.h"
#include "scenes/ILoadBase.h"

namespace Chraracter {
class Chr;
}
namespace Core::Map {
class MapController;
class MapInputController;
class MapStatusWindow;
}  // namespace Core::Map

// The world-map scene's component on the object "Map": the marker, the map and its input, the
// HUD, the pause menu, saving and rewards; every tap goes to the GUI first, then to the map.
class MapBehaviourScript : public Engine::Component,
                           public Scenes::ILoadBase,
                           public Core::Notification::INotificationSender {
public:
    // The script host's map entries ("check_notification", "show_map_status"); start-up.
    static void InstallServices();
    static constexpr const char* SCENE_NAME = "map";
    static constexpr const char* OBJECT_NAME = "Map";
    static constexpr const char* MAP_KEY = "m01";
    static constexpr const char* SHOP_STAGE = "s02";
    static constexpr float GO_STAGE_WAIT = 2.0f;
    static constexpr float LOADEND_MASK_TIME = 1.0f;
    static constexpr int REVIEW_GOLD = 1000;

    MapBehaviourScript();
    ~MapBehaviourScript() override;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Scenes::ILoadBase
    void Init() override;
    void OnLoaded() override;
    // Core::Notification::INotificationSender
    void NotificationComplete() override;

    void TapGUI(const std::string& gui);
    void GoStage(const std::string& stageKey);
    void ShowStatus(bool flag);
    void ChangeLayer(const std::string& layerName);

    std::unique_ptr<Core::Map::MapController> Controller;
    std::unique_ptr<Core::Map::MapInputController> Input;

    Engine::Ref<Engine::SceneObject> _Player;
    std::shared_ptr<Chraracter::Chr> _PlayerChr;
    // The status window keeps its own edit state, page positions and equipment list.
    Engine::Ref<Core::Map::MapStatusWindow> _StatusWindow;
    Engine::Ref<Engine::SceneObject> _PauseModel;   // "gui/pause-ui-map"
    bool _IsGoStage = false;
    bool _IsNotificationShow = false;  // the notice pop-up is open
    bool _IsShopOpen = false;          // "hottate_event" is "open_shop": the shop button is there

    void _RefreshLvCount();
    void _Pause(bool flag);
    void _ShowPauseMenu(bool flag);
    void _CheckNotificationGold();
    void _HelpHided();
    void _HelpHided2();
    // Gold shown in every text that shows it.
    void _RefreshGold();
    Engine::Routine _SaveGameRoutine(bool is_lvup, bool is_pause);
    Engine::Routine _ExitRoutine();
    Engine::Routine _ReviewRoutine();

    void _Controller_ChangeOperator(bool is_active);
    void _Controller_SelectStage();
    void _Input_Down(Engine::Vector2 pos);
    void _Input_Tap(Engine::Vector2 pos);
    void _Input_DragStart(Engine::Vector2 pos);
    void _Input_Up(Engine::Vector2 pos);

private:
    void _GoStage();
    void _InitHUD();
    void _InitPauseMenu();
    void _SetEnabled(const char* key, bool flag) const;
    void _SetVisible(const char* key, bool flag) const;
    static Engine::Vector2 _ScreenPos(float fx, float fy);

    Engine::Event<bool>::Id _ChangeOperatorId{};
    Engine::Event<>::Id _SelectStageId{};
    Engine::Event<Engine::Vector2>::Id _DownId{}, _UpId{}, _TapId{}, _DragStartId{};
    bool _Torn = false;
};
