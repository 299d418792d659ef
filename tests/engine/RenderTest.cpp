#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render/Camera.h"
#include "engine/render/DemoScene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareSurface.h"
#include "support/Golden.h"
#include "engine/render/WindowBackend.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

constexpr int W = 1136, H = 640;

// A camera like the game's: at (0, 0, 3) turned half a turn about y.
Camera* MirroredCamera(float size, float depth = 0) {
    auto* o = SceneObject::Create("cam");
    o->transform().SetLocalPosition({0, 0, 3});
    o->transform().SetLocalEulerAngles({0, 180, 0});
    auto* c = o->AddComponent<Camera>();
    c->SetOrthographicSize(size);
    c->SetNearClipPlane(0.01f);
    c->SetFarClipPlane(4);
    c->SetDepth(depth);
    return c;
}

std::shared_ptr<Texture> Solid(Color c, int w = 4, int h = 4) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    return t;
}

MeshRenderer* Quad(Vector3 pos, Vector2 size, std::shared_ptr<const Texture> tex, Color color,
                   const char* shader = "Transparent/Constant", Rect uv = {0, 0, 1, 1}) {
    auto* o = SceneObject::Create("quad");
    o->transform().SetLocalPosition(pos);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(std::make_shared<Mesh>(Mesh::Quad(size, {0.5f, 0.5f}, uv)));
    r->SetSharedMaterial(std::make_shared<Material>(shader, std::move(tex), color));
    return r;
}

void ExpectColor(Color actual, Color expected, float tol = 1.5f / 255) {
    EXPECT_NEAR(actual.r, expected.r, tol);
    EXPECT_NEAR(actual.g, expected.g, tol);
    EXPECT_NEAR(actual.b, expected.b, tol);
}

// Pixels of a with no pixel within `radius` in b that is within `tol` in every channel: small
// colour drift and edges moved by a pixel or two pass, a missing or flipped picture does not.

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto s = std::make_unique<SoftwareSurface>(W, H);
        surface = s.get();
        Render::SetBackend(std::move(s));
    }
    // Pixel from the lower left, as cameras count.
    Color At(float x, float y) const { return surface->GetPixel(static_cast<int>(x), H - 1 - static_cast<int>(y)); }
    Color AtWorld(const Camera& cam, Vector3 p) const {
        Vector3 s = cam.WorldToScreenPoint(p);
        return At(s.x, s.y);
    }
    SoftwareSurface* surface = nullptr;
};

}  // namespace

// The GUI camera of a 1136 x 640 screen: half-width 0.26625, world +x toward the screen's left.
TEST_F(RenderTest, MirroredCameraMapsScreenToWorldAndBack) {
    Camera* cam = MirroredCamera(0.15f);
    ASSERT_EQ(Screen::Width(), W);
    const float halfW = 0.15f * W / H;
    struct Case {
        Vector2 px;
        Vector2 world;
    } cases[] = {
        {{0, 0}, {halfW, -0.15f}},            // lower left: world +x
        {{W, H}, {-halfW, 0.15f}},            // upper right
        {{W / 2.0f, H / 2.0f}, {0, 0}},
        {{284, 480}, {halfW * 0.5f, 0.075f}},
    };
    for (auto& c : cases) {
        Vector3 w = cam->ScreenToWorldPoint({c.px.x, c.px.y, 3});
        EXPECT_NEAR(w.x, c.world.x, 1e-5f) << c.px.x << "," << c.px.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-5f);
        EXPECT_NEAR(w.z, 0, 1e-5f);
        Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, c.px.x, 1e-2f);
        EXPECT_NEAR(back.y, c.px.y, 1e-2f);
        EXPECT_NEAR(back.z, 3, 1e-5f);
    }
    // Unturned, x is not mirrored; a viewport moves the pixels it covers.
    auto* plain = SceneObject::Create("plain")->AddComponent<Camera>();
    plain->transform().SetLocalPosition({1, 0, -10});
    plain->SetOrthographicSize(1);
    plain->SetViewportRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(plain->PixelRect(), (Rect{W / 2.0f, 0, W / 2.0f, H}));
    Vector3 right = plain->ScreenToWorldPoint({W, H / 2.0f, 10});
    EXPECT_NEAR(right.x, 1 + static_cast<float>(W / 2) / H, 1e-4f);
    EXPECT_NEAR(right.z, 0, 1e-5f);
}

