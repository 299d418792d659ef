#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/model/IActionSender.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "stage/fighters/Action.h"
#include "stage/fighters/ChrPlace.h"
#include "stage/fighters/Skills.h"

namespace Engine {
class MeshRenderer;
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace Engine

namespace Chraracter {

class ChrStatus;

// One fighter on a side-view stage: the player, every enemy, the map walker.
// Ground position (x, depth) plus a height; the root object is drawn at (x, depth, -depth).
// Build with Chr::Create<T>(...): the second phase calls the overridable InitSkillAndAction.
class Chr : public Core::Actions::IActionSender, public std::enable_shared_from_this<Chr> {
public:
    static const std::vector<std::string> MOTION_KEYS;
    static constexpr float GRAVITY = -3;
    static constexpr float MOVE_ANIM_SPEED = 0.005f;
    static constexpr float MOVE_ANIM_RUN_SPEED_MAX = 0.005f;
    static constexpr float MOVE_DIR_MIN_SPEED = 0.0001f;
    static constexpr float CHARGE_EFF_TIME = 0.2f;
    static constexpr float DODGE_POW = 0.01f;
    static constexpr float DODGE_MOVE = 0.15f;
    static constexpr float DODGE_TIME = 0.5f;

    // Builds a fighter in both phases (the model, then skills, equipment and motion events).
    template <class T = Chr, class... A>
    static std::shared_ptr<T> Create(A&&... args) {
        auto chr = std::make_shared<T>(std::forward<A>(args)...);
        chr->_Build();
        return chr;
    }

    // The first phase only: the model, shadow and clips. Without a root or status it builds nothing.
    Chr(Engine::Transform* root, std::string name, std::shared_ptr<ChrStatus> status, Engine::Vector3 pos);
    ~Chr() override;
    Chr(const Chr&) = delete;
    Chr& operator=(const Chr&) = delete;

    std::string Name;  // the name of its root scene object
    std::shared_ptr<ChrStatus> Status;
    ChrPlaceSlot _PlaceSlot;
    // x, depth and the drawn z (-depth, refreshed when the fighter places itself)
    Engine::Vector3& localPosition = _PlaceSlot.Get().localPosition;
    float Height = 0;  // above the ground: the model's local y
    bool IsAlive = true;
    bool IsEnabled = false;   // a new fighter takes GameVar::IsChrEnable
    bool IsTransform = true;  // false while another fighter holds this one
    bool IsRemoved = false;   // set when it leaves GameVar::Chrs
    int ComboCount = 0;       // cancel level of the running skill chain
    float& ColRadius = _PlaceSlot.Get().ColRadius;  // push-apart radius: half the status rectangle's width
    Engine::Vector2 _Dir{-1, 0};
    Engine::Vector2 _DirTmp{-1, 0};
    std::vector<Engine::Ref<Engine::SceneObject>> EquipModels;

    // ---- as action sender
    void StartAnimation(const std::string& key, float scale, bool is_now) override;
    void StartAnimation(const std::string& key);
    Engine::Vector3 GetPosition() override;  // (x, height, depth)
    Engine::Vector2 GetDir() override { return _Dir; }
    std::shared_ptr<Chr> GetActor() override { return shared_from_this(); }
    void Physics(Engine::Vector3 vec, float pow, float time) override;
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override { return _Model; }
    // Drops everything the fighter holds and ends it as an action sender; does not touch
    // GameVar::Chrs (RemoveChr and Dispose call it). Overrides call it.
    void Destroy() override;
    Engine::Ref<Engine::SceneObject> GetGameObject() override { return _GameObject; }
    // The living target, else the nearest living foe; with none left the old target stays.
    std::shared_ptr<Chr> GetTarget() override;

    // ---- skills (two-phase: runs from _Build and whenever skills or equipment change)
    virtual void InitSkillAndAction();
    virtual bool Attack(int type);
    virtual void NoMP();

    // ---- moves
    virtual void Move(Engine::Vector2 vec, float speed);
    virtual void MoveEvent(Engine::Vector2 vec, float speed);
    virtual void Charge();
    virtual void Update();
    virtual void _DedAnimCompleteUpdate() {}

    // ---- hits
    virtual void Damage(std::shared_ptr<Chr> actor, int atk, Engine::Vector2 blowVec, float blowPow, float waitTime);
    virtual void HitDamageResult(Chr* chr) { (void)chr; }
    virtual void DefeatResult(Chr* chr) { (void)chr; }

