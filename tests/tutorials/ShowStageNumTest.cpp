/*
 * Checks the stage-number banner, the arrow installed in the script host and the test component's
 * captions by running real frames and reading scene objects back. Banner tests store the stage
 * index in DataManager, add the component by class name, then compare positions, animations,
 * sounds and lifetimes at chosen moments. Positions are given as screen fractions and converted to
 * GUI space, so they do not depend on the screen size. The static stage index has to be cleared
 * after each test.
 */
#include <limits>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/gui/GUISprite.h"
#include "framework/gui/SpriteText.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptBehaviours.h"
#include "script/host/ScriptServices.h"
#include "tutorials/ShowStageNum.h"
#include "tutorials/TestBehaviourScript.h"
#include "tutorials/TutorialFixture.h"
#include "tutorials/TutorialServices.h"

namespace {

using X2D::XGUI::GUISprite;

// The number goes into nine cells, with half of the free ones, rounded down, filled by '/' in
// front. For 7, eight cells are free, so four slashes lead. For 12, seven are free, so three lead.
// Eight or nine digits leave no whole half and get none.
TEST(StageNumberText, IsCentredInNineCellsByLeadingBlanks) {
    struct Case {
        int index;
        const char* text;
    } cases[] = {{7, "////7"}, {12, "///12"}, {100, "///100"}, {1000, "/1000"}, {12345, "//12345"},
                 {123456, "/123456"}, {12345678, "12345678"}, {123456789, "123456789"}};
    for (const auto& c : cases) EXPECT_EQ(ShowStageNum::PaddedNumber(c.index), c.text) << c.index;
}

class StageNumTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        Tutorials::TutorialServices::Install();
    }
    void TearDown() override {
        // The index is static and would otherwise carry over into the next test.
        Core::DataManager::StageIndex.reset();
        TutorialTest::TearDown();
    }
    ShowStageNum* Banner(int index) {
        // Stored before the component is added, so the banner finds it whenever its start-up reads
        // it.
        Core::DataManager::StageIndex.emplace(index, 1, std::numeric_limits<int>::max());
        auto* obj = Engine::SceneObject::Create("ShowStageNum");
        auto* b = dynamic_cast<ShowStageNum*>(Core::ScriptBehaviours::Add(*obj, "ShowStageNum"));
        // ASSERT_NE cannot be used in a function that returns a value, so a failed cast is
        // reported here and the null is still returned to the caller.
        EXPECT_NE(b, nullptr);
        return b;
    }
    // Takes fractions of the screen: 0.5 is the middle, while -0.2 and 1.2 lie a fifth of the
    // width beyond either side. It hides the base class's Gui() without arguments.
    static Engine::Vector3 Gui(float fx, float fy) {
        return X2D::XGUI::GUIController::ScreenToGUI({fx * static_cast<float>(Engine::Screen::Width()),
                                                       fy * static_cast<float>(Engine::Screen::Height()), 0});
    }
};

