#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class MeshRenderer;
class SceneObject;
}  // namespace Engine
namespace Chraracter {
class Chr;
}

// The boss's hit-point bar on the GUI layer: fades in, fills up, follows the boss's hit points,
// and when the boss dies empties, fades out and removes itself.
class ChrHPBar : public Engine::Component {
public:
    static constexpr const char* KEY = "boss_hp_bar";
    static constexpr const char* LABEL_KEY = "boss_bar_label";

    // Only one bar at a time: a second one raises the registry's duplicate-key error.
    static ChrHPBar* Create(std::shared_ptr<Chraracter::Chr> target);

    void Update() override;
    void OnDestroy() override;

    Engine::SceneObject* Center() const { return _Center.Get(); }
    Engine::SceneObject* Right() const { return _Right.Get(); }
    Engine::SceneObject* Left() const { return _Left.Get(); }
    Engine::Vector3 RightStartPos() const { return _RightStartPos; }

private:
    void _Init(std::shared_ptr<Chraracter::Chr> target);
    void _SetFill(float r);
    std::vector<Engine::MeshRenderer*> _Renderers();
    Engine::Routine _FillIn();
    Engine::Routine _FadeOut();

    std::shared_ptr<Chraracter::Chr> _Target;
    Engine::Ref<Engine::SceneObject> _Center;
    Engine::Ref<Engine::SceneObject> _Right;
    Engine::Ref<Engine::SceneObject> _Left;
    Engine::Vector3 _RightStartPos;
};
