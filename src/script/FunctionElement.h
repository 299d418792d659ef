#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/CalculateData.h"
#include "script/Instruction.h"
#include "script/LineElement.h"

namespace Lib::Script::Exec {

// One loaded function. Its lines, calculations, operands, constants and call sites lie in flat
// arrays of its own, built at load and not changed while it runs.
class FunctionElement {
public:
    std::string Name;
    std::vector<std::string> ArgKeys;
    std::vector<std::int32_t> _ArgSlots;  // the variable slot of each parameter
    std::vector<std::string> _VarNames;   // every name the function uses, by slot
    std::vector<Line::LineElement> _Elements;
    std::vector<CalculateData> _Calcs;
    std::vector<Value::ValueElement> _Operands;
    std::vector<Object> _Consts;
    std::vector<Value::MethodCallElement> _CallSites;
    int Count = 0;
    // The lines translated at load: the instructions, and per line how a run that goes on at
    // that line gets to work (see Edge).
    std::vector<Instruction> _Code;
    std::vector<Edge> _Entries;

    void AddLine(const Line::LineElement& element) {
        _Elements.push_back(element);
        ++Count;
    }
    // The slot of a variable name, numbering a new name (at load only).
    std::int32_t SlotOf(const std::string& name);
    // Points the calculations and call sites into the arrays, once they are complete, and
    // translates the lines.
    void Seal();
    // The line run last (plus one) when a run that had taken steps before stops over maxSteps
    // on the way along e, which leaves a line whose index plus one is lastBefore.
    std::int32_t _StopLine(const Edge& e, std::int32_t lastBefore, std::int64_t steps, std::int64_t maxSteps) const;
    void Dispose();

private:
    void _Translate();
    std::unordered_map<std::string, std::int32_t> _Slots;
};

}  // namespace Lib::Script::Exec
