/*
 * Plays the ending through the script service and follows it to its answer. The behaviour puts the
 * player's model into the ending scene and raises the text in step with the animation clip. When
 * the clip is over it waits two seconds, removes its mask and text, and answers the caller once.
 * The message text and the player status are shared static data, so they are set before the ending
 * starts and removed after each test.
 */
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "framework/gui/GUISpriteText.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptServices.h"
#include "gamedata/records/ChrStatus.h"
#include "tutorials/EndingBehaviour.h"
#include "tutorials/TutorialFixture.h"
#include "tutorials/TutorialServices.h"

namespace {

class EndingTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        Core::DataManager::_MsgDB["ending"] = "The End";
        auto status = std::make_shared<Chraracter::ChrStatus>("c001");
        status->ModelPath = "c001";
        Core::DataManager::PlayerStatus = status;
        Tutorials::TutorialServices::Install();
    }
    void TearDown() override {
        Core::DataManager::_MsgDB.erase("ending");
        Core::DataManager::PlayerStatus.reset();
        TutorialTest::TearDown();
    }
    void StartEnding() {
        Core::ScriptServices::_StartEnding([this] {
            ++answered;
            // Recorded inside the callback, since a check made afterwards could not tell whether
            // the mask and text went before the answer or after it.
            guiGoneWhenAnswered = !Has(EndingBehaviour::MASK_KEY) && !Has(EndingBehaviour::TEXT_KEY);
        });
        Frames(1);
        ending = Engine::SceneObject::Find(EndingBehaviour::OBJECT_NAME)->GetComponent<EndingBehaviour>();
    }
    float TextY() {
        return Gui().Get<X2D::XGUI::GUISpriteText>(EndingBehaviour::TEXT_KEY)->transform()->LocalPosition().y;
    }

    EndingBehaviour* ending = nullptr;
    int answered = 0;
    bool guiGoneWhenAnswered = false;
};

TEST_F(EndingTest, PlayerRidesTheEndingSceneAndTheTextRisesWithTheClip) {
    StartEnding();
    ASSERT_NE(ending, nullptr);
    EXPECT_TRUE(Has(EndingBehaviour::MASK_KEY));
    EXPECT_TRUE(Has(EndingBehaviour::TEXT_KEY));
    auto* slot = ending->Object().transform().FindDeep("chr_root");
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->Children().size(), 1u);  // the placeholder gave way to the fighter
    EXPECT_EQ(slot->Children().front()->Object().Name(), "c001");
    EXPECT_FLOAT_EQ(slot->Children().front()->LocalScale().x, 1);

    auto* st = ending->AnimState();
    ASSERT_NE(st, nullptr);
    const float y0 = TextY();
    RunSeconds(st->Length() / 2);
    // The frame step reads the clip before the frame's animation pass: a frame or so behind.
    EXPECT_NEAR(TextY(), y0 + (EndingBehaviour::TEXT_END_Y - y0) * st->Time() / st->Length(), 1e-3f);
    EXPECT_GT(TextY(), y0 + 0.1f);
    EXPECT_TRUE(ending->IsCheckEnd());
    EXPECT_EQ(answered, 0);
}

TEST_F(EndingTest, ClosesOnTheFrameTheClipEndsAndAnswersTheScriptTwoSecondsLater) {
    StartEnding();
    auto* st = ending->AnimState();
    ASSERT_NE(st, nullptr);
    while (ending->IsCheckEnd()) Frames(1);
    // IsCheckEnd stays true while the end of the clip is awaited, so the loop stops on the frame
    // that notices it. The two-second wait is counted from here: no answer after 1.9 s, one after
    // 2.1 s.
    EXPECT_GE(st->Time(), st->Length());
    EXPECT_NEAR(TextY(), EndingBehaviour::TEXT_END_Y, 1e-3f);

    RunSeconds(1.9f);
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(Has(EndingBehaviour::TEXT_KEY));
    RunSeconds(0.2f);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(guiGoneWhenAnswered);
    // The GUI parts are gone by the time of the answer, but the ending object itself is only
    // checked a frame later.
    Frames(1);
    EXPECT_EQ(Engine::SceneObject::Find(EndingBehaviour::OBJECT_NAME), nullptr);
    RunSeconds(3);
    EXPECT_EQ(answered, 1);
}

TEST_F(EndingTest, WithoutTheSlotThePlayerStaysUnderTheEndingObject) {
    // This model has no chr_root node. The plain Find then looks for the fighter directly under
    // the ending object, where it must land instead of being dropped.
    Engine::Resources::SetOverlay("model/event/ending.model", R"(<model><node name="ending">
        <anim default="ending" clips="mot/event/ending/ending"/><node name="sky"/></node></model>)");
    StartEnding();
    auto* chr = ending->Object().transform().Find("c001");
    ASSERT_NE(chr, nullptr);
    EXPECT_TRUE(ending->IsCheckEnd());
}

TEST_F(EndingTest, ASecondEndingFailsOnTheDuplicateKey) {
    StartEnding();
    ExpectError("GUIController.Add already key = [ending_black_mask]!");
    // The first ending still holds the mask's key, so the second one is refused there. The first
    // must carry on waiting for its clip undisturbed.
    EndingBehaviour::Create({});
    Frames(1);
    EXPECT_TRUE(ending->IsCheckEnd());
}

}  // namespace
