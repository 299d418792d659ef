/*
 * Checks the particle system's counts, ages, colours and mesh over simulated time. The fixture
 * sets up one emitter with round numbers, 16 particles a second that live 0.5 s, so the expected
 * counts can be worked out by hand. Tests that need an exact number of particles turn emission off
 * and call Emit.
 */
#include <gtest/gtest.h>

#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class AnimParticleTest : public EngineTest {
protected:
    ParticleSystem* ps = nullptr;
    MeshRenderer* renderer = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        auto* obj = SceneObject::Create("fx");
        ps = obj->AddComponent<ParticleSystem>();
        ParticleSettings s;
        s.rate = 16;
        s.life = 0.5f;
        s.speed = 2;
        s.size = 0.2f;
        s.color = {1, 0, 0, 1};
        s.endColor = {0, 0, 1, 0};
        ps->SetSettings(s);
        // No renderer is added here: the particle system brings its own, and the tests read the
        // generated mesh through it.
        renderer = obj->GetComponent<MeshRenderer>();
    }
};

TEST_F(AnimParticleTest, EmitsAtItsRateAndParticlesDieAtTheEndOfTheirLife) {
    ASSERT_TRUE(ps->IsPlaying());
    RunSeconds(0.25f);
    // 16 a second for 0.25 s makes 4, and none is old enough to die yet.
    EXPECT_EQ(ps->ParticleCount(), 4);
    RunSeconds(1);
    EXPECT_EQ(ps->ParticleCount(), 8) << "rate x life in the steady state";
    for (auto& p : ps->Particles()) {
        EXPECT_LT(p.age, 0.5f);
        // Particles start at the emitter's origin and fly straight at speed 2, so their distance
        // from it is twice their age.
        EXPECT_NEAR(p.position.Magnitude(), 2 * p.age, 1e-4f);
    }
    ASSERT_NE(renderer, nullptr);
    // Each particle is a quad of 4 vertices and 6 indices: 8 particles make 32 and 48.
    EXPECT_EQ(renderer->GetMesh()->Vertices.size(), 32u);
    EXPECT_EQ(renderer->GetMesh()->Triangles.size(), 48u);

    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive()) << "particles alive finish their lives";
    RunSeconds(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(renderer->GetMesh()->Vertices.empty());
}

TEST_F(AnimParticleTest, EmitWorksWithEmissionOff) {
    ps->SetEmissionEnabled(false);
    RunSeconds(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 5);
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 5);
    // A negative count is ignored and does not remove particles.
    ps->Emit(-3);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ParticleSettings s = ps->Settings();
    s.maxParticles = 7;
    ps->SetSettings(s);
    ps->Emit(10);
    // The limit cuts a burst short: with 5 alive and room for 7, only 2 of the 10 are made.
    EXPECT_EQ(ps->ParticleCount(), 7);
}

TEST_F(AnimParticleTest, ColourFollowsAge) {
    ps->SetEmissionEnabled(false);
    ps->Emit(1);
    RunSeconds(0.25f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    Color c = ps->ColorOf(ps->Particles()[0]);
    // At 0.25 s the particle is half-way through its life, so red, blue and alpha are each
    // half-way between the start and end colours.
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(c.b, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
    EXPECT_EQ(renderer->GetMesh()->Colors[0], c);
}

TEST_F(AnimParticleTest, SimulateFastForwardsThenPausesUntilPlay) {
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 4);
    EXPECT_TRUE(ps->IsPaused());
    RunSeconds(1);
    EXPECT_EQ(ps->ParticleCount(), 4);
    // a long fast-forward ends in the steady state without making every particle on the way
    ps->Simulate(1000);
    // Emitting throughout 1000 s would make 16000 particles, of which only those of the last 0.5 s
    // could still be alive: 8.
    EXPECT_EQ(ps->ParticleCount(), 8);
    for (auto& p : ps->Particles()) EXPECT_LT(p.age, 0.5f);
    ps->Play();
    RunSeconds(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 8);
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(AnimParticleTest, ParticlesFollowTheEmitterButAreNotMirrored) {
    ps->SetEmissionEnabled(false);
    ps->Emit(1);
    Frames(1);
    auto& t = ps->Object().transform();
    t.SetLocalPosition({3, 1, 0});
    t.SetLocalScale({-1, 1, 1});
    Frames(1);
    Vector3 local = ps->Particles()[0].position;
    // the first corner is the lower left of the quad around the particle
    Vector3 corner = t.TransformPoint(renderer->GetMesh()->Vertices[0]);
    // The quad's half size is 0.1. The mesh is stored in local space, so it has to cancel the
    // emitter's scale of -1; otherwise the particle would land at 3 - local.x with its corners
    // swapped.
    EXPECT_NEAR(corner.x, 3 + local.x - 0.1f, 1e-4f);
    EXPECT_NEAR(corner.y, 1 + local.y - 0.1f, 1e-4f);
}

TEST_F(AnimParticleTest, PausedWithItsObjectAndTimeScale) {
    Time::SetTimeScale(0);
    RunSeconds(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Time runs again from here, so the inactive object is the only thing left that can hold
    // emission back.
    Time::SetTimeScale(1);
    ps->Object().SetActive(false);
    RunSeconds(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(AnimParticleTest, TheSparkleModelEmits) {
    SceneObject* m = ModelTemplate::Instantiate("model/demo/sparkle");
    ASSERT_NE(m, nullptr);
    auto* p = m->GetComponent<ParticleSystem>();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->Settings().texture, nullptr);
    EXPECT_EQ(p->Settings().endColor, Color(1, 0.4f, 0.1f, 0));
    RunSeconds(1);
    EXPECT_EQ(p->ParticleCount(), 12);
}

}  // namespace
