#include "actions/ScriptCallAction.h"

#include "actions/ActionServices.h"
#include "framework/GameException.h"

namespace Core::Actions {

void ScriptCallAction::Exec(IActionSender* /*sender*/) {
    const std::vector<std::string>* args = _Args ? &*_Args : nullptr;
    if (!ActionServices::_ScriptExec || !ActionServices::_ScriptExec(_MethodName, args))
        throw GameException("script_call " + _MethodName + ": no current script");
}

}  // namespace Core::Actions