// Columns of a 10-texel strip have distinct colours; u 1.2..1.4 must show texels 2 and 3.
TEST_F(RenderTest, RepeatWrappedQuadShowsItsPartOfTheTexture) {
    auto strip = std::make_shared<Texture>(10, 1);
    for (int x = 0; x < 10; ++x) strip->SetPixel(x, 0, {x / 10.0f, 0, 1 - x / 10.0f, 1});
    Camera* cam = MirroredCamera(1);
    cam->SetBackgroundColor(Color::Black());
    // 0.4 world units = 128 pixels wide; mirrored, so u grows toward the screen's left.
    Quad({0, 0, 0}, {0.4f, 0.4f}, strip, Color::White(), "Transparent/Constant", {1.2f, 0, 0.2f, 1});
    Frames(1);
    const Color texel2{0.2f, 0, 0.8f}, texel3{0.3f, 0, 0.7f};
    ExpectColor(AtWorld(*cam, {-0.19f, 0, 0}), texel2);  // u ~ 1.205
    ExpectColor(AtWorld(*cam, {-0.05f, 0, 0}), texel2);
    ExpectColor(AtWorld(*cam, {0.05f, 0, 0}), texel3);
    ExpectColor(AtWorld(*cam, {0.19f, 0, 0}), texel3);  // u ~ 1.395
    // Clamped, the same quad shows the last texel.
    strip->SetWrapMode(TextureWrapMode::Clamp);
    Frames(1);
    ExpectColor(AtWorld(*cam, {0, 0, 0}), {0.9f, 0, 0.1f});
}

TEST(RenderWrap, ShiftIntoFirstCellKeepsTheCellOfTheMinimum) {
    struct Case {
        Vector2 in[3], out[3];
    } cases[] = {
        {{{1.2f, 0}, {1.4f, 0}, {1.4f, 1}}, {{0.2f, 0}, {0.4f, 0}, {0.4f, 1}}},
        {{{-0.8f, 2.5f}, {-0.6f, 2.5f}, {-0.6f, 2.7f}}, {{0.2f, 0.5f}, {0.4f, 0.5f}, {0.4f, 0.7f}}},
        {{{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}}, {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}}},
    };
    for (auto& c : cases) {
        Vector2 a = c.in[0], b = c.in[1], d = c.in[2];
        ShiftIntoFirstCell(a, b, d);
        Vector2 got[3] = {a, b, d};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k].x, c.out[k].x, 1e-5f);
            EXPECT_NEAR(got[k].y, c.out[k].y, 1e-5f);
        }
    }
}

// A triangle over several wrapped cells is cut along the cell lines: the pieces cover the same
// area, each lies inside one cell, and each point keeps its texel.
TEST(RenderWrap, SplitIntoCellsCoversTheTriangleCellByCell) {
    auto area = [](const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
        return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    };
    struct Case {
        ScreenVertex a, b, c;
        size_t minPieces;
    } cases[] = {
        {{0, 0, {0, 0}, {}}, {400, 0, {4, 0}, {}}, {400, 100, {4, 1}, {}}, 4},         // a floor, 4 cells wide
        {{0, 0, {-0.5f, 2.2f}, {}}, {100, 0, {1.5f, -0.7f}, {}}, {0, 80, {0.3f, 0.9f}, {}}, 6},
        {{0, 0, {1.2f, 0}, {}}, {10, 0, {1.4f, 0}, {}}, {10, 10, {1.4f, 1}, {}}, 1},    // one cell: shifted only
    };
    for (auto& c : cases) {
        std::vector<ScreenVertex> out;
        SplitIntoCells(c.a, c.b, c.c, out);
        ASSERT_EQ(out.size() % 3, 0u);
        EXPECT_GE(out.size() / 3, c.minPieces);
        float total = 0;
        for (size_t i = 0; i < out.size(); i += 3) {
            total += area(out[i], out[i + 1], out[i + 2]);
            for (size_t k = i; k < i + 3; ++k) {
                EXPECT_GE(out[k].uv.x, 0);
                EXPECT_LE(out[k].uv.x, 1);
                EXPECT_GE(out[k].uv.y, 0);
                EXPECT_LE(out[k].uv.y, 1);
            }
        }
        EXPECT_NEAR(total, area(c.a, c.b, c.c), 1e-2f);
    }
    // The one-cell case is the plain shift.
    std::vector<ScreenVertex> out;
    SplitIntoCells(cases[2].a, cases[2].b, cases[2].c, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0].uv.x, 0.2f, 1e-5f);
    EXPECT_NEAR(out[2].uv.x, 0.4f, 1e-5f);
}

