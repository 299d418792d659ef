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

    // Set with the pointers: where evaluation starts, the steps a whole pass adds beyond the
    // line's own, and the slot an assignment stores to (-1: its target is no variable).
    std::int32_t _Start = 0;
    std::int32_t _ExtraSteps = 0;
    std::int32_t _StoreSlot = -1;
    bool _SingleCall = false;  // the line is one call (with its result stored or returned)
    bool _One = false;         // one operand and no call
    bool _Two = false;         // two operands and no call

    // A step result of Exec that also asks for the line to stay current.
    static constexpr int STAY = 4;

    void Seal(const Value::ValueElement* ops, const Object* consts, Value::MethodCallElement* calls) {
        _Ops = ops;
        _Consts = consts;
        _Calls = calls;
        _Start = Type == BinaryType::CalcVar ? 1 : 0;
        _ExtraSteps = Count > 1 ? Count - (Type == BinaryType::CalcVar ? 2 : 1) : 0;
        _StoreSlot = Type == BinaryType::CalcVar && Count > 0 && ops[0].Type == BinaryType::ClassVar ? ops[0].Index : -1;
        _SingleCall = Count == _Start + 1 && ops[_Start].Type == BinaryType::ClassMethod;
        _One = !_HasCall && Count == _Start + 1;
        _Two = !_HasCall && Count == _Start + 2;
    }

    bool HasNext(const CalcState& s) const { return s._CalcIndex < Count; }
    void _Reset(CalcState& s) const {
        if (s.Calc != this) s._ReturnVal.Dispose();
        s.Calc = this;
        s._IsCaclInit = false;
        s.Value.Reset();
        s._CalcIndex = _Start;
    }
    // Advances until a call must be made or nothing is left; returns whether a call was made.
    // steps grows by the positions passed beyond the first.
    bool _Calc(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const;
    // One step of a line: a step result of ReturnValue, with STAY added while the line must
    // run again (it waits for an answer or has operators left).
    [[gnu::always_inline]] int Exec(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const {
        if (_HasCall) return _SingleCall ? _ExecSingleCall(vars, scripter, s) : _ExecWithCalls(vars, scripter, s, steps);
        // Nothing can wait for an answer: the whole line in one go, with the same steps counted.
        // Where this calculation stands is never read back, nor its answer holder: a
        // calculation with calls resets both whenever it finds another calculation there.
        s.Calc = this;
        float number;
        bool flag;
        const int in = Eval(vars, s.Value, number, flag);
        steps += _ExtraSteps;
        if (in == IN_FLOAT) {
            s.Value.SetFloat(number);
            if (Type == BinaryType::CalcVar) {
                if (_StoreSlot < 0) _NotAssignable();
                vars.SetFloat(_StoreSlot, number);
                return Operator::ReturnValue::None;
            }
        } else if (in == IN_BOOL) {
            s.Value.SetBool(flag);
        }
        if (Type == BinaryType::FuncReturn) return Operator::ReturnValue::Return;
        if (Type == BinaryType::CalcVar) _Store(vars, s.Value);
        return Operator::ReturnValue::None;
    }

    // Where Eval leaves its result.
    static constexpr int IN_OBJECT = 0;  // in out
    static constexpr int IN_FLOAT = 1;   // in number; out untouched
    static constexpr int IN_BOOL = 2;    // in flag; out untouched
    // The whole calculation in one pass (conditions and arguments hold no calls). Numbers stay
    // in a register until something else turns up.
    [[gnu::always_inline]] int Eval(const VarMap& vars, Object& out, float& number, bool& flag) const {
        if (_One) {
            const Object& a = Fetch(_Ops[_Start], vars);
            if (a.IsFloat()) {
                number = a.AsFloat();
                return IN_FLOAT;
            }
            out = a;
            return IN_OBJECT;
        }
        if (_Two) {
            // The common "a op b" of two numbers, without the loop.
            const Value::ValueElement& x = _Ops[_Start];
            const Value::ValueElement& y = _Ops[_Start + 1];
            const Object& a = Raw(x, vars);
            const Object& b = Raw(y, vars);
            if (a.IsFloat() && b.IsFloat()) {
                const float p = a.AsFloat(), q = b.AsFloat();
                const std::uint8_t op = y.Op;
                if (op == BinaryType::Plus) number = p + q;
                else if (op == BinaryType::Less) return flag = p < q, IN_BOOL;
                else if (op == BinaryType::Minus) number = p - q;
                else if (op == BinaryType::Multiply) number = p * q;
                else if (op == BinaryType::Division) number = p / q;
                else if (op == BinaryType::Greater) return flag = p > q, IN_BOOL;
                else if (op == BinaryType::Equal) return flag = p == q, IN_BOOL;
                else if (op == BinaryType::Negative) return flag = p != q, IN_BOOL;
                else number = p;  // an unknown operator leaves the value as it is
                return IN_FLOAT;
            }
        }
        const int n = Count;
        int i = _Start;
        if (i >= n) {
            out.Reset();
            return IN_OBJECT;
        }
        const Value::ValueElement* ops = _Ops;
        const Object& first = Fetch(ops[i], vars);
        ++i;
        if (!first.IsFloat()) {
            out = first;
            _Rest(vars, out, i);
            return IN_OBJECT;
        }
        float acc = first.AsFloat();
        for (; i < n; ++i) {
            // A variable with no value is no number either: its "undefined" is read below.
            const Object& r = ops[i].Type == BinaryType::ClassVar ? vars.Raw(ops[i].Index) : *ops[i].Const;
            if (!r.IsFloat()) {
                out.SetFloat(acc);
                _Rest(vars, out, i);
                return IN_OBJECT;
            }
            const float b = r.AsFloat();
            const std::uint8_t op = ops[i].Op;
            // Plain branches rather than a jump table: they predict better in a loop.
            if (op == BinaryType::Plus) acc = acc + b;
            else if (op == BinaryType::Multiply) acc = acc * b;
            else if (op == BinaryType::Minus) acc = acc - b;
            else if (op == BinaryType::Division) acc = acc / b;
            else if (op == BinaryType::Less || op == BinaryType::Greater || op == BinaryType::Equal ||
                     op == BinaryType::Negative) {
                const bool v = op == BinaryType::Less      ? acc < b
                               : op == BinaryType::Greater ? acc > b
                               : op == BinaryType::Equal   ? acc == b
                                                           : acc != b;
                if (i + 1 == n) {
                    flag = v;
                    return IN_BOOL;
                }
                out.SetBool(v);
                _Rest(vars, out, i + 1);
                return IN_OBJECT;
            }
            // an unknown operator leaves the value as it is
        }
        number = acc;
        return IN_FLOAT;
    }
    void ExecAll(const VarMap& vars, Object& out) const {
        float number;
        bool flag;
        const int in = Eval(vars, out, number, flag);
        if (in == IN_FLOAT) out.SetFloat(number);
        else if (in == IN_BOOL) out.SetBool(flag);
    }
    void _Rest(const VarMap& vars, Object& out, int i) const {
        for (; i < Count; ++i) Operator::OperatorElement::Apply(_Ops[i].Op, out, Fetch(_Ops[i], vars));
    }
    void _Store(VarMap& vars, const Object& value) const {
        if (_StoreSlot < 0) _NotAssignable();
        vars.Set(_StoreSlot, value);
    }

    // A variable slot as it is (no value reads as none), or the constant.
    static const Object& Raw(const Value::ValueElement& v, const VarMap& vars) {
        return v.Type == BinaryType::ClassVar ? vars.Raw(v.Index) : *v.Const;
    }
    const Object& Fetch(const Value::ValueElement& v, const VarMap& vars) const {
        return v.Type == BinaryType::ClassVar ? vars.Get(v.Index) : *v.Const;
    }

    // The line of one call: the same course as _ExecWithCalls, without the operator loop.
    int _ExecSingleCall(VarMap& vars, Scripter& scripter, CalcState& s) const {
        if (s.Calc != this || s._CalcIndex >= Count) _Reset(s);
        if (!s._ReturnVal.IsExist) {
            _MakeCall(vars, scripter);
            return Operator::ReturnValue::CallMethod | STAY;
        }
        s._ReturnVal.PullOut(s.Value);
        s._IsCaclInit = true;
        s._CalcIndex = Count;
        if (Type == BinaryType::FuncReturn) return Operator::ReturnValue::Return;
        if (Type == BinaryType::CalcVar) _Store(vars, s.Value);
        return Operator::ReturnValue::None;
    }

private:
    void _MakeCall(VarMap& vars, Scripter& scripter) const;
    int _ExecWithCalls(VarMap& vars, Scripter& scripter, CalcState& s, std::int64_t& steps) const;
    [[noreturn]] static void _NotAssignable();
};

}  // namespace Lib::Script::Exec
