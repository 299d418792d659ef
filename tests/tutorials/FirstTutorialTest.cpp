#include "tutorials/FirstTutorialBehaviour.h"

#include "StageTutorialFixture.h"

using Core::GameVar;

namespace {

class FirstTutorialTest : public StageTutorialTest {
protected:
    void SetUp() override {
        StageTutorialTest::SetUp();
        Start();
        tut = AddBehaviour<FirstTutorialBehaviour>("FirstTutorialBehaviour");
        ASSERT_NE(tut, nullptr);
        ASSERT_TRUE(RunUntil([&] { return tut->EventIndex() == 1; }, 2));
    }
    // A drag from `from` toward the screen's left (world +x) for `seconds`, then the release.
    void DragFor(float seconds, Engine::Vector2 from = {700, 320}) {
        Engine::TouchInjector::Begin(0, from);
        Frames(1);
        const int frames = static_cast<int>(seconds * 64) + 1;
        for (int i = 1; i <= frames; ++i) {
            Engine::TouchInjector::Move(0, {from.x + static_cast<float>(i % 2 ? 3 : -3), from.y});
            Frames(1);
        }
        Engine::TouchInjector::End(0, from);
        Frames(2);
    }
    // Through the move lesson and the walk, to the first combo tap.
    void ToCombo() {
        DragFor(0.6f);
        ASSERT_EQ(tut->EventIndex(), 2);
        ASSERT_TRUE(RunUntil([&] { return tut->CanOperator(); }, 12));
    }
    void ToSideAttacks() {
        ToCombo();
        for (int i = 0; i < 5; ++i) {
            TapAt(Middle());
            ASSERT_TRUE(RunUntil([&] { return tut->CanOperator(); }, 3)) << i;
        }
        ASSERT_EQ(tut->EventIndex(), 7);
    }