TEST_F(RenderTest, DrawOrderFollowsViewDepthThenCreation) {
    Camera* cam = MirroredCamera(1);
    auto white = Solid(Color::White());
    // Created first but nearer the camera (larger z): drawn last, on top.
    Quad({0, 0, 0.5f}, {0.5f, 0.5f}, white, {1, 0, 0, 1});
    Quad({0, 0, 0.1f}, {1, 1}, white, {0, 1, 0, 1});
    // Equal depth: the later one wins.
    Quad({1, 0, 0}, {0.5f, 0.5f}, white, {0, 0, 1, 1});
    Quad({1, 0, 0}, {0.5f, 0.5f}, white, {1, 1, 0, 1});
    // Behind the far plane (distance 4.5): not drawn.
    Quad({-1, 0, -1.5f}, {0.5f, 0.5f}, white, {1, 1, 1, 1});
    Frames(1);
    ExpectColor(AtWorld(*cam, {0, 0, 0}), {1, 0, 0});
    ExpectColor(AtWorld(*cam, {0.4f, 0, 0}), {0, 1, 0});
    ExpectColor(AtWorld(*cam, {1, 0, 0}), {1, 1, 0});
    ExpectColor(AtWorld(*cam, {-1, 0, 0}), Color::Black());
}

TEST_F(RenderTest, CamerasDrawByDepthAndOnlyTheirLayers) {
    // Created first, drawn second: depth decides.
    Camera* gui = MirroredCamera(1, 1);
    gui->SetClearFlags(CameraClearFlags::Depth);
    gui->SetCullingMask(1u << 8);
    Camera* main = MirroredCamera(1, 0);
    main->SetCullingMask(1u << 0);
    main->SetBackgroundColor({0, 0, 0.5f, 1});
    auto white = Solid(Color::White());
    Quad({0, 0, 0.5f}, {1, 1}, white, {1, 0, 0, 1});  // layer 0, nearer
    auto* top = Quad({0, 0, 0}, {0.5f, 0.5f}, white, {0, 1, 0, 1});
    top->Object().SetLayer(8);
    Frames(1);
    ExpectColor(AtWorld(*main, {0, 0, 0}), {0, 1, 0});    // the GUI camera drew over
    ExpectColor(AtWorld(*main, {0.4f, 0, 0}), {1, 0, 0});
    ExpectColor(AtWorld(*main, {0.9f, 0, 0}), {0, 0, 0.5f});  // background kept by the second camera
    // A disabled renderer and an inactive object draw nothing.
    top->SetEnabled(false);
    Frames(1);
    ExpectColor(AtWorld(*main, {0, 0, 0}), {1, 0, 0});
}

// Where triangles meet, pixels are covered once: the diagonal of a half-transparent square runs
// through pixel centres and must not be blended twice, nor left out.
TEST_F(RenderTest, SharedEdgesBlendOnce) {
    DrawCall call;
    call.clip = {0, 0, W, H};
    const Color half{1, 1, 1, 0.5f};
    call.vertices = {{10, 10, {}, half}, {110, 10, {}, half}, {110, 110, {}, half}, {10, 110, {}, half},
                     {110, 10, {}, half}, {160, 10, {}, half}, {160, 110, {}, half}};
    call.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 2};  // two squares sharing the edge x = 110
    surface->Draw(call);
    int seen = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color c = surface->GetPixel(x, y);
            if (c.r == 0) continue;
            ++seen;
            ASSERT_NEAR(c.r, 0.5f, 1.0f / 255) << x << "," << y;
        }
    EXPECT_EQ(seen, 150 * 100);
}

namespace {
struct Shape {
    const char* name;
    std::vector<ScreenVertex> corners;  // a convex outline; drawn as a fan from corner 0
    bool vAlongX;                       // uv turned a quarter: not the upright-rectangle path
};

bool InsideConvex(const std::vector<ScreenVertex>& c, float x, float y, float margin) {
    int sign = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const ScreenVertex &p = c[i], &q = c[(i + 1) % c.size()];
        const float ex = q.x - p.x, ey = q.y - p.y;
        const float d = (ex * (y - p.y) - ey * (x - p.x)) / std::sqrt(ex * ex + ey * ey);
        if (std::abs(d) < margin) return false;
        const int s = d > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}
}  // namespace

