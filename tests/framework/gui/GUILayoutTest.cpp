#include <gtest/gtest.h>

#include <vector>

#include "framework/XDepth.h"
#include "framework/gui/GUILayout.h"
#include "GuiFixture.h"

namespace {

using X2D::XGUI::GUILayout;
using X2D::XGUI::GUILayoutItem;
using X2D::XGUI::GUIPos;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

class GUILayoutTest : public GuiTest {};

// Rows are registered in table order (ties in depth go to the earlier row), each at its place:
// shares of the screen, a GUI point, or a part where the screen put it.
TEST_F(GUILayoutTest, RowsAreMadeInOrderAtTheirPlaces) {
    auto* part = Square("part", 0.1f);
    part->transform().SetPosition({0.05f, 0.02f, 0});
    const Engine::Color tint{1, 0.5f, 0.25f, 1};
    const std::vector<GUILayoutItem> rows = {
        GUILayout::Sprite("a", "help", "help_bt", GUIPos::Share(0.75f, 0.25f), 3, true),
        GUILayout::Part("a", "part", part, 3, true),
        GUILayout::Slot("b", "slot", 6, -1, GUIPos::Point({-0.1f, 0.1f}), 4, 1, tint, "font1"),
        GUILayout::Label("b", "label", "Next", 0, GUIPos::Share(0.5f, 0.5f), 5, 0.8f, tint, "font1"),
    };
    std::vector<std::string> made;
    GUILayout::Build(Gui(), rows, [&](const GUILayoutItem& row, X2D::XGUI::XGUIObj& obj, Engine::SceneObject* o) {
        EXPECT_EQ(obj.Key, row.Key);
        ASSERT_NE(o, nullptr) << row.Key;
        made.push_back(row.Group + "/" + row.Key);
    });
    EXPECT_EQ(made, (std::vector<std::string>{"a/help", "a/part", "b/slot", "b/label"}));

    // Shares of a 1136 x 640 screen: its centre is GUI (0, 0), the frame 0.5325 x 0.3 with x mirrored.
    const Engine::Vector3 help = Gui().Get<GUISprite>("help")->GameObject.Get()->transform().Position();
    EXPECT_NEAR(help.x, -0.25f * 0.5325f, 1e-4f);
    EXPECT_NEAR(help.y, -0.25f * 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(help.z, Core::XDepth::GetGuiZPos(3));
    const Engine::Vector3 placed = part->transform().Position();
    EXPECT_FLOAT_EQ(placed.x, 0.05f);
    EXPECT_FLOAT_EQ(placed.y, 0.02f);
    const Engine::Vector3 slot = Gui().Get<GUISpriteText>("slot")->gameObject()->transform().Position();
    EXPECT_FLOAT_EQ(slot.x, -0.1f);
    EXPECT_FLOAT_EQ(slot.y, 0.1f);
    const Engine::Vector3 label = Gui().Get<GUISpriteText>("label")->gameObject()->transform().Position();
    EXPECT_NEAR(label.x, 0, 1e-5f);
    EXPECT_NEAR(label.y, 0, 1e-5f);

    // Equal depth: the earlier row is hit first.
    EXPECT_EQ(Gui().HitObjs().front()->Key, "help");
}

TEST_F(GUILayoutTest, AKeyTakenTwiceStopsTheBuild) {
    const std::vector<GUILayoutItem> rows = {
        GUILayout::Sprite("a", "x", "help_bt", GUIPos::Share(0, 0), 1, false),
        GUILayout::Sprite("a", "x", "help_bt", GUIPos::Share(0, 0), 1, false),
    };
    EXPECT_THROW(GUILayout::Build(Gui(), rows, nullptr), Core::GameException);
}

}  // namespace