    FirstTutorialBehaviour* tut = nullptr;
};

TEST_F(FirstTutorialTest, MoveLessonWaitsForHalfASecondOfDragSummedOverDrags) {
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(GameOn());
    TapAt({200, 200});  // a release without drag
    EXPECT_EQ(tut->EventIndex(), 1);
    DragFor(0.3f, {200, 320});
    EXPECT_EQ(tut->EventIndex(), 1);
    EXPECT_GT(tut->DragTime(), 0.25f);
    DragFor(0.3f, {200, 320});  // adds to the first drag
    EXPECT_EQ(tut->EventIndex(), 2);
    EXPECT_FALSE(GameVar::CanOperator);
}

TEST_F(FirstTutorialTest, MoveLessonPassesWhileTheFingerIsDownOncePastTheMark) {
    Engine::TouchInjector::Begin(0, {200, 320});
    Frames(2);
    GameVar::Player->localPosition.x = -0.8f;
    Frames(1);
    EXPECT_EQ(tut->EventIndex(), 2);  // before any release
    Engine::TouchInjector::End(0, {200, 320});
    Frames(2);
    EXPECT_EQ(tut->EventIndex(), 2);
}

TEST_F(FirstTutorialTest, PauseTapWithEnoughDragTimeOnlyPauses) {
    DragFor(0.45f, {200, 320});
    ASSERT_EQ(tut->EventIndex(), 1);
    // A drag on the pause button tops the time up; its release belongs to the button.
    const auto bt = ScreenOf("pause_bt");
    Engine::TouchInjector::Begin(0, bt);
    for (int i = 0; i < 10; ++i) {
        Engine::TouchInjector::Move(0, {bt.x + static_cast<float>(i % 2 ? 1.5f : -1.5f), bt.y});
        Frames(1);
    }
    Engine::TouchInjector::End(0, bt);
    Frames(2);
    ASSERT_GT(tut->DragTime(), FirstTutorialBehaviour::DRAG_TIME);
    EXPECT_FALSE(GameVar::IsPlaying());  // the stage paused
    EXPECT_EQ(tut->EventIndex(), 1);     // and the lesson did not pass
}

TEST_F(FirstTutorialTest, ThePauseMenuAndItsHelpPagesWorkDuringTheMoveLesson) {
    DragFor(0.45f, {200, 320});
    TapGui("pause_bt");
    ASSERT_FALSE(GameVar::IsPlaying());
    TapGui("help_bt");
    ASSERT_TRUE(Gui().ContainsKey("help_back_bt"));
    Frames(64);  // the pages slide in
    TapGui("help_next_bt");
    Frames(64);
    TapGui("help_back_bt");
    Frames(2);
    EXPECT_FALSE(Gui().ContainsKey("help_back_bt"));  // the help closed
    EXPECT_TRUE(Gui().Find("resume_bt")->IsVisible);
    EXPECT_EQ(tut->EventIndex(), 1);  // none of those taps passed the lesson
    TapGui("resume_bt");
    EXPECT_TRUE(GameVar::IsPlaying());
    EXPECT_EQ(tut->EventIndex(), 1);
    DragFor(0.1f, {200, 320});  // the drag time before the pause still counts
    EXPECT_EQ(tut->EventIndex(), 2);
}

TEST_F(FirstTutorialTest, WalkRestsTwoSecondsLessItsStepsThenTheComboWaitsWithTheStageOff) {
    DragFor(0.6f);
    ASSERT_EQ(tut->EventIndex(), 2);
    ASSERT_TRUE(RunUntil([&] { return tut->CanOperator(); }, 12));
    auto& p = GameVar::Player->localPosition;
    EXPECT_NEAR(p.x, -0.85f, 0.021f);
    EXPECT_NEAR(p.y, -0.13f, 0.021f);
    EXPECT_FLOAT_EQ(GameVar::Player->GetDir().x, -1);
    EXPECT_FALSE(GameOn());
    EXPECT_FALSE(GameVar::CanOperator);
}

// _EventIndex and the input each index accepts.
TEST_F(FirstTutorialTest, EachIndexAcceptsItsOwnTap) {
    ToCombo();
    // 2..6: any tap on the game area attacks and counts once
    for (int index = 2; index <= 6; ++index) {
        ASSERT_EQ(tut->EventIndex(), index);
        TapAt(Middle());
        EXPECT_EQ(tut->EventIndex(), index + 1);
        EXPECT_FALSE(tut->CanOperator());  // until the next step asks
        TapAt(Middle());                   // ignored meanwhile
        EXPECT_EQ(tut->EventIndex(), index + 1);
        ASSERT_TRUE(RunUntil([&] { return tut->CanOperator(); }, 3));
    }
    ASSERT_EQ(tut->EventIndex(), 7);
    EXPECT_NE(GameVar::FindChr(FirstTutorialBehaviour::DUMMY_NAME), nullptr);
    EXPECT_TRUE(Has("left_screen"));
    EXPECT_FALSE(GameOn());

    // 7: only the left half; the middle column is neither half
    TapAt({W() / 2, H() / 2});
    TapAt({W() * 0.8f, H() / 2});
    EXPECT_EQ(tut->EventIndex(), 7);
    TapAt({W() * 0.2f, H() / 2});
    EXPECT_EQ(tut->EventIndex(), 8);
    EXPECT_FLOAT_EQ(GameVar::Player->GetDir().x, 1);
    ASSERT_TRUE(RunUntil([&] { return tut->CanOperator(); }, 4));
    EXPECT_FALSE(Has("left_screen"));
    EXPECT_TRUE(Has("right_screen"));

    // 8: only the right half
    TapAt({W() / 2, H() / 2});
    TapAt({W() * 0.2f, H() / 2});
    EXPECT_EQ(tut->EventIndex(), 8);
    TapAt({W() * 0.8f, H() / 2});
    EXPECT_EQ(tut->EventIndex(), 9);
    EXPECT_FLOAT_EQ(GameVar::Player->GetDir().x, -1);

    // 9: the hand-over ends the tutorial with the arrow toward the right
    Engine::Ref<Engine::SceneObject> obj = &tut->Object();
    ASSERT_TRUE(RunUntil([&] { return !obj; }, 5));
    EXPECT_TRUE(Has("go_next"));
    EXPECT_FALSE(Has("right_screen"));
    EXPECT_FALSE(Has(TutorialBase::TEXT_KEY));
    EXPECT_TRUE(GameVar::CanOperator);
    EXPECT_TRUE(GameOn());
    EXPECT_NE(GameVar::FindChr(FirstTutorialBehaviour::DUMMY_NAME), nullptr);  // it stays
}

TEST_F(FirstTutorialTest, GuiTapsNeverAdvanceTheCombo) {
    ToCombo();
    TapGui("pause_bt");
    EXPECT_EQ(tut->EventIndex(), 2);
}

}  // namespace
