#pragma once
#include <string>

#include "engine/input/TouchInjector.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/CameraManager.h"
#include "framework/gui/TapFinger.h"
#include "script/host/ScriptBehaviours.h"
#include "stage/GameSceneFixture.h"
#include "tutorials/TutorialServices.h"

// The stage scene running with a tutorial or reward event added by class name, as a stage
// script adds it; touches go in through the real input.
class StageTutorialTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Core::ScriptBehaviours::_Clear();
        Tutorials::TutorialServices::Install();
        // A practice dummy of its own, with a test skill, in place of the shipped "c000".
        PutStatus("c000", "<Name>Dummy</Name><skill><Default>t_hit</Default></skill>");
    }
    void TearDown() override {
        Engine::TouchInjector::Stop();
        Core::ScriptBehaviours::_Clear();
        GameSceneTest::TearDown();
    }

    template <class T>
    T* AddBehaviour(const std::string& cls) {
        auto* obj = Engine::SceneObject::Create(cls);
        auto* b = Core::ScriptBehaviours::Add(*obj, cls);
        return dynamic_cast<T*>(b);
    }

    // A quick tap at a screen position (press, one frame, release).
    void TapAt(Engine::Vector2 p) {
        Engine::TouchInjector::Begin(0, p);
        Frames(2);
        Engine::TouchInjector::End(0, p);
        Frames(2);
    }
    // The screen point at the middle of a GUI object.
    static Engine::Vector2 ScreenOf(const std::string& key) {
        auto obj = Gui().Find(key);
        const Engine::Rect r = obj->Rect;
        const Engine::Vector3 s = Core::GameVar::Camera->GUICam->WorldToScreenPoint(
            {r.x + r.width / 2, r.y + r.height / 2, 2});
        return {s.x, s.y};
    }
    void TapGui(const std::string& key) { TapAt(ScreenOf(key)); }
    static Engine::Vector2 Middle() { return {W() / 2, H() / 2}; }
    static float W() { return static_cast<float>(Engine::Screen::Width()); }
    static float H() { return static_cast<float>(Engine::Screen::Height()); }
    // Runs frames until pred holds, at most `seconds`; whether it came.
    template <class P>
    bool RunUntil(P pred, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 64) + 1; ++i) {
            if (pred()) return true;
            Frames(1);
        }
        return pred();
    }
    bool GameOn() const { return scene->Enabled(); }
};
