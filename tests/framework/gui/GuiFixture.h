#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/gui/DScreen.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIStyles.h"
#include "framework/gui/ToastBehaviour.h"
#include "support/TestFixture.h"

// A running scene with its GUI registry on a 1136 x 640 screen (the GUI camera's own aspect,
// so the GUI frame is 0.5325 x 0.3 and the screen centre is GUI (0, 0)).
class GuiTest : public TessTest {
protected:
    class SceneComponent : public Engine::Component {};

    void SetUp() override {
        TessTest::SetUp();
        ResetStatics();
        StartScene();
    }
    void TearDown() override {
        if (Core::GameVar::GUICon) Core::GameVar::Dispose();
        ResetStatics();
        TessTest::TearDown();
    }
    static void ResetStatics() {
        Core::GameVar::_ResetStatics();
        X2D::XGUI::DScreen::_Reset();
        X2D::XGUI::GUIStyles::_Reset();
        ToastBehaviour::_Reset();
    }
    // Screen size first: the cameras take it when the scene starts.
    void SetScreen(int w, int h) {
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(w, h));
    }
    void StartScene() {
        auto* obj = Engine::SceneObject::Create("scene");
        mono = obj->AddComponent<SceneComponent>();
        Core::GameVar::Init(10, mono);
    }
    void RestartScene(int w, int h) {
        Core::GameVar::Dispose();
        Frames(1);
        SetScreen(w, h);
        StartScene();
    }
    X2D::XGUI::GUIController& Gui() { return *Core::GameVar::GUICon; }

    // Screen pixel (lower left origin) of a GUI point.
    static Engine::Vector3 ScreenOf(Engine::Vector2 gui) {
        return Core::GameVar::Camera->GUICam->WorldToScreenPoint({gui.x, gui.y, 2.1f});
    }
    // A plain square of side `size` with a renderer, for sprites made from existing objects.
    static Engine::SceneObject* Square(const std::string& name, float size) {
        auto* obj = Engine::SceneObject::Create(name);
        auto* r = obj->AddComponent<Engine::MeshRenderer>();
        r->SetMesh(std::make_shared<Engine::Mesh>(Engine::Mesh::Quad({size, size})));
        return obj;
    }

    SceneComponent* mono = nullptr;
};