TEST_F(StageNumTest, WordAndNumberSlideInFlashAndLeaveTheOtherWay) {
    auto* banner = Banner(7);
    Frames(1);
    ASSERT_TRUE(Has("stage_txt"));
    // Needs the qualified name because the two-argument Gui above hides the base one. The word and
    // number are held as Ref, so they can be tested after the banner has destroyed its objects.
    Engine::Ref<Engine::SceneObject> word = TutorialTest::Gui().Get<GUISprite>("stage_txt")->GameObject;
    Engine::Ref<SpriteText> number = banner->NumberText();
    ASSERT_TRUE(number);
    const float b = number->Renderer()->GetMesh()->GetBounds().extents.x;  // one digit: odd count
    // Off screen, the ease-in tweens barely started.
    EXPECT_NEAR(number->transform().Position().x, Gui(1.2f, 0.4f).x + b, 1e-3f);
    // The word starts at the left and the number at the right, on separate heights, 0.6 and 0.4.
    EXPECT_NEAR(word->transform().Position().x, Gui(-0.2f, 0.6f).x, 1e-3f);
    auto* m = word->GetComponentInChildren<Engine::MeshRenderer>();
    EXPECT_EQ(m->GetMaterial().ShaderName(), "Transparent/ConstantColor");
    EXPECT_FLOAT_EQ(m->GetMaterial().GetColor("_BlendColor").a, 0);

    RunSeconds(0.35f);  // in place, mask behind the player
    EXPECT_NEAR(word->transform().Position().x, Gui(0.5f, 0.6f).x, 1e-5f);
    EXPECT_NEAR(number->transform().Position().x, Gui(0.5f, 0.4f).x + b, 1e-5f);
    EXPECT_NEAR(word->transform().Position().z, 1, 1e-6f);
    EXPECT_NE(Engine::SceneObject::Find("black_mask"), nullptr);
    EXPECT_GE(Plays("sound/fanfare_e_1b"), 1);

    // Roughly 0.47 s in, both parts have stopped moving and flash in place.
    RunSeconds(0.1f);
    EXPECT_TRUE(word->GetComponent<Engine::Animation>()->IsPlaying("flash"));
    EXPECT_TRUE(number->Object().GetComponent<Engine::Animation>()->IsPlaying("flash"));

    RunSeconds(0.4f);  // the mask keeps its own 0.8 s
    EXPECT_NE(Engine::SceneObject::Find("black_mask"), nullptr);

    // About 1.77 s in, each part has crossed to the side opposite its entry: the word now sits at
    // 1.2 and the number at -0.2.
    RunSeconds(0.9f);  // sliding out
    EXPECT_EQ(Engine::SceneObject::Find("black_mask"), nullptr);
    EXPECT_NEAR(word->transform().Position().x, Gui(1.2f, 0.6f).x, 1e-5f);
    EXPECT_NEAR(number->transform().Position().x, Gui(-0.2f, 0.4f).x + b, 1e-5f);
    RunSeconds(0.3f);
    EXPECT_FALSE(Has("stage_txt"));
    EXPECT_FALSE(number);
    EXPECT_EQ(Engine::SceneObject::Find("ShowStageNum"), nullptr);
}

TEST_F(StageNumTest, EvenDigitCountShiftsTheNumberLessByAHundredth) {
    auto* banner = Banner(12);
    Frames(1);
    auto* number = banner->NumberText();
    // With an even number of digits the offset from the target is half the mesh width less 0.01,
    // where the one-digit test expects the full half width.
    const float b = number->Renderer()->GetMesh()->GetBounds().extents.x - 0.01f;
    RunSeconds(0.35f);
    EXPECT_NEAR(number->transform().Position().x, Gui(0.5f, 0.4f).x + b, 1e-5f);
}

// Calls the arrow through the host's hook, so the test covers both that the hook is filled and
// that it puts "go_next" into the GUI.
TEST_F(StageNumTest, TheGoOnArrowIsTheScriptHostsEntry) {
    ASSERT_TRUE(Core::ScriptServices::_ShowNextStage);
    Core::ScriptServices::_ShowNextStage("L");
    EXPECT_TRUE(Has("go_next"));
}

// ---- test component

class CaptionSceneTest : public TessTest {
protected:
    // This fixture does not call GameVar::Init itself, so Dispose runs only if a GUI controller
    // exists by then.
    void TearDown() override {
        if (Core::GameVar::GUICon) Core::GameVar::Dispose();
        Core::GameVar::_ResetStatics();
        Sound::SoundController::Reset();
        TessTest::TearDown();
    }
};

TEST_F(CaptionSceneTest, EveryPressShowsOneOfTheFixedCaptions) {
    auto* t = Engine::SceneObject::Create("Test")->AddComponent<TestBehaviourScript>();
    Frames(1);
    ASSERT_TRUE(Core::GameVar::GUICon);
    EXPECT_TRUE(Core::GameVar::GUICon->ContainsKey(TutorialBase::TEXT_KEY));
    for (int i = 0; i < 6; ++i) {
        Engine::TouchInjector::Begin(0, {100, 100});
        Frames(1);
        Engine::TouchInjector::End(0, {100, 100});
        // Three seconds let the caption finish typing. A half-typed one would match none of the
        // four texts.
        RunSeconds(3);
        const std::string& s = t->ShownText();
        // Any of the four passes and repeats are fine, so the test does not depend on which
        // caption a press brings.
        EXPECT_TRUE(s == "Movieng with Swipe" || s == "OK! Let's Go" || s == "Skill Combo tutorial" ||
                    s == "Great! Please Tap Screen.")
            << s;
    }
}

}  // namespace
