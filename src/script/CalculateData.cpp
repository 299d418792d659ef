#include "script/CalculateData.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/Scripter.h"

namespace Lib::Script::Exec {

void CalculateData::_Reset(CalcState& s) const {
    if (s.Calc != this) s._ReturnVal.Dispose();
    s.Calc = this;
    s._IsCaclInit = false;
    s.Value.Reset();
    s._CalcIndex = Type == BinaryType::CalcVar ? 1 : 0;
}

bool CalculateData::_Calc(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const {
    const int n = static_cast<int>(Values.size());
    if (s.Calc != this || s._CalcIndex >= n) _Reset(s);
    if (s._CalcIndex >= n) return false;  // an empty statement
    if (!s._IsCaclInit) {
        Value::ValueElement* v = Values[s._CalcIndex].get();
        if (v->Type == BinaryType::ClassMethod) {
            if (!s._ReturnVal.IsExist) {
                scripter._CallSite(*static_cast<Value::MethodCallElement*>(v), vars);
                return true;
            }
            s._ReturnVal.PullOut(s.Value);
        } else {
            s.Value = Fetch(v, vars);
        }
        s._IsCaclInit = true;
    }
    const int nOps = static_cast<int>(Operators.size());
    bool first = true;
    while (s._CalcIndex < n) {
        if (!first) ++steps;
        first = false;
        if (s._CalcIndex < nOps && s._CalcIndex + 1 < n) {
            Value::ValueElement* v = Values[s._CalcIndex + 1].get();
            const std::uint8_t op = Operators[s._CalcIndex].Type;
            if (v->Type == BinaryType::ClassMethod) {
                if (!s._ReturnVal.IsExist) {
                    scripter._CallSite(*static_cast<Value::MethodCallElement*>(v), vars);
                    return true;
                }
                s._ReturnVal.PullOut(s.Right);
                Operator::OperatorElement::Apply(op, s.Value, s.Right);
            } else {
                Operator::OperatorElement::Apply(op, s.Value, Fetch(v, vars));
            }
        }
        ++s._CalcIndex;
    }
    return false;
}

int CalculateData::Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const {
    if (!_HasCall) {
        // Nothing can wait for an answer: the whole line in one go, with the same steps counted.
        if (s.Calc != this) s._ReturnVal.Dispose();
        s.Calc = this;
        s._IsCaclInit = true;
        const int n = static_cast<int>(Values.size());
        s._CalcIndex = n;
        ExecAll(vars, s.Value);
        if (n > 1) steps += n - (Type == BinaryType::CalcVar ? 2 : 1);
        if (Type == BinaryType::FuncReturn) return Operator::ReturnValue::Return;
        if (Type == BinaryType::CalcVar) _Store(vars, s.Value);
        return Operator::ReturnValue::None;
    }
    const bool called = _Calc(vars, scripter, s, steps);
    const bool left = HasNext(s);
    // A line stays current until its last operator has been applied.
    if (left) --p;
    if (Type == BinaryType::FuncReturn) {
        if (called) return Operator::ReturnValue::CallMethod;
        return left ? Operator::ReturnValue::None : Operator::ReturnValue::Return;
    }
    if (called) return Operator::ReturnValue::CallMethod;
    if (Type == BinaryType::CalcVar && !left) _Store(vars, s.Value);
    return Operator::ReturnValue::None;
}

void CalculateData::_Store(VarMap& vars, const Object& value) const {
    Value::ValueElement* target = Values[0].get();
    if (target->Type != BinaryType::ClassVar) throw Core::GameException("invalid cast [assignment to a value]");
    auto* var = static_cast<Value::VarElement*>(target);
    int slot = var->Slot(vars);
    if (slot >= 0)
        vars.ValueAt(slot) = value;
    else
        vars.Add(var->VarName, value);
}

std::string CalculateData::ToString(VarMap& vars) const {
    std::string s;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (i > 0) {
            s += ' ';
            s += i - 1 < Operators.size() ? Operators[i - 1].ToString() : "[?]";
            s += ' ';
        }
        Values[i]->GetValue(vars).AppendText(s);
    }
    return s;
}

void CalculateData::Dispose() {
    for (auto& v : Values) v->Dispose();
    Values.clear();
    Operators.clear();
}

}  // namespace Lib::Script::Exec
