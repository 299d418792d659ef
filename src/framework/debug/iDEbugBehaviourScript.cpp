/*
 * Draws an optional texture at its own pixel size on each GUI pass, and nothing while none is set.
 */
#include "framework/debug/iDEbugBehaviourScript.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Render.h"
#include "engine/render/Texture.h"

void iDEbugBehaviourScript::Start() { Engine::SceneObject::DontDestroyOnLoad(ObjectPtr()); }

void iDEbugBehaviourScript::OnGUI() {
    if (!Tex) return;
    Engine::Render::Backend().DrawScreenImage(
        *Tex, Engine::Rect(0, 0, static_cast<float>(Tex->Width()), static_cast<float>(Tex->Height())),
        Engine::Color::White());
}
