#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "framework/XDepth.h"
#include "framework/gui/BehaviourBase.h"
#include "framework/gui/ScreenBorder.h"
#include "framework/gui/TapFinger.h"
#include "framework/gui/TextEffect.h"
#include "framework/gui/TimerBehaviour.h"
#include "GuiFixture.h"

namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using X2D::XGUI::GUISpriteText;

class WidgetTest : public GuiTest {
protected:
    bool Has(const std::string& key) { return Gui().ContainsKey(key); }
    static bool Warned(const std::string& fragment) {
        for (auto& e : Engine::Log::Entries())
            if (e.text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

// ---- toasts

TEST_F(WidgetTest, ToastsTakeTheFirstFreeNumbersAndHideOldestFirst) {
    auto* band0 = ToastBehaviour::Create("saved", 0.25f);
    auto* first = ToastBehaviour::Create<ToastBehaviour>("again", 0.25f);
    ASSERT_NE(band0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Has("toast_back_0"));
    EXPECT_TRUE(Has("toast_txt_0"));
    EXPECT_TRUE(Has("toast_back_1"));
    EXPECT_TRUE(Has("toast_txt_1"));
    EXPECT_TRUE(ToastBehaviour::IsShow());
    EXPECT_EQ(ToastBehaviour::QueueCount(), 2);
    EXPECT_EQ(first->GetText(), Gui().Get("toast_txt_1"));

    ToastBehaviour::Hide();  // the first one shown, whatever the caller means
    EXPECT_FALSE(ToastBehaviour::IsShow());
    RunSeconds(0.3f);
    EXPECT_FALSE(Has("toast_back_0"));
    EXPECT_FALSE(Has("toast_txt_0"));
    EXPECT_TRUE(Has("toast_back_1"));
    // A new toast takes the free number 0 again.
    ToastBehaviour::Create("third", 0.25f);
    EXPECT_TRUE(Has("toast_back_0"));
    ToastBehaviour::Hide();
    ToastBehaviour::Hide();
    RunSeconds(0.3f);
    EXPECT_FALSE(Has("toast_back_0"));
    EXPECT_FALSE(Has("toast_back_1"));
    EXPECT_EQ(ToastBehaviour::QueueCount(), 0);
}

TEST_F(WidgetTest, ToastSlidesUpAndBackDown) {
    auto* band = ToastBehaviour::Create("x", {1, 0, 0, 1}, 0.5f, 1);
    const float start = band->transform().Position().y;
    RunSeconds(0.6f);
    const float goal = band->transform().Position().y;
    EXPECT_NEAR(goal - start, 0.1f, 1e-5f);
    // The band reaches from the bottom edge up to a fifth of the screen.
    const auto top = ScreenOf({0, goal + 0.15f});
    EXPECT_NEAR(top.y, 0.2f * 640 + 0.5f, 1.0f);
    auto* text = Gui().Get<GUISpriteText>("toast_txt_0");
    EXPECT_EQ(text->gameObject()->transform().Parent(), &band->transform());
    EXPECT_EQ(text->GetSpriteText()->GetMaterial().GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_NEAR(ScreenOf({0, text->transform()->Position().y}).y, 0.10f * 640, 0.5f);
    ToastBehaviour::Hide();
    RunSeconds(0.25f);
    EXPECT_LT(band->transform().Position().y, goal);
    RunSeconds(0.3f);
    EXPECT_FALSE(Has("toast_back_0"));
}

TEST_F(WidgetTest, ToastWithALineFeedSitsHigher) {
    ToastBehaviour::Create("two\nlines", 0.25f);
    RunSeconds(0.3f);
    auto* text = Gui().Get<GUISpriteText>("toast_txt_0");
    EXPECT_NEAR(ScreenOf({0, text->transform()->Position().y}).y, 0.13f * 640, 0.5f);
}

TEST_F(WidgetTest, HideWithoutToastIsALoggedNoOp) {
    ToastBehaviour::Hide();
    EXPECT_TRUE(Warned("no toast is shown"));
    EXPECT_EQ(ToastBehaviour::QueueCount(), 0);
}

// A toast that dies with its scene leaves the queue, and its destroy hook finds no registry.
TEST_F(WidgetTest, ToastDestroyedWithItsSceneLeavesTheQueue) {
    ToastBehaviour::Create("bye", 0.25f);
    auto* toast = Engine::SceneObject::Find("toast");
    ASSERT_NE(toast, nullptr);
    Core::GameVar::Dispose();
    Engine::SceneObject::Destroy(toast);
    Frames(1);
    EXPECT_EQ(ToastBehaviour::QueueCount(), 0);
    StartScene();
    ToastBehaviour::Hide();  // nothing left to hide
    EXPECT_TRUE(Warned("no toast is shown"));
    ToastBehaviour::Create("next", 0.25f);
    EXPECT_TRUE(Has("toast_back_0"));
}

// ---- countdown

class FakeHost : public TimerBehaviour::ScriptHost {
public:
    void ExecScriptFunction(const std::string& name) override { calls.push_back("exec " + name); }
    void ResumeScript() override { calls.push_back("resume"); }
    std::vector<std::string> calls;
};

TEST(TimerFormatTest, MinutesSecondsAndTwoMillisecondDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {5.5f, "00:05:50"},    // 500 ms, cut to the 8 slots
        {65.5f, "01:05:50"},
        {3605.0f, "00:05:00"},  // hours are not shown
        {0.0f, "00:00:00"},
        {9.05f, "00:09:50"},   // 50 ms shows the same two digits
        {0.0996f, "00:00:10"},  // 99.6 ms rounds to 100 ms
        {59.999f, "00:59:99"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimerBehaviour::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(WidgetTest, CountdownTurnsRedThenYellowThenResumesItsHost) {
    auto host = std::make_shared<FakeHost>();
    auto* obj = Engine::SceneObject::Create("timer");
    auto* timer = obj->AddComponent<TimerBehaviour>();
    timer->Init(2, TimerBehaviour::END_TYPE_RESUME, "", host);
    auto* text = Gui().Get<GUISpriteText>("timer_txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetSpriteText()->Limit(), 8);
    auto& mat = text->GetSpriteText()->GetMaterial();
    Core::GameVar::Play(false);  // the countdown runs whatever the pause says
    RunSeconds(0.5f);
    EXPECT_EQ(mat.GetColor(), Color::White());
    RunSeconds(0.6f);
    EXPECT_EQ(mat.GetColor(), (Color{1, 0, 0, 1}));
    RunSeconds(1.0f);
    EXPECT_EQ(mat.GetColor(), (Color{1, 235.0f / 255, 4.0f / 255, 1}));
    EXPECT_TRUE(timer->_IsEnd);
    EXPECT_TRUE(host->calls.empty());
    RunSeconds(1.1f);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"resume"}));
    EXPECT_FALSE(Has("timer_txt"));
    EXPECT_EQ(Engine::SceneObject::Find("timer"), nullptr);
}

TEST_F(WidgetTest, CountdownCallsTheFunctionOfTheHostThatStartedIt) {
    auto host = std::make_shared<FakeHost>();
    auto* timer = Engine::SceneObject::Create("timer")->AddComponent<TimerBehaviour>();
    timer->Init(0.25f, TimerBehaviour::END_TYPE_CALL, "onTimeUp", host);
    // A second countdown while one runs is refused by its display key.
    auto* other = Engine::SceneObject::Create("timer")->AddComponent<TimerBehaviour>();
    try {
        other->Init(1, TimerBehaviour::END_TYPE_CALL, "x", host);
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "GUIController.Add already key = [timer_txt]!");
    }
    Engine::SceneObject::Destroy(&other->Object());
    Frames(1);
    EXPECT_TRUE(Has("timer_txt"));  // the refused one does not remove the running display
    RunSeconds(1.4f);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"exec onTimeUp"}));
}

