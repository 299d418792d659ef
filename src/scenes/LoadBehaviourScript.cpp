/*
 * Holds the start-up scene until the screen is wider than it is high, then initialises the global
 * services once, one after another, and asks for the title scene.
 */
#include "scenes/LoadBehaviourScript.h"

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "framework/CoroutineManager.h"
#include "framework/gui/DScreen.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIStyles.h"
#include "gamedata/DataManager.h"
#include "gamedata/notice/NotificationManager.h"
#include "scenes/ChangeSceneBehaviourScript.h"

void LoadBehaviourScript::Start() { Engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE); }

// A square screen does not count as landscape yet: 1080 by 1080 keeps waiting, 1920 by 1080 goes
// on.
void LoadBehaviourScript::Update() {
    // Once only, even if the switch to the title does not happen this frame.
    if (_Started || Engine::Screen::Width() <= Engine::Screen::Height()) return;
    _Started = true;
    Core::DataManager::Init();
    Core::Notification::NotificationManager::Init();
    X2D::XGUI::DScreen::Init();
    X2D::XGUI::GUIStyles::Init("data/sys/guistyle");
    Core::CoroutineManager::Init();
    ChangeSceneBehaviourScript::LoadLevel("title", nullptr);
}
