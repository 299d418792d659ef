#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "stage/fighters/Chr.h"
#include "stage/fighters/GUIStatus.h"
#include "gamedata/records/SkillStatus.h"

namespace X2D::XGUI {
class GUISprite;
}

namespace Chraracter {

// The one player-controlled fighter ("player", group 1): HUD boxes, skill-level scaling, the damage
// guard, the low-HP screen, the revival prompt and the game-over sequence.
// Build with Chr::Create<Player>(root, "player", DataManager::PlayerStatus, pos).
class Player : public Chr {
public:
    static constexpr float CHARGE_TIME = 0.1f;
    static constexpr int DMG_COUNT = 5;
    static constexpr float DMG_TIME = 2.0f;
    static constexpr float TARGET_STATUS_TIME = 2.0f;
    static constexpr float NextExpRate = 1.4f;

    Player(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos);
    ~Player() override;

    void InitSkillAndAction() override;
    static float GetSkillTime(int lv, float time);
    SkillStatus GetCurrentSkillStatus() const { return _Skill.Status(); }
    std::shared_ptr<Skill::SkillData> GetSkillSlot(int type) const;
    bool IsActionActive() const { return _Action.IsActive; }

    bool Attack(int type) override;
    void Move(Engine::Vector2 vec, float speed) override;
    void Charge() override;
    void NoMP() override;
    void NoThrowItem();
    void NoDamageTimer();
    void Update() override;
    void Damage(std::shared_ptr<Chr> actor, int atk, Engine::Vector2 blowVec, float blowPow, float waitTime) override;
    void HitDamageResult(Chr* chr) override;
    void DefeatResult(Chr* chr) override;
    std::shared_ptr<Chr> GetTarget() override;
    void Destroy() override;

    void Revival();
    // Redraws the player's box; the weakness screen shows below a quarter of the HP.
    virtual void RefreshStatusDisplay();
    void VisibleStatusDisplay(bool visible);
    // The game-over sequence, on the scene component.
    static void EndGame();

    bool _IsPlayer() const override { return true; }

    // ---- for the HUD and tests
    GUIStatus* MyGUIStatus() const { return _MyGUIStatus.get(); }
    GUIStatus* TargetGUIStatus() const { return _TargetGUIStatus.get(); }
    X2D::XGUI::GUISprite* WeaknessScreen() const;
    bool IsWeaknessVisible() const;
    Engine::SceneObject* Finger() const { return _Finger.Get(); }
    int DmgCount() const { return _DmgCount; }
    float DmgTimer() const { return _DmgTimer; }
    bool IsChargeEff() const { return _IsChargeEff; }
    bool IsTargetStatusTimer() const { return _IsTargetStatusTimer; }

    // ---- seams to the stage scene and the loader (later parts install their own)
    // The map position to return to after game over: the stage record's StageOnMap, else its key.
    static std::function<std::optional<std::string>()> _StageOnMap;
    // The progress save of the game-over sequence: DataManager::SaveGame.
    static std::function<bool()> _SaveGame;

private:
    void _RefreshStatusBox();
    void _RefreshWeaknessScreen();
    static Engine::Routine _RevivalRoutine(bool no_ball);
    static Engine::Routine _EndGameRoutine();
    static void _Start(Engine::Routine routine);

    std::unique_ptr<GUIStatus> _MyGUIStatus;
    std::unique_ptr<GUIStatus> _TargetGUIStatus;
    Engine::Ref<Engine::SceneObject> _Finger;
    std::weak_ptr<X2D::XGUI::XGUIObj> _WeaknessScreen;
    float _WeaknessRad = 0;
    bool _IsChargeEff = false;
    bool _StatusHidden = false;  // the stage has hidden the HUD
    float _ChargeTimer = 0;
    int _DmgCount = 0;
    float _DmgTimer = 0;
    float _TargetStatusTimer = 0;
    bool _IsTargetStatusTimer = false;
};

}  // namespace Chraracter
