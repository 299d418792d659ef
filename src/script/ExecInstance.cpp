/*
 * Prepares a reusable call record and clears it afterwards. Begin resets it for a function, then
 * either Init copies ready argument values into the parameter slots or BindArgs evaluates them
 * from a call site; Dispose drops the links and values.
 */
#include "script/ExecInstance.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/Scripter.h"

namespace Lib::Script::Exec {

namespace {

// Name and NoValue return references, so their empty results need objects that outlive the call.
const std::string NO_NAME;
const Object NO_VALUE{};

}  // namespace

const std::string& ExecInstance::Name() const { return Func ? Func->Name : NO_NAME; }

void ExecInstance::Init(FunctionElement* functionElement, ExecInstance* caller, const std::span<const Object>* args) {
    Begin(functionElement, caller);
    // A null args skips the count check, whereas an empty span still has to match the parameter
    // count.
    if (!args) return;
    if (args->size() != functionElement->ArgKeys.size())
        throw Core::GameException("error! " + functionElement->Name + " args length ");
    const std::int32_t* slots = functionElement->_ArgSlots.data();
    for (std::size_t i = 0; i < args->size(); ++i) _Vars.SetParam(slots[i], (*args)[i]);
}

// Does not check the count itself, and Func must already be set by Begin.
void ExecInstance::BindArgs(const Value::MethodCallElement& m, const VarMap& from) {
    const std::int32_t* slots = Func->_ArgSlots.data();
    const std::int32_t* vars = m._ArgVar.data();
    const Object* const* consts = m._ArgConst.data();
    const std::int32_t n = m.ArgCount;
    for (std::int32_t i = 0; i < n; ++i) {
        Object& param = _Vars.Param(slots[i]);
        if (vars[i] >= 0) param = from.Get(vars[i]);
        else if (consts[i]) param = *consts[i];
        else m._ArgCalcs[i].ExecAll(from, param);
    }
}

void ExecInstance::_TooManySteps(std::int64_t maxSteps) {
    throw Core::GameException("script run over " + std::to_string(maxSteps) + " steps");
}

const Object& ExecInstance::NoValue() { return NO_VALUE; }

// LineIndex and _ReturnTo keep their old values until the next Begin resets them.
void ExecInstance::Dispose() {
    Func = nullptr;
    ParentFunc = nullptr;
    _LastIndex = 0;
    _State.Clear();
    _Vars.Dispose();
}

}  // namespace Lib::Script::Exec
