/*
 * Gives each touch slot its own clone of a marker model, hidden at start, and drives the clones
 * from the polled touches. The finger id picks the clone: a beginning touch shows it, later frames
 * move and tilt it, and an ended touch only starts the closing clip. Hiding is left to the
 * component on the clone, which listens for the clip's event and then switches the renderers off.
 */
#include "framework/debug/FingerDebugBehaviourScript.h"

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"

namespace {

std::vector<Engine::MeshRenderer*> Renderers(Engine::SceneObject& obj) {
    std::vector<Engine::MeshRenderer*> out;
    obj.GetComponentsInChildren(out);
    return out;
}

void SetRenderers(Engine::SceneObject& obj, bool on) {
    for (auto* r : Renderers(obj)) r->SetEnabled(on);
}

}  // namespace

void FingerDebugBehaviourScript::Start() {
    Engine::SceneObject::DontDestroyOnLoad(ObjectPtr());
    if (Instance.empty()) return;
    for (int i = 0; i < _FCount; ++i) {
        Engine::SceneObject* copy = Engine::ModelTemplate::Instantiate(Instance);
        // A failed clone leaves its slot empty, which Update skips, so the other fingers keep
        // their markers.
        if (!copy) continue;
        for (auto* r : Renderers(*copy)) {
            r->SetEnabled(false);
            r->Object().SetLayer(GUI_LAYER);
        }
        // Kept with the copy's root: renderers' objects lie under it.
        Engine::SceneObject::DontDestroyOnLoad(copy);
        // Added only when the model lacks one, since a second would subscribe to the clip event
        // again.
        if (!copy->GetComponent<FingerDebugGObj>()) copy->AddComponent<FingerDebugGObj>();
        _Fingers[i] = Engine::Ref<Engine::SceneObject>(copy);
    }
}

void FingerDebugBehaviourScript::Update() {
    const int width = Engine::Screen::Width();
    for (const auto& touch : Engine::Input::Touches()) {
        if (touch.fingerId < 0 || touch.fingerId >= _FCount) continue;
        Engine::SceneObject* copy = _Fingers[touch.fingerId].Get();
        if (!copy) continue;
        FingerInfo& info = _FingerInfo[touch.fingerId];
        auto* anim = copy->GetComponentInChildren<Engine::Animation>();
        if (touch.phase == Engine::TouchPhase::Began) {
            if (anim) anim->Play("finger_idle");
            // The base tilt is picked once per touch, by the half it starts in: with width 800, x
            // = 500 gives -45 and x = 400 still gives 10.
            info.Rot = touch.position.x > static_cast<float>(width / 2) ? -45.0f : 10.0f;
            SetRenderers(*copy, true);
        } else if (touch.phase == Engine::TouchPhase::Ended) {
            if (anim) anim->Play("finger_end");
        }
        const auto& cameras = Core::GameVar::Camera;
        Engine::Camera* gui = cameras ? cameras->GUICam.Get() : nullptr;
        if (!gui) continue;
        const Engine::Vector3 forward(0, 0, 1);
        copy->transform().SetPosition(gui->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}) -
                                      forward * 0.1f);
        // Moving across the screen adds up to 30 degrees: at width 800, a touch begun at x = 600
        // gives -45 + 0.75 * 30 = -22.5. A zero width adds nothing, which avoids dividing by zero.
        const float turn = info.Rot + (width > 0 ? touch.position.x / static_cast<float>(width) : 0) * 30;
        copy->transform().SetRotation(Engine::Quaternion::AngleAxis(turn, forward));
    }
}

void FingerDebugGObj::Awake() {
    // Clip events arrive on the object that plays the clips.
    auto* anim = Object().GetComponentInChildren<Engine::Animation>();
    auto& relay = Engine::AnimationEvents::Of(anim ? anim->Object() : Object());
    relay_ = Engine::Ref<Engine::AnimationEvents>(&relay);
    handler_ = relay.OnEvent.Add([this](const std::string& name, const std::string&, int) {
        if (name == "_OnEnd") _OnEnd();
    });
}

void FingerDebugGObj::OnDestroy() {
    // The handler captures this, so it must be removed before the component goes; the relay may
    // already be gone.
    if (auto* relay = relay_.Get()) relay->OnEvent.Remove(handler_);
}

void FingerDebugGObj::_OnEnd() { SetRenderers(Object(), false); }
