/*
 * Draws the label in OnGUI by projecting the object's position through the main camera, and draws
 * nothing without that camera.
 */
#include "framework/debug/DebugChr.h"

#include "engine/core/SceneObject.h"
#include "engine/labels/Label.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/Texture.h"
#include "framework/GameVar.h"

namespace Chraracter {

// Subtracting py makes the box's y fall as the point rises: point (400, 200) with root (0, 0)
// gives x 400, y 100.
Engine::Rect DebugChr::_Box(float px, float py, float rx, float ry) { return {px - rx, 300 - py - ry, 200, 100}; }

void DebugChr::OnGUI() {
    if (!Text) return;
    Engine::Camera* cam = Engine::Camera::Main();
    if (!cam) return;
    const Engine::Vector3 p = cam->WorldToScreenPoint(transform().Position());
    Engine::Vector3 r;
    if (Core::GameVar::Root) r = Core::GameVar::Root->transform().Position();
    const Engine::Rect box = _Box(p.x, p.y, r.x, r.y);
    // Without the texture the text is still drawn, just with no backing.
    if (auto black = Engine::Texture::Load("tex/black"))
        Engine::Render::Backend().DrawScreenImage(*black, box, Engine::Color(1, 1, 1, 0.5f));
    Engine::Label::Draw(Engine::Rect(box.x + 10, box.y + 10, box.width, box.height), *Text, Engine::LabelStyle{});
}

}  // namespace Chraracter
