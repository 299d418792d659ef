/*
 * Checks how model XML becomes a tree of scene objects with renderers, particles, clips and
 * registered components. The tests go from ModelTemplate::Parse or Load to Instantiate, then run
 * frames and look at what the clips did to the nodes. Two small component classes are registered
 * by name in SetUp so that the XML can ask for them, and one of them logs its callbacks through a
 * global pointer to the fixture's list.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Components are created by class name from the XML, so a test cannot pass its list to them; they
// reach it through this pointer. It is valid only between SetUp and TearDown, and Configured uses
// it without a check.
std::vector<std::string>* g_calls = nullptr;

// Records when it is woken, configured and started.
struct Configured : Component, ModelAttributeReceiver {
    Attributes received;
    void Awake() override { g_calls->push_back("Awake"); }
    void Start() override { g_calls->push_back("Start"); }
    // Receives the attributes of the <component> entry. It looks for the child "leaf" at the
    // moment of the call, so the log shows whether nodes that come later in the XML already exist.
    void SetModelAttributes(const Attributes& a) override {
        received = a;
        // the whole tree is built by now
        g_calls->push_back(std::string("attrs:") + (Object().transform().Find("leaf") ? "tree" : "no tree"));
    }
};
struct Plain : Component {};

class AnimModelTest : public EngineTest {
protected:
    std::vector<std::string> calls;
    void SetUp() override {
        EngineTest::SetUp();
        g_calls = &calls;
        ComponentRegistry::Register<Configured>("AnimTestConfigured");
        ComponentRegistry::Register<Plain>("AnimTestPlain");
    }
    void TearDown() override {
        // The base class tears down first, while the pointer is still set, so a component called
        // during that time still finds the list.
        EngineTest::TearDown();
        g_calls = nullptr;
    }
    static float RotZ(Transform* t) { return t->LocalEulerAngles().z; }
};

TEST_F(AnimModelTest, InstantiatesTheDemoModelWithItsDefaultClipPlaying) {
    auto* parent = SceneObject::Create("holder");
    parent->transform().SetLocalPosition({5, 0, 0});
    SceneObject* m = ModelTemplate::Instantiate("model/demo/two_part", &parent->transform());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name(), "two_part");
    EXPECT_EQ(m->transform().Parent(), &parent->transform());
    // The position stays local to the parent: the instance sits at the holder's 5, 0, 0 without
    // having that value copied into its own.
    EXPECT_EQ(m->transform().LocalPosition(), Vector3(0, 0, 0));
    Transform* arm = m->transform().Find("body/arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NE(m->transform().FindDeep("hand"), nullptr);
    EXPECT_NEAR(arm->LocalPosition().x, 0.12f, 1e-6f);

    auto* r = arm->Object().GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetMesh()->Vertices.size(), 4u);
    // pivot at the top middle: the quad hangs below its node
    Bounds b = r->GetMesh()->GetBounds();
    // A centre 0.3 below the node with the top edge on it means a quad 0.6 high.
    EXPECT_NEAR(b.center.y, -0.3f, 1e-6f);
    EXPECT_NEAR(r->GetMesh()->UV[0].x, 0.5f, 1e-6f);
    ASSERT_NE(r->SharedMaterial(), nullptr);
    EXPECT_EQ(r->SharedMaterial()->ShaderName(), "Transparent/Constant");
    // Comparing pointers works because the texture cache hands the model and the test the same
    // object.
    EXPECT_EQ(r->SharedMaterial()->MainTexture(), Texture::Load("tex/demo/figure"));

    auto* anim = m->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasClip("swing"));
    EXPECT_TRUE(anim->IsPlaying("swing"));
    EXPECT_EQ(RotZ(arm), 0);
    RunSeconds(0.25f);
    // The swing turns the arm from 0 to 70 degrees in the first 0.5 s, so half-way it stands at
    // 35.
    EXPECT_NEAR(RotZ(arm), 35, 1e-3f);
    EXPECT_NEAR(m->transform().Find("body")->LocalPosition().y, 0.05f, 1e-5f);
    RunSeconds(0.25f);  // the colour track steps at 0.5
    EXPECT_NEAR(r->SharedMaterial()->GetColor().g, 0.6f, 1e-6f);
}

TEST_F(AnimModelTest, InstancesShareTheTemplateButNotTheirState) {
    auto t = ModelTemplate::Load("model/demo/two_part");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ModelTemplate::Load("model/demo/two_part"), t);
    SceneObject* a = t->Instantiate();
    SceneObject* b = t->Instantiate();
    // Speed 0 freezes only the first instance. If clip state were shared through the template, the
    // second would stand still as well and miss its 70 degrees below.
    a->GetComponent<Animation>()->GetState("swing")->SetSpeed(0);
    RunSeconds(0.5f);
    auto* ra = a->transform().Find("body/arm")->Object().GetComponent<MeshRenderer>();
    auto* rb = b->transform().Find("body/arm")->Object().GetComponent<MeshRenderer>();
    // The tint is written to a material, so each arm needs its own by now; with a common one the
    // second arm's 0.6 green would show on the frozen first arm too.
    EXPECT_NE(ra->SharedMaterial(), rb->SharedMaterial());
    EXPECT_NE(ra->GetMesh(), rb->GetMesh());
    EXPECT_EQ(ra->SharedMaterial()->GetColor().g, 1.0f);
    EXPECT_NEAR(rb->SharedMaterial()->GetColor().g, 0.6f, 1e-6f);
    EXPECT_EQ(RotZ(a->transform().Find("body/arm")), 0);
    EXPECT_NEAR(RotZ(b->transform().Find("body/arm")), 70, 1e-3f);
}

TEST_F(AnimModelTest, ReadsEveryNodeEntry) {
    // The two overlays must be in place before the model is instantiated, because the model refers
    // to the blink clip by its path without the extension.
    Resources::SetOverlay("mot/test/blink.clip", R"(<clip length="0.25" wrap="once">
        <track node="leaf" prop="enabled" interp="step"><key t="0" v="1"/><key t="0.125" v="0"/></track></clip>)");
    Resources::SetOverlay("model/test/full.model", R"(<model>
      <node name="root" layer="5" tag="Player" pos="1 2" rot="0 0 90" scale="2 3">
        <anim clips="mot/test/blink mot/demo/swing" default="blink"/>
        <component class="AnimTestConfigured" EffKey="spark" CreateTime="0.5"/>
        <node name="leaf" active="FALSE" layer="8">
          <mesh vertices="0 0 0  1 0 0  0 1 0" uv="0 0 1 0 0 1" triangles="0 1 2" color="1 0 0" shader="Transparent/Cutoff"/>
        </node>
        <node name="fx"><particles rate="5" life="2"/></node>
      </node></model>)");
    int before = World::ObjectCount();
    SceneObject* root = ModelTemplate::Instantiate("model/test/full");
    ASSERT_NE(root, nullptr);
    // Three objects are added: root, leaf and fx. Renderers, particles and animations are
    // components of these and add no objects.
    EXPECT_EQ(World::ObjectCount(), before + 3);
    EXPECT_EQ(root->Tag(), "Player");
    EXPECT_EQ(root->Layer(), 5);
    // Left-out parts of a vector get neutral values: z is 0 for a position and 1 for a scale, so
    // "2 3" does not flatten the node.
    EXPECT_EQ(root->transform().LocalPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(root->transform().LocalScale(), Vector3(2, 3, 1));
    EXPECT_NEAR(root->transform().LocalEulerAngles().z, 90, 1e-4f);

    auto* leaf = &root->transform().Find("leaf")->Object();
    // The XML says FALSE in capitals, so the flag is read without regard to case.
    EXPECT_FALSE(leaf->ActiveSelf());
    EXPECT_EQ(leaf->Layer(), 8);
    EXPECT_EQ(root->transform().Find("fx")->Object().Layer(), 5) << "a node without a layer takes its parent's";
    auto* mr = leaf->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->GetMesh()->Triangles, (std::vector<int>{0, 1, 2}));
    // Three numbers are enough for a colour; alpha then becomes 1.
    EXPECT_EQ(mr->SharedMaterial()->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(mr->SharedMaterial()->ShaderName(), "Transparent/Cutoff");
    EXPECT_NE(root->transform().Find("fx")->Object().GetComponent<ParticleSystem>(), nullptr);
    EXPECT_EQ(root->transform().Find("fx")->Object().GetComponent<ParticleSystem>()->Settings().life, 2.0f);

    auto* anim = root->GetComponent<Animation>();
    EXPECT_EQ(anim->ClipCount(), 2);
    // A clip is known by the last part of its path: mot/test/blink is played, and named as the
    // default, as blink.
    EXPECT_TRUE(anim->IsPlaying("blink"));
    EXPECT_TRUE(mr->Enabled());

    auto* c = root->GetComponent<Configured>();
    ASSERT_NE(c, nullptr);
    // All attributes but class are handed on as plain text. The number 0.5 stays a string, and
    // making sense of it is up to the component.
    EXPECT_EQ(c->received, (ModelAttributeReceiver::Attributes{{"EffKey", "spark"}, {"CreateTime", "0.5"}}));
    Frames(1);
    // Attributes arrive after Awake and before Start, so Start may rely on them. They also come
    // after the child nodes are built, although the <component> entry stands before them in the
    // XML.
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "attrs:tree", "Start"}));

    // the enable track reaches the renderer of an inactive node too
    RunSeconds(0.25f);
    // The renderer goes off at 0.125 s. By now 17 frames have run, about 0.27 s, so the once clip
    // of 0.25 s is over and its last value has stayed in place.
    EXPECT_FALSE(mr->Enabled());
}

TEST_F(AnimModelTest, UnknownComponentClassBuildsNothing) {
    // The root's own class is known and only its child's is not. An object count that stays the
    // same therefore shows that the valid part of the tree is not left behind either.
    Resources::SetOverlay("model/test/unknown.model", R"(<model><node name="r"><component class="AnimTestPlain"/>
        <node name="c"><component class="NoSuchBehaviour"/></node></node></model>)");
    int before = World::ObjectCount();
    try {
        ModelTemplate::Instantiate("model/test/unknown");
        ADD_FAILURE() << "built";
    } catch (const ResourceError& e) {
        // The node is named alone here, as "c", while the parse errors in the next test give the
        // path from the root, such as "a/b".
        EXPECT_EQ(std::string(e.what()), "model/test/unknown.model: node \"c\": unknown component class \"NoSuchBehaviour\"");
    }
    EXPECT_EQ(World::ObjectCount(), before);
    EXPECT_EQ(ModelTemplate::Instantiate("model/test/none"), nullptr);
}

TEST_F(AnimModelTest, BadTemplatesNameTheFileAndTheNode) {
    // Each text has a single fault, and the whole message is compared, so both the node path and
    // the reason are fixed. The entries about clips need real lookups: mot/none/x must be absent,
    // while mot/demo/swing must load before its missing default "run" can be noticed.
    struct Case {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<clip/>", "m.model: the root element is not <model>"},
        {"<model/>", "m.model: a model holds exactly one root <node>"},
        {R"(<model><node name="a"/><node name="b"/></model>)", "m.model: a model holds exactly one root <node>"},
        {R"(<model><node/></model>)", "m.model: node \"\": a node without a name"},
        {R"(<model><node name="a"><node name="b" layer="32"/></node></model>)", "m.model: node \"a/b\": bad layer \"32\""},
        {R"(<model><node name="a" pos="1"/></model>)", "m.model: node \"a\": bad <node> attribute 'pos': \"1\""},
        {R"(<model><node name="a" active="yes"/></model>)", "m.model: node \"a\": bad active \"yes\""},
        {R"(<model><node name="a"><quad/></node></model>)", "m.model: node \"a\": a <quad> without a size"},
        {R"(<model><node name="a"><quad size="1 1" uv="0 0 1"/></node></model>)",
         "m.model: node \"a\": bad <quad> attribute 'uv': \"0 0 1\""},
        {R"(<model><node name="a"><quad size="1 1" shader="Glow"/></node></model>)", "m.model: node \"a\": unknown shader \"Glow\""},
        {R"(<model><node name="a"><quad size="1 1"/><particles/></node></model>)",
         "m.model: node \"a\": more than one renderer or particles entry"},
        {R"(<model><node name="a"><mesh vertices="0 0 0 1 0 0 0 1 0" triangles="0 1 3"/></node></model>)",
         "m.model: node \"a\": <mesh> triangle index 3 out of range"},
        {R"(<model><node name="a"><mesh vertices="0 0 0 1 0" triangles=""/></node></model>)",
         "m.model: node \"a\": <mesh> vertices are not triples"},
        {R"(<model><node name="a"><mesh vertices="0 0 0" uv="0" triangles=""/></node></model>)",
         "m.model: node \"a\": <mesh> uv count does not match the vertices"},
        {R"(<model><node name="a"><anim clips="mot/none/x"/></node></model>)", "m.model: node \"a\": clip \"mot/none/x\" not found"},
        {R"(<model><node name="a"><anim clips="../x"/></node></model>)", "m.model: node \"a\": bad clip path \"../x\""},
        {R"(<model><node name="a"><anim clips="mot/demo/swing" default="run"/></node></model>)",
         "m.model: node \"a\": default clip \"run\" is not among the clips"},
        {R"(<model><node name="a"><particles life="-1"/></node></model>)",
         "m.model: node \"a\": negative <particles> rate, life or size"},
        {R"(<model><node name="a"><component/></node></model>)", "m.model: node \"a\": a <component> without a class"},
        {R"(<model><node name="a"><light/></node></model>)", "m.model: node \"a\": unexpected <light>"},
    };
    for (auto& c : cases) {
        try {
            // Parse alone has to find these faults; no object is instantiated in this test.
            ModelTemplate::Parse(c.xml, "m.model");
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.xml;
        }
    }
}

TEST_F(AnimModelTest, ClipEventsOfAModelReachItsRelay) {
    SceneObject* m = ModelTemplate::Instantiate("model/demo/two_part");
    std::vector<std::string> got;
    // The handler is added before the first frame runs, so it also catches an event at the very
    // start of the clip.
    AnimationEvents::Of(*m).OnEvent += [&](const std::string& fn, const std::string& str, int i) {
        got.push_back(fn + "/" + str + "/" + std::to_string(i));
    };
    RunSeconds(1.5f);
    // The int part is 0 in both entries, and two entries mean that the clip passed its event twice
    // within the 1.5 s.
    EXPECT_EQ(got, (std::vector<std::string>{"AnimEventFunc/swing/0", "AnimEventFunc/swing/0"}));
}

}  // namespace