TEST_F(WidgetTest, CountdownWithItsHostGoneLogsAndEnds) {
    auto host = std::make_shared<FakeHost>();
    auto* timer = Engine::SceneObject::Create("timer")->AddComponent<TimerBehaviour>();
    timer->Init(0.1f, TimerBehaviour::END_TYPE_RESUME, "", host);
    host.reset();
    RunSeconds(1.3f);
    EXPECT_TRUE(Warned("the script that started the countdown is gone"));
    EXPECT_FALSE(Has("timer_txt"));
}

// ---- finger, frame, floating texts, script behaviours

TEST_F(WidgetTest, FingerShowsAndRestartsItsClip) {
    auto* finger = TapFinger::Create();
    std::vector<Engine::MeshRenderer*> renderers;
    finger->Object().GetComponentsInChildren(renderers);
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) {
        EXPECT_FALSE(r->Enabled());
        EXPECT_EQ(r->Object().Layer(), 8);
    }
    auto* anim = finger->GetAnimation();
    ASSERT_NE(anim, nullptr);
    for (const char* clip : {"m_left", "m_right", "b_left", "b_right", "drag_l_r", "drag_r_l", "pause_l"})
        EXPECT_TRUE(anim->HasClip(clip)) << clip;

    finger->Show({0.25f, 0.5f}, "drag_l_r", 2);
    EXPECT_TRUE(finger->IsShow());
    for (auto* r : renderers) EXPECT_TRUE(r->Enabled());
    auto p = finger->transform().Position();
    EXPECT_NEAR(ScreenOf({p.x, p.y}).x, 284, 0.01f);
    EXPECT_NEAR(p.z, Core::XDepth::GetGuiZPos(200), 1e-6f);
    RunSeconds(0.25f);
    EXPECT_GT(anim->GetState("drag_l_r")->Time(), 0.4f);  // speed 2
    // Show on a shown finger switches nothing; the clip starts over.
    renderers[0]->SetEnabled(false);
    finger->Show();
    EXPECT_FALSE(renderers[0]->Enabled());
    finger->Show({0.25f, 0.5f}, "drag_l_r", 2);
    EXPECT_FLOAT_EQ(anim->GetState("drag_l_r")->Time(), 0.0f);
    EXPECT_TRUE(anim->IsPlaying("drag_l_r"));
    finger->Hide();
    EXPECT_FALSE(finger->IsShow());
    for (auto* r : renderers) EXPECT_FALSE(r->Enabled());
}

