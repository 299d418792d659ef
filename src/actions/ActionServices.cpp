/*
 * Storage for the table of callbacks through which commands reach other modules. The entries start
 * empty, are shared by the whole program and hold whatever was last assigned to them. Calling an
 * empty std::function throws std::bad_function_call, so a caller has to test the entry first.
 */
#include "actions/ActionServices.h"

namespace Core::Actions {

// decltype takes the type from the class declaration, so a changed signature needs editing only
// there.
decltype(ActionServices::_TextEffect) ActionServices::_TextEffect;
decltype(ActionServices::_SetGUIVisible) ActionServices::_SetGUIVisible;
decltype(ActionServices::_SetGUIText) ActionServices::_SetGUIText;
decltype(ActionServices::_ScriptExec) ActionServices::_ScriptExec;
decltype(ActionServices::_CreateEffect) ActionServices::_CreateEffect;
decltype(ActionServices::_Follow) ActionServices::_Follow;
decltype(ActionServices::_InitBarrier) ActionServices::_InitBarrier;
decltype(ActionServices::_InitGravity) ActionServices::_InitGravity;
decltype(ActionServices::_ThrowFromActor) ActionServices::_ThrowFromActor;
decltype(ActionServices::_ThrowFromPos) ActionServices::_ThrowFromPos;
decltype(ActionServices::_ThrowAt) ActionServices::_ThrowAt;
decltype(ActionServices::_ThrowWithOffset) ActionServices::_ThrowWithOffset;
decltype(ActionServices::_CreateGameItem) ActionServices::_CreateGameItem;
decltype(ActionServices::_NewAIChr) ActionServices::_NewAIChr;

// A new entry needs a line here as well, or its callable and whatever it captured survive the
// reset.
void ActionServices::_Reset() {
    _TextEffect = nullptr;
    _SetGUIVisible = nullptr;
    _SetGUIText = nullptr;
    _ScriptExec = nullptr;
    _CreateEffect = nullptr;
    _Follow = nullptr;
    _InitBarrier = nullptr;
    _InitGravity = nullptr;
    _ThrowFromActor = nullptr;
    _ThrowFromPos = nullptr;
    _ThrowAt = nullptr;
    _ThrowWithOffset = nullptr;
    _CreateGameItem = nullptr;
    _NewAIChr = nullptr;
}

}  // namespace Core::Actions
