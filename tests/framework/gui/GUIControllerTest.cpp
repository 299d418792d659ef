#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "framework/XDepth.h"
#include "framework/gui/GameObjectUtils.h"
#include "framework/gui/MathHelper.h"
#include "GuiFixture.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;
using X2D::XGUI::XGUIObj;

class GUIControllerTest : public GuiTest {
protected:
    GUISprite* Button(const std::string& key, Vector2 pos, int depth, float size = 0.1f) {
        return Gui().AddSprite(key, Square(key + "_model", size), pos, depth, true);
    }
    bool Press(Vector2 gui) { return Gui().MouseDown(ScreenOf(gui)); }
    std::optional<std::string> Release(Vector2 gui) { return Gui().MouseUp(ScreenOf(gui)); }
};

TEST_F(GUIControllerTest, PressPicksTheNearestEnabledVisibleObject) {
    auto* back = Button("back", {0, 0}, 100);
    auto* front = Button("front", {0.02f, 0}, 101);
    ASSERT_TRUE(Press({0, 0}));
    EXPECT_EQ(Gui().Selected(), front);
    EXPECT_EQ(Release({0, 0}), "front");

    // Disabled or hidden objects do not block what lies under them.
    front->SetEnabled(false);
    ASSERT_TRUE(Press({0, 0}));
    EXPECT_EQ(Gui().Selected(), back);
    EXPECT_EQ(Release({0, 0}), "back");
    front->SetEnabled(true);
    front->SetVisible(false);
    ASSERT_TRUE(Press({0, 0}));
    EXPECT_EQ(Gui().Selected(), back);
    Release({0, 0});
    back->SetVisible(false);
    EXPECT_FALSE(Press({0, 0}));
    EXPECT_EQ(Gui().Selected(), nullptr);
}

TEST_F(GUIControllerTest, EqualDepthsKeepRegistrationOrder) {
    Button("first", {0, 0}, 100);
    Button("second", {0.01f, 0}, 100);
    Button("third", {-0.01f, 0}, 100);
    ASSERT_TRUE(Press({0, 0}));
    EXPECT_EQ(Gui().Selected()->Key, "first");
    // z closer than 0.0001 compares equal: depth 100 and a z nudged by 0.00005 still tie.
    X2D::XGUI::XGUIObjComparer cmp;
    auto* a = Gui().Get("first");
    auto* b = Gui().Get("second");
    static_cast<GUISprite*>(b)->GameObject->transform().SetPosition({0.01f, 0, Core::XDepth::GetGuiZPos(100) + 0.00005f});
    EXPECT_EQ(cmp.Compare(*a, *b), 0);
}

TEST_F(GUIControllerTest, ReleaseRules) {
    auto* bt = Button("bt", {0, 0}, 100);
    auto* anim = bt->GameObject->AddComponent<Engine::Animation>();
    for (const char* name : {"over", "up", "disabled"}) {
        auto clip = std::make_shared<Engine::AnimationClip>();
        clip->length = 0.1f;
        anim->AddClip(clip, name);
    }
    // Press, drag, release on the button: the drag cancels (with the release look), no key.
    ASSERT_TRUE(Press({0, 0}));
    EXPECT_TRUE(anim->IsPlaying("over"));
    Gui().DragStart();
    EXPECT_TRUE(anim->IsPlaying("up"));
    EXPECT_EQ(Release({0, 0}), std::nullopt);

    // Release outside: the release look plays, no key.
    ASSERT_TRUE(Press({0, 0}));
    EXPECT_EQ(Release({0.2f, 0}), std::nullopt);
    EXPECT_TRUE(anim->IsPlaying("up"));

    // Disabled between press and release: no key, no look.
    ASSERT_TRUE(Press({0, 0}));
    bt->SetEnabled(false);
    EXPECT_TRUE(anim->IsPlaying("disabled"));
    EXPECT_EQ(Release({0, 0}), std::nullopt);
    EXPECT_TRUE(anim->IsPlaying("disabled"));

    // A removed object is disabled: a press that was on it ends without a key.
    bt->SetEnabled(true);
    ASSERT_TRUE(Press({0, 0}));
    Gui().Remove("bt");
    EXPECT_EQ(Release({0, 0}), std::nullopt);
    EXPECT_EQ(Release({0, 0}), std::nullopt);  // nothing selected any more
}

TEST_F(GUIControllerTest, SecondPressReplacesTheSelection) {
    Button("a", {0.1f, 0}, 100);
    Button("b", {-0.1f, 0}, 100);
    ASSERT_TRUE(Press({0.1f, 0}));
    ASSERT_TRUE(Press({-0.1f, 0}));
    EXPECT_EQ(Release({-0.1f, 0}), "b");
    // A press on nothing leaves the selection as it was.
    ASSERT_TRUE(Press({0.1f, 0}));
    EXPECT_FALSE(Press({0, 0.14f}));
    EXPECT_EQ(Release({0.1f, 0}), "a");
}

