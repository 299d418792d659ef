/*
 * Sets up sound and shared game state for a scene that runs by itself, then replaces the caption
 * on each new touch.
 */
#include "tutorials/TestBehaviourScript.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "framework/CameraManager.h"
#include "framework/GameVar.h"
#include "framework/sound/SoundController.h"

void TestBehaviourScript::Start() {
    Sound::SoundController::Init();
    // Comes before TutorialBase::Start, which uses GameVar::GUICon without testing it.
    Core::GameVar::Init(1, this);
    TutorialBase::Start();
    Engine::Time::SetTargetFrameRate(60);
    if (Core::GameVar::Camera && Core::GameVar::Camera->MainCam)
        Core::GameVar::Camera->MainCam->SetBackgroundColor(Engine::Color{0.5f, 0.5f, 0.5f, 1});
    _SetText("");
}

void TestBehaviourScript::Update() {
    TutorialBase::Update();
    // Passes only in the frame a touch begins, so holding a finger down does not keep changing the
    // caption.
    if (Engine::Input::TouchCount() == 0 || Engine::Input::GetTouch(0).phase != Engine::TouchPhase::Began) return;
    switch (Engine::Random::Range(0, 4)) {
        case 0: _SetText("Movieng with Swipe"); break;
        case 1: _SetText("OK! Let's Go", 0.1f); break;
        case 2: _SetText("Skill Combo tutorial"); break;
        default: _SetText("Great! Please Tap Screen."); break;
    }
}
