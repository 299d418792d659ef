/*
 * Creates an effect model named by the Eff_ID attribute, without a parent, moves it to the owner's
 * position on each Update and destroys it together with the owner.
 */
#include "stage/GlobalPosEff.h"

#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"

namespace X2D::Eff {

// Has to run before Start, which builds the model's path from Eff_ID.
void GlobalPosEff::SetModelAttributes(const Attributes& attributes) {
    for (const auto& [name, value] : attributes)
        if (name == "Eff_ID") Eff_ID = value;
}

void GlobalPosEff::Start() {
    _Eff = Engine::ModelTemplate::Instantiate("eff/" + Eff_ID, nullptr);
    Update();
}

void GlobalPosEff::Update() {
    if (auto* eff = _Eff.Get()) eff->transform().SetPosition(transform().Position());
}

void GlobalPosEff::OnDestroy() {
    if (auto* eff = _Eff.Get()) Engine::SceneObject::Destroy(eff);
    _Eff.Reset();
}

}  // namespace X2D::Eff
