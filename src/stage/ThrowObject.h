#pragma once
#include <memory>
#include <string>
#include <variant>

#include "actions/model/IActionSender.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class SceneObject;
}
namespace Chraracter {
class Chr;
}
namespace Core::Stage::StageItem {
class ThrowObjectStatus;
}

// A projectile: throwing stars, fireballs, falling rocks, shock waves. It has no model of its own;
// the effects its start actions attach give it its look. Lives alone on a scene object under the
// scene root and is listed in GameVar::Throws while it exists.
// Logical position (x, height, depth); drawn at (x, height + depth, -depth), shadow at (x, depth, 0).
class ThrowObject : public Engine::Component, public Core::Actions::IActionSender {
public:
    using StatusPtr = std::shared_ptr<const Core::Stage::StageItem::ThrowObjectStatus>;
    using ChrPtr = std::shared_ptr<Chraracter::Chr>;

    // ---- movement strategies, one per record move type; each moves the projectile that owns it
    class MoveProcBase {
    public:
        explicit MoveProcBase(ThrowObject* obj) : _ThrowObject(obj) {}
        virtual ~MoveProcBase() = default;
        MoveProcBase(const MoveProcBase&) = delete;
        MoveProcBase& operator=(const MoveProcBase&) = delete;
        // False: the projectile has destroyed itself and its frame stops here.
        virtual bool Exec() { return true; }
        virtual void Dispose() { _ThrowObject = nullptr; }

    protected:
        ThrowObject* _ThrowObject;
    };
    class MoveProcPhy : public MoveProcBase {
    public:
        using MoveProcBase::MoveProcBase;
        bool Exec() override;
    };
    class MoveProcTargetFix : public MoveProcBase {
    public:
        using MoveProcBase::MoveProcBase;
        bool Exec() override;
    };
    class MoveProcTargetAllow : public MoveProcBase {
    public:
        using MoveProcBase::MoveProcBase;
        bool Exec() override;
    };
    class MoveProcAttach : public MoveProcBase {
    public:
        using MoveProcBase::MoveProcBase;
        bool Exec() override;
    };
    // Flies like MoveProcPhy and turns to its velocity.
    class MoveProcPhyRot : public MoveProcPhy {
    public:
        MoveProcPhyRot(ThrowObject* obj, bool flip);
        bool Exec() override;

    private:
        float _Offset;
    };
    // Flies straight for a while, then steers toward its target with a growing turn rate.
    // A boomerang hunts its thrower and ends when it reaches it.
    class MoveProcHoming : public MoveProcBase {
    public:
        MoveProcHoming(ThrowObject* obj, bool flip, ChrPtr target, bool boomerang);
        bool Exec() override;
        void Dispose() override;

        const ChrPtr& Target() const { return _Target; }
        float Rotation() const { return _RotationTmp; }

    private:
        float _Offset;
        ChrPtr _Target;
        float _RotationTmp = 0;
        float _HomingStartTime = 0;
        float _HomingPowTimer = 0;
        bool _IsBoomerang = false;
    };

    // The launch forms; call one at once after adding the component to an empty object.
    // From the thrower's launch point.
    void Init(StatusPtr status, ChrPtr chr, Engine::Vector2 throw_vec);
    // Targeted move types: toward (or, fixed, at) target_pos, with the record's vector.
    void Init(StatusPtr status, ChrPtr chr, Engine::Vector3 target_pos);
    // From an absolute logical start; the direction stays (0, 0). chr may be none.
    void Init(StatusPtr status, Engine::Vector3 pos, Engine::Vector2 throw_vec, ChrPtr chr);
    // From the thrower's launch point plus an offset.
    void Init(StatusPtr status, ChrPtr chr, Engine::Vector2 throw_vec, Engine::Vector3 pos);

    // Each launch form on a fresh object (the commands and the script's "throw").
    static ThrowObject* Launch(const StatusPtr& status, const ChrPtr& chr, Engine::Vector2 throw_vec);
    static ThrowObject* LaunchAt(const StatusPtr& status, const ChrPtr& chr, Engine::Vector3 target_pos);
    static ThrowObject* LaunchFrom(const StatusPtr& status, Engine::Vector3 pos, Engine::Vector2 throw_vec,
                                   const ChrPtr& chr);
    static ThrowObject* LaunchOffset(const StatusPtr& status, const ChrPtr& chr, Engine::Vector2 throw_vec,
                                     Engine::Vector3 pos);

    void Update() override;
    void OnDestroy() override;
    // A projectile that ended is kept with its object for the next launch.
    bool _Reusable() const override { return true; }
    void _OnReuse() override;

    // ---- as action sender
    void StartAnimation(const std::string& key, float scale, bool is_now) override;
    Engine::Vector3 GetPosition() override { return _Pos; }
    Engine::Vector2 GetDir() override { return _Dir; }
    ChrPtr GetActor() override { return _Chr; }
    void Physics(Engine::Vector3 vec, float pow, float time) override;
    Engine::Ref<Engine::SceneObject> GetDisplayObject() override;
    void Destroy() override;
    Engine::Ref<Engine::SceneObject> GetGameObject() override;
    ChrPtr GetTarget() override;

    // Tuned by "throw_vec" from the projectile's own lists.
    Engine::Vector2 Vec;
    float Gravity = 0;
    float GravityTmp = 0;
    // A barrier may delete it.
    bool IsDestroy = true;

    const StatusPtr& Status() const { return _Status; }
    Engine::Vector3 TargetPos() const { return _TargetPos; }
    float LifeTime() const { return _Time; }
    Engine::SceneObject* Shadow() const { return _Shadow.Get(); }
    MoveProcBase* MoveProc() const { return _MoveProc; }

private:
    void _Init(StatusPtr status, ChrPtr chr, Engine::Vector3 target_pos, Engine::Vector2 vec, Engine::Vector3 pos,
               bool is_chr_pos);
    void _Place();
    void _Turn(float offset);
    // The object was destroyed by something this frame ran.
    bool _Ended() const;
    template <class P, class... A>
    void _Move(A&&... args) {
        _MoveProc = &_MoveProcs.emplace<P>(this, std::forward<A>(args)...);
    }

    StatusPtr _Status;
    ChrPtr _Chr;
    Engine::Vector2 _Dir;
    float _AtkTimer = 0;
    Engine::Vector3 _Pos;
    float _Timer = 0;
    Engine::Vector3 _TargetPos;
    // The movement in place (a launch allocates none); _MoveProc is the one in use.
    std::variant<std::monostate, MoveProcPhy, MoveProcTargetFix, MoveProcTargetAllow, MoveProcAttach,
                 MoveProcPhyRot, MoveProcHoming>
        _MoveProcs;
    MoveProcBase* _MoveProc = nullptr;
    float _Time = 0;
    Engine::Ref<Engine::SceneObject> _Shadow;
};
