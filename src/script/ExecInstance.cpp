#include "script/ExecInstance.h"

#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/Scripter.h"

namespace Lib::Script::Exec {

namespace {

const std::string NO_NAME;
const Object NO_VALUE{};

}  // namespace

const std::string& ExecInstance::Name() const { return Func ? Func->Name : NO_NAME; }

void ExecInstance::Init(FunctionElement* functionElement, ExecInstance* caller, const std::span<const Object>* args) {
    ParentFunc = caller;
    Func = functionElement;
    LineIndex = 0;
    _LastIndex = 0;
    _State.Clear();
    _Vars.Begin(functionElement->_VarNames.size());
    if (!args) return;
    if (args->size() != functionElement->ArgKeys.size())
        throw Core::GameException("error! " + functionElement->Name + " args length ");
    const std::int32_t* slots = functionElement->_ArgSlots.data();
    for (std::size_t i = 0; i < args->size(); ++i) _Vars.SetParam(slots[i], (*args)[i]);
}

int ExecInstance::RunLines(Scripter& scripter, std::int64_t& steps, std::int64_t maxSteps) {
    const Line::LineElement* elements = Func->_Elements.data();
    const int count = Func->Count;
    // Kept in registers while running; written back whenever the run leaves.
    int li = LineIndex;
    int last = _LastIndex;
    std::int64_t st = steps;
    int r = 0;
    try {
        while (li < count) {
            if (++st > maxSteps) _TooManySteps(maxSteps);
            const Line::LineElement& line = elements[li];
            last = ++li;
            if (line.ExecType == BinaryType::Calculate) {
                const CalculateData& c = *line._Calc;
                if (c._HasCall) {
                    std::int64_t more = 0;
                    r = c.Exec(_Vars, scripter, _State, more);
                    st += more;
                    if (r & CalculateData::STAY) {
                        --li;
                        r &= ~CalculateData::STAY;
                    }
                    // Answered while the call was made: go on here just as the run loop would.
                    _LastIndex = last;  // the answer goes to the line run last
                    if (r == Operator::ReturnValue::CallMethod && scripter._TakeAnswerAtOnce(this)) {
                        r = 0;
                        continue;
                    }
                    if (r == Operator::ReturnValue::CallMethod && scripter._RunLeafCall(this, st)) {
                        r = 0;
                        li = LineIndex;  // the call's line again, now with its answer
                        continue;
                    }
                } else {
                    r = c.Exec(_Vars, scripter, _State, st);
                }
                if (r != 0) goto leave;
            } else if (line.ExecType == BinaryType::If) {
                float number;
                bool flag;
                const int in = line._Calc->Eval(_Vars, _State.Right, number, flag);
                if (in != CalculateData::IN_BOOL) {
                    if (in == CalculateData::IN_FLOAT) _State.Right.SetFloat(number);
                    if (!_State.Right.IsBool()) Line::LineElement::_NotBool(_State.Right);
                    flag = _State.Right.AsBool();
                }
                if (!flag) li = line.Target;
            } else {  // block marks, else and goto only move on
                if (line.FoldSteps > 1 && st + (line.FoldSteps - 1) <= maxSteps) {
                    st += line.FoldSteps - 1;
                    last = line.FoldLast;
                    li = line.FoldNext;
                } else if (line.ExecType == BinaryType::Goto) {
                    li = line.Target;
                }
            }
        }
    } catch (...) {
        LineIndex = li;
        _LastIndex = last;
        steps = st;
        throw;
    }
leave:
    LineIndex = li;
    _LastIndex = last;
    steps = st;
    return r;
}
void ExecInstance::_TooManySteps(std::int64_t maxSteps) {
    throw Core::GameException("script run over " + std::to_string(maxSteps) + " steps");
}

const Object& ExecInstance::NoValue() { return NO_VALUE; }

void ExecInstance::Dispose() {
    Func = nullptr;
    ParentFunc = nullptr;
    _LastIndex = 0;
    _State.Clear();
    _Vars.Dispose();
}

}  // namespace Lib::Script::Exec
