#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/SoftwareSurface.h"
#include "engine/render/Texture.h"
#include "GuiFixture.h"
#include "support/Golden.h"

namespace {

constexpr int W = 568, H = 320;  // the GUI camera's own aspect at half size

class GuiGoldenTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Core::GameVar::Dispose();
        Frames(1);
        auto s = std::make_unique<Engine::SoftwareSurface>(W, H);
        surface = s.get();
        Engine::Render::SetBackend(std::move(s));
        StartScene();
    }
    void ExpectGolden(const std::string& name) { ::ExpectGolden(*surface, name); }
    Engine::SoftwareSurface* surface = nullptr;
};

TEST_F(GuiGoldenTest, MessageBox) {
    // Something behind the mask, so that the mask's darkening shows.
    auto* back = Gui().AddText("behind", "Stage 1", 0, {0.15f, 0.12f}, 10, 2, {1, 0.8f, 0.2f, 1}, false, "font1");
    (void)back;
    Gui().MsgBox("save", "Overwrite slot 2?", X2D::XGUI::GUIController::OK | X2D::XGUI::GUIController::Cancel, 1);
    RunSeconds(0.5f);
    ExpectGolden("gui_msgbox");
}

TEST_F(GuiGoldenTest, BitmapTexts) {
    Gui().AddText("title", "Tessaline: 1-2 Go!", 0, {0, 0.08f}, 100, 1.5f, {1, 1, 1, 1}, false, "font1");
    Gui().AddText("plain", "abc xyz ~{|}", SpriteText::ALIGN_LEFT, {0.2f, 0.02f}, 100, 1, {0.6f, 1, 0.6f, 1}, false,
                  "font2");
    Gui().AddText("clock", "01:05:50", 0, {0, -0.04f}, 100, 1.5f, {1, 0, 0, 1}, false, "font3");
    constexpr auto N = SpriteText::GRID_NUMBER;
    auto* combo = SpriteText::Create("combo", 4, 8, SpriteText::ALIGN_RIGHT, 2, {1, 1, 1, 1}, "font4", std::nullopt,
                                     N.w_step, N.v_start, N.v_size, N.start_code);
    combo->transform().SetPosition({0.2f, -0.1f, 2.1f});
    combo->SetText("42");
    auto* number = SpriteText::Create("num", 9, 8, SpriteText::ALIGN_LEFT, 1.5f, {1, 0.9f, 0.3f, 1}, "font5",
                                      std::nullopt, N.w_step, N.v_start, N.v_size, N.start_code);
    number->transform().SetPosition({0.0f, -0.1f, 2.1f});
    number->SetText("1234567");
    Frames(2);
    ExpectGolden("gui_text");
}

// The longest question of each language, wrapped inside a panel that grew to hold it, on a
// phone of 16:9, a tablet of 4:3 and a tall phone of 19.5:9. The bitmap fonts have no Japanese
// glyphs yet: that picture holds the layout, drawn with stand-in cells.
class LongMessageGoldenTest : public GuiGoldenTest {
protected:
    static constexpr const char* LONGEST_EN = "This save could not be read.\nPlease choose another slot or start a new game.";
    static constexpr const char* LONGEST_JA = "セーブデータを読み込めませんでした。\n別のスロットを選ぶか、新しくはじめてください。";
    void Show(int w, int h, const char* msg, const std::string& golden) {
        // The fixture's scenes were of another shape: none of their cameras may stay.
        Core::GameVar::Dispose();
        for (auto* obj : Engine::World::Objects()) Engine::SceneObject::Destroy(obj);
        Frames(1);
        auto s = std::make_unique<Engine::SoftwareSurface>(w, h);
        surface = s.get();
        Engine::Render::SetBackend(std::move(s));
        StartScene();
        Gui().MsgBox("q", msg, X2D::XGUI::GUIController::OK | X2D::XGUI::GUIController::Cancel, 1);
        RunSeconds(0.5f);
        ExpectGolden(golden);
    }
};

TEST_F(LongMessageGoldenTest, English16x9) { Show(568, 320, LONGEST_EN, "gui_msgbox_long_16x9"); }
TEST_F(LongMessageGoldenTest, English4x3) { Show(480, 360, LONGEST_EN, "gui_msgbox_long_4x3"); }
TEST_F(LongMessageGoldenTest, English19x9) { Show(694, 320, LONGEST_EN, "gui_msgbox_long_19x9"); }
TEST_F(LongMessageGoldenTest, Japanese16x9) { Show(568, 320, LONGEST_JA, "gui_msgbox_long_ja"); }

}  // namespace
