#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "script/BinaryType.h"
#include "script/FunctionElement.h"

namespace Lib::Script::Exec {

// One function call in progress; ten of them are made once and reused.
class ExecInstance {
public:
    ExecInstance() = default;
    ExecInstance(const ExecInstance&) = delete;
    ExecInstance& operator=(const ExecInstance&) = delete;

    static constexpr int LOCAL_VARS = VarMap::LIMIT;

    FunctionElement* Func = nullptr;
    int LineIndex = 0;
    ExecInstance* ParentFunc = nullptr;
    VarMap _Vars;
    int _LastIndex = 0;  // one past the line run last; 0 before the first
    CalcState _State;
    bool _InPool = false;
    // Set when the caller's line is a call whose answer the return stores at once (that line's
    // instruction); none otherwise.
    const Instruction* _ReturnTo = nullptr;

    const std::string& Name() const;
    // args null: started without an argument array.
    void Init(FunctionElement* functionElement, ExecInstance* caller, const std::span<const Object>* args);
    // Right after Begin: the arguments of call site m, evaluated in the caller's variables,
    // into the parameters (as many of both).
    void BindArgs(const Value::MethodCallElement& m, const VarMap& from);
    // Init without an argument array.
    void Begin(FunctionElement* functionElement, ExecInstance* caller) {
        ParentFunc = caller;
        Func = functionElement;
        LineIndex = 0;
        _LastIndex = 0;
        _ReturnTo = nullptr;
        _State.Clear();
        _Vars.Begin(functionElement->_VarNames.size());
    }
    [[noreturn]] static void _TooManySteps(std::int64_t maxSteps);
    // Back to the line run last; a call that has run no line yet goes on at its start.
    void BackLineIndex() { LineIndex = _LastIndex > 0 ? _LastIndex - 1 : 0; }
    // The value of the calculation of the line run last, or no value.
    const Object& GetReturnVal() const { return _LastIsCalc() ? _State.Value : NoValue(); }
    static const Object& NoValue();
    void SetReturnValue(const Object& returnValue) {
        if (_LastIsCalc()) _State._ReturnVal.SetData(returnValue);
    }
    // Hands a pending answer over to the line run last, emptying the holder.
    void TakeAnswer(Operator::ReturnValue& answer) {
        if (_LastIsCalc()) answer.MoveTo(_State._ReturnVal);
        else answer.IsExist = false;
    }
    void Dispose();

private:
    bool _LastIsCalc() const {
        return _LastIndex > 0 && Func->_Elements[static_cast<std::size_t>(_LastIndex - 1)].ExecType == BinaryType::Calculate;
    }
};

}  // namespace Lib::Script::Exec
