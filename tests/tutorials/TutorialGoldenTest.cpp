/*
 * Plays each tutorial or reward event up to a chosen moment and compares one drawn frame with a
 * stored picture. The lesson runs on a back end that draws nothing; only the last frame goes to a
 * software surface of the same size. Waits are tied to the event's own state where possible, with
 * a time limit, so a stuck lesson fails before a picture is taken.
 */
#include <memory>
#include <vector>

#include "StageTutorialFixture.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareSurface.h"
#include "script/Object.h"
#include "support/Golden.h"
#include "tutorials/CollectScrollBehaviour.h"
#include "tutorials/FirstTutorialBehaviour.h"
#include "tutorials/GetSkillEventBehaviour.h"
#include "tutorials/GetSyurikenBehaviour.h"

using Core::GameVar;

namespace {

// The stage scene on a screen of the GUI camera's aspect, drawn into a software surface for
// the picture only (drawing every frame of a lesson takes long).
class TutorialGoldenTest : public StageTutorialTest {
protected:
    void SetUp() override {
        StageTutorialTest::SetUp();
        // Set before Start, so the scene already begins at the size the picture will have.
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(568, 320));
        Start();
        // as the stage script's opening does
        GameVar::Camera->Limit = Engine::Rect{-1, -0.1f, 8, 0.2f};
        GameVar::Camera->SetTarget(GameVar::Player->GetGameObject().Get());
    }
    void Snap(const std::string& name) {
        auto s = std::make_unique<Engine::SoftwareSurface>(568, 320);
        // The back end takes ownership of the surface, so a plain pointer is kept for the
        // comparison. The surface stays installed afterwards, which is why Snap comes last in each
        // test.
        auto* surface = s.get();
        Engine::Render::SetBackend(std::move(s));
        Frames(1);
        ExpectGolden(*surface, name, 1);
    }
};

TEST_F(TutorialGoldenTest, FirstStageLeftAttackLesson) {
    auto* tut = AddBehaviour<FirstTutorialBehaviour>("FirstTutorialBehaviour");
    ASSERT_TRUE(RunUntil([&] { return tut->EventIndex() == 1; }, 2));
    // The touch is held while the player's position is written directly, in place of a real drag
    // across the screen.
    Engine::TouchInjector::Begin(0, {200, 160});
    GameVar::Player->localPosition.x = -0.8f;
    Frames(2);
    Engine::TouchInjector::End(0, {200, 160});
    ASSERT_TRUE(RunUntil([&] { return tut->CanOperator(); }, 12));
    for (int i = 0; i < 5; ++i) {
        TapAt(Middle());
        ASSERT_TRUE(RunUntil([&] { return tut->CanOperator(); }, 3));
    }
    // The walk and the five taps take the event index from 1 to 7. The assert keeps another step
    // from being compared with this picture.
    ASSERT_EQ(tut->EventIndex(), 7);
    RunSeconds(1.5f);  // the caption typed out
    Snap("tutorials_first_left_attack");
}

TEST_F(TutorialGoldenTest, SkillEventAsksForTheSkillButton) {
    // The registered name differs from the C++ type; the cast in AddBehaviour gives null unless
    // the created object is of that type.
    auto* ev = AddBehaviour<GetSkillEventBehaviour>("GetFirstSkillEventBehaviour");
    ASSERT_TRUE(RunUntil([&] { return ev->CanOperator(); }, 25));
    RunSeconds(1.5f);
    Snap("tutorials_skill_event");
}

TEST_F(TutorialGoldenTest, ThrowEventAsksForTheThrow) {
    // The closed chest has to be in the scene, under the name the event class defines, before the
    // event is added.
    Engine::ModelTemplate::Instantiate("eff/chest_close_small")->SetName(GetSyurikenBehaviour::CHEST_CLOSE);
    auto* ev = AddBehaviour<GetSyurikenBehaviour>("GetSyurikenBehaviour");
    ASSERT_TRUE(RunUntil([&] { return ev->EventIndex() == 1; }, 40));
    RunSeconds(1.5f);
    Snap("tutorials_throw_event");
}

TEST_F(TutorialGoldenTest, ScrollBoardWithTheNewScroll) {
    // Scrolls 1, 3 and 4 are marked through stage variables holding the text "true", while the new
    // one, 5, comes in through the Init arguments.
    for (const char* id : {"1", "3", "4"})
        stageVars->Set(std::string(CollectScrollBehaviour::VAR_PREFIX) + id, std::string("true"));
    auto* b = AddBehaviour<CollectScrollBehaviour>("CollectScrollBehaviour");
    const std::vector<Lib::Script::Object> args{"CollectScrollBehaviour", "5", "shop"};
    b->Init(args);
    // A fixed time is used here because the picture depends on a stretch between two animations.
    RunSeconds(5.5f);  // the new scroll has blinked in and stays, before the fade-out
    Snap("tutorials_scroll_board");
}

}  // namespace
