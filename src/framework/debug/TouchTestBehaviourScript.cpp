/*
 * Ages every marker in a list by the frame time and derives its opacity, size and z position from
 * that age. A marker older than 1 has its object destroyed and its entry dropped.
 */
#include "framework/debug/TouchTestBehaviourScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void TouchTestBehaviourScript::Start() {
    // Landscape (left): the desktop window is always landscape, so there is nothing to turn.
}

void TouchTestBehaviourScript::Update() {
    for (size_t i = 0; i < list.size();) {
        A& marker = list[i];
        marker.Timer += Engine::Time::DeltaTime();
        if (Engine::SceneObject* obj = marker.Gobj.Get()) {
            const float a = 1 - marker.Timer;
            std::vector<Engine::MeshRenderer*> renderers;
            obj->GetComponentsInChildren(renderers);
            for (auto* r : renderers) {
                Engine::Color c = r->GetMaterial().GetColor();
                c.a = a;
                r->GetMaterial().SetColor(c);
            }
            // At age 0.5, alpha is 0.5, the scale is 0.5 * 0.2 + 0.1 = 0.2 and z is 0.5.
            const float s = a * 0.2f + 0.1f;
            obj->transform().SetLocalScale({s, s, s});
            Engine::Vector3 p = obj->transform().Position();
            p.z = marker.Timer;
            obj->transform().SetPosition(p);
        }
        if (marker.Timer > 1) {
            if (Engine::SceneObject* obj = marker.Gobj.Get()) Engine::SceneObject::Destroy(obj);
            // Erasing shifts the next marker into slot i, so the index advances only when nothing
            // was removed.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
