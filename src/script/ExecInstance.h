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
    // One step: runs the line at LineIndex. The common records are dispatched here directly.
    int Exec(Scripter& scripter, std::int64_t& steps) {
        Line::LineElement* line = Func->_Elements[static_cast<std::size_t>(LineIndex)].get();
        _LastLine = line;
        _LastIndex = LineIndex + 1;
        ++LineIndex;
        switch (line->ExecType) {
        case BinaryType::Calculate:
            return static_cast<Line::CalcElement*>(line)->Data->Exec(LineIndex, _Vars, scripter, _State, steps);
        case BinaryType::Goto: LineIndex = static_cast<Line::GotoElement*>(line)->GotoIndex; return 0;
        case BinaryType::BlockStart:
        case BinaryType::BlockEnd:
        case BinaryType::Else: return 0;
        default: return line->Exec(LineIndex, _Vars, scripter, _State, steps);
        }
    }
    void BackLineIndex() { LineIndex = _LastIndex - 1; }
    // The value of the calculation of the line run last, or no value.
    Object GetReturnVal() const;
    void SetReturnValue(const Object& returnValue);
    void Dispose();
};

}  // namespace Lib::Script::Exec
