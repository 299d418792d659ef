#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "gamedata/records/EffectStatus.h"

namespace Engine {
class SceneObject;
}

namespace X2D::Eff {

// One part of a visual effect: waits its delay, shows its model, ends after its life time.
// Effects are mirrored for things facing +x.
class Effect : public Engine::Component {
public:
    static constexpr Engine::Vector3 Z_OFFSET{0, 0, 0.02f};

    // On an anchor (attached parts follow it).
    static Engine::SceneObject* Create(const EffectStatus& status, Engine::SceneObject* root, Engine::Vector2 dir);
    // At a world point; without is_parent the effect leaves the scene root for the top level.
    static Engine::SceneObject* Create(const EffectStatus& status, Engine::Vector3 pos, Engine::Vector2 dir,
                                       bool is_parent);
    // The effect classes that model templates name.
    static void RegisterClasses();

    void Init(const EffectStatus& status, Engine::SceneObject* root, bool filp);
    void Init(const EffectStatus& status, Engine::Vector3 pos, bool filp, bool is_parent);

    void Start() override;
    void Update() override;
    // An ended effect's object is kept for the next (its model goes back to its template).
    bool _Reusable() const override { return true; }
    void _OnReuse() override;

    bool IsShow() const { return _IsShow; }
    bool IsFilp() const { return _IsFilp; }
    float Timer() const { return _Timer; }

private:
    void _SetStatus(const EffectStatus& status, bool filp);
    void _LoadModel();

    std::string _Key;
    float _Delay = 0;
    float _CompleteTime = 0;
    float _AnimSpeed = 1;
    float _Timer = 0;
    bool _IsShow = false;
    bool _IsFilp = false;
};

}  // namespace X2D::Eff
