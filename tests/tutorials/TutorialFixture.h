/*
 * Provides the running scene that tutorial tests build on: game variables, GUI, sound and a scene
 * component that ticks the timer. Set-up clears the static state, starts the sound, then hands the
 * component to GameVar::Init; tear-down disposes of the game before clearing the statics again.
 * Derived fixtures call this SetUp first and this TearDown last.
 */
#pragma once
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/gui/DScreen.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIStyles.h"
#include "support/TestFixture.h"
#include "tutorials/AnimLib.h"

// A running scene whose scene component drives the scene timer each
// frame, as a stage does while it plays.
class TutorialTest : public TessTest {
protected:
    // The timer is checked because frames can also run while GameVar has none.
    class SceneComponent : public Engine::Component {
    public:
        void Update() override {
            if (Core::GameVar::Timer) Core::GameVar::Timer->Update();
        }
    };

    void SetUp() override {
        TessTest::SetUp();
        // Clears whatever an earlier test left in the statics before anything new is built on
        // them.
        ResetStatics();
        Sound::SoundController::Init();
        auto* obj = Engine::SceneObject::Create("Game");
        scene = obj->AddComponent<SceneComponent>();
        Core::GameVar::Init(1, scene);
    }
    void TearDown() override {
        // Dispose is called only while a GUI controller exists, so a test may dispose of the game
        // itself.
        if (Core::GameVar::GUICon) Core::GameVar::Dispose();
        ResetStatics();
        Sound::SoundController::Reset();
        TessTest::TearDown();
    }
    // The function-local statics capture both AnimLib operations on the first call, which SetUp
    // makes before the test body can replace them. Later calls put the captured ones back.
    static void ResetStatics() {
        Core::GameVar::_ResetStatics();
        X2D::XGUI::DScreen::_Reset();
        X2D::XGUI::GUIStyles::_Reset();
        // back to the stage scene's own operations
        static const auto refresh = Animations::AnimLib::_RefreshSkillButton;
        static const auto recovery = Animations::AnimLib::_RecoveryCoolTime;
        Animations::AnimLib::_RefreshSkillButton = refresh;
        Animations::AnimLib::_RecoveryCoolTime = recovery;
    }
    // Valid only between GameVar::Init and Dispose, as the controller is dereferenced unchecked.
    static X2D::XGUI::GUIController& Gui() { return *Core::GameVar::GUICon; }
    static float W() { return static_cast<float>(Engine::Screen::Width()); }
    static float H() { return static_cast<float>(Engine::Screen::Height()); }
    static bool Has(const char* key) { return Core::GameVar::GUICon->ContainsKey(key); }

    // Plays of a sound the null back end heard.
    static int Plays(const std::string& clip) {
        // Counts over the whole event list, so a test that wants only new plays has to subtract an
        // earlier count.
        int n = 0;
        for (const Engine::AudioEvent& e : Engine::Audio::Events())
            if (e.kind == Engine::AudioEvent::Kind::Play && e.clip == clip) ++n;
        return n;
    }

    SceneComponent* scene = nullptr;
};