// Corners off the pixel grid (as the GUI's scaled sprites have them): every pixel inside is
// blended exactly once, none is left out along the inner edges, and nothing is drawn outside.
TEST_F(RenderTest, SharedEdgesOffTheGridLeaveNoSeam) {
    const Color half{1, 1, 1, 0.5f};
    auto v = [&](float x, float y) { return ScreenVertex{x, y, {x / 600, y / 400}, half}; };
    const Shape shapes[] = {
        {"overlay", {v(0.3f, -0.4f), v(567.7f, -0.4f), v(567.7f, 320.6f), v(0.3f, 320.6f)}, false},
        {"overlay, uv turned", {v(0.3f, -0.4f), v(567.7f, -0.4f), v(567.7f, 320.6f), v(0.3f, 320.6f)}, true},
        // the pause menu's mask: a screen-filling sprite scaled far past the screen
        {"vast overlay", {v(-10382.666f, -10506.666f), v(10950.666f, -10506.666f), v(10950.666f, 10826.666f),
                          v(-10382.666f, 10826.666f)}, false},
        {"vast overlay, uv turned", {v(-10382.666f, -10506.666f), v(10950.666f, -10506.666f),
                                     v(10950.666f, 10826.666f), v(-10382.666f, 10826.666f)}, true},
        {"turned square", {v(300.17f, 20.33f), v(470.61f, 118.71f), v(372.23f, 289.15f), v(201.79f, 190.77f)}, false},
        {"fan", {v(100.2f, 100.7f), v(180.9f, 90.1f), v(230.4f, 150.3f), v(200.6f, 250.5f), v(120.1f, 260.8f),
                 v(60.3f, 200.2f)}, false},
    };
    auto white = Solid(Color::White());
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        surface->Clear({0, 0, W, H}, Color::Black());
        DrawCall call;
        call.texture = white.get();
        call.clip = {0, 0, W, H};
        call.vertices = shape.corners;
        if (shape.vAlongX)
            for (auto& c : call.vertices) std::swap(c.uv.x, c.uv.y);
        for (int i = 1; i + 1 < static_cast<int>(shape.corners.size()); ++i)
            call.indices.insert(call.indices.end(), {0, i, i + 1});
        surface->Draw(call);
        int gaps = 0, twice = 0, outside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t r = surface->Pixels()[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
                const float cx = x + 0.5f, cy = y + 0.5f;
                if (r > 128) ++twice;
                if (InsideConvex(shape.corners, cx, cy, 0.01f) && r == 0) ++gaps;
                if (!InsideConvex(shape.corners, cx, cy, -0.01f) && r != 0) ++outside;
            }
        EXPECT_EQ(gaps, 0);
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(outside, 0);
    }
}

