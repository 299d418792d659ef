/*
 * Runs the effect classes through whole frames of a small world and checks when models appear,
 * where they sit and when they go. Models and part lists are put in as text over the resource
 * files, then frames of 1/64 s are stepped and compared with delays and life times. An ended
 * effect's object can be handed on to a later one, so an object that may end is watched through an
 * Engine::Ref and not a raw pointer. The combo counter's tests also drive its clock by hand
 * through Update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/World.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "framework/CameraManager.h"
#include "framework/gui/SpriteText.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "stage/ComboEffect.h"
#include "stage/Effect.h"
#include "stage/EffectEmitterBehaviour.h"
#include "stage/Follower.h"
#include "stage/GlobalPosEff.h"
#include "support/TestFixture.h"

using Engine::SceneObject;
using Engine::Vector3;
using X2D::Eff::Effect;
using X2D::Eff::EffectStatus;

namespace {

class EffectTest : public TessTest {
protected:
    // Statics are cleared before Init because they outlive a single test within the process. The
    // model's pieces each serve a check: the clip for playback speed, the sparks for turning
    // particles, the flash quad for fading.
    void SetUp() override {
        TessTest::SetUp();
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
        Core::DataManager::Init();
        Core::GameVar::Init(1, nullptr);
        Effect::RegisterClasses();
        // a model with a particle emitter and a clip
        Engine::Resources::SetOverlay("eff/t_part.model",
                                      "<model><node name=\"t_part\"><anim default=\"burst\" clips=\"mot/eff/burst\"/>"
                                      "<node name=\"flash\"><quad size=\"1 1\"/></node>"
                                      "<node name=\"sparks\"><particles rate=\"1\"/></node></node></model>");
    }
    void TearDown() override {
        Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
        TessTest::TearDown();
    }
    static EffectStatus Part(float delay, float time, bool attach = false, float anim_speed = 1) {
        return {"eff/t_part", delay, time, attach, 1, anim_speed};
    }
    static Effect* Of(SceneObject* obj) { return obj->GetComponent<Effect>(); }
};

TEST_F(EffectTest, DelayAndLifeTime) {
    auto* now = Effect::Create(Part(0, 0.5f), Vector3{}, {-1, 0}, true);
    auto* later = Effect::Create(Part(0.1f, 0.5f), Vector3{}, {-1, 0}, true);
    auto* never = Effect::Create(Part(0.3f, 0.3f), Vector3{}, {-1, 0}, true);
    auto* endless = Effect::Create(Part(0, 0), Vector3{}, {-1, 0}, true);
    // These two objects end during the test, so they are watched through Refs, which turn false;
    // the raw pointers must not be followed after that.
    Engine::Ref<SceneObject> never_ref(never), now_ref(now);
    Frames(1);
    EXPECT_TRUE(Of(now)->IsShow()) << "shown when it starts";
    EXPECT_EQ(now->transform().ChildCount(), 1);
    int shown_at = 0;
    for (int f = 2; f <= 64 && !shown_at; ++f) {
        Frames(1);
        if (Of(later)->IsShow()) shown_at = f;
    }
    // shown on the first frame on which more than 0.1 s had passed
    EXPECT_EQ(shown_at, 8);
    Frames(40);
    EXPECT_FALSE(never_ref) << "its delay is not shorter than its life";
    EXPECT_FALSE(now_ref);
    EXPECT_TRUE(Of(endless)->IsShow());
    Frames(200);
    EXPECT_TRUE(endless->GetComponent<Effect>());
}

TEST_F(EffectTest, AnEndedEffectsObjectServesTheNextAsNew) {
    auto* first = Effect::Create(Part(0, 0.1f), Vector3{1, 0, 0}, {-1, 0}, true);
    Engine::Ref<SceneObject> ref(first);
    Frames(20);
    ASSERT_FALSE(ref) << "ended";
    auto* next = Effect::Create(Part(0.05f, 0.5f), Vector3{}, {1, 0}, true);
    EXPECT_EQ(next, first);
    // The address is the same, yet the Ref made for the first use must not come alive again; code
    // holding one cannot mistake the new effect for the old.
    EXPECT_FALSE(ref) << "an old handle stays ended";
    EXPECT_EQ(next->Name(), "eff");
    Effect* e = Of(next);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsShow());
    EXPECT_EQ(e->Timer(), 0);
    EXPECT_TRUE(e->IsFilp());
    EXPECT_EQ(next->transform().ChildCount(), 0) << "its old model went back to its own template";
    EXPECT_NEAR(next->transform().Position().z, Effect::Z_OFFSET.z, 1e-6f);
    Frames(1);
    EXPECT_FALSE(e->IsShow());
    Frames(5);
    EXPECT_TRUE(e->IsShow());
    EXPECT_EQ(next->transform().ChildCount(), 1);
}

TEST_F(EffectTest, PausedEffectsWait) {
    auto* eff = Effect::Create(Part(0.05f, 0.5f), Vector3{}, {-1, 0}, true);
    Core::GameVar::Play(false);
    // 20 frames are 0.31 s, more than six times the delay. The timer must still read 0, so the
    // whole delay is left to wait after the pause.
    Frames(20);
    EXPECT_FALSE(Of(eff)->IsShow());
    EXPECT_EQ(Of(eff)->Timer(), 0);
    Core::GameVar::Play(true);
    Frames(5);
    EXPECT_TRUE(Of(eff)->IsShow());
}

TEST_F(EffectTest, MirroringPlacementAndParenting) {
    auto* anchor = SceneObject::Create("anchor", &Core::GameVar::Root->transform());
    anchor->transform().SetLocalPosition({1, 2, 0});
    auto* attached = Effect::Create(Part(0, 0, true, 2), anchor, {1, 0});
    auto* loose = Effect::Create(Part(0, 0, false), anchor, {0, 0});
    // An attached effect becomes the anchor's child and follows it; a loose one takes only the
    // anchor's place at creation and hangs under Root.
    EXPECT_EQ(attached->transform().Parent(), &anchor->transform());
    EXPECT_EQ(loose->transform().Parent(), &Core::GameVar::Root->transform());
    EXPECT_EQ(attached->transform().Position(), (Vector3{1, 2, 0.02f}));
    EXPECT_EQ(loose->transform().Position(), (Vector3{1, 2, 0.02f}));
    EXPECT_TRUE(Of(attached)->IsFilp());
    EXPECT_FALSE(Of(loose)->IsFilp()) << "only x > 0 mirrors";
    EXPECT_EQ(attached->transform().LocalScale().x, -1);
    Frames(1);
    // particles are turned round instead of mirrored; clips take the part's speed
    auto* sparks = attached->transform().FindDeep("sparks");
    ASSERT_TRUE(sparks);
    // A half turn about y is the quaternion with y = sin(90 degrees) = 1. Both signs stand for the
    // same turn, hence the absolute value.
    EXPECT_NEAR(std::abs(sparks->Rotation().y), 1, 1e-4f);
    auto* anim = attached->GetComponentInChildren<Engine::Animation>();
    EXPECT_FLOAT_EQ(anim->GetState("burst")->Speed(), 2);
    anchor->transform().SetLocalPosition({3, 2, 0});
    EXPECT_EQ(attached->transform().Position().x, 3);
    EXPECT_EQ(loose->transform().Position().x, 1);

    // With false as the last argument the effect gets no parent at all, while the z offset of 0.02
    // still applies.
    auto* top = Effect::Create(Part(0, 0), Vector3{5, 0, 0}, {1, 0}, false);
    EXPECT_EQ(top->transform().Parent(), nullptr);
    EXPECT_EQ(top->transform().Position(), (Vector3{5, 0, 0.02f}));
}

TEST_F(EffectTest, EmitterEmitsEveryPartMirroredAfterItsTime) {
    Engine::Resources::SetOverlay("data/eff/t_two.xml",
                                  "<eff><part key=\"t_part\"><time>1</time><scale>1</scale></part>"
                                  "<part key=\"t_part\"><time>1</time><scale>1</scale></part></eff>");
    Engine::Resources::SetOverlay("model/t_emitter.model",
                                  "<model><node name=\"em\"><component class=\"EffectEmitterBehaviour\" EffKey=\"t_two\" "
                                  "CreateTime=\"0.05\" OffsetMin=\"0 0 0\" OffsetMax=\"0.1 0 0\" RotMin=\"0\" RotMax=\"30\"/>"
                                  "</node></model>");
    auto* em = Engine::ModelTemplate::Instantiate("model/t_emitter");
    ASSERT_TRUE(em);
    auto count = [] {
        int n = 0;
        for (auto* obj : Engine::World::Objects())
            if (!obj->IsDestroyed() && obj->GetComponent<Effect>()) ++n;
        return n;
    };
    Frames(3);  // 3/64 s < 0.05 s
    EXPECT_EQ(count(), 0);
    // The fourth frame brings 0.0625 s and the emitter acts on it at once, unlike an effect's
    // delay, which would need the fifth.
    Frames(1);
    EXPECT_EQ(count(), 2);
    for (auto* obj : Engine::World::Objects())
        if (auto* eff = obj->GetComponent<Effect>()) {
            EXPECT_TRUE(eff->IsFilp());
            EXPECT_GE(obj->transform().Position().x, 0);
            EXPECT_LE(obj->transform().Position().x, 0.1f);
        }
}

TEST_F(EffectTest, FollowerFliesOntoItsTargetThenFades) {
    auto* target = SceneObject::Create("thief");
    target->transform().SetPosition({1, 0, 0});
    auto* coin = Engine::ModelTemplate::Instantiate("eff/t_part");
    Engine::Ref<SceneObject> ref(coin);
    auto* f = coin->AddComponent<X2D::Eff::Follower>();
    // 0.25 s is the flight and 0.2 s the fade. The vector is added to the target's position, so
    // the landing point is (1, 0.5, 0).
    f->Init(target, 0, 0, 0, 0.25f, 0.2f, {0, 0.5f, 0});
    int frames = 0;
    while (ref && frames < 100) Frames(1), ++frames;
    // fade not longer than the flight: gone one frame after the flight
    EXPECT_EQ(frames, 19);  // the flight ends on frame 18

    auto* coin2 = Engine::ModelTemplate::Instantiate("eff/t_part");
    auto* f2 = coin2->AddComponent<X2D::Eff::Follower>();
    // Now the fade of 0.5 s outlasts the flight of 0.25 s, so the coin stays after landing and
    // enters section 1, with its alpha already below 1.
    f2->Init(target, 0, 0, 0, 0.25f, 0.5f, {0, 0.5f, 0});
    Frames(18);
    EXPECT_EQ(f2->Section(), 1);
    EXPECT_NEAR(coin2->transform().Position().x, 1, 1e-4f);
    EXPECT_NEAR(coin2->transform().Position().y, 0.5f, 1e-4f);
    EXPECT_LT(coin2->transform().FindDeep("flash")->Object().GetComponent<Engine::MeshRenderer>()->GetMaterial().GetColor().a, 1);
}

TEST_F(EffectTest, GlobalPosEffKeepsItsModelOnTheOwner) {
    Engine::Resources::SetOverlay("model/t_gpe.model",
                                  "<model><node name=\"owner\"><component class=\"GlobalPosEff\" Eff_ID=\"t_part\"/>"
                                  "</node></model>");
    auto* owner = Engine::ModelTemplate::Instantiate("model/t_gpe");
    Frames(1);
    auto* gpe = owner->GetComponent<X2D::Eff::GlobalPosEff>();
    Engine::Ref<SceneObject> eff(gpe->GetEff());
    ASSERT_TRUE(eff);
    // Without a parent the model neither moves nor dies with the owner by itself: the component
    // has to carry the position over and remove the model when the owner goes.
    EXPECT_EQ(eff->transform().Parent(), nullptr);
    owner->transform().SetPosition({2, 3, 0});
    Frames(1);
    EXPECT_EQ(eff->transform().Position(), (Vector3{2, 3, 0}));
    SceneObject::Destroy(owner);
    Frames(1);
    EXPECT_FALSE(eff);
}

// ---- the HUD combo counter

class ComboEffectTest : public EffectTest {
protected:
    // An image has to stand under the font's name before a counter is created. Its picture does
    // not matter here, as the tests look at counts, positions and the label's mesh, not at the
    // drawn digits.
    void SetUp() override {
        EffectTest::SetUp();
        // the digits' font, which the font baker provides for the game
        auto png = Engine::Resources::LoadBytes("tex/eff/dot");
        ASSERT_TRUE(png);
        Engine::Resources::SetOverlay("tex/font/font4.png", *png);
    }
};

TEST_F(ComboEffectTest, HalfASecondWithoutAHitEndsTheCombo) {
    auto combo = ComboEffect::Create();
    ASSERT_TRUE(Engine::SceneObject::Find("combo_eff"));
    ASSERT_TRUE(combo->GetText());
    combo->AddCombo();
    combo->AddCombo();
    EXPECT_EQ(combo->ComboCount, 2);
    // The hit that follows restarts the clock; without that, the next 0.3 s would already make
    // 0.79 s. After it, 0.3 + 0.21 = 0.51 s crosses the limit, which clears the running count but
    // not the best one.
    combo->Update(0.49f);
    combo->AddCombo();
    EXPECT_EQ(combo->ComboCount, 3) << "a hit at 0.49 s continues";
    combo->Update(0.3f);
    combo->Update(0.21f);
    EXPECT_EQ(combo->ComboCount, 0);
    EXPECT_EQ(combo->MaxComboCount, 3);
    combo->AddCombo();
    EXPECT_EQ(combo->ComboCount, 1);
    // the frame step runs on its own, paused or not
    Core::GameVar::Play(false);
    // 32 frames are exactly 0.5 s, 33 are 0.516 s.
    Frames(33);
    EXPECT_EQ(combo->ComboCount, 0);
}

TEST_F(ComboEffectTest, LabelMovesWithTheNumberOfDigits) {
    auto combo = ComboEffect::Create();
    // The cases must stay in rising order, because the hits add up from one to the next. No frame
    // runs in between, so the combo cannot lapse.
    struct Case {
        int count;
        float x;
    } cases[] = {{1, -0.02262371f}, {10, 0.006697254f}, {100, 0.0295422f}, {1000, 0.06297487f}};
    int n = 0;
    for (const auto& c : cases) {
        while (n < c.count) combo->AddCombo(), ++n;
        EXPECT_FLOAT_EQ(combo->GetHitText()->transform().LocalPosition().x, c.x) << c.count;
        EXPECT_FLOAT_EQ(combo->GetHitText()->transform().LocalPosition().y, -0.01171017f);
    }
}

// At 0.88 of the width, 0.7 of the height, unless the last digit would go past the right edge
// there: then moved in just so far that it stays on screen.
TEST_F(ComboEffectTest, TheCounterStaysOnScreenAtEveryShape) {
    const std::pair<int, int> shapes[] = {{640, 640}, {1024, 768}, {960, 640}, {1136, 640}, {1386, 640}};
    for (const auto& [w, h] : shapes) {
        // The old GUI is disposed of and a frame run before the backend changes, so that the
        // camera and counter are built for the new size.
        Core::GameVar::Dispose();
        Frames(1);
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(w, h));
        Core::GameVar::Init(1, nullptr);
        auto combo = ComboEffect::Create();
        for (int i = 0; i < 1000; ++i) combo->AddCombo();  // four digits
        auto* cam = Core::GameVar::Camera->GUICam.Get();
        const auto* obj = Engine::SceneObject::Find("combo_eff");
        const Engine::Vector3 spot = cam->WorldToScreenPoint(obj->transform().Position());
        const Engine::Bounds b = combo->GetText()->Renderer()->WorldBounds();
        const float right = std::max(cam->WorldToScreenPoint(b.Min()).x, cam->WorldToScreenPoint(b.Max()).x);
        const float fw = static_cast<float>(w);
        EXPECT_LE(right, fw) << w << " x " << h;
        EXPECT_NEAR(spot.y, 0.7f * static_cast<float>(h), 0.5f) << w << " x " << h;
        EXPECT_LE(spot.x, 0.88f * fw + 0.5f) << w << " x " << h;
        // The room to the right of 0.88 is 77 pixels at a width of 640 but 166 at 1386. Either the
        // counter stands on its spot, or it was moved left until its edge is at 0.99 of the width.
        EXPECT_TRUE(std::abs(spot.x - 0.88f * fw) < 0.5f || std::abs(right - 0.99f * fw) < 0.5f)
            << w << " x " << h << ": moved farther than it needed";
        combo.reset();
    }
}

// The label waits for the first counted hit, and it reads left to right through the GUI camera,
// which shows +x on the screen's left: the texture's u runs along -x.
TEST_F(ComboEffectTest, HitLabelShowsWithTheFirstHitAndIsNotMirrored) {
    auto combo = ComboEffect::Create();
    auto* label = combo->GetHitText();
    ASSERT_TRUE(label);
    std::vector<Engine::MeshRenderer*> renderers;
    label->GetComponentsInChildren(renderers);
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) EXPECT_FALSE(r->Enabled()) << "before any hit";
    combo->AddCombo();
    for (auto* r : renderers) {
        EXPECT_TRUE(r->Enabled()) << "after the first hit";
        const auto& mesh = *r->GetMesh();
        ASSERT_EQ(mesh.UV.size(), mesh.Vertices.size());
        float xAtU0 = 0, xAtU1 = 0;
        // Vertices are split at u = 0.5 and their x summed. On a four-vertex quad from -0.1 to 0.1
        // whose u = 0 side is at +0.1, the sums are 0.2 and -0.2; a mirrored one swaps them.
        for (size_t i = 0; i < mesh.UV.size(); ++i) (mesh.UV[i].x < 0.5f ? xAtU0 : xAtU1) += mesh.Vertices[i].x;
        EXPECT_GT(xAtU0, xAtU1) << "the word's first letter lies at +x, the screen's left";
    }
    combo->Update(1);
    for (auto* r : renderers) EXPECT_TRUE(r->Enabled()) << "it stays, like the digits, after the combo ends";
}

}  // namespace
