/*
 * Helpers for GUI models: fitting a quad to the screen or to a texture's shape, finding a child by
 * name and adding button clips. Both sprite overloads compute a size in pixels and leave the mesh
 * work to the FitScreenGUIGrid that takes a SceneObject. They hand back the sprite they were
 * given, null included, so calls can be chained. They do not update the sprite's Rect; its Refresh
 * does that.
 */
#include "framework/gui/GameObjectUtils.h"

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISprite.h"

namespace Lib {

namespace {
Engine::MeshRenderer* FirstRenderer(Engine::SceneObject& obj) {
    if (auto* r = obj.GetComponent<Engine::MeshRenderer>()) return r;
    for (auto* child : obj.transform().Children())
        if (auto* r = FirstRenderer(child->Object())) return r;
    return nullptr;
}

// z is cleared to keep the quad flat, which leaves depth to the object's transform.
Engine::Vector3 GuiPoint(float x, float y) {
    Engine::Vector3 p = X2D::XGUI::GUIController::ScreenToGUI({x, y, 0});
    p.z = 0;
    return p;
}
}  // namespace

void GameObjectUtils::FitScreenGUIGrid(Engine::SceneObject& gameObject, float width, float height) {
    auto* renderer = FirstRenderer(gameObject);
    if (!renderer) return;
    auto& mesh = renderer->MutableMesh();
    // The margin on each side. On a screen 800 wide, a width of 600 gives 100, so x runs from 100
    // to 700; a width of 801 gives -0.5 and the quad overlaps both edges by half a pixel.
    const float a = (static_cast<float>(Engine::Screen::Width()) - width) / 2;
    const float b = (static_cast<float>(Engine::Screen::Height()) - height) / 2;
    if (mesh.Vertices.size() < 4) mesh.Vertices.resize(4);
    if (mesh.Triangles.size() < 6) mesh.Triangles.resize(6);
    // UV and colours are optional in a mesh: an empty array stays empty, while one in use must
    // cover the four vertices.
    if (!mesh.UV.empty() && mesh.UV.size() < 4) mesh.UV.resize(4);
    if (!mesh.Colors.empty() && mesh.Colors.size() < 4) mesh.Colors.resize(4, Engine::Color::White());
    // The corners run top left, top right, bottom right, bottom left, and the two triangles below
    // share the diagonal from 0 to 2.
    mesh.Vertices[0] = GuiPoint(a, b + height);
    mesh.Vertices[1] = GuiPoint(a + width, b + height);
    mesh.Vertices[2] = GuiPoint(a + width, b);
    mesh.Vertices[3] = GuiPoint(a, b);
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) mesh.Triangles[static_cast<size_t>(i)] = tris[i];
}

X2D::XGUI::GUISprite* GameObjectUtils::FitScreenGUIGrid(X2D::XGUI::GUISprite* guiSprite) {
    if (auto* obj = guiSprite ? guiSprite->GameObject.Get() : nullptr)
        FitScreenGUIGrid(*obj, static_cast<float>(Engine::Screen::Width() + 1),
                         static_cast<float>(Engine::Screen::Height() + 1));
    return guiSprite;
}

X2D::XGUI::GUISprite* GameObjectUtils::FitTextureGUIGrid(X2D::XGUI::GUISprite* guiSprite, const Engine::Texture& tex,
                                                         float scale) {
    const float sw = static_cast<float>(Engine::Screen::Width()), sh = static_cast<float>(Engine::Screen::Height());
    const float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
    // Fits the height first. On an 800 x 600 screen a 1000 x 500 texture would be 1200 wide, so
    // the width becomes 800 and the height 400.
    float width = sh / th * tw, height = sh;
    if (width > sw) {
        width = sw;
        height = sw / tw * th;
    }
    if (auto* obj = guiSprite ? guiSprite->GameObject.Get() : nullptr)
        FitScreenGUIGrid(*obj, width * scale, height * scale);
    return guiSprite;
}

Engine::SceneObject* GameObjectUtils::FindChild(Engine::SceneObject& target, std::string_view name) {
    auto* t = target.transform().FindDeep(name);
    return t ? &t->Object() : nullptr;
}

Engine::SceneObject* GameObjectUtils::AddBtAnim(Engine::SceneObject* gameObject) {
    if (!gameObject) return gameObject;
    auto* anim = gameObject->GetComponent<Engine::Animation>();
    // An existing Animation is reused, so its component is not doubled.
    if (!anim) anim = gameObject->AddComponent<Engine::Animation>();
    // These clip names are the ones GUISprite plays on press, release and disabling; a clip under
    // another name would not be found there.
    anim->AddClip("gui/mot/skill_icon/over", "over");
    anim->AddClip("gui/mot/skill_icon/up", "up");
    anim->AddClip("gui/mot/skill_icon/disabled", "disabled");
    return gameObject;
}

}  // namespace Lib