// Two triangles that make an upright rectangle are drawn as one; the picture must be the one the
// triangles give when drawn one by one: the same pixels and texels, mirrored or not, wrapped or
// clamped, opaque or blended, with widths that are no multiple of four.
TEST_F(RenderTest, RectanglesDrawAsTheirTwoTriangles) {
    auto tex = std::make_shared<Texture>(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            tex->SetPixel(x, y, {x / 6.0f, y / 4.0f, 0.5f, (x + y) % 3 == 0 ? 0.0f : ((x * y) % 2 ? 1.0f : 0.6f)});
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        Rect uv;
        TextureWrapMode wrap;
        ShaderKind shader;
        Color color;
    };
    const Case cases[] = {
        {"stretched", 10.3f, 20.7f, 301.9f, 140.2f, {0, 0, 1, 1}, TextureWrapMode::Repeat, ShaderKind::TransparentConstant,
         Color::White()},
        {"mirrored, tinted", 500.6f, 30.1f, 200.2f, 333.3f, {0, 0, 1, 1}, TextureWrapMode::Repeat,
         ShaderKind::TransparentConstant, {0.8f, 0.5f, 1, 0.7f}},
        {"tiled", 3, 5, 1000, 600, {-0.3f, 0.2f, 6.4f, 3.1f}, TextureWrapMode::Repeat, ShaderKind::TransparentConstant,
         Color::White()},
        {"clamped past the edge", -40.5f, 300.25f, 1200.5f, 700, {-0.5f, -0.5f, 2, 2}, TextureWrapMode::Clamp,
         ShaderKind::TransparentConstant, {1, 1, 1, 0.5f}},
        {"opaque shader", 7.5f, 7.5f, 99.5f, 63.5f, {0, 0, 1, 1}, TextureWrapMode::Repeat, ShaderKind::Constant,
         {0.5f, 1, 1, 1}},
        {"one texel per pixel", 100, 100, 107, 105, {0, 0, 1, 1}, TextureWrapMode::Repeat,
         ShaderKind::TransparentConstant, Color::White()},
    };
    SoftwareSurface apart(W, H);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tex->SetWrapMode(c.wrap);
        DrawCall call;
        call.texture = tex.get();
        call.shader = c.shader;
        call.clip = {0, 0, W, H};
        call.vertices = {{c.x0, c.y0, {c.uv.xMin(), c.uv.yMax()}, c.color},
                         {c.x1, c.y0, {c.uv.xMax(), c.uv.yMax()}, c.color},
                         {c.x1, c.y1, {c.uv.xMax(), c.uv.yMin()}, c.color},
                         {c.x0, c.y1, {c.uv.xMin(), c.uv.yMin()}, c.color}};
        call.indices = {0, 1, 2, 0, 2, 3};
        surface->Clear({0, 0, W, H}, {0.2f, 0.4f, 0.6f, 1});
        surface->Draw(call);
        apart.Clear({0, 0, W, H}, {0.2f, 0.4f, 0.6f, 1});
        for (size_t t = 0; t < 2; ++t) {
            DrawCall one = call;
            one.indices.assign(call.indices.begin() + static_cast<long>(3 * t), call.indices.begin() + static_cast<long>(3 * t + 3));
            apart.Draw(one);
        }
        EXPECT_EQ(PixelsOff(surface->Pixels(), apart.Pixels(), W, H, 0, 0), 0);
    }
}

// The blend in integers (four pixels at a time and the rest one by one) against the formula:
// every alpha over a background, under a tint.
TEST_F(RenderTest, BlendingFollowsTheFormulaAtEveryAlpha) {
    auto ramp = std::make_shared<Texture>(255, 1);
    for (int x = 0; x < 255; ++x) ramp->SetPixel(x, 0, {1 - x / 254.0f, 0.5f, x / 254.0f, (x + 1) / 255.0f});
    const Color bg{0.1f, 0.9f, 0.3f, 1}, tint{0.9f, 0.6f, 1, 0.8f};
    surface->Clear({0, 0, W, H}, bg);
    Render::Backend().DrawScreenImage(*ramp, {0, 0, 255, 3}, tint);
    for (int x = 0; x < 255; ++x) {
        const Color t = ramp->GetPixel(x, 0);
        const float a = t.a * tint.a;
        const Color want{t.r * tint.r * a + bg.r * (1 - a), t.g * tint.g * a + bg.g * (1 - a),
                         t.b * tint.b * a + bg.b * (1 - a), 1};
        SCOPED_TRACE(x);
        ExpectColor(surface->GetPixel(x, 1), want, 2.5f / 255);
    }
}

// A frame starts opaque black; a camera that clears all of the screen makes that fill unneeded,
// one that clears part of it does not.
TEST_F(RenderTest, FrameStartsBlackUnderAPartialClear) {
    surface->Clear({0, 0, W, H}, {1, 1, 1, 1});
    surface->BeginFrame();
    ExpectColor(surface->GetPixel(5, 5), Color::Black());
    surface->Clear({0, 0, W, H}, {1, 1, 1, 1});
    surface->BeginFrame();
    surface->Clear({0, 0, W / 2.0f, H}, {1, 0, 0, 1});
    ExpectColor(surface->GetPixel(5, 5), {1, 0, 0});
    ExpectColor(surface->GetPixel(W - 5, 5), Color::Black());
    surface->BeginFrame();
    surface->Clear({0, 0, W, H}, {0, 1, 0, 1});
    ExpectColor(surface->GetPixel(W - 5, 5), {0, 1, 0});
    surface->BeginFrame();
    DrawCall call;
    call.clip = {0, 0, W, H};
    call.vertices = {{0, 0, {}, {1, 1, 1, 0.5f}}, {10, 0, {}, {1, 1, 1, 0.5f}}, {10, 10, {}, {1, 1, 1, 0.5f}}};
    call.indices = {0, 1, 2};
    surface->Draw(call);
    ExpectColor(surface->GetPixel(8, 2), {0.5f, 0.5f, 0.5f}, 1.5f / 255);  // blended over the black
    ExpectColor(surface->GetPixel(100, 100), Color::Black());
}

