#include "scenes/GameStartup.h"

#include <functional>
#include <utility>

#include "actions/ActionFactory.h"
#include "actions/ActionServices.h"
#include "framework/debug/DDebugDisplay.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUISpriteText.h"
#include "framework/gui/TextEffect.h"
#include "gamedata/AchievementManager.h"
#include "gamedata/DataManager.h"
#include "engine/core/SceneManager.h"
#include "scenes/ContentErrorScreen.h"
#include "scenes/LoadBehaviourScript.h"
#include "scenes/LoaderSeams.h"
#include "scenes/SceneList.h"
#include "scenes/worldmap/MapBehaviourScript.h"
#include "scenes/worldmap/MapController.h"
#include "script/host/ScriptBehaviours.h"
#include "script/host/ScriptEvent.h"
#include "script/host/ScriptServices.h"
#include "stage/GameBehaviourScript.h"
#include "stage/ShopBehaviour.h"
#include "stage/StageServices.h"
#include "stage/fighters/Chr.h"
#include "stage/fighters/Player.h"
#include "tutorials/AnimLib.h"
#include "tutorials/TutorialServices.h"

namespace Scenes {

namespace {

using Core::ScriptServices;
using Core::Actions::ActionServices;

// The commands reach the HUD of whatever scene is running through its GUI registry.
void InstallGUIEntries() {
    ActionServices::_TextEffect = [](const std::string& text, Engine::Vector3 pos, float scale, Engine::Color color) {
        TextEffect::Create(text, pos, scale, color);
    };
    ActionServices::_SetGUIVisible = [](const std::string& key, bool visible) {
        if (auto* gui = Core::GameVar::GUICon.get())
            if (auto obj = gui->Find(key)) obj->SetVisible(visible);
    };
    ActionServices::_SetGUIText = [](const std::string& key, const std::string& text) {
        if (auto* gui = Core::GameVar::GUICon.get())
            if (auto* label = dynamic_cast<X2D::XGUI::GUISpriteText*>(gui->Find(key).get())) label->SetText(text);
    };
}

struct Entry {
    const char* name;
    std::function<bool()> set;
};

#define TESS_ENTRY(owner, member)                                            \
    Entry {                                                                  \
#owner "::" #member, [] { return static_cast<bool>(owner::member); } \
    }

// Every replaceable entry of the game. The start-up test checks that this list names each one
// that the sources declare, so a new entry cannot be forgotten here.
std::vector<Entry> AllEntries() {
    using Core::AchievementManager;
    using Core::DataManager;
    using Core::GameVar;
    return {
        TESS_ENTRY(ActionServices, _TextEffect),
        TESS_ENTRY(ActionServices, _SetGUIVisible),
        TESS_ENTRY(ActionServices, _SetGUIText),
        TESS_ENTRY(ActionServices, _ScriptExec),
        TESS_ENTRY(ActionServices, _CreateEffect),
        TESS_ENTRY(ActionServices, _Follow),
        TESS_ENTRY(ActionServices, _InitBarrier),
        TESS_ENTRY(ActionServices, _InitGravity),
        TESS_ENTRY(ActionServices, _ThrowFromActor),
        TESS_ENTRY(ActionServices, _ThrowFromPos),
        TESS_ENTRY(ActionServices, _ThrowAt),
        TESS_ENTRY(ActionServices, _ThrowWithOffset),
        TESS_ENTRY(ActionServices, _CreateGameItem),
        TESS_ENTRY(ActionServices, _NewAIChr),
        TESS_ENTRY(ScriptServices, _CreateShop),
        TESS_ENTRY(ScriptServices, _ShowShop),
        TESS_ENTRY(ScriptServices, _TakeFromStageKey),
        TESS_ENTRY(ScriptServices, _SaveGame),
        TESS_ENTRY(ScriptServices, _SetStatusVisible),
        TESS_ENTRY(ScriptServices, _MoveMap),
        TESS_ENTRY(ScriptServices, _CheckNotification),
        TESS_ENTRY(ScriptServices, _ShowMapStatus),
        TESS_ENTRY(ScriptServices, _StartEnding),
        TESS_ENTRY(ScriptServices, _ShowNextStage),
        TESS_ENTRY(ScriptServices, _GetCurrentEventPos),
        TESS_ENTRY(ScriptServices, _StageHide),
        TESS_ENTRY(ScriptServices, _RemoveCurrentEvent),
        TESS_ENTRY(ScriptServices, _ChrBorn),
        TESS_ENTRY(ScriptServices, _BossHPBar),
        TESS_ENTRY(ScriptServices, _AddTrap),
        TESS_ENTRY(ScriptServices, _EndTrap),
        TESS_ENTRY(ScriptServices, _SetTrapZRad),
        TESS_ENTRY(ScriptServices, _TrapAnimation),
        TESS_ENTRY(DataManager, _RunningStageOnMap),
        TESS_ENTRY(DataManager, _ShowClearStage),
        TESS_ENTRY(AchievementManager, _StageVar),
        TESS_ENTRY(LoaderSeams, BuildMapPosLinkData),
        TESS_ENTRY(GameVar, _IsCarryOver),
        TESS_ENTRY(GameVar, _ProgressThrowItemCount),
        TESS_ENTRY(GameVar, _IsCountedEnemy),
        TESS_ENTRY(GameVar, _ApplyGameLevel),
        TESS_ENTRY(GameVar, _OnEnemyKilled),
        TESS_ENTRY(GameVar, _NewGUIController),
        TESS_ENTRY(GameVar, _DisposeGUIController),
        TESS_ENTRY(Animations::AnimLib, _RefreshSkillButton),
        TESS_ENTRY(Animations::AnimLib, _RecoveryCoolTime),
        TESS_ENTRY(ShopBehaviour, _SetStageEnabled),
        TESS_ENTRY(ShopBehaviour, _CurrentSpecial5),
        TESS_ENTRY(GameBehaviourScript, _NewStage),
        TESS_ENTRY(GameBehaviourScript, _UpdateStage),
        TESS_ENTRY(GameBehaviourScript, _EnterStage),
        TESS_ENTRY(GameBehaviourScript, _StageVars),
        TESS_ENTRY(GameBehaviourScript, _SaveGame),
        TESS_ENTRY(Chraracter::Chr, _ShowText),
        TESS_ENTRY(Chraracter::Player, _StageOnMap),
        TESS_ENTRY(Chraracter::Player, _SaveGame),
        // Debug lines are drawn only by the development tools; the game leaves this one empty.
        Entry{"DDebugDisplay::_DrawLine", [] { return true; }},
    };
}

#undef TESS_ENTRY

}  // namespace

void GameStartup::Install() {
    RegisterScenes();
    Core::Actions::ActionFactory::RegisterAll();
    X2D::XGUI::GUIController::InstallSceneSeams();
    Core::ScriptEvent::InstallSeams();
    Core::Map::MapController::InstallSeams();
    MapBehaviourScript::InstallServices();
    Core::Stage::InstallStageServices();
    GameBehaviourScript::InstallServices();
    ShopBehaviour::InstallServices();
    Tutorials::TutorialServices::Install();
    InstallGUIEntries();
}

void GameStartup::Start() {
    Install();
    // a content error that stops a scene shows the player the error screen
    ContentErrorScreen::Install();
    Engine::SceneManager::LoadLevelNow(LoadBehaviourScript::SCENE_NAME);
}

void GameStartup::Reset() {
    ContentErrorScreen::_Uninstall();
    ActionServices::_Reset();
    ScriptServices::_Reset();
    Core::ScriptBehaviours::_Clear();
    Core::DataManager::_RunningStageOnMap = nullptr;
    Core::DataManager::_ShowClearStage = nullptr;
    Core::AchievementManager::_StageVar = nullptr;
    LoaderSeams::BuildMapPosLinkData = nullptr;
    GameBehaviourScript::_ResetSeams();
    ShopBehaviour::_ResetStatics();
}

std::vector<std::string> GameStartup::EmptyEntries() {
    std::vector<std::string> empty;
    for (const auto& e : AllEntries())
        if (!e.set()) empty.emplace_back(e.name);
    return empty;
}

std::vector<std::string> GameStartup::EntryNames() {
    std::vector<std::string> names;
    for (const auto& e : AllEntries()) names.emplace_back(e.name);
    return names;
}

}  // namespace Scenes