TEST_F(GUIControllerTest, KeysAreUniqueAndMissingKeysThrow) {
    Button("k", {0, 0}, 100);
    try {
        Button("k", {0, 0}, 100);
        FAIL() << "no error";
    } catch (const Core::GameException& e) {
        EXPECT_STREQ(e.what(), "GUIController.Add already key = [k]!");
    }
    EXPECT_THROW(Gui().AddText("k", "x", 0, {0, 0}, 100, 1, {}, false, "font1"), Core::GameException);
    EXPECT_EQ(Gui().HitObjs().size(), 1u);
    EXPECT_THROW(Gui().Remove("nope"), std::out_of_range);
    EXPECT_THROW(Gui().Get("nope"), std::out_of_range);
    EXPECT_FALSE(Gui().ContainsKey("nope"));
    EXPECT_NE(Gui().Get<GUISprite>("k"), nullptr);
    EXPECT_EQ(Gui().Get<GUISpriteText>("k"), nullptr);
    // A kind without depth cannot be hit-tested.
    XGUIObj plain;
    EXPECT_THROW(plain.GetDepth(), Core::GameException);
}

TEST_F(GUIControllerTest, RegisteringPlacesOnTheGuiLayerAtItsDepth) {
    auto* model = Square("m", 0.1f);
    auto* child = Square("child", 0.05f);
    child->transform().SetParent(&model->transform());
    auto* s = Gui().AddSprite("spr", model, {0.05f, -0.02f}, 100, false);
    EXPECT_EQ(model->Name(), "spr");
    EXPECT_EQ(model->Layer(), 8);
    EXPECT_EQ(child->Layer(), 8);
    EXPECT_NEAR(model->transform().Position().z, 2.1f, 1e-6f);
    EXPECT_TRUE(Gui().HitObjs().empty());
    // The hit rectangle is centred on the pivot, sized by the first renderer's bounds.
    EXPECT_NEAR(s->Rect.x, 0.0f, 1e-6f);
    EXPECT_NEAR(s->Rect.y, -0.07f, 1e-6f);
    EXPECT_NEAR(s->Rect.width, 0.1f, 1e-6f);

    auto* off = Gui().AddSprite("off", Square("m2", 0.1f), {0, 0}, 100, true);
    (void)off;
    // A hit-area offset shifts the centre and grows the size.
    auto* sq = Square("m3", 0.1f);
    auto* grown = Gui().AddSprite("grown", sq, {0, 0}, 100, true);
    (void)grown;
    X2D::XGUI::GUISprite manual("manual", Square("m4", 0.1f), Rect{0.01f, 0.02f, 0.04f, 0.06f});
    EXPECT_NEAR(manual.Rect.width, 0.14f, 1e-6f);
    EXPECT_NEAR(manual.Rect.height, 0.16f, 1e-6f);
    EXPECT_NEAR(manual.Rect.x, 0.01f - 0.07f, 1e-6f);
    EXPECT_NEAR(manual.Rect.y, 0.02f - 0.08f, 1e-6f);
}

TEST_F(GUIControllerTest, TextRectangles) {
    // Left-aligned 4 slots at x = 0 span -0.065..0; the hit rectangle -0.08..0.015.
    auto* left = Gui().AddText("left", "abcd", SpriteText::ALIGN_LEFT, {0, 0}, 100, 1, {}, true, "font1");
    EXPECT_NEAR(left->Rect.x, -0.08f, 1e-6f);
    EXPECT_NEAR(left->Rect.x + left->Rect.width, 0.015f, 1e-6f);
    EXPECT_NEAR(left->Rect.height, 0.026f + 0.03f, 1e-6f);
    // The limit form is empty until the first SetText.
    auto* slots = Gui().AddText("slots", 3, SpriteText::ALIGN_CENTER, {0.1f, 0.05f}, 100, 1, {}, true, "font1");
    EXPECT_EQ(slots->Rect, Rect{});
    EXPECT_FALSE(Press({0.1f, 0.05f}));
    slots->SetText("12");
    EXPECT_NEAR(slots->Rect.x + slots->Rect.width / 2, 0.1f, 1e-6f);
    ASSERT_TRUE(Press({0.1f, 0.05f}));
    EXPECT_EQ(Release({0.1f, 0.05f}), "slots");

    // Press darkening and the disabled colour are 0.8 of the colour, same alpha.
    Engine::Color c{1, 0.5f, 0.25f, 0.6f};
    auto* t = Gui().AddText("col", "x", 0, {-0.2f, 0}, 100, 1, c, true, "font1");
    auto& mat = t->GetSpriteText()->GetMaterial();
    t->MouseDown();
    EXPECT_EQ(mat.GetColor(), (Engine::Color{0.8f, 0.4f, 0.2f, 0.6f}));
    t->MouseUp();
    EXPECT_EQ(mat.GetColor(), c);
    t->SetEnabled(false);
    EXPECT_EQ(mat.GetColor(), (Engine::Color{0.8f, 0.4f, 0.2f, 0.6f}));
}

