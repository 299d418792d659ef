#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
namespace {
struct LiveList {
    std::vector<ParticleSystem*> items;
    int iterating = 0;
    bool holes = false;
};
LiveList& Live() {
    static LiveList l;
    return l;
}
}  // namespace

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>()) { _Join(); }

ParticleSystem::~ParticleSystem() { _OnPark(); }

void ParticleSystem::_Join() {
    auto& l = Live();
    index_ = l.items.size();
    l.items.push_back(this);
    listed_ = true;
}

void ParticleSystem::_OnPark() {
    if (!listed_) return;  // kept by a pool (and maybe freed at exit, after the list)
    listed_ = false;
    auto& l = Live();
    if (index_ < l.items.size() && l.items[index_] == this) {
        l.items[index_] = nullptr;
        l.holes = true;
    }
}

void ParticleSystem::_OnReuse() {
    particles_.clear();
    mesh_->Clear();
    emitCarry_ = 0;
    playing_ = true;
    paused_ = false;
    emission_ = true;
    _Join();
}

void ParticleSystem::_ReuseRenderer() {
    MeshRenderer* r = Object().GetComponent<MeshRenderer>();
    renderer_ = r;
    if (!r) return;
    r->SetMesh(mesh_);
    if (auto& m = r->SharedMaterial(); m && m.use_count() == 1) {
        m->Reset(settings_.shader, settings_.texture, Color::White());
        r->SetSharedMaterial(m);
    } else {
        r->SetSharedMaterial(std::make_shared<Material>(settings_.shader, settings_.texture, Color::White()));
    }
}

int ParticleSystem::LiveCount() {
    int n = 0;
    for (auto* p : Live().items)
        if (p) ++n;
    return n;
}

void ParticleSystem::AdvanceAll(float deltaTime) {
    auto& l = Live();
    ++l.iterating;
    for (size_t i = 0; i < l.items.size(); ++i) {
        ParticleSystem* p = l.items[i];
        if (!p || !p->IsActiveAndEnabled()) continue;
        World::Guard("ParticleSystem", [&] { p->Advance(deltaTime); });
    }
    --l.iterating;
    if (l.iterating == 0 && l.holes) {
        std::erase(l.items, nullptr);
        for (size_t i = 0; i < l.items.size(); ++i) l.items[i]->index_ = i;
        l.holes = false;
    }
}

void ParticleSystem::Awake() {
    // the object's renderer draws the particles (a model never gives a particle node another renderer)
    MeshRenderer* r = Object().GetComponent<MeshRenderer>();
    if (!r) r = Object().AddComponent<MeshRenderer>();
    renderer_ = r;
    r->SetMesh(mesh_);
    SetSettings(settings_);
}

void ParticleSystem::SetSettings(ParticleSettings s) {
    if (!std::isfinite(s.rate) || s.rate < 0) s.rate = 0;
    if (!std::isfinite(s.life) || s.life < 0) s.life = 0;
    if (!std::isfinite(s.speed)) s.speed = 0;
    if (!std::isfinite(s.size) || s.size < 0) s.size = 0;
    s.maxParticles = std::max(s.maxParticles, 0);
    settings_ = std::move(s);
    if (auto* r = renderer_.Get())
        r->SetSharedMaterial(std::make_shared<Material>(settings_.shader, settings_.texture, Color::White()));
    if (static_cast<int>(particles_.size()) > settings_.maxParticles)
        particles_.resize(static_cast<size_t>(settings_.maxParticles));
    // Room for the particles a steady emission keeps alive (up to a modest number), made now:
    // an effect that starts in a fight then fills it without allocating.
    const double alive = std::ceil(static_cast<double>(settings_.rate) * settings_.life) + 1;
    const size_t room = static_cast<size_t>(std::min({alive, static_cast<double>(settings_.maxParticles), 256.0}));
    particles_.reserve(room);
    _ReserveMesh(room);
}

