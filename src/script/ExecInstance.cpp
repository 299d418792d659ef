#include "script/ExecInstance.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"

namespace Lib::Script::Exec {

void ExecInstance::Init(const std::string& name, FunctionElement* functionElement, ExecInstance* caller,
                        const std::span<const Object>* args) {
    ParentFunc = caller;
    Name = name;
    Func = functionElement;
    LineIndex = 0;
    _LastLine = nullptr;
    _LastIndex = 0;
    _State.Clear();
    _Vars.Clear();
    if (!args) return;
    if (args->size() != functionElement->ArgKeys.size())
        throw Core::GameException("error! " + functionElement->Name + " args length ");
    for (std::size_t i = 0; i < args->size(); ++i) _Vars.Add(functionElement->ArgKeys[i], (*args)[i]);
}

void ExecInstance::_TooManySteps(std::int64_t maxSteps) {
    throw Core::GameException("script run over " + std::to_string(maxSteps) + " steps");
}

Object ExecInstance::GetReturnVal() const {
    if (_LastLine && _LastLine->ExecType == BinaryType::Calculate) return _State.Value;
    return Object();
}

void ExecInstance::SetReturnValue(const Object& returnValue) {
    if (_LastLine && _LastLine->ExecType == BinaryType::Calculate)
        Line::CalcElement::SetReturnValue(_State, returnValue);
}

void ExecInstance::Dispose() {
    Func = nullptr;
    ParentFunc = nullptr;
    Name.clear();
    _LastLine = nullptr;
    _State.Clear();
    _Vars.Dispose();
}

}  // namespace Lib::Script::Exec
