/*
 * Checks that a template keeps ended instances and builds them again as if new. An instance goes
 * back to its template when World::FreeDestroyed runs after SceneObject::Destroy, and the next
 * Instantiate takes it out again; KeptInstances shows how many are waiting. Instances are compared
 * by turning the whole tree into text with Describe. The rest covers what must not be kept:
 * changed instances, templates with component classes, and what is left at a world reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

struct Extra : Component {};

class AnimPoolTest : public EngineTest {
protected:
    // Held by the fixture, so the template and the instances it keeps stay reachable even after
    // World::Reset.
    std::shared_ptr<const ModelTemplate> t;

    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetOverlay("mot/test/blink.clip", R"(<clip length="0.25" wrap="once">
            <track node="leaf" prop="enabled" interp="step"><key t="0" v="1"/><key t="0.125" v="0"/></track>
            <track node="leaf" prop="color.g" interp="step"><key t="0" v="1"/><key t="0.125" v="0.5"/></track></clip>)");
        Resources::SetOverlay("model/test/pooled.model", R"(<model>
          <node name="root" tag="Player" layer="3" pos="1 2" rot="0 0 30">
            <anim clips="mot/test/blink mot/demo/swing" default="blink"/>
            <node name="leaf" active="false"><quad size="1 1" color="1 1 1"/></node>
            <node name="fx" scale="2 2"><particles rate="40" life="1"/></node>
            <node name="arm"><quad size="0.5 0.5"/></node>
          </node></model>)");
        t = ModelTemplate::Load("model/test/pooled");
        ASSERT_NE(t, nullptr);
    }

    // Everything a build sets, as text, so that two instances can be compared whole.
    static std::string Describe(SceneObject& root) {
        std::ostringstream out;
        // A std::function is used because the walk calls itself for the children; it captures
        // itself by reference.
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            const Transform& tr = o.transform();
            out << o.Name() << " tag=" << o.Tag() << " layer=" << o.Layer() << " active=" << o.ActiveSelf()
                << " pos=" << tr.LocalPosition().x << "," << tr.LocalPosition().y << "," << tr.LocalPosition().z
                << " rot=" << tr.LocalEulerAngles().z << " scale=" << tr.LocalScale().x << " comps=" << o.Components().size();
            if (auto* r = o.GetComponent<MeshRenderer>()) {
                // Green stands for the whole colour here, as it is the channel the blink clip
                // changes.
                out << " renderer enabled=" << r->Enabled() << " colour=" << r->SharedMaterial()->GetColor().g
                    << " verts=" << (r->GetMesh() ? r->GetMesh()->Vertices.size() : 0);
            }
            if (auto* a = o.GetComponent<Animation>())
                for (auto& s : a->States())
                    out << " clip " << s->Name() << " playing=" << s->IsPlaying() << " time=" << s->Time()
                        << " speed=" << s->Speed() << " weight=" << s->Weight();
            if (auto* p = o.GetComponent<ParticleSystem>())
                out << " particles=" << p->ParticleCount() << " playing=" << p->IsPlaying();
            out << "\n";
            for (auto* c : tr.Children()) walk(c->Object());
        };
        walk(root);
        return out.str();
    }

    static MeshRenderer* RendererOf(SceneObject& root, const char* node) {
        return root.transform().Find(node)->Object().GetComponent<MeshRenderer>();
    }
};

TEST_F(AnimPoolTest, AnEndedInstanceComesBackAsNewAndLastInEveryOrder) {
    SceneObject* fresh = t->Instantiate();
    // The text is taken before any frame runs. The fresh instance plays on with the others
    // afterwards, so it could not serve later as a picture of the built state.
    const std::string asBuilt = Describe(*fresh);

    SceneObject* used = t->Instantiate();
    Ref<SceneObject> usedRef(used);
    Ref<MeshRenderer> leafRef(RendererOf(*used, "leaf"));
    // play it about: clips run, particles fly, the instance's material and places change
    RunSeconds(0.3f);
    used->SetName("renamed");
    used->transform().SetLocalPosition({5, 5, 5});
    used->transform().Find("leaf")->Object().SetActive(true);
    used->GetComponent<Animation>()->Play("swing");
    // GetMaterial and MutableMesh give the instance copies of its own in place of the model's
    // shared ones. Both must be undone on reuse, which the pointer comparisons further down check.
    RendererOf(*used, "arm")->GetMaterial().SetColor({0, 0, 1, 1});
    RendererOf(*used, "arm")->MutableMesh().Vertices.clear();
    ASSERT_NE(Describe(*used), asBuilt);

    SceneObject::Destroy(used);
    // Destroy only marks the tree. It goes back to its template here, so KeptInstances must not be
    // read before this call.
    World::FreeDestroyed();
    EXPECT_EQ(t->KeptInstances(), 1);
    EXPECT_FALSE(usedRef) << "handles to the ended instance stay ended";
    EXPECT_FALSE(leafRef);

    // something built in between comes before the instance in every order
    auto* between = SceneObject::Create("between")->AddComponent<MeshRenderer>();
    const int objectsBefore = World::ObjectCount();
    SceneObject* again = t->Instantiate();
    EXPECT_EQ(again, used) << "the kept objects are built again";
    EXPECT_EQ(t->KeptInstances(), 0);
    // The address is the same as before, so a handle that compared only pointers would wrongly
    // come alive again.
    EXPECT_FALSE(usedRef) << "an old handle does not wake with the new instance";
    // Root, leaf, fx and arm count as live objects again.
    EXPECT_EQ(World::ObjectCount(), objectsBefore + 4);
    EXPECT_EQ(Describe(*again), asBuilt);
    // Reused renderers get new creation numbers. With the old ones they would sort before
    // "between", unlike renderers that are really new.
    for (const char* node : {"leaf", "fx", "arm"}) EXPECT_GT(RendererOf(*again, node)->CreationOrder(), between->CreationOrder()) << node;
    const auto& objects = World::Objects();
    // The same holds for the world's object list: the instance has to move to the end and not
    // return to its former place.
    EXPECT_GT(std::find(objects.begin(), objects.end(), again), std::find(objects.begin(), objects.end(), &between->Object()));
    // the model's mesh and material, shared with every instance again
    EXPECT_EQ(RendererOf(*again, "arm")->GetMesh(), RendererOf(*fresh, "arm")->GetMesh());
    EXPECT_EQ(RendererOf(*again, "arm")->SharedMaterial(), RendererOf(*fresh, "arm")->SharedMaterial());

    // and from here on it plays as one built now does
    SceneObject* control = t->Instantiate();
    RunSeconds(0.6f);
    // Both were instantiated with no frame in between, so after the same 0.6 s their clips,
    // particle counts and colours must agree. A leftover time or particle from the first life
    // would show here.
    EXPECT_EQ(Describe(*again), Describe(*control));
    RendererOf(*again, "arm")->GetMaterial().SetColor({1, 0, 0, 1});
    // Asking for the material of a reused instance must copy it again; writing to the shared one
    // would turn the fresh instance red as well.
    EXPECT_EQ(RendererOf(*fresh, "arm")->SharedMaterial()->GetColor(), Color(1, 1, 1, 1)) << "its own material again";
}

TEST_F(AnimPoolTest, AnInstanceChangedSinceItsBuildIsFreedNotKept) {
    // Each test that needs this class registers it itself, so it does not depend on another test
    // having run first.
    ComponentRegistry::Register<Extra>("AnimPoolExtra");
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> change;
    };
    // Each change alters the make-up of the tree or its settings, in contrast to the moved,
    // renamed and recoloured instance above, which was kept.
    const Case cases[] = {
        {"a component added", [](SceneObject& r) { r.transform().Find("arm")->Object().AddComponent<Extra>(); }},
        {"a component removed",
         [](SceneObject& r) { Component::Destroy(r.transform().Find("arm")->Object().GetComponent<MeshRenderer>()); }},
        {"an object put below it", [](SceneObject& r) { SceneObject::Create("guest", &r.transform()); }},
        {"a node taken out", [](SceneObject& r) { r.transform().Find("arm")->SetParent(nullptr); }},
        {"a clip added", [](SceneObject& r) { r.GetComponent<Animation>()->AddClip("mot/demo/swing", "extra"); }},
        {"other particles",
         [](SceneObject& r) {
             auto* ps = r.transform().Find("fx")->Object().GetComponent<ParticleSystem>();
             auto s = ps->Settings();
             s.rate = 1;
             ps->SetSettings(s);
         }},
    };
    for (const auto& c : cases) {
        SceneObject* root = t->Instantiate();
        c.change(*root);
        // A frame passes between the change and the end, so the instance has lived on in its
        // changed state before it is judged.
        Frames(1);
        SceneObject::Destroy(root);
        World::FreeDestroyed();
        EXPECT_EQ(t->KeptInstances(), 0) << c.what;
        SceneObject* next = t->Instantiate();
        // The template itself is untouched: the next instance has leaf, fx and arm again, whatever
        // was done to the previous one.
        EXPECT_EQ(next->transform().ChildCount(), 3) << c.what;
        SceneObject::Destroy(next);
        World::FreeDestroyed();
        EXPECT_EQ(t->KeptInstances(), 1) << c.what;
        // Takes the kept instance out and puts it straight back, so the count stays at 1 and a
        // reused instance proves to be keepable again.
        SceneObject::Destroy(t->Instantiate());  // empties the pool for the next case
        World::FreeDestroyed();
        ASSERT_EQ(t->KeptInstances(), 1);
        SceneObject* taken = t->Instantiate();
        // An extra clip makes this instance unfit to keep. That leaves the pool empty, so the next
        // case starts with an instance built from scratch.
        taken->GetComponent<Animation>()->AddClip("mot/demo/swing", "keep_out");
        SceneObject::Destroy(taken);
        World::FreeDestroyed();
        ASSERT_EQ(t->KeptInstances(), 0);
    }
    // a node taken out before the end lives on by itself
    Frames(2);
}

TEST_F(AnimPoolTest, AnInstanceBelowAnotherGoesBackWhenBothEnd) {
    SceneObject* holder = SceneObject::Create("holder");
    t->Instantiate(&holder->transform());
    // The inner call puts a second instance below the holder, and the outer one puts a third below
    // that second one. If the second were judged with the third still inside, it would count as
    // changed and be freed.
    t->Instantiate(&t->Instantiate(&holder->transform())->transform());
    SceneObject::Destroy(holder);
    World::FreeDestroyed();
    // the one inside the second went back first; the second then had no guest
    EXPECT_EQ(t->KeptInstances(), 3);
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = t->Instantiate(&parent->transform());
    EXPECT_EQ(child->transform().Parent(), &parent->transform());
    EXPECT_EQ(parent->transform().ChildCount(), 1);
    // The kept objects ended below a destroyed holder. Under a new parent the root must be active
    // again, while leaf returns to the inactive state its template gives it.
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_FALSE(child->transform().Find("leaf")->Object().ActiveSelf());
}

TEST_F(AnimPoolTest, TemplatesWithComponentClassesAreNotKeptAndResetFreesWhatIsKept) {
    ComponentRegistry::Register<Extra>("AnimPoolExtra");
    Resources::SetOverlay("model/test/classes.model",
                          R"(<model><node name="r"><component class="AnimPoolExtra"/></node></model>)");
    auto withClasses = ModelTemplate::Load("model/test/classes");
    // Both instances end before the single FreeDestroyed call, so the different counts come from
    // the templates and not from the timing.
    SceneObject::Destroy(withClasses->Instantiate());
    SceneObject::Destroy(t->Instantiate());
    World::FreeDestroyed();
    EXPECT_EQ(withClasses->KeptInstances(), 0);
    EXPECT_EQ(t->KeptInstances(), 1);
    // A reset drops what templates keep as well as what is live; otherwise objects of the old
    // world could turn up in the next one.
    World::Reset();
    EXPECT_EQ(t->KeptInstances(), 0);
}

}  // namespace
