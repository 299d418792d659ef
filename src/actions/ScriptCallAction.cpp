/*
 * Passes the function name to the script hook, with null for an absent argument list, and throws
 * if the hook is unset or returns false.
 */
#include "actions/ScriptCallAction.h"

#include "framework/GameException.h"
#include "framework/GameVar.h"

namespace Core::Actions {

void ScriptCallAction::Exec(IActionSender* /*sender*/) {
    const std::vector<std::string>* args = _Args ? &*_Args : nullptr;
    if (!GameVar::_ScriptExec || !GameVar::_ScriptExec(_MethodName, args))
        throw GameException("script_call " + _MethodName + ": no current script");
}

}  // namespace Core::Actions
