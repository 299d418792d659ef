#include "script/FunctionElement.h"

namespace Lib::Script::Exec {

std::int32_t FunctionElement::SlotOf(const std::string& name) {
    auto [it, added] = _Slots.try_emplace(name, static_cast<std::int32_t>(_VarNames.size()));
    if (added) _VarNames.push_back(name);
    return it->second;
}

void FunctionElement::Seal() {
    _Slots.clear();
    for (auto& c : _Calcs) {
        c._Ops = _Operands.data() + c.First;
        c._Consts = _Consts.data();
        c._Calls = _CallSites.data();
    }
    for (auto& m : _CallSites) m._ArgCalcs = _Calcs.data() + m.ArgFirst;
}

void FunctionElement::Dispose() {
    _Elements.clear();
    _Calcs.clear();
    _Operands.clear();
    _Consts.clear();
    _CallSites.clear();
    _VarNames.clear();
    _ArgSlots.clear();
    _Slots.clear();
    Count = 0;
    ArgKeys.clear();
}

}  // namespace Lib::Script::Exec
