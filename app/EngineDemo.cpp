/*
 * Registers the demo scene with a builder that sets up the render demo, places a model and a
 * particle effect in front of it and adds a caption component that draws its own label.
 */
#include "EngineDemo.h"

#include "engine/anim/ModelTemplate.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/labels/Label.h"
#include "engine/render/DemoScene.h"
#include "engine/render/Screen.h"

namespace {

class DemoCaption : public Engine::Component {
public:
    void OnGUI() override {
        Engine::LabelStyle style;
        style.fontSize = 28;
        style.fontStyle = Engine::FontStyle::Bold;
        style.alignment = Engine::TextAnchor::UpperCenter;
        // Read on each call, so the centred caption follows a change of the screen's width.
        float w = static_cast<float>(Engine::Screen::Width());
        Engine::Label::Draw({0, 12, w, 40}, "tessaline <color=#ffd24aff>engine</color>", style);
    }
};

}  // namespace

void RegisterEngineDemo() {
    Engine::SceneManager::Register(ENGINE_DEMO_SCENE, [] {
        Engine::DemoScene::Build();
        // A model that can't be instantiated is skipped, and the rest of the scene is still built.
        if (auto* figure = Engine::ModelTemplate::Instantiate("model/demo/two_part")) {
            figure->transform().SetLocalPosition({1.3f, -0.95f, 0.5f});
            figure->transform().SetLocalScale({0.8f, 0.8f, 1});
        }
        if (auto* sparkle = Engine::ModelTemplate::Instantiate("model/demo/sparkle")) {
            sparkle->transform().SetLocalPosition({-1.0f, 0.4f, 0.35f});
            if (auto* ps = sparkle->GetComponentInChildren<Engine::ParticleSystem>()) {
                ps->Simulate(0.5f);  // already in flight on the first frame
                ps->Play();
            }
        }
        Engine::SceneObject::Create("caption")->AddComponent<DemoCaption>();
    });
}
