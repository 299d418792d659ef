#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class Mesh;
class MeshRenderer;
class Texture;

// What an emitter makes (the model's particles entry, docs/model-format.md).
struct ParticleSettings {
    // What a model file may ask for (docs/model-format.md).
    static constexpr float MAX_RATE = 1000;
    static constexpr int MAX_PARTICLES = 10000;

    float rate = 10;    // particles a second while emission is on
    float life = 1;     // seconds
    float speed = 1;    // world units a second, in a random direction of the x-y plane
    float size = 0.1f;  // quad side, world units
    Color color{1, 1, 1, 1};     // at birth
    Color endColor{1, 1, 1, 0};  // at the end of life; colours between are blended by age
    std::shared_ptr<const Texture> texture;
    std::string shader = "Transparent/Constant";
    int maxParticles = 1000;

    bool operator==(const ParticleSettings&) const = default;
};

struct Particle {
    Vector3 position;  // in the emitter's space
    Vector3 velocity;
    float age = 0;
    float life = 1;
};

// A simple emitter drawn as quads through a MeshRenderer on its object. Particles live in the
// emitter's space (they follow it) and are never mirrored by a negative scale.
// It plays from creation; the frame's animation phase advances it by scaled time.
class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    void Awake() override;

    const ParticleSettings& Settings() const { return settings_; }
    void SetSettings(ParticleSettings s);

    // Emission (if on) and motion run; a paused system resumes.
    void Play();
    // Emission ends; the particles alive go on to the end of their lives.
    void Stop();
    // Removes every particle (emission goes on if it runs).
    void Clear();
    // Advances by t seconds now, as the frame would, then pauses (Play resumes).
    void Simulate(float t);
    // n particles at once, emission on or off.
    void Emit(int n);
    bool EmissionEnabled() const { return emission_; }
    void SetEmissionEnabled(bool on) { emission_ = on; }

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    Color ColorOf(const Particle& p) const;

    void Advance(float deltaTime);
    // The frame's animation phase: every enabled system of an active object.
    static void AdvanceAll(float deltaTime);
    static int LiveCount();

    // Kept by a pool: back with its settings, no particles, playing; its renderer (kept with
    // it) draws its mesh with a material of its settings again.
    bool _Reusable() const override { return true; }
    void _OnPark() override;
    void _OnReuse() override;
    // After the renderer came back too (the pool calls it).
    void _ReuseRenderer();

private:
    void _Join();
    void _Step(float dt);
    void _Spawn(float age);
    void _BuildMesh();
    void _ReserveMesh(size_t particles);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    Ref<MeshRenderer> renderer_;
    std::shared_ptr<Mesh> mesh_;
    float emitCarry_ = 0;  // fraction of a particle owed by the emission rate
    bool playing_ = true;
    bool paused_ = false;
    bool emission_ = true;
    size_t index_;
    bool listed_ = false;  // in the live list
};

}  // namespace Engine
