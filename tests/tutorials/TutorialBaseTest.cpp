/*
 * Pins the frame-exact typing of tutorial captions, the size and place of the band behind them,
 * and the pointer polling that tutorials share. A probe tutorial is added to a running scene,
 * texts are set between frames, and frames are counted until the shown text changes. Expected
 * counts come from the pause lengths and the fixed step of 1/64 s, so a change in the order of
 * check and time-keeping shows up as a count that is off by one.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameException.h"
#include "framework/gui/GUISpriteText.h"
#include "tutorials/TutorialBase.h"
#include "tutorials/TutorialFixture.h"

namespace {

// A tutorial that records what the shared pointer polling hands it.
class ProbeTutorial : public TutorialBase {
public:
    // The base update runs first, then the polling, which this class calls itself.
    void Update() override {
        TutorialBase::Update();
        _PollPointer();
    }
    void _HitGUI(const std::optional<std::string>& key) override { hits.push_back(key.value_or("<none>")); }
    void _OnPointerHeld() override { ++held; }
    void SetCanOperator(bool on) { _CanOperator = on; }
    Engine::Vector2 LastPos() const { return _MouseCurrentPos; }

    std::vector<std::string> hits;
    int held = 0;
};

class CaptionTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        auto* obj = Engine::SceneObject::Create("ProbeTutorial");
        tut = obj->AddComponent<ProbeTutorial>();
        // Text and band are there only once start-up has run, and the helpers below dereference
        // them.
        Frames(1);  // start-up
    }
    // Frames run until the shown text changes (at most `limit`); -1 when it never does.
    int FramesUntilChange(int limit = 200) {
        // Kept as a copy, so the frames that follow cannot alter it.
        const std::string before = tut->ShownText();
        // The count starts at 1, the change showing on the very next frame. A step that adds no
        // characters is not seen as a change.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (tut->ShownText() != before) return i;
        }
        return -1;
    }
    Engine::MeshRenderer* Band() const { return tut->TextBack()->GetComponentInChildren<Engine::MeshRenderer>(); }
    int Capacity() const { return Gui().Get<X2D::XGUI::GUISpriteText>(TutorialBase::TEXT_KEY)->GetSpriteText()->Limit(); }

    ProbeTutorial* tut = nullptr;
};

// Frames of 1/64 s: the check comes before the frame's time is added, so a pause p is over on
// the frame after the first whole-frame total strictly above p.
int FramesFor(float pause) {
    // For 0.2 s, 12 frames give 0.1875 and 13 give 0.203, so n is 13 and the result 14. For 0.16 s
    // it is 12. Multiples of 1/64 are exact in a float, so the sum gathers no rounding error; a
    // pause of exactly 8/64 would need a ninth step because the comparison is strict.
    int n = 0;
    float t = 0;
    while (!(t > pause)) {
        t += 1.0f / 64.0f;  // the fixture's fixed step
        ++n;
    }
    return n + 1;
}

// The first word waits a fixed 0.2 s and later ones wait by the length of the word before, its
// space included. The frame that shows a word already adds its time to the next pause, hence the
// -1: "abc " gives 0.16 s, which is 11 frames on.
TEST_F(CaptionTest, TwoWordsTypeWordByWordWithPausesByLength) {
    tut->_SetText("abc defg");
    EXPECT_FALSE(Band()->Enabled());
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.2f));
    EXPECT_EQ(tut->ShownText(), "abc ");
    EXPECT_TRUE(Band()->Enabled());
    EXPECT_TRUE(tut->IsSwitch());

    // 4 characters x 0.04 s
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.16f) - 1);
    EXPECT_EQ(tut->ShownText(), "abc defg");
    EXPECT_FALSE(tut->IsTyping());
    EXPECT_FALSE(tut->IsSwitch());  // flipped twice
    EXPECT_EQ(FramesUntilChange(40), -1);
    EXPECT_EQ(Plays("sound/on09"), 2);  // one per word
}

// Counted in bytes, the first word would be 10 long and the pause 0.4 s, or 26 frames in place of
// 11. The band width likewise uses 8 characters, not 22.
TEST_F(CaptionTest, CaptionsInAnyScriptTypeByCharactersNotBytes) {
    tut->_SetText("\u3042\u3044\u3046 \u3048\u304a\u304b\u304d");  // 3 + space + 4 characters, 22 bytes
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.2f));
    // 4 characters x 0.04 s, as "abc defg"
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.16f) - 1);
    EXPECT_FALSE(tut->IsTyping());
    EXPECT_NEAR(Band()->GetMesh()->Vertices[1].x, -(0.37f * 8 / 25) - 0.02f, 1e-6f);
}

// Each word flips the switch, and the pause after it uses 0.04 s per character when it is set and
// 0.02 s when clear. Three words leave it set, so the first word of the next caption clears it and
// gets the short delay.
TEST_F(CaptionTest, AlternationOfThePerCharacterDelayRunsOnAcrossCaptions) {
    tut->_SetText("a b c");  // three words: the switch ends up set
    Frames(120);
    ASSERT_FALSE(tut->IsTyping());
    EXPECT_TRUE(tut->IsSwitch());
    tut->_SetText("abcd efgh");
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.2f));
    // 5 characters x 0.02 s on this caption's first pause
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.1f) - 1);
}

TEST_F(CaptionTest, TextWithoutSpaceShowsWholeWithOneSound) {
    // With no space to split at, the whole text is a single word, shown after the usual first
    // pause.
    tut->_SetText("Hello");
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.2f));
    EXPECT_EQ(tut->ShownText(), "Hello");
    EXPECT_FALSE(tut->IsTyping());
    Frames(60);
    EXPECT_EQ(Plays("sound/on09"), 1);
}

// The space ends the word "ab ", and an empty remainder is still handled as a word of its own: 3 x
// 0.04 s later it plays the sound, adds nothing and ends the typing.
TEST_F(CaptionTest, TrailingSpacePlaysOnceMoreWithNothingNew) {
    tut->_SetText("ab ");
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.2f));
    EXPECT_TRUE(tut->IsTyping());
    Frames(FramesFor(0.12f));
    EXPECT_FALSE(tut->IsTyping());
    EXPECT_EQ(tut->ShownText(), "ab ");
    EXPECT_EQ(Plays("sound/on09"), 2);
}

TEST_F(CaptionTest, EmptyTextClearsAtOnceWithoutSound) {
    tut->_SetText("one two");
    Frames(60);
    ASSERT_EQ(tut->ShownText(), "one two");
    // The finished caption has already played its sounds, so only the difference from here on
    // counts.
    const int plays = Plays("sound/on09");
    tut->_SetText("");
    // No frame has run since the call, so the clearing must happen inside _SetText.
    EXPECT_FALSE(Band()->Enabled());
    EXPECT_EQ(tut->ShownText(), "");
    EXPECT_FALSE(tut->IsTyping());
    Frames(60);
    EXPECT_EQ(Plays("sound/on09"), plays);
}

// The new caption gets the full 0.2 s first pause again, whatever the old one had left, and the
// old words still waiting are dropped.
TEST_F(CaptionTest, NewTextWhileTypingRestartsFromItsFirstWord) {
    tut->_SetText("first second third");
    Frames(FramesFor(0.2f));
    ASSERT_EQ(tut->ShownText(), "first ");
    tut->_SetText("new text");
    EXPECT_EQ(tut->ShownText(), "");
    EXPECT_FALSE(Band()->Enabled());
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.2f));
    EXPECT_EQ(tut->ShownText(), "new ");
}

// The band is 0.37 wide per 25 characters, with 0.01 added at one end and 0.02 at the other. So 25
// characters reach x = -0.39 and 30 reach -0.464, although the text object itself still holds 25.
TEST_F(CaptionTest, BandGrowsWithTheWholeTextWhileTheTextStopsAt25) {
    const std::string t25 = "abcdefghijklmnopqrstuvwxy";
    tut->_SetText(t25);
    Frames(FramesFor(0.2f));
    auto& mesh = *Band()->GetMesh();
    // Stops the test here if the count is wrong, because the lines below index the vertices.
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.Vertices[0].x, 0.01f);
    EXPECT_NEAR(mesh.Vertices[1].x, -0.39f, 1e-6f);
    EXPECT_FLOAT_EQ(mesh.Vertices[2].y, 0.0175f);
    EXPECT_FLOAT_EQ(mesh.Vertices[1].y, -0.0175f);
    EXPECT_EQ(mesh.Triangles, (std::vector<int>{3, 2, 0, 2, 1, 0}));
    // A dark band, half transparent, under the white text.
    const Engine::Color tint = Band()->GetMaterial().GetColor();
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    // The product of vertex colour and tint has to be black, so either of the two may supply it.
    for (const auto& c : mesh.Colors) EXPECT_FLOAT_EQ(c.r * tint.r + c.g * tint.g + c.b * tint.b, 0);

    tut->_SetText(t25 + "zzzzz");  // 30 characters
    Frames(FramesFor(0.2f));
    // The mesh is fetched again, so this holds whether the new caption reshaped the old mesh or
    // replaced it.
    EXPECT_NEAR(Band()->GetMesh()->Vertices[1].x, -(0.37f * 30 / 25) - 0.02f, 1e-6f);
    EXPECT_EQ(Capacity(), 25);
}

TEST_F(CaptionTest, CaptionSitsAtTheLowerLeftAndMovesWithTheOffset) {
    auto* text = Gui().Get<X2D::XGUI::GUISpriteText>(TutorialBase::TEXT_KEY);
    const auto at = X2D::XGUI::GUIController::ScreenToGUI({0.05f * W(), 0.1f * H(), 0});
    EXPECT_NEAR(text->transform()->Position().x, at.x, 1e-5f);
    EXPECT_NEAR(text->transform()->Position().y, at.y, 1e-5f);
    EXPECT_NEAR(text->transform()->Position().z, 2.22f, 1e-5f);

    // The offset is a fraction of the screen width added to the normal 0.05, giving 0.15, and the
    // band has to move along with the text.
    tut->_SetText("OK! Let's Go", 0.1f);
    const auto moved = X2D::XGUI::GUIController::ScreenToGUI({0.15f * W(), 0.1f * H(), 0});
    EXPECT_NEAR(text->transform()->Position().x, moved.x, 1e-5f);
    EXPECT_NEAR(tut->TextBack()->transform().Position().x, moved.x, 1e-5f);
}

// The pauses run on scaled time. The 100 stopped frames add nothing, so a full first pause is
// still due once the scale is back at 1.
TEST_F(CaptionTest, StoppedTimeStopsTheTyping) {
    Engine::Time::SetTimeScale(0);
    tut->_SetText("abc def");
    Frames(100);
    EXPECT_EQ(tut->ShownText(), "");
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(FramesUntilChange(), FramesFor(0.2f));
}

TEST_F(CaptionTest, TeardownRemovesTextAndBand) {
    // A Ref turns false when its object is destroyed, where a plain pointer would dangle.
    Engine::Ref<Engine::SceneObject> band = tut->TextBack();
    Engine::SceneObject::Destroy(&tut->Object());
    Frames(1);
    EXPECT_FALSE(Has(TutorialBase::TEXT_KEY));
    EXPECT_FALSE(band);
}

TEST_F(CaptionTest, SecondTutorialFailsOnTheDuplicateKey) {
    // The error is announced before the frame in which the second tutorial starts up and meets the
    // key already taken.
    ExpectError("GUIController.Add already key = [tutorial_text]!");
    auto* other = Engine::SceneObject::Create("Other")->AddComponent<ProbeTutorial>();
    Frames(1);
    // The first one's caption stays.
    EXPECT_TRUE(Has(TutorialBase::TEXT_KEY));
    tut->_SetText("still");
    Frames(FramesFor(0.2f));
    EXPECT_EQ(tut->ShownText(), "still");
    // Its teardown leaves the first one's caption alone.
    Engine::SceneObject::Destroy(&other->Object());
    Frames(1);
    EXPECT_TRUE(Has(TutorialBase::TEXT_KEY));
}

// ---- pointer polling

class PointerTest : public CaptionTest {
protected:
    void SetUp() override {
        CaptionTest::SetUp();
        // A tappable square in the middle of the screen.
        auto* obj = Engine::SceneObject::Create("bt");
        auto* r = obj->AddComponent<Engine::MeshRenderer>();
        r->SetMesh(std::make_shared<Engine::Mesh>(Engine::Mesh::Quad({0.05f, 0.05f})));
        Gui().AddSprite("bt", obj, {0, 0}, 10, true);
        Gui().Refresh();
    }
    // Press, move and release each get a frame of their own, so the polling in Update can see them
    // one at a time.
    void Tap(Engine::Vector2 down, Engine::Vector2 up) {
        Engine::TouchInjector::Begin(0, down);
        Frames(1);
        Engine::TouchInjector::Move(0, up);
        Frames(1);
        Engine::TouchInjector::End(0, up);
        Frames(2);
    }
};

// The place of the release decides the hit: a press on the button that ends outside gives no key.
// The last position stays at the final release point.
TEST_F(PointerTest, ReleaseOnTheButtonGivesItsKeyAndOutsideGivesNone) {
    tut->SetCanOperator(true);
    Tap({568, 320}, {570, 321});
    Tap({50, 50}, {50, 50});
    Tap({568, 320}, {50, 50});  // pressed the button, released off it
    EXPECT_EQ(tut->hits, (std::vector<std::string>{"bt", "<none>", "<none>"}));
    EXPECT_GT(tut->held, 0);
    EXPECT_FLOAT_EQ(tut->LastPos().x, 50);
}

// The probe does not set the flag, so this also pins that it starts out clear.
TEST_F(PointerTest, NothingWhileTheOperatorFlagIsClear) {
    Tap({568, 320}, {568, 320});
    EXPECT_TRUE(tut->hits.empty());
    EXPECT_EQ(tut->held, 0);
}

}  // namespace
