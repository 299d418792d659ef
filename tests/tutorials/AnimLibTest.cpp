/*
 * Drives two timed presentations of AnimLib, the next-stage arrow and the new-skill show, by
 * running frames and looking at the GUI between steps. The arrow tests follow one sprite, kept
 * under the key go_next. The skill tests put recording hooks in place of AnimLib's button refresh
 * and cool-time recovery, start the show on a host component, then compare what the hooks and the
 * completion callback recorded. The hooks and the icon overlay have to be in place before the show
 * starts.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "framework/gui/GUISprite.h"
#include "tutorials/AnimLib.h"
#include "tutorials/TutorialFixture.h"

namespace {

using Animations::AnimLib;
using X2D::XGUI::GUISprite;

class NextStageTest : public TutorialTest {
protected:
    GUISprite* Arrow() { return Gui().Get<GUISprite>("go_next"); }
};

TEST_F(NextStageTest, LeftMirrorsTheArrowAndAnyOtherValuePointsRight) {
    // Position and scale change sign together: "L" gives x 0.16 with scale -1, while "R", an
    // unknown letter and the empty string share x -0.16 with scale 1.
    struct Case {
        const char* dir;
        float x;
        float scaleX;
    } cases[] = {{"L", 0.16f, -1}, {"R", -0.16f, 1}, {"X", -0.16f, 1}, {"", -0.16f, 1}};
    for (const auto& c : cases) {
        AnimLib::ShowNextStage(c.dir);
        auto& t = Arrow()->GameObject->transform();
        EXPECT_NEAR(t.Position().x, c.x, 1e-6f) << c.dir;
        EXPECT_NEAR(t.Position().y, 0.03f, 1e-6f) << c.dir;
        EXPECT_FLOAT_EQ(t.LocalScale().x, c.scaleX) << c.dir;
        EXPECT_TRUE(Gui().HitObjs().empty()) << c.dir;  // not tappable
    }
}

TEST_F(NextStageTest, ArrowGoesAfterThreeSecondsAndALaterCallReplacesIt) {
    AnimLib::ShowNextStage("R");
    RunSeconds(2.0f);
    // A Ref turns false once its object is destroyed, so the old arrow can still be asked about
    // after the second call has replaced it.
    Engine::Ref<Engine::SceneObject> first = Arrow()->GameObject;
    AnimLib::ShowNextStage("L");
    Frames(1);
    EXPECT_FALSE(first);  // replaced at once
    ASSERT_TRUE(Has("go_next"));
    // The first call's timer ends only the first arrow: the second stays its own three seconds.
    RunSeconds(1.1f);
    EXPECT_TRUE(Has("go_next"));
    // Counted from the second call this reaches about 2.9 s, just short of its end; the 0.2 s that
    // follow carry it past 3 s. The 1.1 s before had already taken the first call's timer beyond
    // its own 3 s.
    RunSeconds(1.8f);
    EXPECT_TRUE(Has("go_next"));
    RunSeconds(0.2f);
    EXPECT_FALSE(Has("go_next"));
}

TEST_F(NextStageTest, ArrowStaysWhileTheSceneTimerStandsStill) {
    AnimLib::ShowNextStage("R");
    // Four seconds would outlast the arrow if its time ran on. With the scene disabled none of it
    // counts, and the arrow goes only after the timer has run again.
    scene->SetEnabled(false);
    RunSeconds(4);
    EXPECT_TRUE(Has("go_next"));
    scene->SetEnabled(true);
    RunSeconds(3.1f);
    EXPECT_FALSE(Has("go_next"));
}

// ---- new-skill presentation

class GetSkillTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        std::string png;
        // Two by two pixels of four bytes make the 16 bytes. WritePng writes to a file while the
        // overlay takes the encoded bytes, hence the way through the data directory.
        ASSERT_TRUE(Engine::Texture::WritePng((DataDir() / "icon.png").string(), 2, 2, std::vector<uint8_t>(16, 255)));
        png = ReadFile(DataDir() / "icon.png");
        Engine::Resources::SetOverlay("tex/skill/icon/fire_ground.png", png);
        // Two separate components: the show lives on host and ends with it, while game is what the
        // refresh hook must be handed.
        host = Engine::SceneObject::Create("GetFirstSkillEventBehaviour")->AddComponent<Host>();
        game = Engine::SceneObject::Create("Game2")->AddComponent<Host>();
        // The glow's position is copied inside the hook because the sprite is removed before the
        // show ends. The glow must therefore exist when the refresh is called, or the lookup has
        // nothing to read.
        AnimLib::_RefreshSkillButton = [this](Engine::Component& g, const std::optional<std::string>& key,
                                              const std::optional<std::string>& clip) {
            EXPECT_EQ(&g, game);
            refreshed = key.value_or("") + "/" + clip.value_or("");
            glowAtRefresh = Gui().Get<GUISprite>("get_eff")->GameObject->transform().Position();
        };
        AnimLib::_RecoveryCoolTime = [this](Engine::Component&) { ++recovered; };
    }
    static std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Start(int index, const std::string& key = "fire_ground") {
        AnimLib::ShowGetSkill(host, game, key, [this](const Core::FuncArgs&) { ++completed; }, index);
    }

    class Host : public Engine::Component {};
    Host* host = nullptr;
    Host* game = nullptr;
    std::string refreshed;
    Engine::Vector3 glowAtRefresh{};
    int recovered = 0;
    int completed = 0;
};

TEST_F(GetSkillTest, IconAndGlowShowOverTheMaskThenTheButtonGlowsAndTheCallbackRunsLast) {
    Start(1);
    Frames(1);
    ASSERT_TRUE(Has("get_skill_icon"));
    ASSERT_TRUE(Has("get_eff"));
    auto* icon = Gui().Get<GUISprite>("get_skill_icon");
    auto* r = icon->GameObject->GetComponentInChildren<Engine::MeshRenderer>();
    ASSERT_TRUE(r->GetMaterial().MainTexture());
    EXPECT_EQ(r->GetMaterial().MainTexture()->Name(), "tex/skill/icon/fire_ground");
    EXPECT_NEAR(icon->GameObject->transform().Position().z, 2.002f, 1e-6f);
    EXPECT_NE(Engine::SceneObject::Find("black_mask"), nullptr);

    // Each 0.01 s step lasts a whole 1/64 s frame: the show takes about 7.7 s.
    RunSeconds(3);  // grown and held
    EXPECT_NEAR(Gui().Get<GUISprite>("get_eff")->GameObject->transform().LocalScale().x, 0.36f, 1e-5f);
    RunSeconds(2.8f);  // shrunk: icon, glow and mask gone
    EXPECT_FALSE(Has("get_skill_icon"));
    EXPECT_FALSE(Has("get_eff"));
    EXPECT_EQ(Engine::SceneObject::Find("black_mask"), nullptr);
    EXPECT_TRUE(refreshed.empty());

    RunSeconds(1.2f);  // the second glow on the button (from about 6.35 s)
    EXPECT_EQ(refreshed, "fire_ground/over");
    // Slot 1 lies at 0.19 of the screen width. With slots 0 and 2 at 0.07 and 0.31, neighbouring
    // slots are 0.12 apart: 0.07 + 1 * 0.12 = 0.19.
    const auto at = X2D::XGUI::GUIController::ScreenToGUI({0.19f * W(), 0.1f * H(), 0});
    EXPECT_NEAR(glowAtRefresh.x, at.x, 1e-5f);
    EXPECT_NEAR(glowAtRefresh.y, at.y, 1e-5f);
    EXPECT_NEAR(glowAtRefresh.z, 1.999f, 1e-6f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(recovered, 0);

    RunSeconds(1);
    EXPECT_FALSE(Has("get_eff"));
    EXPECT_EQ(recovered, 1);
    EXPECT_EQ(completed, 1);
    // Time well past the end shows that the callback is not run a second time.
    RunSeconds(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(GetSkillTest, SecondGlowSitsOnTheButtonOfTheSlot) {
    // Slot 4 does not follow the 0.12 step: its glow is measured from the right screen edge, 0.048
    // GUI units further out. Only x of the converted point is used.
    const float edge = X2D::XGUI::GUIController::ScreenToGUI({W(), H() + 1, 0}).x + 0.048f;
    struct Case {
        int index;
        float x;
    } cases[] = {{0, X2D::XGUI::GUIController::ScreenToGUI({0.07f * W(), 0.1f * H(), 0}).x},
                 {2, X2D::XGUI::GUIController::ScreenToGUI({0.31f * W(), 0.1f * H(), 0}).x},
                 {4, edge}};
    for (const auto& c : cases) {
        refreshed.clear();
        Start(c.index);
        // Seven seconds fall between the refresh at about 6.35 s and the end at about 7.7 s. The
        // two seconds after the checks let the show finish before the next slot starts one, so
        // three cases give three completions.
        RunSeconds(7.0f);
        ASSERT_FALSE(refreshed.empty()) << c.index;
        EXPECT_NEAR(glowAtRefresh.x, c.x, 1e-5f) << c.index;
        RunSeconds(2);
    }
    EXPECT_EQ(completed, 3);
}

TEST_F(GetSkillTest, DestroyingTheHostStopsTheShowAndTheCallbackNeverRuns) {
    Start(0);
    // At 6 s the first glow is gone and the second, due at about 6.35 s, has not begun, so the
    // refresh hook must stay unused as well as the callback.
    RunSeconds(6);
    Engine::SceneObject::Destroy(&host->Object());
    RunSeconds(5);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(GetSkillTest, MissingIconLeavesTheTextureEmptyAndTheShowGoesOn) {
    ExpectError("texture not found");
    Start(0, "no_such_skill");
    Frames(1);
    auto* r = Gui().Get<GUISprite>("get_skill_icon")->GameObject->GetComponentInChildren<Engine::MeshRenderer>();
    EXPECT_FALSE(r->GetMaterial().MainTexture());
    // Nine seconds cover the whole show, so a missing texture costs the picture but neither the
    // later steps nor the callback.
    RunSeconds(9);
    EXPECT_EQ(completed, 1);
}

}  // namespace
