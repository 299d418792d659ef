#include "script/ExecInstance.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"

namespace Lib::Script::Exec {

const std::string& ExecInstance::Name() const {
    static const std::string none;
    return Func ? Func->Name : none;
}

void ExecInstance::Init(FunctionElement* functionElement, ExecInstance* caller, const std::span<const Object>* args) {
    ParentFunc = caller;
    Func = functionElement;
    LineIndex = 0;
    _LastIndex = 0;
    _State.Clear();
    _Vars.Begin(functionElement->_VarNames.size());
    if (!args) return;
    if (args->size() != functionElement->ArgKeys.size())
        throw Core::GameException("error! " + functionElement->Name + " args length ");
    for (std::size_t i = 0; i < args->size(); ++i) _Vars.Set(functionElement->_ArgSlots[i], (*args)[i]);
}

void ExecInstance::_TooManySteps(std::int64_t maxSteps) {
    throw Core::GameException("script run over " + std::to_string(maxSteps) + " steps");
}

const Object& ExecInstance::GetReturnVal() const {
    static const Object none;
    return _LastIsCalc() ? _State.Value : none;
}

void ExecInstance::Dispose() {
    Func = nullptr;
    ParentFunc = nullptr;
    _LastIndex = 0;
    _State.Clear();
    _Vars.Dispose();
}

}  // namespace Lib::Script::Exec