// Every clip sets the whole pose: after a drag (which slides and fades the finger) a tap clip
// shows the tip on its point, whole, not where the drag left it.
TEST_F(WidgetTest, FingerSwitchedFromADragToATapStandsOnItsPoint) {
    auto* finger = TapFinger::Create();
    Engine::MeshRenderer* quad = nullptr;
    std::vector<Engine::MeshRenderer*> renderers;
    finger->Object().GetComponentsInChildren(renderers);
    ASSERT_FALSE(renderers.empty());
    quad = renderers[0];
    for (const char* drag : {"drag_l_r", "drag_r_l"})
        for (const char* tap : {"m_left", "m_right", "b_left", "b_right", "pause_l"}) {
            SCOPED_TRACE(std::string(drag) + " then " + tap);
            finger->Show({0.5f, 0.5f}, drag, 1);
            RunSeconds(1.1f);  // near the drag's end: slid aside and fading
            finger->Show({0.7f, 0.65f}, tap, 1);
            RunSeconds(0.05f);
            const Vector3 tip = quad->Object().transform().Position();
            const Vector3 at = finger->transform().Position();
            EXPECT_NEAR(tip.x, at.x, 1e-4f);
            EXPECT_NEAR(tip.y, at.y, 0.013f);  // the tap's own bob
            EXPECT_NEAR(quad->GetMaterial().GetColor().a, 1.0f, 1e-4f);
        }
}