TEST_F(RenderTest, ShadersByName) {
    Camera* cam = MirroredCamera(1);
    cam->SetBackgroundColor({0, 0, 1, 1});
    auto tex = Solid({1, 0.5f, 0, 0.5f});
    auto* tc = Quad({1.2f, 0, 0}, {0.3f, 0.3f}, tex, Color::White());  // blend over blue
    auto* op = Quad({0.6f, 0, 0}, {0.3f, 0.3f}, tex, Color::White(), "Constant");
    auto* cc = Quad({0, 0, 0}, {0.3f, 0.3f}, tex, Color::White(), "Transparent/ConstantColor");
    cc->GetMaterial().SetColor("_BlendColor", {0, 1, 0, 0.5f});  // halfway to green: (0.5, 0.75, 0)
    auto ramp = std::make_shared<Texture>(2, 1);
    ramp->SetPixel(0, 0, {1, 1, 1, 0.25f});
    ramp->SetPixel(1, 0, {1, 1, 1, 0.75f});
    auto* cut = Quad({-0.6f, 0, 0}, {0.3f, 0.3f}, ramp, {1, 0, 0, 1}, "Transparent/Cutoff");
    cut->GetMaterial().SetFloat("_Cutoff", 0.5f);
    Frames(1);
    ExpectColor(AtWorld(*cam, {1.2f, 0, 0}), {0.5f, 0.25f, 0.5f}, 2.5f / 255);
    ExpectColor(AtWorld(*cam, {0.6f, 0, 0}), {1, 0.5f, 0});
    ExpectColor(AtWorld(*cam, {0, 0, 0}), {0.25f, 0.375f, 0.5f}, 2.5f / 255);
    // Mirrored: u 0..0.5 (alpha 0.25, cut) lies on the screen's right, world -x.
    ExpectColor(AtWorld(*cam, {-0.7f, 0, 0}), {0, 0, 1});
    ExpectColor(AtWorld(*cam, {-0.5f, 0, 0}), {1, 0, 0});
    (void)tc;
    (void)op;
}

TEST_F(RenderTest, OwnMaterialLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("Transparent/Constant", nullptr, Color::White());
    auto* a = Quad({0, 0, 0}, {1, 1}, nullptr, Color::White());
    auto* b = Quad({0, 0, 0}, {1, 1}, nullptr, Color::White());
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    a->GetMaterial().SetColor({1, 0, 0, 1});
    a->GetMaterial().SetFloat("_Cutoff", 0.3f);  // the copy is made once
    EXPECT_EQ(a->GetMaterial().GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->SharedMaterial()->GetColor(), Color::White());
    EXPECT_EQ(shared->GetFloat("_Cutoff"), 0);
    EXPECT_EQ(b->SharedMaterial(), shared);
}

TEST_F(RenderTest, ScreenImagesUseATopLeftOrigin) {
    auto tex = std::make_shared<Texture>(2, 2);
    tex->SetPixel(0, 0, {1, 0, 0, 1});  // top left texel
    tex->SetPixel(1, 0, {0, 1, 0, 1});
    tex->SetPixel(0, 1, {0, 0, 1, 1});
    tex->SetPixel(1, 1, {1, 1, 1, 1});
    Render::Backend().DrawScreenImage(*tex, {10, 20, 40, 40}, {1, 1, 1, 1});
    ExpectColor(surface->GetPixel(15, 25), {1, 0, 0});
    ExpectColor(surface->GetPixel(45, 25), {0, 1, 0});
    ExpectColor(surface->GetPixel(15, 55), {0, 0, 1});
    ExpectColor(surface->GetPixel(9, 25), Color::Black());
    ExpectColor(surface->GetPixel(15, 60), Color::Black());
    // A source rectangle picks texels; the tint multiplies.
    Render::Backend().DrawScreenImage(*tex, {100, 0, 10, 10}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1});
    ExpectColor(surface->GetPixel(105, 5), {0.5f, 0.5f, 0.5f});
}

