/*
 * Compares rendered tutorial graphics with stored golden images: a caption with the go-on arrow,
 * the new-skill effect and the stage banner. The fixture swaps in a software surface, and each
 * test runs its animation for a fixed time before the comparison. Those times are part of the
 * expected picture, so changing one means a different image.
 */
#include <memory>

#include "engine/content/Resources.h"
#include "engine/render/SoftwareSurface.h"
#include "support/Golden.h"
#include <limits>

#include "gamedata/DataManager.h"
#include "tutorials/AnimLib.h"
#include "tutorials/ShowStageNum.h"
#include "tutorials/TutorialBase.h"
#include "tutorials/TutorialFixture.h"

namespace {

constexpr int SURFACE_W = 568, SURFACE_H = 320;  // the GUI camera's own aspect at half size

class PresentationGoldenTest : public TutorialTest {
protected:
    // The base fixture has already set up the game globals, so they are disposed of and
    // initialised again once the new backend is in place. The backend owns the surface; `surface`
    // only borrows it.
    void SetUp() override {
        TutorialTest::SetUp();
        Core::GameVar::Dispose();
        Frames(1);
        auto s = std::make_unique<Engine::SoftwareSurface>(SURFACE_W, SURFACE_H);
        surface = s.get();
        Engine::Render::SetBackend(std::move(s));
        Core::GameVar::Init(1, scene);
    }
    Engine::SoftwareSurface* surface = nullptr;
};

class Caption : public TutorialBase {};

TEST_F(PresentationGoldenTest, CaptionOverItsBandAndTheGoOnArrow) {
    // This text lies behind the caption, so the image also shows how the band covers what is under
    // it.
    auto* back = Gui().AddText("behind", "Stage 1", 0, {0.15f, -0.1f}, 10, 2, {1, 0.8f, 0.2f, 1}, false, "font1");
    (void)back;
    auto* tut = Engine::SceneObject::Create("Caption")->AddComponent<Caption>();
    Frames(1);
    tut->_SetText("Swipe to move!");
    Animations::AnimLib::ShowNextStage("R");
    RunSeconds(1);
    ASSERT_EQ(tut->ShownText(), "Swipe to move!");
    ExpectGolden(*surface, "tutorials_caption");
}

TEST_F(PresentationGoldenTest, NewSkillIconAndGlow) {
    auto* host = Engine::SceneObject::Create("host")->AddComponent<SceneComponent>();
    Animations::AnimLib::ShowGetSkill(host, nullptr, "fire_meteor", {}, 0);
    RunSeconds(2);
    ExpectGolden(*surface, "tutorials_get_skill");
}

TEST_F(PresentationGoldenTest, StageBannerInPlace) {
    Core::DataManager::StageIndex.emplace(12, 1, std::numeric_limits<int>::max());
    Engine::SceneObject::Create("ShowStageNum")->AddComponent<ShowStageNum>();
    RunSeconds(0.9f);
    ExpectGolden(*surface, "tutorials_stage_banner");
    // The index is static and would otherwise carry over into later tests.
    Core::DataManager::StageIndex.reset();
}

}  // namespace
