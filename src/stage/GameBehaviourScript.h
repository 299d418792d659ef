#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "framework/StaticHash.h"
#include "scenes/ILoadBase.h"
#include "gamedata/records/StageStatus.h"
#include "stage/fighters/CoolTime.h"

namespace Core {
class PlayerController;
}
namespace Core::Stage {
class StageController;
}
namespace X2D::XGUI {
class GUISprite;
}

// The stage scene "game" on the object "Game": builds the stage once loaded, runs the stage frame
// (fighters in list order, timer, camera, stage), the HUD with its skill buttons, the pause menu,
// revival, and the two ways out: the save sequence and the exit without saving.
class GameBehaviourScript : public Engine::Component, public Scenes::ILoadBase {
public:
    using VarTable = Lib::Collections::StaticHash<std::string, std::optional<std::string>>;

    static constexpr const char* SCENE_NAME = "game";
    static constexpr const char* OBJECT_NAME = "Game";
    static constexpr float SIDE_DRAG_TIME = 0.3f;
    static constexpr int SKILL_COUNT = 5;

    // Registers the scene "game" with the engine.
    static void Register();
    // The entries through which the script host, the shop, the data manager and the
    // achievements reach the running stage; start-up.
    static void InstallServices();

    GameBehaviourScript();
    ~GameBehaviourScript() override;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void Init() override;
    void OnLoaded() override;

    void RefreshSkillButton(const std::optional<std::string>& anim_skill_key,
                            const std::optional<std::string>& anim_name);
    void RecoveryCoolTime();
    void DisableCoolTime();
    static void SetStatusVisible(bool visible);
    Engine::Routine SaveGameCoroutine();

    void _PlayerCon_HitGUI(const std::string& key);
    void _PlayerCon_SideDrag(float mouseRate);
    void _ExecPlayerSkill(int type);
    void _PauseGame(bool is_pause);
    Engine::Routine _ExitCoroutine();
    void _RevivalProc();
    void _HelpHided();

    // ---- state (tests read it)
    Core::PlayerController* PlayerCon() const { return _PlayerCon.get(); }
    const Chraracter::Skill::CoolTime* SkillCoolTime(int slot) const {
        return slot >= 0 && slot < SKILL_COUNT && _SkillCoolTimes[static_cast<size_t>(slot)]
                   ? _SkillCoolTimes[static_cast<size_t>(slot)].get()
                   : nullptr;
    }
    const Core::Stage::StageStatus& StageStatus() const { return _StageStatus; }
    Engine::SceneObject* SideDragRenderer() const { return _SideDragRenderer.Get(); }
    bool IsSideDrag = false;
    float SideDragTimer() const { return _SideDragTimer; }
    // What "throw_item_count" shows.
    const std::string& ThrowItemCountText() const { return _ThrowCountText; }
    // "throw_item_count" shows GameVar.ThrowItemCount ("x" + count); for counts changed elsewhere.
    void ShowThrowItemCount();
    // Whether the last save sequence's write succeeded (none yet: nullopt).
    std::optional<bool> LastSaveOk() const { return _LastSaveOk; }

    // ---- the stage's own parts, replaceable by test fixtures
    // Builds GameVar.Stage from the record.
    static std::function<std::shared_ptr<Core::Stage::StageController>(Engine::SceneObject* root,
                                                                        const Core::Stage::StageStatus& status)>
        _NewStage;
    // StageController.Update (event areas, the stage script in real time).
    static std::function<void(Core::Stage::StageController&)> _UpdateStage;
    // The stage script's "enter" on the stage's own interpreter.
    static std::function<void(Core::Stage::StageController&)> _EnterStage;
    // The stage script's variables (Stage.ScriptEvent.Vars), or null.
    static std::function<std::shared_ptr<VarTable>(Core::Stage::StageController&)> _StageVars;
    // The progress save: DataManager::SaveGame.
    static std::function<bool()> _SaveGame;
    // The defaults of every seam above (test fixtures).
    static void _ResetSeams();

private:
    void _SetPauseMenuVisible(bool visible);
    void _SetVisible(const char* key, bool visible);
    void _SetThrowCountText(std::string text);

    std::unique_ptr<Core::PlayerController> _PlayerCon;
    X2D::XGUI::GUISprite* _SideDragSprite = nullptr;
    Engine::Ref<Engine::SceneObject> _SideDragRenderer;
    float _SideDragTimer = 0;
    std::array<std::unique_ptr<Chraracter::Skill::CoolTime>, SKILL_COUNT> _SkillCoolTimes{};
    Core::Stage::StageStatus _StageStatus;
    std::optional<bool> _LastSaveOk;
    // The time scale in force when the pause began (a slow motion); the pause runs at 1.
    std::optional<float> _PausedTimeScale;
    void _ResumeTimeScale();
    std::string _ThrowCountText;
};