TEST_F(RenderTest, TexturesLoadFromPngAndMissingOnesAreReported) {
    auto src = Solid({0, 1, 0, 1}, 3, 2);
    src->SetPixel(0, 0, {1, 0, 0, 0.5f});
    auto file = (DataDir() / "t.png").string();
    ASSERT_TRUE(src->SavePng(file));
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Resources::SetOverlay("tex/test/t.png", bytes.str());
    auto t = Texture::Load("tex/test/t");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->Pixels(), src->Pixels());
    EXPECT_EQ(Texture::Load("tex/test/t"), t);  // cached
    ExpectColor(t->Sample(0.1f, 0.9f), {1, 0, 0});  // v up: the top row

    ExpectError("texture not found: tex/test/none");
    EXPECT_FALSE(Texture::Load("tex/test/none"));
    Resources::SetOverlay("tex/test/bad.png", "not a png");
    ExpectError("texture is not a readable PNG: tex/test/bad.png");
    EXPECT_FALSE(Texture::Load("tex/test/bad"));

    // Kept by path, but a changed file is read again, and an unloaded one is not kept alive.
    auto wide = Solid({0, 0, 1, 1}, 5, 1);
    auto wideFile = (DataDir() / "wide.png").string();
    ASSERT_TRUE(wide->SavePng(wideFile));
    std::ifstream wideIn(wideFile, std::ios::binary);
    std::stringstream wideBytes;
    wideBytes << wideIn.rdbuf();
    Resources::SetOverlay("tex/test/t.png", wideBytes.str());
    auto changed = Texture::Load("tex/test/t");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Width(), 5);
    std::weak_ptr<const Texture> gone = changed;
    changed.reset();
    t.reset();
    Resources::UnloadUnused();
    EXPECT_TRUE(gone.expired());
    ASSERT_TRUE(Texture::Load("tex/test/t"));
    EXPECT_EQ(Texture::Load("tex/test/t")->Width(), 5);
}

// One picture of the demo scene. TESS_UPDATE_GOLDEN=1 rewrites it.
TEST_F(RenderTest, DemoSceneMatchesGoldenImage) {
    DemoScene::Build();
    Frames(30);
    ExpectGolden(*surface, "demo", 1);  // edges may move by a pixel
}

