#pragma once
#include <string_view>

namespace Engine {
class SceneObject;
class Texture;
}  // namespace Engine
namespace X2D::XGUI {
class GUISprite;
}

namespace Lib {

class GameObjectUtils {
public:
    // Rewrites the object's quad so that it covers width x height pixels centred on the screen
    // (while the object sits at x = y = 0 with unit scale).
    static void FitScreenGUIGrid(Engine::SceneObject& gameObject, float width, float height);
    // The whole screen plus one pixel each way (masks and fades).
    static X2D::XGUI::GUISprite* FitScreenGUIGrid(X2D::XGUI::GUISprite* guiSprite);
    // The texture's shape fitted to the screen height (or width, when it would be wider), scaled.
    static X2D::XGUI::GUISprite* FitTextureGUIGrid(X2D::XGUI::GUISprite* guiSprite, const Engine::Texture& tex,
                                                   float scale);
    // Depth-first among the descendants, each child before its own children; target excluded.
    static Engine::SceneObject* FindChild(Engine::SceneObject& target, std::string_view name);
    // The press looks of a button: clips "over", "up" and "disabled".
    static Engine::SceneObject* AddBtAnim(Engine::SceneObject* gameObject);
};

}  // namespace Lib
