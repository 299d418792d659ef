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
    ExecInstance() : _Vars(LOCAL_VARS) {}
    ExecInstance(const ExecInstance&) = delete;
    ExecInstance& operator=(const ExecInstance&) = delete;

    static constexpr int LOCAL_VARS = 20;

    FunctionElement* Func = nullptr;
    int LineIndex = 0;
    ExecInstance* ParentFunc = nullptr;
    std::string Name;
    VarMap _Vars;
    Line::LineElement* _LastLine = nullptr;
    int _LastIndex = 0;
    CalcState _State;
    bool _InPool = false;

    // args null: started without an argument array.
    void Init(const std::string& name, FunctionElement* functionElement, ExecInstance* caller,
              const std::span<const Object>* args);
    // One step: runs the line at LineIndex.
    int Exec(Scripter& scripter, std::int64_t& steps) {
        Line::LineElement* line = Func->_Elements[static_cast<std::size_t>(LineIndex)].get();
        _LastLine = line;
        _LastIndex = LineIndex + 1;
        ++LineIndex;
        return line->Exec(LineIndex, _Vars, scripter, _State, steps);
    }
    // Steps through lines until one makes a call or returns (its result) or the function ends
    // (None). Throws when steps passes maxSteps.
    int RunLines(Scripter& scripter, std::int64_t& steps, std::int64_t maxSteps) {
        const auto* elements = Func->_Elements.data();
        const int count = Func->Count;
        while (LineIndex < count) {
            if (++steps > maxSteps) _TooManySteps(maxSteps);
            Line::LineElement* line = elements[LineIndex].get();
            _LastLine = line;
            _LastIndex = LineIndex + 1;
            ++LineIndex;
            switch (line->ExecType) {
            case BinaryType::Calculate: {
                int r = static_cast<Line::CalcElement*>(line)->Data->Exec(LineIndex, _Vars, scripter, _State, steps);
                if (r != 0) return r;
                break;
            }
            case BinaryType::Goto: LineIndex = static_cast<Line::GotoElement*>(line)->GotoIndex; break;
            case BinaryType::If: {
                auto* e = static_cast<Line::IfElement*>(line);
                e->Condition->ExecAll(_Vars, _State.Right);
                if (!_State.Right.IsBool()) Line::IfElement::_NotBool(_State.Right);
                if (!_State.Right.AsBool()) LineIndex = e->EndBlockIndex;
                break;
            }
            case BinaryType::BlockStart:
            case BinaryType::BlockEnd:
            case BinaryType::Else: break;
            default: {
                int r = line->Exec(LineIndex, _Vars, scripter, _State, steps);
                if (r != 0) return r;
            }
            }
        }
        return 0;
    }
    [[noreturn]] static void _TooManySteps(std::int64_t maxSteps);
    void BackLineIndex() { LineIndex = _LastIndex - 1; }
    // The value of the calculation of the line run last, or no value.
    Object GetReturnVal() const;
    void SetReturnValue(const Object& returnValue);
    void Dispose();
};

}  // namespace Lib::Script::Exec
