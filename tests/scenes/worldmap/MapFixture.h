/*
 * Each test gets its own scene: SetUp clears the static state, then builds the data, the render
 * backend and a scene component in turn, and TearDown disposes and clears again. The static
 * helpers write overlay files and game variables, the input that tests lay out before they build
 * the object they check.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "gamedata/DataManager.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "support/TestFixture.h"

// A world-map scene: scene state with its root and cameras on a 1136 x 640 screen, and the game
// variables of a new game.
class MapTest : public TessTest {
protected:
    class SceneComponent : public Engine::Component {};

    void SetUp() override {
        TessTest::SetUp();
        ResetStatics();
        Core::DataManager::Init();
        Engine::Render::SetBackend(std::make_unique<Engine::NullRenderBackend>(1136, 640));
        auto* obj = Engine::SceneObject::Create("Map");
        mono = obj->AddComponent<SceneComponent>();
        // Init takes the component made just above, so the scene object has to exist first.
        Core::GameVar::Init(3, mono);
        Core::GameVar::CanOperator = true;
    }
    void TearDown() override {
        // Dispose is skipped when there is no camera, so a SetUp that stopped early can still be
        // torn down.
        if (Core::GameVar::Camera) Core::GameVar::Dispose();
        ResetStatics();
        TessTest::TearDown();
    }
    static void ResetStatics() {
        Core::ScriptEvent::_ResetStatics();
        Core::GameVar::_ResetStatics();
        Core::DataManager::_ResetStatics();
    }

    static void Put(const std::string& path, const std::string& text) { Engine::Resources::SetOverlay(path, text); }
    static void SetVar(const std::string& name) { Core::DataManager::Vars->Set(name, std::string("1")); }
    // Unlock({"a"}) sets a_unlocked to "1"; a position left out counts as locked.
    static void Unlock(std::initializer_list<const char*> keys) {
        for (const char* k : keys) SetVar(std::string(k) + "_unlocked");
    }
    static Engine::SceneObject* Root() { return Core::GameVar::Root.Get(); }

    Engine::Component* mono = nullptr;
};
