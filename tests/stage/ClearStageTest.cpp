/*
 * Checks the results screen that opens when a stage is cleared: first its text and score helpers
 * as plain functions, then the live screen in a running game scene. Open starts the stage, clears
 * it and keeps the screen's component; the test then sets the stage's gold, experience and damage
 * counters and steps frames until the screen reports its end or a wanted object appears. The
 * counters are set after Open and still decide the outcome. The HUD test makes Open's calls
 * itself, because it must prepare the fighter between starting and clearing.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/TouchInjector.h"
#include "engine/render/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "framework/CameraManager.h"
#include "framework/gui/GUISprite.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/SpriteText.h"
#include "stage/ClearStageBehaviour.h"
#include "stage/ComboEffect.h"
#include "stage/GameSceneFixture.h"

using Core::DataManager;
using Core::GameVar;

namespace {

// The width is not fixed: 7, 12 and 1234 fill five characters, while 123 keeps three slashes and
// takes six.
TEST(ClearStageText, StageNumberIsPaddedWithSlashes) {
    const struct {
        int index;
        const char* text;
    } cases[] = {{7, "////7"}, {12, "///12"}, {123, "///123"}, {1234, "/1234"}};
    for (const auto& c : cases) EXPECT_EQ(ClearStageBehaviour::StageNumberText(c.index), c.text) << c.index;
}

TEST(ClearStageText, ClearTimeAsDaysHoursMinutes) {
    // 93784 s is 86400 + 2 * 3600 + 3 * 60 + 4, so one day, 2 hours and 3 minutes; the last 4
    // seconds are dropped from the text.
    EXPECT_EQ(ClearStageBehaviour::ClearTimeText(93784), "01 day 02:03");
    EXPECT_EQ(ClearStageBehaviour::ClearTimeText(0), "00 day 00:00");
    EXPECT_EQ(ClearStageBehaviour::ClearTimeScore(93784), 93784000LL);
    // 93784 s scores as seconds times 1000, but a time of 0 gives the largest long long, so it
    // ranks as the longest time.
    EXPECT_EQ(ClearStageBehaviour::ClearTimeScore(0), std::numeric_limits<long long>::max());
}

// The results screen opened in a running stage, as a clearing stage opens it.
class ClearStageTest : public GameSceneTest {
protected:
    // Start comes first, since ClearStage acts on the running stage, and the lookup follows
    // because clearing is what brings the screen up. The last frame lets the screen take its first
    // step before a test looks at it.
    void Open() {
        Start();
        DataManager::ClearStage();
        auto* obj = Engine::SceneObject::Find("clear-stage-ui");
        ASSERT_TRUE(obj);
        screen = obj->GetComponent<ClearStageBehaviour>();
        ASSERT_TRUE(screen);
        Frames(1);
    }
    ClearStageBehaviour* screen = nullptr;
};

TEST_F(ClearStageTest, LevelsRiseOneAStepAndThresholdsGrow) {
    Open();
    auto& status = *GameVar::Player->Status;
    auto& data = *DataManager::PlayerData;
    // The threshold grows by a factor of 1.4 a level: 100, 140, 196, then 274.4 kept as 274. A
    // level costs the threshold in force before it grew, so Exp goes 1000 - 100 = 900, 900 - 140 =
    // 760, 760 - 196 = 564.
    status.Exp = 0;
    status.NextExp = 100;
    data.Level.Set(1);
    data.LevelUpCount.Set(97);
    DataManager::LevelUpCountRate = 2;
    GameVar::GetExp = 1000;
    int get = 0;
    // The first call pays the full 1000 of GetExp and records it in get. The later calls hand that
    // value back in, so nothing more is due and they only turn Exp already held into levels.
    EXPECT_TRUE(screen->_AddExp(1, get));
    EXPECT_EQ(get, 1000);
    EXPECT_EQ(status.Exp, 900);
    EXPECT_EQ(status.NextExp, 140);
    EXPECT_EQ(data.LevelUpCount.Get(), 99);
    EXPECT_TRUE(screen->_AddExp(1, get));  // nothing new paid, still one level a call
    EXPECT_EQ(status.NextExp, 196);
    EXPECT_EQ(data.LevelUpCount.Get(), 99) << "never above 99";
    EXPECT_TRUE(screen->_AddExp(1, get));
    EXPECT_EQ(status.NextExp, 274);
    EXPECT_EQ(data.Level.Get(), 4);
    EXPECT_EQ(status.Exp, 900 - 140 - 196);
}

TEST_F(ClearStageTest, PerfectClearPaysGoldBonusAndAdvancesTheStage) {
    ASSERT_TRUE(DataManager::StageIndex);
    // Set before Open, because clearing moves the index from 7 to 8 and the bonus is later
    // reckoned from the 8.
    DataManager::StageIndex->Set(7);
    Open();
    auto& data = *DataManager::PlayerData;
    const int gold = data.Gold.Get();
    const int perfect = data.PerfectClearStageCount;
    EXPECT_EQ(DataManager::StageIndex->Get(), 8) << "the index moves on as the screen opens";
    EXPECT_FALSE(Has("sp_1")) << "the HUD is hidden";
    EXPECT_TRUE(Has("clear_stage_bt"));
    GameVar::GetGold = 30;
    GameVar::GetExp = 10;
    GameVar::DmgCount = 0;
    GameVar::ThrowItemCount = 6;
    auto& status = *GameVar::Player->Status;
    status.Exp = 0;
    // A threshold far above the payout keeps a level-up from taking its share out of Exp, so the
    // sum can be checked directly.
    status.NextExp = 100000;
    for (int i = 0; i < 64 * 40 && !screen->IsEnded(); ++i) Frames(1);
    ASSERT_TRUE(screen->IsEnded());
    EXPECT_EQ(data.Gold.Get(), gold + 30);
    auto* goldText = dynamic_cast<X2D::XGUI::GUISpriteText*>(Gui().Find("gold_text").get());
    ASSERT_TRUE(goldText);
    const Engine::Color shown = goldText->GetSpriteText()->GetMaterial().GetColor();
    EXPECT_EQ(shown.a, 1);
    EXPECT_GT(shown.r + shown.g + shown.b, 1.5f) << "the paid amount stays readable on the dark backing";
    EXPECT_EQ(data.PerfectClearStageCount, perfect + 1);
    // The perfect bonus is 50 per stage: 8 * 50 = 400, and the 10 earned makes 410. The old index
    // 7 would give 360.
    EXPECT_EQ(status.Exp, 10 + 8 * 50) << "the stage's experience and the bonus of the advanced index";
    EXPECT_EQ(data.ThrowItemCount.Get(), 6);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
}

TEST_F(ClearStageTest, TheBigStageNumberShowsTheIndexItClears) {
    ASSERT_TRUE(DataManager::StageIndex);
    DataManager::StageIndex->Set(12);
    Open();
    SpriteText* number = nullptr;
    for (auto* obj : Engine::World::Objects())
        if (auto* t = obj->GetComponent<SpriteText>(); t && obj->Name() == "SpriteText") number = t;
    ASSERT_TRUE(number);
    const auto& uv = number->Renderer()->GetMesh()->UV;
    // Nine cells of six vertices each. The text fills five, and slot 4 reads entry 4 * 6 + 1 = 25,
    // inside the 54.
    ASSERT_EQ(uv.size(), 9u * 6);
    // "///12": three blank cells, then the digits of the index before it moved on
    auto cellOf = [&](int slot) { return uv[static_cast<size_t>(slot) * 6 + 1]; };  // (u0, vb)
    const auto cell = [](char ch) {
        const auto g = SpriteText::GlyphCell(SpriteText::GlyphCode(static_cast<char32_t>(ch), 47), 11, 0, 0.8f);
        return Engine::Vector2{g.u0, g.vb};
    };
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(cellOf(slot), cell('/')) << slot;
    EXPECT_EQ(cellOf(3), cell('1'));
    EXPECT_EQ(cellOf(4), cell('2'));
    EXPECT_NE(cell('1'), cell('/'));
    Frames(64 * 3);
    EXPECT_EQ(number->GetMaterial().GetColor().a, 1) << "faded in with the opening";
}

// With nothing to pay out and no perfect bonus, the screen must end within 256 frames, a tenth of
// the bound used where gold and experience are paid.
TEST_F(ClearStageTest, DamageTakenAndNothingEarnedGoesStraightToTheEnd) {
    Open();
    GameVar::GetGold = 0;
    GameVar::GetExp = 0;
    GameVar::DmgCount = 3;
    const int perfect = DataManager::PlayerData->PerfectClearStageCount;
    for (int i = 0; i < 64 * 4 && !screen->IsEnded(); ++i) Frames(1);
    EXPECT_TRUE(screen->IsEnded());
    EXPECT_EQ(DataManager::PlayerData->PerfectClearStageCount, perfect);
}

TEST_F(ClearStageTest, TheLeavingButtonEndsOnScreenWhateverItsShape) {
    OnEveryScreenShape([&](int w, int h) {
        Open();
        GameVar::GetExp = 0;
        GameVar::DmgCount = 3;
        for (int i = 0; i < 64 * 40 && !screen->IsEnded(); ++i) Frames(1);
        ASSERT_TRUE(screen->IsEnded());
        auto* bt = Engine::SceneObject::Find("clear_stage_bt");
        ASSERT_TRUE(bt);
        auto* renderer = bt->GetComponentInChildren<Engine::MeshRenderer>();
        ASSERT_TRUE(renderer);
        const Engine::Bounds b = renderer->WorldBounds();
        auto& cam = *GameVar::Camera->GUICam.Get();
        // The GUI camera shows +x on the left, so Min need not be the left corner on screen.
        // Holding both corners to both edges makes the check independent of that.
        for (Engine::Vector3 corner : {b.Min(), b.Max()}) {
            const Engine::Vector3 px = cam.WorldToScreenPoint(corner);
            EXPECT_GE(px.x, 0);
            EXPECT_LE(px.x, w);
            EXPECT_GE(px.y, 0);
            EXPECT_LE(px.y, h);
        }
    });
}

// A combo of 12 unlocks "combo_10" and is a new best: each toast's icon sits on the line of the
// toast's text, the achievement's 0.035 to the screen-left of the text (GUI +x).
TEST_F(ClearStageTest, ReportIconsSitBesideTheToastsText) {
    Open();
    GameVar::GetGold = 0;
    GameVar::GetExp = 0;
    GameVar::DmgCount = 3;
    DataManager::MaxComboCount = 0;
    GameVar::ComboEff->MaxComboCount = 12;
    // Searches from the highest number down, so with several toasts up it returns the
    // highest-numbered one. It is called afresh for the second report, whose text may be another
    // object.
    auto toastText = [this]() -> X2D::XGUI::GUISpriteText* {
        for (int n = 9; n >= 0; --n)
            if (auto* t = dynamic_cast<X2D::XGUI::GUISpriteText*>(Gui().Find("toast_txt_" + std::to_string(n)).get()))
                return t;
        return nullptr;
    };
    for (int i = 0; i < 64 * 6 && !Has("achievement_icon_0"); ++i) Frames(1);
    ASSERT_TRUE(Has("achievement_icon_0")) << "combo_10";
    {
        auto* text = toastText();
        ASSERT_TRUE(text && text->gameObject());
        auto* icon = dynamic_cast<X2D::XGUI::GUISprite*>(Gui().Find("achievement_icon_0").get());
        ASSERT_TRUE(icon && icon->GameObject);
        const Engine::Bounds line = text->GetSpriteText()->Renderer()->WorldBounds();
        // For a line centred on x = 0 with a half-width of 0.2, the icon belongs at 0.2 + 0.035 =
        // 0.235.
        EXPECT_NEAR(icon->GameObject->transform().Position().x, line.extents.x - line.center.x + 0.035f, 1e-5f);
        EXPECT_GT(icon->GameObject->transform().Position().x, line.Max().x) << "left of the text";
        EXPECT_NEAR(icon->GameObject->transform().Position().y, text->gameObject()->transform().Position().y, 1e-5f);
    }
    for (int i = 0; i < 64 * 6 && !Has("leaderboard_icon_max_combo"); ++i) Frames(1);
    ASSERT_TRUE(Has("leaderboard_icon_max_combo"));
    auto* text = toastText();
    ASSERT_TRUE(text && text->gameObject());
    auto* icon = dynamic_cast<X2D::XGUI::GUISprite*>(Gui().Find("leaderboard_icon_max_combo").get());
    ASSERT_TRUE(icon && icon->GameObject);
    // Compares at 0, 5 and 10 frames, so the icon has to move along with the text and not just
    // start level with it.
    for (int f = 0; f < 3; ++f, Frames(5))  // also while the band slides
        EXPECT_NEAR(icon->GameObject->transform().Position().y, text->gameObject()->transform().Position().y, 1e-5f);
}

// The HUD stays away under the results, and the hidden fighter stays still: a tap on the field
// swings nothing (a swing would refresh the status box and bring the HUD back).
TEST_F(ClearStageTest, TheHudStaysHiddenAndTheFighterStillUnderTheResults) {
    Start();
    auto player = GameVar::Player;
    // Low health brings up the weakness screen. It and the icon are asserted to be showing first,
    // or the later checks that they are hidden would prove nothing.
    player->Status->HP = 1;
    player->RefreshStatusDisplay();
    ASSERT_TRUE(player->WeaknessScreen()->IsVisible);
    const std::string icon = "chr_icon" + std::to_string(player->MyGUIStatus()->ID());
    ASSERT_TRUE(Active(icon));
    DataManager::ClearStage();
    Frames(1);
    EXPECT_FALSE(player->WeaknessScreen()->IsVisible);
    EXPECT_FALSE(Active(icon));
    const Engine::Vector2 field{static_cast<float>(Engine::Screen::Width()) * 0.75f,
                                static_cast<float>(Engine::Screen::Height()) * 0.5f};
    const Engine::Vector3 at = player->GetPosition();
    bool swung = false;
    for (int i = 0; i < 3; ++i) {
        Engine::TouchInjector::Begin(0, field);
        Frames(2);
        Engine::TouchInjector::Move(0, field + Engine::Vector2{200, 0});
        Frames(2);
        Engine::TouchInjector::End(0, field);
        Frames(2);
        swung |= player->IsActionActive();
    }
    EXPECT_FALSE(swung) << "a tap under the results swung the fighter";
    EXPECT_EQ(player->GetPosition(), at) << "a drag under the results moved the fighter";
    EXPECT_FALSE(Active(icon)) << "the HUD came back";
    EXPECT_FALSE(player->WeaknessScreen()->IsVisible);
    EXPECT_FALSE(GameVar::ComboEff->GetHitText()->ActiveInHierarchy()) << "the combo counter stayed";
}

TEST_F(ClearStageTest, ButtonStartsTheSaveSequence) {
    Open();
    GameVar::DmgCount = 3;
    GameVar::GetExp = 0;
    // Tapped one frame after opening, without waiting for the screen to end. Six seconds later
    // exactly one save must have been made.
    Tap("clear_stage_bt");
    Seconds(6);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ChangeSceneBehaviourScript::_NextLevel, std::optional<std::string>("map"));
}

}  // namespace