TEST_F(GUIControllerTest, DisposeDestroysEveryObject) {
    auto* s = Button("a", {0, 0}, 100);
    auto model = s->GameObject;
    auto* t = Gui().AddText("t", "x", 0, {0, 0}, 100, 1, {}, false, "font1");
    Engine::Ref<Engine::SceneObject> text = t->gameObject();
    Core::GameVar::Dispose();
    Frames(1);
    EXPECT_FALSE(model);
    EXPECT_FALSE(text);
    EXPECT_EQ(Core::GameVar::GUICon, nullptr);
}

TEST(MathHelperTest, TouchingEdgesOverlap) {
    using script::Lib::MathHelper;
    struct Case {
        Rect a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {1, 0, 1, 1}, true},       // touching right edge
        {{0, 0, 1, 1}, {0, 1, 1, 1}, true},       // touching top edge
        {{0, 0, 1, 1}, {1.01f, 0, 1, 1}, false},  // gap to the right
        {{0, 0, 1, 1}, {-2, 0, 1, 1}, false},     // gap to the left
        {{0, 0, 1, 1}, {0, -1.5f, 1, 1}, false},  // gap below
        {{0, 0, 1, 1}, {0.2f, 0.2f, 0.1f, 0.1f}, true},  // inside
        {{0, 0, 1, 1}, {0.5f, 0, -1, 1}, false},  // negative width is not normalised
    };
    for (const auto& c : cases) EXPECT_EQ(MathHelper::Contains(c.a, c.b), c.overlap);
}

TEST(GuiRectTest, LowerEdgeInsideUpperEdgeOutside) {
    Rect r{0, 0, 1, 1};
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({0.999f, 0.5f}));
    EXPECT_FALSE(r.Contains({1, 0.5f}));
    EXPECT_FALSE(r.Contains({0.5f, 1}));
}

TEST_F(GUIControllerTest, FitScreenGUIGridCoversTheScreen) {
    auto* mask = Gui().AddSprite("mask", "black_mask", {0, 0}, 90, true);
    auto* obj = mask->GameObject.Get();
    // Unfitted, the quad already covers the whole GUI frame.
    EXPECT_TRUE(Press({0.26f, 0.149f}));
    EXPECT_EQ(Release({-0.26f, -0.149f}), "mask");
    Lib::GameObjectUtils::FitScreenGUIGrid(mask);
    auto& mesh = *obj->GetComponent<Engine::MeshRenderer>()->GetMesh();
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    // Vertex 0 is the screen's upper left: GUI +x is the screen's left.
    const Vector3 ul = ScreenOf({mesh.Vertices[0].x, mesh.Vertices[0].y});
    EXPECT_NEAR(ul.x, -0.5f, 0.01f);
    EXPECT_NEAR(ul.y, 640.5f, 0.01f);
    const Vector3 lr = ScreenOf({mesh.Vertices[2].x, mesh.Vertices[2].y});
    EXPECT_NEAR(lr.x, 1136.5f, 0.01f);
    EXPECT_NEAR(lr.y, -0.5f, 0.01f);
    EXPECT_EQ(mesh.Triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));

    // A square texture: the height rules.
    Engine::Texture tex(100, 100);
    Lib::GameObjectUtils::FitTextureGUIGrid(mask, tex, 0.5f);
    const Vector3 a = ScreenOf({mesh.Vertices[0].x, mesh.Vertices[0].y});
    const Vector3 b = ScreenOf({mesh.Vertices[2].x, mesh.Vertices[2].y});
    EXPECT_NEAR(b.x - a.x, 320.0f, 0.01f);
    EXPECT_NEAR(a.y - b.y, 320.0f, 0.01f);
    // Too wide for the screen: the width rules.
    Engine::Texture wide(400, 100);
    Lib::GameObjectUtils::FitTextureGUIGrid(mask, wide, 1);
    const Vector3 c = ScreenOf({mesh.Vertices[0].x, mesh.Vertices[0].y});
    const Vector3 d = ScreenOf({mesh.Vertices[2].x, mesh.Vertices[2].y});
    EXPECT_NEAR(d.x - c.x, 1136.0f, 0.01f);
    EXPECT_NEAR(c.y - d.y, 284.0f, 0.01f);
}

TEST_F(GUIControllerTest, FindChildSearchesDepthFirstAndAddBtAnimAddsTheLooks) {
    auto* root = Engine::SceneObject::Create("x");
    auto* a = Engine::SceneObject::Create("a", &root->transform());
    auto* deep = Engine::SceneObject::Create("x", &a->transform());
    auto* b = Engine::SceneObject::Create("b", &root->transform());
    Engine::SceneObject::Create("x", &b->transform());
    EXPECT_EQ(Lib::GameObjectUtils::FindChild(*root, "x"), deep);  // the root itself is not tested
    EXPECT_EQ(Lib::GameObjectUtils::FindChild(*root, "none"), nullptr);

    auto* bt = Lib::GameObjectUtils::AddBtAnim(Square("bt", 0.05f));
    auto* anim = bt->GetComponent<Engine::Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasClip("over"));
    EXPECT_TRUE(anim->HasClip("up"));
    EXPECT_TRUE(anim->HasClip("disabled"));
}

}  // namespace
