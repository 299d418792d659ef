/*
 * Checks the status box that shows a fighter's icon, bars, texts and defeat mark. A box registers
 * its GUI objects under keys that end in its own number, so the tests build the same keys to look
 * the objects up and read their scale, colour or active state. Refresh copies a fighter's numbers
 * into the box, Visible shows or hides it, and MpFlash has to be called once a frame to blink.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/gui/GUIController.h"
#include "stage/fighters/PlayerFixture.h"

using Chraracter::GUIStatus;
using Engine::Vector3;

namespace {

class GUIStatusTest : public PlayerTest {
protected:
    static std::string K(const std::string& key, const GUIStatus& box) { return key + std::to_string(box.ID()); }
    // The bars are filled by scaling them along x, so this is the filled share, from 0 to 1.
    static float ScaleX(const std::string& key) { return Obj(key)->transform().LocalScale().x; }
};

// The parts that Refresh switches on together. The defeat mark status_icon is left out because it
// depends on the fighter's HP.
const char* const SHOWN[] = {"chr_icon", "status_bar_back_hp", "status_bar_hp", "status_bar_back_mp",
                             "status_bar_mp", "hp_text", "mp_text", "name_text"};

TEST_F(GUIStatusTest, BoxesTakeRunWideNumbersAndStartHidden) {
    // Other tests in the same run may have made boxes already, so numbers are compared with the
    // counter's present value and not with 0.
    const int first = GUIStatus::_Count;
    GUIStatus a({0, 0});
    GUIStatus b({0.1f, 0});
    EXPECT_EQ(a.ID(), first);
    EXPECT_EQ(b.ID(), first + 1);
    for (const char* key : SHOWN) {
        ASSERT_TRUE(Gui().ContainsKey(K(key, b))) << key;
        EXPECT_FALSE(Active(K(key, b))) << key;
    }
    EXPECT_FALSE(Active(K("status_icon", b)));
    // offsets from the origin
    const Vector3 icon = Obj(K("chr_icon", b))->transform().Position();
    // GUI +x points to the screen's left, so the bar's -0.055 puts it to the right of the icon,
    // and -0.038 puts it below.
    const Vector3 bar = Obj(K("status_bar_mp", b))->transform().Position();
    EXPECT_NEAR(icon.x, 0.1f, 1e-6f);
    EXPECT_NEAR(bar.x - icon.x, -0.055f, 1e-6f);
    EXPECT_NEAR(bar.y - icon.y, -0.038f, 1e-6f);
}

// The player's box sits in the upper left corner: its portrait hangs from the corner point into
// the screen, and the defeat mark lies over the portrait.
TEST_F(GUIStatusTest, PlayerPortraitLiesInsideTheScreen) {
    auto player = MakePlayer();
    const int n = player->MyGUIStatus()->ID();
    auto* icon = Obj("chr_icon" + std::to_string(n))->GetComponentInChildren<Engine::MeshRenderer>();
    ASSERT_TRUE(icon);
    const Engine::Bounds b = icon->WorldBounds();
    const Vector3 corner = X2D::XGUI::GUIController::ScreenToGUI(
        {0, static_cast<float>(Engine::Screen::Height()), 0});  // upper left; GUI +x is the screen's left
    EXPECT_LE(b.Max().x, corner.x) << "not cut by the left edge";
    EXPECT_LE(b.Max().y, corner.y) << "nor by the top";
    auto* mark = Obj("status_icon" + std::to_string(n));
    // The mark starts inactive, so it is switched on by hand to be measured without defeating the
    // player.
    mark->SetActive(true);
    auto* markRenderer = mark->GetComponentInChildren<Engine::MeshRenderer>();
    ASSERT_TRUE(markRenderer);
    const float markX = markRenderer->WorldBounds().center.x;
    EXPECT_GT(markX, b.Min().x);
    EXPECT_LT(markX, b.Max().x);
}

TEST_F(GUIStatusTest, NewStageKeepsCountingSoKeysNeverClash) {
    auto p = MakePlayer();
    // A player takes two numbers in a row, its own box and then its target's. With 4 and 5 for the
    // first player, the second must get 6 and 7, since neither Dispose nor Init may set the
    // counter back.
    const int mine = p->MyGUIStatus()->ID();
    EXPECT_EQ(p->TargetGUIStatus()->ID(), mine + 1);
    // the next stage: a new scene state and a new player
    Core::GameVar::Dispose();
    Core::GameVar::Init(1, mono);
    Core::DataManager::LoadPlayerStatus("c001");
    auto q = MakePlayer();
    EXPECT_EQ(q->MyGUIStatus()->ID(), mine + 2);
    EXPECT_EQ(q->TargetGUIStatus()->ID(), mine + 3);
    EXPECT_TRUE(Gui().ContainsKey("hp_text" + std::to_string(mine + 3)));
}

TEST_F(GUIStatusTest, RefreshFillsBarsAndTexts) {
    auto e = Spawn("e001", "e", {});
    GUIStatus box({0, 0});
    struct Case {
        // MP is a float while its maximum is an int. The text cuts the fraction off and the bar
        // keeps it: 29.99 of 30 reads "29/30" but fills 0.9997 of the bar.
        float mp;
        int mpMax, hp, hpMax;
        float mpScale, hpScale;
        const char *mpText, *hpText;
    } cases[] = {
        {12.7f, 30, 50, 100, 12.7f / 30, 0.5f, "12/30", "50/100"},
        {0, 0, 0, 0, 0, 0, "0/0", "0/0"},  // no maximum: empty bars, no division by zero
        {29.99f, 30, 100, 100, 29.99f / 30, 1, "29/30", "100/100"},
    };
    for (const auto& c : cases) {
        e->Status->MP = c.mp;
        e->Status->MPMax = c.mpMax;
        e->Status->HP = c.hp;
        e->Status->HPMax = c.hpMax;
        box.Refresh(*e);
        EXPECT_NEAR(ScaleX(K("status_bar_mp", box)), c.mpScale, 1e-5f) << c.mpText;
        EXPECT_NEAR(ScaleX(K("status_bar_hp", box)), c.hpScale, 1e-5f) << c.hpText;
        EXPECT_EQ(box.MPString(), c.mpText);
        EXPECT_EQ(box.HPString(), c.hpText);
    }
    EXPECT_NEAR(12.7f / 30, 0.4233f, 1e-4f);
    for (const char* key : SHOWN) EXPECT_TRUE(Active(K(key, box))) << key;
}

TEST_F(GUIStatusTest, NameShowsProgressLevelForPlayerAndDummyLevelForEnemies) {
    auto p = MakePlayer();
    auto e = Spawn("e001", "e", {});
    // The player's level comes from the saved progress and an enemy's from its own status. One box
    // shows both in turn, so nothing of the first name may remain.
    Core::DataManager::PlayerData->Level.Set(7);
    e->Status->EnemyDummyLevel = 3;
    GUIStatus box({0, 0});
    box.Refresh(*p);
    EXPECT_EQ(box.NameString(), "Lv7 Ren");
    box.Refresh(*e);
    EXPECT_EQ(box.NameString(), "Lv3 Oni");
}

TEST_F(GUIStatusTest, DefeatMarkFollowsRefreshOnlyAndHidingClearsIt) {
    auto e = Spawn("e001", "e", {});
    GUIStatus box({0, 0});
    e->Status->HP = 0;
    box.Refresh(*e);
    EXPECT_TRUE(Active(K("status_icon", box)));
    EXPECT_FALSE(box.IsAlive());
    // HP is still 0 here. Visible gets no fighter to look at, so showing the box again brings back
    // the texts but not the mark, which waits for the next Refresh.
    box.Visible(false);
    box.Visible(true);
    EXPECT_FALSE(Active(K("status_icon", box)));
    EXPECT_TRUE(Active(K("hp_text", box)));
    e->Status->HP = 5;
    box.Refresh(*e);
    EXPECT_FALSE(Active(K("status_icon", box)));
    EXPECT_TRUE(box.IsAlive());
}

TEST_F(GUIStatusTest, MpFlashBlinksEveryTenthOfASecondAndEndsWhite) {
    GUIStatus box({0, 0});
    const std::string bar = K("status_bar_mp", box);
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        box.MpFlash();
        seen.push_back(MaterialColor(bar).r);
    }
    // first call flips at once (timer starts at 0), then every 0.1 s (7 steps of 1/64)
    EXPECT_FLOAT_EQ(seen[0], 1.0f);
    // Six steps are 0.094 s, still short of 0.1 s, and seven are 0.109 s. Calls 0 to 6 therefore
    // see white, 7 to 13 the dimmed colour, and 14 white again.
    EXPECT_FLOAT_EQ(seen[6], 1.0f);
    EXPECT_LT(seen[7], 1.0f);
    EXPECT_LT(seen[13], 1.0f);
    EXPECT_FLOAT_EQ(seen[14], 1.0f);
    box.Dispose();
    GUIStatus other({0, 0});
    // Eight calls end on index 7, inside the dimmed half, so that MpFlashEnd has a colour to put
    // back.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        other.MpFlash();
    }
    EXPECT_LT(MaterialColor(K("status_bar_mp", other)).r, 1.0f);
    other.MpFlashEnd();
    EXPECT_FLOAT_EQ(MaterialColor(K("status_bar_mp", other)).r, 1.0f);
}

}  // namespace
