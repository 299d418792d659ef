/*
 * Starts the title scene through the loader and shows the loader's message, if there is one, once
 * loading ends; the component stays disabled between Start and OnLoaded.
 */
#include "scenes/PlaceholderTitle.h"

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"
#include "framework/SoundController.h"
#include "framework/gui/GUIController.h"
#include "scenes/ChangeSceneBehaviourScript.h"

void PlaceholderTitle::Start() {
    SetEnabled(false);
    Core::GameVar::Init(10, this);
    Sound::SoundController::Init();
    auto* loader = Engine::SceneObject::Create("loader");
    loader->AddComponent<ChangeSceneBehaviourScript>()->Init(this, "data/sys/title", true, std::nullopt);
}

void PlaceholderTitle::OnDestroy() { Core::GameVar::Dispose(); }

void PlaceholderTitle::Init() {}

void PlaceholderTitle::OnLoaded() {
    SetEnabled(true);
    Loaded = true;
    // Kept in ShownMessage even when no GUI exists to show it; without a message the optional
    // stays empty.
    ShownMessage = ChangeSceneBehaviourScript::TakeTitleMessage();
    if (ShownMessage && Core::GameVar::GUICon)
        Core::GameVar::GUICon->MsgBox("title_msg", *ShownMessage, X2D::XGUI::GUIController::OK, 1);
}
