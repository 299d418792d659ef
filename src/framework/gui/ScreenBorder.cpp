/*
 * Builds a mesh of four coloured bands along the screen edges and puts it on the GUI layer. The
 * corner points are worked out in screen pixels, converted to GUI units once at creation and
 * joined into triangles, so a later change of screen size leaves the frame as it was.
 */
#include "framework/gui/ScreenBorder.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/XDepth.h"
#include "framework/XLayer.h"
#include "framework/gui/GUIController.h"

ScreenBorder* ScreenBorder::Create(Engine::Color color, float size) {
    auto* obj = Engine::SceneObject::Create("screen_border");
    obj->transform().SetPosition({0, 0, Core::XDepth::GetGuiZPos(100)});
    obj->SetLayer(Core::XLayer::GUI);
    auto* border = obj->AddComponent<ScreenBorder>();
    auto* renderer = obj->AddComponent<Engine::MeshRenderer>();

    const float W = static_cast<float>(Engine::Screen::Width()), H = static_cast<float>(Engine::Screen::Height());
    // The thickness comes from the width for the horizontal bands too: width 1280 and size 2 give
    // 25.6 pixels.
    const float s = W * 0.01f * size;
    const Engine::Vector2 px[14] = {{W, H},         {W, H - s}, {0, H},     {0, H - s},     {W, s},
                                    {W, 0},         {0, 0},     {0, s},     {0, H - s},     {s, H - s},
                                    {s, s},         {W - s, H - s}, {W, s}, {W - s, s}};
    auto& mesh = renderer->MutableMesh();
    mesh.Vertices.clear();
    for (auto p : px) {
        // Depth comes from the object's position, so the converted z is dropped.
        Engine::Vector3 v = X2D::XGUI::GUIController::ScreenToGUI({p.x, p.y, 0});
        v.z = 0;
        mesh.Vertices.push_back(v);
    }
    mesh.UV.assign(14, {});
    // Right and left bands between the top and bottom ones; bottom and top across the width.
    mesh.Triangles = {13, 11, 12, 12, 11, 1, 7, 8, 10, 10, 8, 9, 7, 4, 6, 6, 4, 5, 2, 0, 3, 3, 0, 1};
    auto& material = renderer->GetMaterial();
    material.SetShader("Transparent/Constant");
    material.SetColor(color);
    return border;
}
