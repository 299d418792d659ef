/*
 * Keeps emitting one effect around its own position. SetModelAttributes turns text attributes into
 * fields, Start looks up the effect's parts by EffKey, and FixedUpdate creates them. The
 * attributes must be set before Start, which reads the key once.
 */
#include "stage/EffectEmitterBehaviour.h"

#include "engine/anim/XmlValues.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/GameException.h"
#include "gamedata/DataManager.h"
#include "stage/Effect.h"

namespace X2D::Eff {

namespace {

float FloatOf(const std::string& name, const std::string& text) {
    auto v = Engine::XmlValues::ParseFloat(text);
    if (!v) throw Core::GameException("EffectEmitterBehaviour." + name + " = " + text);
    return *v;
}

Engine::Vector3 VectorOf(const std::string& name, const std::string& text) {
    auto v = Engine::XmlValues::ParseFloats(text);
    if (!v || v->size() != 3) throw Core::GameException("EffectEmitterBehaviour." + name + " = " + text);
    return {(*v)[0], (*v)[1], (*v)[2]};
}

}  // namespace

// Unknown names are skipped and absent ones keep their defaults, but a known numeric attribute
// that does not parse throws.
void EffectEmitterBehaviour::SetModelAttributes(const Attributes& attributes) {
    for (const auto& [name, value] : attributes) {
        if (name == "EffKey") EffKey = value;
        else if (name == "CreateTime") CreateTime = FloatOf(name, value);
        else if (name == "OffsetMin") OffsetMin = VectorOf(name, value);
        else if (name == "OffsetMax") OffsetMax = VectorOf(name, value);
        else if (name == "RotMin") RotMin = FloatOf(name, value);
        else if (name == "RotMax") RotMax = FloatOf(name, value);
    }
}

void EffectEmitterBehaviour::Start() { _EffectStatus = Core::DataManager::GetEffectStatus(EffKey); }

void EffectEmitterBehaviour::FixedUpdate() {
    _Timer += Engine::Time::FixedDeltaTime();
    // The comparison is strict and the excess is dropped: with steps of 0.25 and a CreateTime of
    // 0.5, the emitter fires on every third step, at 0.75.
    if (!(_Timer > CreateTime) || !_EffectStatus) return;
    _Timer = 0;
    const Engine::Vector3 at = transform().Position();
    for (const auto& part : *_EffectStatus) {
        const float x = Engine::Random::Range(OffsetMin.x, OffsetMax.x);
        const float y = Engine::Random::Range(OffsetMin.y, OffsetMax.y);
        const float z = Engine::Random::Range(OffsetMin.z, OffsetMax.z);
        // Each part draws its own offset and angle. The direction {1, 0} makes Create pass filp as
        // true.
        auto* eff = Effect::Create(part, at + Engine::Vector3{x, y, z}, {1, 0}, true);
        eff->transform().SetRotation(Engine::Quaternion::AngleAxis(Engine::Random::Range(RotMin, RotMax), {0, 0, 1}));
    }
}

}  // namespace X2D::Eff