TEST_F(WidgetTest, ScreenBorderIsFourBandsAlongTheEdges) {
    auto* border = ScreenBorder::Create(ScreenBorder::TutorialColor, 1);
    auto& obj = border->Object();
    EXPECT_EQ(obj.Name(), "screen_border");
    EXPECT_EQ(obj.Layer(), 8);
    EXPECT_NEAR(obj.transform().Position().z, 2.1f, 1e-6f);
    auto* r = obj.GetComponent<Engine::MeshRenderer>();
    const auto& mesh = *r->GetMesh();
    ASSERT_EQ(mesh.Vertices.size(), 14u);
    ASSERT_EQ(mesh.Triangles.size(), 24u);
    EXPECT_EQ(r->GetMaterial().GetColor(), ScreenBorder::TutorialColor);
    // Vertex 9 is (s, H - s) with s = 1% of the width.
    auto v9 = ScreenOf({mesh.Vertices[9].x, mesh.Vertices[9].y});
    EXPECT_NEAR(v9.x, 11.36f, 0.01f);
    EXPECT_NEAR(v9.y, 640 - 11.36f, 0.01f);
}

TEST_F(WidgetTest, FloatingTextJumpsRisesAndVanishes) {
    auto* fx = TextEffect::CreateGUI(123, {0.1f, 0, 2.5f}, 1, Color::White());
    Engine::Ref<Engine::SceneObject> obj = &fx->Object();
    EXPECT_EQ(fx->Limit(), 3);
    Frames(1);  // start: the base is the local position
    EXPECT_EQ(fx->_StartPos.x, 0.1f);
    EXPECT_EQ(fx->_StartPos.z, 2.5f);
    EXPECT_NEAR(fx->_StartPos.y, 0.025f / 64, 1e-7f);  // the base already rose in that first frame
    RunSeconds(0.15f);
    EXPECT_GT(fx->transform().LocalPosition().y, 0.009f);  // near the top of the jump (0.01)
    // Paused: it neither moves nor ages.
    Core::GameVar::Play(false);
    const float t = fx->_Timer;
    const Vector3 p = fx->transform().LocalPosition();
    RunSeconds(0.5f);
    EXPECT_EQ(fx->_Timer, t);
    EXPECT_EQ(fx->transform().LocalPosition(), p);
    Core::GameVar::Play(true);
    // At exactly the end of the jump the text does not move in that frame.
    fx->_Timer = TextEffect::JUMP_TIME;
    const Vector3 q = fx->transform().LocalPosition();
    Frames(1);
    EXPECT_EQ(fx->transform().LocalPosition(), q);
    Frames(1);
    EXPECT_GT(fx->transform().LocalPosition().y, q.y);
    // Gone on the first frame that starts after more than a second: t = 0.3 + 45/64. It waits
    // hidden for the next text.
    Frames(42);
    EXPECT_TRUE(obj->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(obj->ActiveSelf());
    Frames(1);
    ASSERT_TRUE(obj);
    EXPECT_FALSE(obj->ActiveSelf());

    // The next text reuses it, laid out for its own length, and starts over on the next frame.
    auto* next = TextEffect::CreateGUI("12345", {-0.2f, 0.1f, 2.5f}, 2, Color{1, 0, 0, 1});
    EXPECT_EQ(&next->Object(), obj.Get());
    EXPECT_TRUE(obj->ActiveSelf());
    EXPECT_EQ(next->Limit(), 5);
    EXPECT_EQ(next->_Timer, 0);
    ASSERT_TRUE(next->Renderer()->GetMesh());
    EXPECT_EQ(next->Renderer()->GetMesh()->Vertices.size(), 30u);
    EXPECT_EQ(next->Renderer()->GetMesh()->UV.size(), 30u);
    EXPECT_EQ(next->GetMaterial().GetColor(), (Color{1, 0, 0, 1}));
    Frames(1);
    EXPECT_EQ(next->_StartPos.x, -0.2f);
    EXPECT_NEAR(next->_StartPos.y, 0.1f + 0.025f / 64, 1e-6f);
}

TEST_F(WidgetTest, PooledFloatingTextsDieWithTheirScene) {
    auto* fx = TextEffect::Create("7", {0, 0, 0}, 1, Color::White());
    Engine::Ref<Engine::SceneObject> obj = &fx->Object();
    RunSeconds(1.2f);
    ASSERT_TRUE(obj);
    EXPECT_FALSE(obj->ActiveSelf());
    // The stage root goes (a scene change): the hidden text goes with it, and the next hit
    // builds a fresh one.
    Engine::SceneObject::Destroy(Core::GameVar::Root.Get());
    Frames(1);
    EXPECT_FALSE(obj);
    auto* again = TextEffect::CreateGUI("8", {0, 0, 0}, 1, Color::White());
    EXPECT_TRUE(again->Object().ActiveSelf());
    Frames(2);
    EXPECT_TRUE(again->Object().ActiveSelf());
}

// Texts made ahead (as a crowd enters) wait hidden on the stage root; the hits that follow take
// them instead of building objects, and they go with the stage.
TEST_F(WidgetTest, ReservedFloatingTextsServeTheNextHits) {
    TextEffect::Reserve(3);
    const uint64_t made = Engine::World::ObjectsCreated();
    TextEffect::Reserve(3);  // there are three already
    EXPECT_EQ(Engine::World::ObjectsCreated(), made);
    std::vector<Engine::Ref<Engine::SceneObject>> shown;
    for (int value : {7, 1234567, 42}) {
        auto* fx = TextEffect::Create(value, {0, 0, 0}, 1, Color::White());
        EXPECT_EQ(fx->Limit(), static_cast<int>(std::to_string(value).size()));
        EXPECT_TRUE(fx->Object().ActiveSelf());
        EXPECT_EQ(fx->transform().Parent(), &Core::GameVar::Root->transform());
        shown.emplace_back(&fx->Object());
    }
    EXPECT_EQ(Engine::World::ObjectsCreated(), made);  // all three were waiting
    TextEffect::Create(5, {0, 0, 0}, 1, Color::White());
    EXPECT_GT(Engine::World::ObjectsCreated(), made);  // the fourth is new
    Frames(2);
    EXPECT_TRUE(shown[1]->ActiveSelf());
    Engine::SceneObject::Destroy(Core::GameVar::Root.Get());
    Frames(1);
    for (auto& o : shown) EXPECT_FALSE(o);
}

TEST_F(WidgetTest, StageFloatingTextTravelsWithTheRoot) {
    auto* fx = TextEffect::Create("99", {0, 0, 0}, 1, Color::White());
    auto& root = Core::GameVar::Root->transform();
    EXPECT_EQ(fx->transform().Parent(), &root);
    EXPECT_NEAR(fx->transform().Position().z, 1.5f, 1e-5f);
    Frames(1);
    const Vector3 before = fx->transform().Position();
    root.SetPosition(root.Position() + Vector3{0.05f, 0, 0});
    EXPECT_NEAR(fx->transform().Position().x - before.x, 0.05f, 1e-5f);
}

class CountingBehaviour : public BehaviourBase {
public:
    void Init(Args args) override { count = static_cast<int>(args.size()); }
    int count = -1;
};

TEST_F(WidgetTest, BehaviourBaseReceivesItsArguments) {
    auto* b = Engine::SceneObject::Create("CountingBehaviour")->AddComponent<CountingBehaviour>();
    BehaviourBase* base = b;
    base->Init({});
    EXPECT_EQ(b->count, 0);
}

}  // namespace
