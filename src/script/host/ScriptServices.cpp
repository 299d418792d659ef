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
decltype(ScriptServices::_GetCurrentEventPos) ScriptServices::_GetCurrentEventPos;
decltype(ScriptServices::_StageHide) ScriptServices::_StageHide;
decltype(ScriptServices::_RemoveCurrentEvent) ScriptServices::_RemoveCurrentEvent;
decltype(ScriptServices::_ChrBorn) ScriptServices::_ChrBorn;
decltype(ScriptServices::_BossHPBar) ScriptServices::_BossHPBar;
decltype(ScriptServices::_AddTrap) ScriptServices::_AddTrap;
decltype(ScriptServices::_EndTrap) ScriptServices::_EndTrap;
decltype(ScriptServices::_SetTrapZRad) ScriptServices::_SetTrapZRad;
decltype(ScriptServices::_TrapAnimation) ScriptServices::_TrapAnimation;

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
    _GetCurrentEventPos = nullptr;
    _StageHide = nullptr;
    _RemoveCurrentEvent = nullptr;
    _ChrBorn = nullptr;
    _BossHPBar = nullptr;
    _AddTrap = nullptr;
    _EndTrap = nullptr;
    _SetTrapZRad = nullptr;
    _TrapAnimation = nullptr;
}

}  // namespace Core
