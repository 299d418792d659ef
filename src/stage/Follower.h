#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class MeshRenderer;
class SceneObject;
}  // namespace Engine

namespace X2D::Eff {

// A particle that rises, flies onto a moving target, then fades (the stolen coins).
class Follower : public Engine::Component {
public:
    void Init(Engine::SceneObject* target, float vecY, float gravity, float rot, float time, float fadeTime,
              Engine::Vector3 offset);
    void Start() override;
    void Update() override;

    int Section() const { return _Section; }

private:
    float _VecY = 0;
    float _Gravity = 0;
    float _Rot = 0;
    Engine::Ref<Engine::SceneObject> _Target;
    float _Timer = 0;
    float _TimeMax = 1;
    Engine::Vector3 _StartPos;
    float _FadeTime = 0;
    int _Section = 0;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _Renderer;
    Engine::Vector3 _Offset;
};

}  // namespace X2D::Eff