// The window back end (SDL_RenderGeometry, on SDL's off-screen video driver): texture orientation,
// repeat wrapping past one cell, and the demo scene against the software surface (SDL's renderers
// round texel positions their own way, so edges may move by up to a texel).
TEST_F(RenderTest, WindowBackendDrawsAsTheSoftwareSurfaceDoes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the GL libraries behind SDL's off-screen driver leak at exit";
#endif
    const char* old = std::getenv("SDL_VIDEODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = WindowBackend::Open(W, H, "test");
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no off-screen video driver";
    WindowBackend* win = window.get();
    auto px = [&](const std::vector<uint8_t>& img, int x, int y) {
        const uint8_t* p = &img[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };

    auto quads = std::make_shared<Texture>(2, 2);
    quads->SetPixel(0, 0, {1, 0, 0, 1});
    quads->SetPixel(1, 0, {0, 1, 0, 1});
    quads->SetPixel(0, 1, {0, 0, 1, 1});
    quads->SetPixel(1, 1, {1, 1, 1, 1});
    auto strip = std::make_shared<Texture>(10, 1);
    for (int x = 0; x < 10; ++x) strip->SetPixel(x, 0, {x / 10.0f, 0, 1 - x / 10.0f, 1});
    win->BeginFrame();
    win->DrawScreenImage(*quads, {10, 20, 40, 40}, Color::White());
    DrawCall call;
    call.texture = strip.get();
    call.clip = {0, 0, W, H};
    // u 0.8 .. 2.2 over 140 pixels: crosses two cell lines.
    call.vertices = {{100, 100, {0.8f, 0}, Color::White()}, {240, 100, {2.2f, 0}, Color::White()},
                     {240, 120, {2.2f, 1}, Color::White()}, {100, 120, {0.8f, 1}, Color::White()}};
    call.indices = {0, 1, 2, 0, 2, 3};
    win->Draw(call);
    auto shown = win->ReadPixels();
    ASSERT_EQ(shown.size(), static_cast<size_t>(W) * H * 4);
    ExpectColor(px(shown, 15, 25), {1, 0, 0});
    ExpectColor(px(shown, 45, 25), {0, 1, 0});
    ExpectColor(px(shown, 15, 55), {0, 0, 1});
    // u = 0.8 + (x + 0.5 - 100) / 100; points well inside their texels
    ExpectColor(px(shown, 125, 110), {0.0f, 0, 1.0f}, 2.5f / 255);  // u 1.055
    ExpectColor(px(shown, 134, 110), {0.1f, 0, 0.9f}, 2.5f / 255);  // u 1.145
    ExpectColor(px(shown, 166, 110), {0.4f, 0, 0.6f}, 2.5f / 255);  // u 1.465
    ExpectColor(px(shown, 224, 110), {0.0f, 0, 1.0f}, 2.5f / 255);  // u 2.045, past the second line

    DemoScene::Build();
    Frames(5);
    const std::vector<uint8_t> soft = surface->Pixels();
    Render::SetBackend(std::move(window));
    ASSERT_EQ(Screen::Width(), W);
    Render::RenderCameras();
    shown = win->ReadPixels();
    const int off = PixelsOff(soft, shown, W, H, 4) + PixelsOff(shown, soft, W, H, 4);
    EXPECT_LT(off, W * H / 200) << "pixels that differ";
}

// "Transparent/ConstantColor" mixes toward _BlendColor by its alpha (clamped), keeps the texture's
// alpha and leaves clear texels alone, on the software surface and in the window alike.
TEST_F(RenderTest, ConstantColorMixesTowardTheBlendColourInEveryBackEnd) {
    struct Case {
        Color tex, blend, expected;  // expected over the black frame
    } cases[] = {
        {{1, 0.5f, 0, 1}, {1, 1, 1, 0}, {1, 0.5f, 0}},           // no flash: the texture
        {{1, 0.5f, 0, 1}, {1, 1, 1, 0.5f}, {1, 0.75f, 0.5f}},    // halfway to white
        {{1, 0.5f, 0, 1}, {1, 1, 1, 1.4f}, {1, 1, 1}},           // a flash above 1 is plain white
        {{1, 0.5f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0}},              // the silhouette
        {{1, 0.5f, 0, 1}, {0, 0, 0, 0.5f}, {0.5f, 0.25f, 0}},    // the dimming of character select
        {{1, 0.5f, 0, 1}, {0, 1, 0, -1}, {1, 0.5f, 0}},          // below 0 is no mix
        {{1, 1, 1, 0.5f}, {1, 0, 0, 1}, {0.5f, 0, 0}},           // the texture's alpha still blends
        {{1, 1, 1, 0}, {1, 1, 1, 1}, {0, 0, 0}},                 // clear texels stay clear
    };
    auto draw = [&](RenderBackend& b) {
        b.BeginFrame();
        std::vector<std::shared_ptr<Texture>> keep;
        int i = 0;
        for (const auto& c : cases) {
            keep.push_back(Solid(c.tex));
            DrawCall call;
            call.texture = keep.back().get();
            call.shader = ShaderKind::TransparentConstantColor;
            call.blendColor = c.blend;
            call.clip = {0, 0, W, H};
            const float x = 20.0f + 60.0f * static_cast<float>(i++);
            call.vertices = {{x, 20, {0, 1}, Color::White()}, {x + 40, 20, {1, 1}, Color::White()},
                             {x + 40, 60, {1, 0}, Color::White()}, {x, 60, {0, 0}, Color::White()}};
            call.indices = {0, 1, 2, 0, 2, 3};
            b.Draw(call);
        }
        return b.ReadPixels();
    };
    auto check = [&](const std::vector<uint8_t>& img, const char* name) {
        ASSERT_EQ(img.size(), static_cast<size_t>(W) * H * 4) << name;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const uint8_t* p = &img[(40 * static_cast<size_t>(W) + 40 + 60 * i) * 4];
            SCOPED_TRACE(std::string(name) + " case " + std::to_string(i));
            ExpectColor({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1}, cases[i].expected, 2.5f / 255);
        }
    };
    SoftwareSurface soft(W, H);
    check(draw(soft), "software");

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the GL libraries behind SDL's off-screen driver leak at exit";
#endif
    const char* old = std::getenv("SDL_VIDEODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = WindowBackend::Open(W, H, "test");
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no off-screen video driver";
    check(draw(*window), "window");
}
