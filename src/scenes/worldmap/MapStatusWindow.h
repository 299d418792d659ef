#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace Chraracter {
class Chr;
}
namespace Core {
class EquipListView;
}

namespace Core::Map {

// The world map's status window: status, equipment and skill tabs sliding over the map, with the
// player's fighter shown inside. The map screen builds it once (Create), forwards every tapped
// GUI key to TapGUI and opens it with Show; its own HUD goes under MainLayer() so the window can
// push it aside.
class MapStatusWindow : public Engine::Component {
public:
    // What the window needs from the map screen; every entry may be left empty.
    struct Hooks {
        std::function<void()> OnClose;            // the back button, before the window slides away
        std::function<void()> StopWalk;           // a press that stops a walk at its next position
        std::function<bool()> IsMapActive;        // whether the map controller takes input now
        std::function<void(bool)> SetMapActive;   // map dragging and map taps on or off
        std::function<void()> SaveLevelUp;        // the save sequence after applied points or skill levels
    };

    // Builds the window on a scene object "map_status_window". player: the marker object the
    // fighter hangs under on the map; chr: the fighter shown in the window (may be null).
    static MapStatusWindow* Create(Engine::SceneObject* player, std::shared_ptr<Chraracter::Chr> chr, Hooks hooks);

    // Opens the window on the status tab.
    void Show() { ChangeLayer("status"); }
    // Acts on one tapped GUI key; false when the key is not the window's.
    bool TapGUI(const std::string& gui);
    void ChangeLayer(const std::string& layerName);

    static std::string GetSkillIco(const std::optional<std::string>& key);

    Engine::SceneObject* MainLayer() const;
    bool IsOpen() const;
    float LayerPos(const std::string& group) const;
    const std::optional<std::string>& CurrentLayerName() const { return _CurrentLayerName; }
    const std::optional<std::string>& SelectedEquipKey() const { return _SelectedEquipKey; }
    int StatusTmpHP() const { return _StatusTmp_HP; }
    int StatusTmpMP() const { return _StatusTmp_MP; }
    int StatusTmpAtk() const { return _StatusTmp_Atk; }
    int LevelUpCountTmp() const { return _LevelUpCountTmp; }
    Core::EquipListView* ListView() const { return _EquipListView.get(); }

    MapStatusWindow();
    ~MapStatusWindow() override;
    void OnDestroy() override;

    // for index 1..3; an empty slot gives a null key, other indexes (null, 0, 0)
    void _GetSkillLvInfo(int index, std::optional<std::string>& skill_id, int& lv, int& need_star) const;
    void _UseLevelUpCount(int p);

private:
    void _Build();
    void _ShowFirstContents();
    void _RefreshEquipStatus();
    void _SetEquipPage(int pageIndex, bool is_adust_pos);
    void _SetEquipType(const std::string& type, bool is_adust_pos);
    void _SetGUIParent(bool is_adust_pos);
    void _EquipRemoveSelect();
    void _SelectEquip(const std::string& key, const std::string& guiKey);
    void _ToggleEquip();
    void _SkillUp(int index);
    void _SkillUpConfirmed(int index);
    void _ApplyLevelUp();
    void _Purchase();
    void _LevelUpSparkle();
    void _Move(const std::string& group, Engine::Vector3 move, float time, float delay);
    void _StartLevelUpSave();
    Engine::Routine _ChangePlayerLayer(Engine::Ref<Engine::SceneObject> layerObj, Engine::Vector3 pos, int layerID,
                                       int depth, float delay);

    Hooks _Hooks;
    Engine::Ref<Engine::SceneObject> _Player;
    std::shared_ptr<Chraracter::Chr> _PlayerChr;
    std::map<std::string, float> _LayerPos;
    std::map<std::string, Engine::Ref<Engine::SceneObject>> _Layers;
    int _StatusTmp_HP = 0;
    int _StatusTmp_MP = 0;
    int _StatusTmp_Atk = 0;
    int _LevelUpCountTmp = 0;
    std::optional<std::string> _SelectedEquipKey;
    std::optional<std::string> _CurrentLayerName;
    std::unique_ptr<Core::EquipListView> _EquipListView;
    // Every key this window registered, removed again at teardown.
    std::vector<std::string> _Keys;
};

}  // namespace Core::Map
