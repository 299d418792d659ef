#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ModelAttributeReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "gamedata/records/EffectStatus.h"

namespace X2D::Eff {

// Emits every part of an effect key at its own position, every CreateTime seconds (fixed steps).
class EffectEmitterBehaviour : public Engine::Component, public Engine::ModelAttributeReceiver {
public:
    std::string EffKey;
    float CreateTime = 0.3f;
    Engine::Vector3 OffsetMin;
    Engine::Vector3 OffsetMax;
    float RotMin = 0;
    float RotMax = 0;

    void Start() override;
    void FixedUpdate() override;
    bool HasFixedUpdate() const override { return true; }
    void SetModelAttributes(const Attributes& attributes) override;

private:
    float _Timer = 0;
    std::shared_ptr<const std::vector<EffectStatus>> _EffectStatus;
};

}  // namespace X2D::Eff
