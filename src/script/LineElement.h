#pragma once
#include <cstdint>
#include <memory>

#include "script/CalculateData.h"

namespace Lib::Script::Exec::Line {

// One line of a function. The plain form stands for Else, BlockStart and BlockEnd.
class LineElement {
public:
    explicit LineElement(int execType) : ExecType(execType) {}
    virtual ~LineElement() = default;
    LineElement(const LineElement&) = delete;
    LineElement& operator=(const LineElement&) = delete;

    int ExecType;

    // p is the caller's line index; returns a step result of ReturnValue.
    virtual int Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& state,
                     std::int64_t& steps);
    virtual void Dispose() {}
};

class CalcElement : public LineElement {
public:
    explicit CalcElement(std::unique_ptr<CalculateData> data);
    std::unique_ptr<CalculateData> Data;

    int Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& state,
             std::int64_t& steps) override;
    void Dispose() override;
    // The answer for this line's pending call, in the state of the call that runs it.
    static void SetReturnValue(CalcState& state, const Object& returnValue) { state._ReturnVal.SetData(returnValue); }
};

class IfElement : public LineElement {
public:
    IfElement(std::unique_ptr<CalculateData> condition, int endBlockIndex);
    std::unique_ptr<CalculateData> Condition;
    int EndBlockIndex;
    [[noreturn]] static void _NotBool(const Object& value);

    int Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& state,
             std::int64_t& steps) override;
    void Dispose() override;
};

class GotoElement : public LineElement {
public:
    explicit GotoElement(int gotoIndex);
    int GotoIndex;

    int Exec(int& p, VarMap& vars, Scripter& scripter, CalcState& state,
             std::int64_t& steps) override;
};

}  // namespace Lib::Script::Exec::Line