void ParticleSystem::_ReserveMesh(size_t particles) {
    Mesh& m = *mesh_;
    if (m.Triangles.capacity() >= particles * 6) return;
    m.Vertices.reserve(particles * 4);
    m.UV.reserve(particles * 4);
    m.Colors.reserve(particles * 4);
    m.Triangles.reserve(particles * 6);
}

void ParticleSystem::Play() {
    playing_ = true;
    paused_ = false;
}

void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::Clear() {
    particles_.clear();
    _BuildMesh();
}

void ParticleSystem::Simulate(float t) {
    playing_ = true;
    if (t > 0 && std::isfinite(t)) _Step(t);
    paused_ = true;
    _BuildMesh();
}

void ParticleSystem::Emit(int n) {
    int room = settings_.maxParticles - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(n, room); ++i) _Spawn(0);
    _BuildMesh();
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float k = p.life > 0 ? Mathf::Clamp01(p.age / p.life) : 1;
    return Color::Lerp(settings_.color, settings_.endColor, k);
}

void ParticleSystem::_Spawn(float age) {
    if (static_cast<int>(particles_.size()) >= settings_.maxParticles || age >= settings_.life) return;
    float angle = Random::Range(0.0f, 2 * Mathf::PI);
    Vector3 v{std::cos(angle) * settings_.speed, std::sin(angle) * settings_.speed, 0};
    particles_.push_back(Particle{v * age, v, age, settings_.life});
}

void ParticleSystem::_Step(float dt) {
    if (!(dt > 0)) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (!playing_ || !emission_ || settings_.rate <= 0 || settings_.life <= 0) return;
    // The j-th particle owed in this step is born (j - carry) / rate into it; only those that
    // would still be alive at its end are made, so a long Simulate costs no more than a short one.
    double rate = settings_.rate;
    double carry = emitCarry_;
    double total = carry + rate * dt;
    double owed = std::floor(total);
    emitCarry_ = static_cast<float>(total - owed);
    double first = std::max(1.0, std::floor(carry + rate * (static_cast<double>(dt) - settings_.life)) + 1);
    first = std::max(first, owed - settings_.maxParticles + 1);
    for (double j = first; j <= owed; ++j) _Spawn(static_cast<float>(dt - (j - carry) / rate));
}

void ParticleSystem::Advance(float deltaTime) {
    if (paused_) return;
    _Step(deltaTime);
    _BuildMesh();
}

void ParticleSystem::_BuildMesh() {
    Mesh& m = *mesh_;
    m.Clear();
    if (particles_.empty() || !ObjectPtr()) return;
    const Transform& t = transform();
    Vector3 s = t.LossyScale();
    if (s.x == 0 || s.y == 0 || s.z == 0) return;
    // the emitter's world place with the size of its scale but never its mirror, back into the
    // object's space, where the renderer draws
    Vector3 abs{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Matrix4x4 toLocal = t.LocalToWorld().InverseAffine() * Matrix4x4::TRS(t.Position(), t.Rotation(), abs);
    float h = settings_.size / 2;
    const Vector3 corners[4] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Room grows by doubling (up to the most particles there can be), so an emitter that
    // gains a particle a frame does not move its mesh every frame.
    const size_t n = particles_.size();
    if (m.Triangles.capacity() < n * 6) {
        const size_t most = static_cast<size_t>(std::max(settings_.maxParticles, 1));
        _ReserveMesh(std::max(n, std::min(most, std::max<size_t>(m.Triangles.capacity() / 6 * 2, 4))));
    }
    for (auto& p : particles_) {
        int base = static_cast<int>(m.Vertices.size());
        Color c = ColorOf(p);
        for (int i = 0; i < 4; ++i) {
            m.Vertices.push_back(toLocal.MultiplyPoint(p.position + corners[i]));
            m.UV.push_back(uvs[i]);
            m.Colors.push_back(c);
        }
        for (int k : {0, 1, 2, 0, 2, 3}) m.Triangles.push_back(base + k);
    }
}

}  // namespace Engine
