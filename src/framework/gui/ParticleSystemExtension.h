#pragma once

namespace Engine {
class ParticleSystem;
}

struct ParticleSystemExtension {
    // Switches the emission on or off.
    static void emit(Engine::ParticleSystem& particle, bool enable);
};
