#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/ChrList.h"
#include "actions/model/IAction.h"
#include "gamedata/records/StageChrStatus.h"
#include "gamedata/records/StageEventStatus.h"

class ComboEffect;
class ThrowObject;
namespace Engine {
class ParticleSystem;
}
namespace Chraracter {
class Chr;
class Player;
struct SkillStatus;
}  // namespace Chraracter
namespace Core::Stage {
class StageController;
}
namespace X2D::XGUI {
class GUIController;
}

namespace Core {

class TimeManager;
class CameraManager;

// Everything that belongs to the running scene. Every scene component builds it when its scene
// starts (Init) and tears it down when its scene ends (Dispose).
class GameVar {
public:
    GameVar() = delete;

    static constexpr int THROW_ITEM_MAX_COUNT = 99;
    static constexpr float ATK_TIME = 0.1f;

    static ChrList Chrs;
    static Engine::Ref<Engine::SceneObject> Root;
    static Engine::Rect ChrLimit;  // never reset here: it keeps its value from scene to scene
    static int EnemyCount;
    static std::vector<std::vector<Stage::StageChrStatus>> StageChrPos;
    static int StageChrPosIndex;
    static std::vector<Stage::StageEventStatus> StageEvents;
    static std::shared_ptr<TimeManager> Timer;
    static std::shared_ptr<CameraManager> Camera;
    static std::shared_ptr<X2D::XGUI::GUIController> GUICon;
    static bool CanOperator;
    static bool IsScroll;  // written by SetScrollSpeed only
    static std::shared_ptr<Chraracter::Player> Player;
    static int GetExp;
    static int GetGold;
    static int KilledCount;
    static int ThrowItemCount;
    static bool IsChrEnable;
    static std::shared_ptr<Stage::StageController> Stage;
    static std::shared_ptr<ComboEffect> ComboEff;
    static Engine::Ref<Engine::Component> Mono;
    static int DmgCount;
    static int RevivalBallTmp;
    static std::vector<Engine::Ref<ThrowObject>> Throws;
    static std::shared_ptr<Chraracter::SkillStatus> PlayerStatusSkillTmp;

    static float ScrollSpeed() { return _ScrollSpeed; }
    static void SetScrollSpeed(float value);
    static bool IsPlaying() { return _IsPlaying; }

    static void Init(float cam_speed, Engine::Component* mono);
    static void Dispose();
    // Pauses (false) or resumes (true) every animation off the GUI layer and the particle
    // emission: a pause stops every emitter that runs, the resume restarts only those, so an
    // emitter its owner keeps off (a fighter's charge sparks) stays off.
    static void Play(bool flag);

    // The only ways into and out of Chrs.
    static void AddChr(std::shared_ptr<Chraracter::Chr> chr);
    static void RemoveChr(std::shared_ptr<Chraracter::Chr> chr);
    static std::shared_ptr<Chraracter::Chr> FindChr(std::string_view name);
    static void SetChrEnabled(bool flag);

    // The one hit test of all attacks: every enabled fighter of another group within the depth
    // window whose rectangle overlaps the placed hitArea takes the hit, then runs chrHitActions;
    // when any was hit, hitActions run once with the sender. Result: whether any was hit.
    static bool Attack(Actions::IActionSender* sender, std::shared_ptr<Chraracter::Chr> actor, Engine::Vector2 dir,
                       Engine::Vector3 pos, Engine::Rect hitArea, int atkPoint, float atkPow, float zRange,
                       const Actions::ActionList* chrHitActions, const Actions::ActionList* hitActions,
                       Engine::Vector2 blowVec, float blowPow, float waitTime);

    // ---- seams to modules that land on their own; each owner installs its entry at start-up.
    // Stage hand-over: DataManager.Stage2StageData.IsEnabled.
    static std::function<bool()> _IsCarryOver;
    // The progress record's stock of throwing stars: DataManager.PlayerData.ThrowItemCount.
    static std::function<int()> _ProgressThrowItemCount;
    // Status type Chr (not a map object) and group GROUP_ENEMY.
    static std::function<bool(const Chraracter::Chr&)> _IsCountedEnemy;
    // GameLevelStatus.Set on a copy of DataManager.GameLevel, on the fighter's status.
    static std::function<void(Chraracter::Chr&)> _ApplyGameLevel;
    // The script host's entry for "onEnemyKilled" (it queues the call while the script is busy).
    static std::function<void()> _OnEnemyKilled;
    // A function of the running script (a fighter's defeat event, the "script" command): false
    // when there is no current script. args: none, or the argument list.
    static std::function<bool(const std::string& name, const std::vector<std::string>* args)> _ScriptExec;
    // Builds and tears down the scene's GUI registry.
    static std::function<std::shared_ptr<X2D::XGUI::GUIController>()> _NewGUIController;
    static std::function<void(X2D::XGUI::GUIController&)> _DisposeGUIController;

    // Back to the state before any scene (test fixtures); the seams stay installed.
    static void _ResetStatics();

private:
    static float _ScrollSpeed;
    static bool _IsPlaying;
    static std::vector<Engine::Ref<Engine::ParticleSystem>> _PausedEmitters;
};

}  // namespace Core
