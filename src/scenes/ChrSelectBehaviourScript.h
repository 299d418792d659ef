#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "scenes/ILoadBase.h"

namespace Core {
class GUIInputController;
}

// Character select: six fighters in a row (two locked until earned); a tap brings one forward,
// the confirm button asks, and confirming starts a new game in the first stage.
class ChrSelectBehaviourScript : public Engine::Component, public Scenes::ILoadBase {
public:
    static constexpr const char* SCENE_NAME = "chr_select";
    static constexpr const char* FIRST_STAGE = "s00";
    static inline const Engine::Color DEFAULT_COLOR{0, 0, 0, 0.5f};
    static const std::vector<std::string>& Roster();
    // Fighter i's standing place in the row.
    static Engine::Vector3 StandPos(int i);

    ChrSelectBehaviourScript();
    ~ChrSelectBehaviourScript() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    void Init() override;
    void OnLoaded() override;

    // The key handler of the menu input.
    void _Input_HitGUI(const std::string& key);
    static void _SetColor(Engine::SceneObject* model, Engine::Color color);

    std::unique_ptr<Core::GUIInputController> _Input;
    std::optional<std::string> _SelectChrID;
    std::map<std::string, Engine::Ref<Engine::SceneObject>> _Chrs;
    std::map<std::string, Engine::Vector3> _ChrInitPos;
    Engine::Vector3 _ChrNameTextPos{};
    // Every fighter of the row by GUI key, locked ones too.
    std::map<std::string, Engine::Ref<Engine::SceneObject>> _AllChrs;
    std::vector<Engine::Ref<Engine::SceneObject>> _LockIcons;

private:
    // The rectangle a model covers on screen, in GUI coordinates.
    static Engine::Rect _GuiRectOf(Engine::SceneObject& model);
    // The side of the "gui/grid" quad.
    static constexpr float GRID_SIDE = 0.1f;
    void _AddChr(int i, const std::vector<std::string>& unlocked_by_flag);
    void _Select(const std::string& id);
    void _Mask();
    void _GameStart();
};
