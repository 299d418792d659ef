/*
 * Gives storage to the static entries through which scripts reach the shop, the map and the
 * presentations. They start out empty and are filled by assignment, and _Reset empties them again.
 */
#include "script/host/ScriptServices.h"

namespace Core {

decltype(ScriptServices::_CreateShop) ScriptServices::_CreateShop;
decltype(ScriptServices::_ShowShop) ScriptServices::_ShowShop;
decltype(ScriptServices::_TakeFromStageKey) ScriptServices::_TakeFromStageKey;
decltype(ScriptServices::_SaveGame) ScriptServices::_SaveGame;
decltype(ScriptServices::_SetStatusVisible) ScriptServices::_SetStatusVisible;
decltype(ScriptServices::_MoveMap) ScriptServices::_MoveMap;
decltype(ScriptServices::_CheckNotification) ScriptServices::_CheckNotification;
decltype(ScriptServices::_ShowMapStatus) ScriptServices::_ShowMapStatus;
decltype(ScriptServices::_StartEnding) ScriptServices::_StartEnding;
decltype(ScriptServices::_ShowNextStage) ScriptServices::_ShowNextStage;

// A new entry needs a line here besides its definition above; without it, a function installed by
// one test fixture would still be set in the next.
void ScriptServices::_Reset() {
    _CreateShop = nullptr;
    _ShowShop = nullptr;
    _TakeFromStageKey = nullptr;
    _SaveGame = nullptr;
    _SetStatusVisible = nullptr;
    _MoveMap = nullptr;
    _CheckNotification = nullptr;
    _ShowMapStatus = nullptr;
    _StartEnding = nullptr;
    _ShowNextStage = nullptr;
}

}  // namespace Core
