#include "script/FunctionElement.h"

#include "script/BinaryType.h"

namespace Lib::Script::Exec {

std::int32_t FunctionElement::SlotOf(const std::string& name) {
    auto [it, added] = _Slots.try_emplace(name, static_cast<std::int32_t>(_VarNames.size()));
    if (added) _VarNames.push_back(name);
    return it->second;
}

namespace {

bool OnlyMovesOn(const Line::LineElement& line) {
    return line.ExecType != BinaryType::Calculate && line.ExecType != BinaryType::If;
}

}  // namespace

void FunctionElement::Seal() {
    _Slots.clear();
    _IsLeaf = _CallSites.empty();
    for (auto& c : _Calcs) c.Seal(_Operands.data() + c.First, _Consts.data(), _CallSites.data());
    for (auto& v : _Operands)
        if (v.Type == BinaryType::ClassFloat || v.Type == BinaryType::ClassString || v.Type == BinaryType::ClassBool)
            v.Const = &_Consts[static_cast<std::size_t>(v.Index)];
    for (auto& m : _CallSites) m._ArgCalcs = _Calcs.data() + m.ArgFirst;
    // A bounded run keeps loading linear and ends endless goto loops between block marks.
    constexpr int MAX_FOLD = 64;
    for (int i = 0; i < Count; ++i) {
        auto& line = _Elements[static_cast<std::size_t>(i)];
        if (line.Calc >= 0) line._Calc = &_Calcs[static_cast<std::size_t>(line.Calc)];
        if (!OnlyMovesOn(line)) continue;
        int j = i, k = 0, last = i;
        while (j >= 0 && j < Count && k < MAX_FOLD && OnlyMovesOn(_Elements[static_cast<std::size_t>(j)])) {
            const auto& l = _Elements[static_cast<std::size_t>(j)];
            last = j;
            ++k;
            j = l.ExecType == BinaryType::Goto ? l.Target : j + 1;
        }
        line.FoldSteps = k;
        line.FoldNext = j;
        line.FoldLast = last + 1;
    }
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
