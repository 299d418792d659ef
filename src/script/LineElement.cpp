#include "script/LineElement.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"

namespace Lib::Script::Exec::Line {

int LineElement::Exec(int&, VarMap&, Scripter&, CalcState&, std::int64_t&) {
    return Operator::ReturnValue::None;
}

CalcElement::CalcElement(std::unique_ptr<CalculateData> data)
    : LineElement(BinaryType::Calculate), Data(std::move(data)) {}

int CalcElement::Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& state, std::int64_t& steps) {
    return Data->Exec(p, vars, scripter, state, steps);
}

void CalcElement::Dispose() {
    if (Data) Data->Dispose();
}

IfElement::IfElement(std::unique_ptr<CalculateData> condition, int endBlockIndex)
    : LineElement(BinaryType::If), Condition(std::move(condition)), EndBlockIndex(endBlockIndex) {}

int IfElement::Exec(int& p, VarMap& vars, Scripter&, CalcState& state, std::int64_t&) {
    Condition->ExecAll(vars, state.Right);
    if (!state.Right.IsBool()) _NotBool(state.Right);
    if (!state.Right.AsBool()) p = EndBlockIndex;
    return Operator::ReturnValue::None;
}

void IfElement::_NotBool(const Object& value) {
    throw Core::GameException(value.IsNone() ? "null value [if condition]" : "invalid cast [if condition]");
}

void IfElement::Dispose() {
    if (Condition) Condition->Dispose();
}

GotoElement::GotoElement(int gotoIndex) : LineElement(BinaryType::Goto), GotoIndex(gotoIndex) {}

int GotoElement::Exec(int& p, VarMap&, Scripter&, CalcState&, std::int64_t&) {
    p = GotoIndex;
    return Operator::ReturnValue::None;
}

}  // namespace Lib::Script::Exec::Line
