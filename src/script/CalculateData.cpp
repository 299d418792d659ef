/*
 * Runs the calculations that contain calls, which cannot finish in one pass. At a call, _Calc asks
 * the Scripter for it and returns; the CalcState keeps the position and running result, and a
 * later run of the same line continues once _ReturnVal holds the answer. GetArgs evaluates a
 * call's arguments.
 */
#include "script/CalculateData.h"

#include "framework/GameException.h"
#include "script/Scripter.h"

namespace Lib::Script::Exec {

bool CalculateData::_Calc(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const {
    const int n = Count;
    // A finished state starts over as well, so a line reached again is calculated afresh.
    if (s.Calc != this || s._CalcIndex >= n) _Reset(s);
    if (s._CalcIndex >= n) return false;  // an empty statement
    if (!s._IsCaclInit) {
        const Value::ValueElement& v = _Ops[s._CalcIndex];
        if (v.Type == BinaryType::ClassMethod) {
            if (!s._ReturnVal.IsExist) {
                // _IsCaclInit is still false here, so the resumed run comes back to this branch
                // and takes the answer as the first value.
                scripter._CallSite(_Calls[v.Index], vars);
                return true;
            }
            s._ReturnVal.PullOut(s.Value);
        } else {
            s.Value = Fetch(v, vars);
        }
        s._IsCaclInit = true;
    }
    bool first = true;
    while (s._CalcIndex < n) {
        // The position a run starts from is not counted, so resuming after a call does not count
        // it twice.
        if (!first) ++steps;
        first = false;
        if (s._CalcIndex + 1 < n) {
            // _CalcIndex marks the last operand already applied. With f() answering 4, 2 + f() * 3
            // gives 6, then 18.
            const Value::ValueElement& v = _Ops[s._CalcIndex + 1];
            if (v.Type == BinaryType::ClassMethod) {
                if (!s._ReturnVal.IsExist) {
                    scripter._CallSite(_Calls[v.Index], vars);
                    return true;
                }
                s._ReturnVal.PullOut(s.Right);
                Operator::OperatorElement::Apply(v.Op, s.Value, s.Right);
            } else {
                Operator::OperatorElement::Apply(v.Op, s.Value, Fetch(v, vars));
            }
        }
        ++s._CalcIndex;
    }
    return false;
}

int CalculateData::_ExecWithCalls(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const {
    const bool called = _Calc(vars, scripter, s, steps);
    // A line stays current until its last operator has been applied.
    const int stay = HasNext(s) ? STAY : 0;
    if (called) return Operator::ReturnValue::CallMethod | stay;
    if (stay) return Operator::ReturnValue::None | stay;
    if (Type == BinaryType::FuncReturn) return Operator::ReturnValue::Return;
    if (Type == BinaryType::CalcVar) _Store(vars, s.Value);
    return Operator::ReturnValue::None;
}

void CalculateData::_MakeCall(VarMap& vars, Scripter& scripter) const {
    scripter._CallSite(_Calls[_Ops[_Start].Index], vars);
}

void CalculateData::_NotAssignable() { throw Core::GameException("invalid cast [assignment to a value]"); }

}  // namespace Lib::Script::Exec

namespace Lib::Script::Exec::Value {

// The returned span views _Args, which the next GetArgs on this element overwrites. With x = 2,
// the arguments x, 5, x + 1 become 2, 5, 3.
std::span<const Object> MethodCallElement::GetArgs(const VarMap& vars) {
    for (std::int32_t i = 0; i < ArgCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (_ArgVar[at] >= 0) _Args[at] = vars.Get(_ArgVar[at]);
        else if (_ArgConst[at]) _Args[at] = *_ArgConst[at];
        else _ArgCalcs[i].ExecAll(vars, _Args[at]);
    }
    return _Args;
}

}  // namespace Lib::Script::Exec::Value
