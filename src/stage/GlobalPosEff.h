#pragma once
#include <string>

#include "engine/anim/ModelAttributeReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class SceneObject;
}

namespace X2D::Eff {

// Keeps an effect model made at the top level of the scene on its owner's world position.
class GlobalPosEff : public Engine::Component, public Engine::ModelAttributeReceiver {
public:
    std::string Eff_ID;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void SetModelAttributes(const Attributes& attributes) override;
    Engine::SceneObject* GetEff() const { return _Eff.Get(); }

private:
    Engine::Ref<Engine::SceneObject> _Eff;
};

}  // namespace X2D::Eff
