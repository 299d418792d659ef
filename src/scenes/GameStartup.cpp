#include "scenes/GameStartup.h"

#include <functional>
#include <utility>

#include "actions/ActionFactory.h"
#include "framework/debug/DDebugDisplay.h"
#include "framework/GameVar.h"
#include "framework/gui/GUIController.h"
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

struct Entry {
    const char* name;
    std::function<bool()> set;
};

#define TESS_ENTRY(owner, member)                                            \
    Entry {                                                                  \
#owner "::" #member, [] { return static_cast<bool>(owner::member); } \
    }

// Every replaceable entry of the game, each with why it cannot be a direct call. The start-up test
// checks that this list names each one that the sources declare, so a new entry cannot be
// forgotten here. Tests that stand in their own use Core::ScopedEntry (framework/ScopedEntry.h),
// which puts the start-up's entry back when the test ends.
std::vector<Entry> AllEntries() {
    using Core::AchievementManager;
    using Core::DataManager;
    using Core::GameVar;
    return {
        // ---- true inversions: a lower rank reaching a higher one, or the script host reaching
        // back into the scene that owns it
        // The script host reaching the shop and the stage scene that runs it.
        TESS_ENTRY(ScriptServices, _CreateShop),
        TESS_ENTRY(ScriptServices, _ShowShop),
        TESS_ENTRY(ScriptServices, _TakeFromStageKey),
        TESS_ENTRY(ScriptServices, _SaveGame),
        TESS_ENTRY(ScriptServices, _SetStatusVisible),
        // The script host reaching the world map.
        TESS_ENTRY(ScriptServices, _MoveMap),
        TESS_ENTRY(ScriptServices, _CheckNotification),
        TESS_ENTRY(ScriptServices, _ShowMapStatus),
        // The script host reaching the tutorials and the ending.
        TESS_ENTRY(ScriptServices, _StartEnding),
        TESS_ENTRY(ScriptServices, _ShowNextStage),
        // The design data reaching the running stage and its results screen.
        TESS_ENTRY(DataManager, _RunningStageOnMap),
        TESS_ENTRY(DataManager, _ShowClearStage),
        TESS_ENTRY(AchievementManager, _StageVar),
        // The scene state reaching the design data, the fighters and the script host.
        TESS_ENTRY(GameVar, _IsCarryOver),
        TESS_ENTRY(GameVar, _ProgressThrowItemCount),
        TESS_ENTRY(GameVar, _IsCountedEnemy),
        TESS_ENTRY(GameVar, _ApplyGameLevel),
        TESS_ENTRY(GameVar, _OnEnemyKilled),
        // A fighter's defeat event and the "script" command run a function of the running script.
        TESS_ENTRY(GameVar, _ScriptExec),

        // ---- test seams: no rank is crossed upward, the real code is installed or is the default,
        // and tests stand in their own (a map without its links, a stage without its script, a
        // save that fails)
        TESS_ENTRY(LoaderSeams, BuildMapPosLinkData),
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
}

void GameStartup::Start() {
    Install();
    // a content error that stops a scene shows the player the error screen
    ContentErrorScreen::Install();
    Engine::SceneManager::LoadLevelNow(LoadBehaviourScript::SCENE_NAME);
}

void GameStartup::Reset() {
    ContentErrorScreen::_Uninstall();
    ScriptServices::_Reset();
    Core::GameVar::_ScriptExec = nullptr;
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
