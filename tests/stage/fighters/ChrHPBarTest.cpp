/*
 * Checks the boss hit point bar from its opening to its removal. Create enters the bar and its
 * label in the GUI controller, then the bar fades in and fills up while its component is disabled,
 * and only then does it follow the boss's hit points each frame. Defeat empties it, and a timed
 * fade ends with both GUI entries gone. The tests count frames because each phase has a fixed
 * length.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "framework/gui/GUIController.h"
#include "stage/ChrHPBar.h"
#include "gamedata/records/ChrStatus.h"
#include "stage/fighters/FighterFixture.h"

using Chraracter::Chr;
using Engine::Vector3;

namespace {

class ChrHPBarTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        PutStatus("t_boss", "<Name>Big One</Name>");
        boss = Spawn<Chr>("t_boss", "boss", {0, 0, 0});
    }
    // Reads the centre piece's material only and takes it as the alpha of the bar.
    static float Alpha(ChrHPBar& bar) {
        auto* r = bar.Center()->GetComponent<Engine::MeshRenderer>();
        return r->GetMaterial().GetColor().a;
    }
    std::shared_ptr<Chr> boss;
};

TEST_F(ChrHPBarTest, FadesInFillsUpThenFollowsTheBossHitPoints) {
    auto* bar = ChrHPBar::Create(boss);
    ASSERT_NE(bar, nullptr);
    auto& gui = *Core::GameVar::GUICon;
    EXPECT_TRUE(gui.ContainsKey("boss_bar_label"));
    EXPECT_TRUE(gui.ContainsKey("boss_hp_bar"));
    // This is where the right cap sits on a full bar; at any other fill its x is this x times the
    // filled share.
    const Vector3 full = bar->RightStartPos();
    EXPECT_NE(full.x, 0);
    EXPECT_EQ(bar->Center()->transform().LocalScale().x, 0);
    EXPECT_EQ(bar->Right()->transform().LocalPosition().x, 0);
    EXPECT_FALSE(bar->Enabled());

    Frames(20);
    EXPECT_FLOAT_EQ(Alpha(*bar), 0.95f);
    Frames(20);  // the first step ran at once: fill step 20 of 40 now
    EXPECT_NEAR(bar->Center()->transform().LocalScale().x, 20.0f / 40, 1e-6f);
    EXPECT_NEAR(bar->Right()->transform().LocalPosition().x, 20.0f / 40 * full.x, 1e-6f);
    boss->Status->HP = 25;  // not followed while filling
    // Fill step 25 of 40 gives 0.625, although the boss is already down to 25 of 100 hit points.
    Frames(5);
    EXPECT_GT(bar->Center()->transform().LocalScale().x, 0.5f);

    // Frame 65 lies past the 20 frames of fade and 40 of filling, so the bar now shows 25 / 100.
    Frames(20);
    EXPECT_TRUE(bar->Enabled());
    EXPECT_NEAR(bar->Center()->transform().LocalScale().x, 0.25f, 1e-6f);
    boss->Status->HP = 60;
    Frames(1);
    EXPECT_NEAR(bar->Center()->transform().LocalScale().x, 0.6f, 1e-6f);
    EXPECT_NEAR(bar->Right()->transform().LocalPosition().x, 0.6f * full.x, 1e-6f);
    EXPECT_FLOAT_EQ(bar->Right()->transform().LocalPosition().y, full.y);
    EXPECT_FLOAT_EQ(Alpha(*bar), 0.95f);
}

TEST_F(ChrHPBarTest, DeadBossEmptiesFadesAndRemovesTheBarAndLabel) {
    auto* bar = ChrHPBar::Create(boss);
    Engine::Ref<Engine::SceneObject> obj(&bar->Object());
    // Runs past the 60 frames of the opening, so that the defeat meets a bar that is already
    // following.
    Frames(70);
    boss->Defeat(false, false);
    Frames(1);
    EXPECT_FALSE(bar->Enabled());
    EXPECT_EQ(bar->Center()->transform().LocalScale().x, 0);
    for (auto* part : {bar->Left(), bar->Center(), bar->Right()})
        EXPECT_FALSE(part->GetComponent<Engine::MeshRenderer>()->Enabled());
    RunSeconds(0.4f);
    // The fade is still running at 0.4 s, so the key stays taken until the bar has gone.
    EXPECT_TRUE(Core::GameVar::GUICon->ContainsKey("boss_hp_bar"));
    RunSeconds(0.5f);
    EXPECT_FALSE(Core::GameVar::GUICon->ContainsKey("boss_hp_bar"));
    EXPECT_FALSE(Core::GameVar::GUICon->ContainsKey("boss_bar_label"));
    Frames(1);
    EXPECT_EQ(obj.Get(), nullptr);
}

TEST_F(ChrHPBarTest, OnlyOneBarAtATime) {
    ChrHPBar::Create(boss);
    try {
        // The key of the first bar is still in the controller, so the second Create throws.
        ChrHPBar::Create(boss);
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "GUIController.Add already key = [boss_hp_bar]!");
    }
}

}  // namespace