    void SetDir(float x);
    virtual void SetDirNow(float x);
    virtual void FlashEffect(float time, bool shake, Engine::Color color, float alpha);
    virtual void SetAnimKey(const std::string& key, const std::string& value);
    // (x - w/2, height, w, h) from the status rectangle
    virtual Engine::Rect GetRect();
    float GetPosY() const { return Height; }
    Engine::SceneObject* GetShadow() const { return _Shadow.Get(); }
    Engine::ParticleSystem* GetChargeParticle() const;
    std::shared_ptr<Chr> GetGrabTarget() const { return _GrabTarget; }
    virtual void Show();
    virtual void Hide();
    virtual void Wait(float time);
    virtual void Dodge(Engine::Vector2 vec);
    virtual void Warp(bool is_global, float x, float y, float z);
    virtual void SetGrabTarget(std::shared_ptr<Chr> target, const std::string& boneKey);
    // None when nothing is held.
    virtual std::shared_ptr<Chr> ReleaseGrabTarget();
    // Kills without a hit: no drops, no defeat script, no kill credit.
    virtual void Defeat(bool is_eff, bool is_sound);

    Action& GetAction() { return _Action; }
    Skill::Skills& GetSkills() { return _Skill; }
    Engine::SceneObject* GetModel() const { return _Model.Get(); }
    const std::string& LastAnimationKey() const { return _LastAnimationKey; }
    const std::optional<std::string>& AnimationKey() const { return _AnimationKey; }
    const std::string& AnimKeyRun() const { return _AnimKey_Run; }
    const std::string& AnimKeyWalk() const { return _AnimKey_Walk; }
    const std::vector<Engine::Ref<Engine::MeshRenderer>>& Renderers() const { return _Renderers; }
    bool IsFly() const { return _IsFly; }
    bool IsPhysics() const { return _IsPhysics; }
    Engine::Vector3 PhysicsVec() const { return _PhysicsVec; }
    float MoveAnimSpeed() const { return _MoveAnimSpeed; }
    void _ComboCancelPresentation();

    // Whether this fighter is the player (the skill reader keeps private copies of its specials).
    virtual bool _IsPlayer() const { return false; }

protected:
    // The steps of one frame, in order.
    struct ClipChoice {
        std::string Clip;
        float Speed = -1;  // below 0: leave the clip's speed alone
    };
    bool _UpdateActionClock(float dt);
    void _UpdatePushAndGravity(float dt);
    void _PushApartAndBound();
    void _UpdatePlacement();
    void _UpdateFlash(float dt);
    ClipChoice _ChooseClip();
    std::string _UpdateCharge(float dt, std::string clip);
    void _PlayClip(const std::string& clip, float clip_speed);

    void _Build();
    void _CreateEffect(const std::string& key);  // part 0 of an effect record on the model
    void _PlaySound(const std::optional<std::string>& id, float pitch = 1);
    void _PlaceNow();
    void _ReleaseFromHolder();

    Engine::Vector3 _PhysicsVec;
    float _PhysicsPow = 0;
    float _PhysicsTimeCurrent = 0;
    float _PhysicsTimeMax = 0;
    bool _IsPhysics = true;
    bool _IsMove = false;
    std::optional<std::string> _AnimationKey;
    std::string _LastAnimationKey;
    float _MoveAnimTime = 0;
    float _MoveAnimSpeed = 1;
    Engine::Ref<Engine::SceneObject> _GameObject;
    Engine::Ref<Engine::SceneObject> _Model;
    Action _Action;
    Skill::Skills _Skill;
    float _CurrentSpeed = 0;
    float _FlashEffectTimer = 0;
    Engine::Vector2 _ShakeEffectRad;
    bool _IsFlashEffect = false;
    bool _IsShakeEffect = false;
    float _FlashEffectTimeMax = 0;
    Engine::Color _FlashEffColor;
    float _FlashEffAlpha = 0;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _Renderers;
    std::shared_ptr<Chr> _Target;
    Engine::Ref<Engine::SceneObject> _Shadow;
    std::shared_ptr<Chr> _GrabTarget;
    std::weak_ptr<Chr> _Holder;  // the fighter holding this one
    bool _IsCharge = false;
    float _ChargeEffTimer = 0;
    Engine::Ref<Engine::SceneObject> _ChargeParticle;
    bool _IsFly = false;
    std::string _AnimKey_Run = "run";
    std::string _AnimKey_Walk = "walk";
    int _DamageFrame = -1;
    bool _AnimRestart = false;  // StartAnimation rewound the clip: the next update plays it anew
};

}  // namespace Chraracter
