#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A flat sequence of operands and operators, evaluated strictly from left to right.
class CalculateData {
public:
    explicit CalculateData(std::uint8_t type) : Type(type) {}

    std::vector<Operator::OperatorElement> Operators;
    std::vector<std::unique_ptr<Value::ValueElement>> Values;
    std::uint8_t Type;
    bool _HasCall = false;  // set at load: whether any value is a call

    bool HasNext(const CalcState& s) const { return s._CalcIndex < static_cast<int>(Values.size()); }
    void _Reset(CalcState& s) const;
    // Advances until a call must be made or nothing is left; returns whether a call was made.
    // steps grows by the positions passed beyond the first.
    bool _Calc(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const;
    // One step of a line; returns a step result of ReturnValue.
    int Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const;
    // The whole calculation in one pass (conditions and arguments, which hold no calls).
    void ExecAll(VarMap& vars, Object& out) const {
        const int n = static_cast<int>(Values.size());
        int i = Type == BinaryType::CalcVar ? 1 : 0;
        if (i >= n) {
            out.Reset();
            return;
        }
        out = Fetch(Values[static_cast<std::size_t>(i)].get(), vars);
        const int nOps = static_cast<int>(Operators.size());
        for (; i < nOps && i + 1 < n; ++i)
            Operator::OperatorElement::Apply(Operators[static_cast<std::size_t>(i)].Type, out,
                                             Fetch(Values[static_cast<std::size_t>(i) + 1].get(), vars));
    }
    Object ExecAll(VarMap& vars) const {
        Object o;
        ExecAll(vars, o);
        return o;
    }
    std::string ToString(VarMap& vars) const;
    void Dispose();
    void _Store(VarMap& vars, const Object& value) const;

    static const Object& Fetch(Value::ValueElement* v, VarMap& vars) {
        if (v->Type == BinaryType::ClassVar) return static_cast<Value::VarElement*>(v)->Get(vars);
        return v->_Value;
    }
};

}  // namespace Lib::Script::Exec

namespace Lib::Script::Exec::Value {

inline std::span<const Object> MethodCallElement::GetArgs(VarMap& vars) {
    for (std::size_t i = 0; i < ArgDatas.size(); ++i) ArgDatas[i]->ExecAll(vars, _Args[i]);
    return _Args;
}

}  // namespace Lib::Script::Exec::Value
