#pragma once
#include <cstdint>
#include <span>

#include "script/BinaryType.h"
#include "script/OperatorElement.h"
#include "script/ReturnValue.h"
#include "script/ValueElement.h"

namespace Lib::Script::Exec {

class Scripter;

// Where one function call stands in the calculation of the line it runs. It belongs to the call,
// not to the shared line, so that a function may call itself.
struct CalcState {
    const CalculateData* Calc = nullptr;  // the calculation this state is for
    int _CalcIndex = 0;
    bool _IsCaclInit = false;
    Object Value;                      // the running result
    Object Right;                      // scratch for an answered right operand or a condition
    Operator::ReturnValue _ReturnVal;  // the answer awaited by the line

    void Clear() {
        Calc = nullptr;
        _CalcIndex = 0;
        _IsCaclInit = false;
        Value.Reset();
        _ReturnVal.Dispose();
    }
};

// A flat sequence of operands joined by operators, evaluated strictly from left to right. The
// operands sit side by side in the function's operand array; the pointers into the function's
// arrays are set once the function is loaded whole.
class CalculateData {
public:
    explicit CalculateData(std::uint8_t type) : Type(type) {}

    std::uint8_t Type;
    bool _HasCall = false;  // set at load: whether any value is a call
    std::int32_t First = 0;  // the operands, in the function's operand array
    std::int32_t Count = 0;
    const Value::ValueElement* _Ops = nullptr;
    const Object* _Consts = nullptr;
    Value::MethodCallElement* _Calls = nullptr;

    bool HasNext(const CalcState& s) const { return s._CalcIndex < Count; }
    void _Reset(CalcState& s) const;
    // Advances until a call must be made or nothing is left; returns whether a call was made.
    // steps grows by the positions passed beyond the first.
    bool _Calc(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const;
    // One step of a line; returns a step result of ReturnValue.
    int Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const {
        if (_HasCall) return _ExecWithCalls(p, vars, scripter, s, steps);
        // Nothing can wait for an answer: the whole line in one go, with the same steps counted.
        if (s.Calc != this) s._ReturnVal.Dispose();
        s.Calc = this;
        s._IsCaclInit = true;
        s._CalcIndex = Count;
        ExecAll(vars, s.Value);
        if (Count > 1) steps += Count - (Type == BinaryType::CalcVar ? 2 : 1);
        if (Type == BinaryType::FuncReturn) return Operator::ReturnValue::Return;
        if (Type == BinaryType::CalcVar) _Store(vars, s.Value);
        return Operator::ReturnValue::None;
    }
    // The whole calculation in one pass (conditions and arguments, which hold no calls).
    void ExecAll(const VarMap& vars, Object& out) const {
        const int n = Count;
        int i = Type == BinaryType::CalcVar ? 1 : 0;
        if (i >= n) {
            out.Reset();
            return;
        }
        const Value::ValueElement* ops = _Ops;
        out = Fetch(ops[i], vars);
        for (++i; i < n; ++i) Operator::OperatorElement::Apply(ops[i].Op, out, Fetch(ops[i], vars));
    }
    void _Store(VarMap& vars, const Object& value) const {
        if (_Ops[0].Type != BinaryType::ClassVar) _NotAssignable();
        vars.Set(_Ops[0].Index, value);
    }

    const Object& Fetch(const Value::ValueElement& v, const VarMap& vars) const {
        return v.Type == BinaryType::ClassVar ? vars.Get(v.Index) : _Consts[v.Index];
    }

private:
    int _ExecWithCalls(int& p, VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const;
    [[noreturn]] static void _NotAssignable();
};

}  // namespace Lib::Script::Exec
