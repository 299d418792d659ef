/*
 * Forwards an on/off switch to a particle system's emission setting.
 */
#include "framework/gui/ParticleSystemExtension.h"

#include "engine/anim/ParticleSystem.h"

void ParticleSystemExtension::emit(Engine::ParticleSystem& particle, bool enable) { particle.SetEmissionEnabled(enable); }
