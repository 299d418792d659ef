/*
 * Loads the byte form of a script into function objects, then starts, suspends, resumes and ends
 * their calls. Parse fills the function table and binds the call sites; after that Exec or Call
 * takes a call object from a fixed pool, makes it current and lets _Exec drive the run loop. A
 * call that waits for an answer leaves the loop, and Resume stores the answer and enters it again.
 * _ExecCount tells the two situations apart: above zero a run is in progress, and new calls and
 * answers are only recorded for it to pick up.
 */
#include "script/Scripter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/ByteReader.h"

namespace Lib::Script::Exec {

using Core::GameException;

Scripter::Scripter(IScriptCallBacker* callBackTarget)
    : GlobalVars(GLOBAL_VARS), _Functions(0), _CallBackTarget(callBackTarget) {
    // Returning an instance is also how it first enters the pool, so the pool starts full.
    for (auto& inst : _Instances) _exec_Complete(&inst);
}

Scripter::~Scripter() = default;

// The bytes are a type, then values with operators between them, then EndCalc. Each operator is
// kept with the value on its right, so a + 2 becomes a with operator 0 and 2 with the plus. The
// mark may stand where a value or an operator is expected; the counts checked after the loop sort
// out which endings are valid.
std::int32_t Scripter::GetCalculate(ByteReader& binary, FunctionElement& f, bool allowCalls) {
    CalculateData calc(binary.Byte());
    std::vector<Value::ValueElement> values;
    std::size_t operators = 0;
    std::uint8_t op = 0;
    while (true) {
        std::uint8_t b = binary.Byte();
        if (b == BinaryType::EndCalc) break;
        Value::ValueElement v{b, op, 0};
        _ReadValue(v, binary, f, allowCalls);
        values.push_back(v);
        if (b == BinaryType::ClassMethod) calc._HasCall = true;
        b = binary.Byte();
        if (b == BinaryType::EndCalc) break;
        op = b;
        ++operators;
    }
    // For "a +" there is one value and one operator, 1 >= 1, so it is refused; "a + 2" has 1
    // against 2 and passes.
    if (operators > 0 && operators >= values.size())
        throw GameException("script bytes: calculation ends with an operator at " + std::to_string(binary.Position()));
    // The first value of an assignment is its target, so at least one more must follow.
    if (calc.Type == BinaryType::CalcVar && values.size() < 2)
        throw GameException("script bytes: assignment without a value at " + std::to_string(binary.Position()));
    // The values were gathered in a local vector because arguments of a nested call append their
    // own operands meanwhile. Inserting them only now keeps this calculation's operands in one
    // unbroken range. For foo(1) the argument takes operand 0 and calculation 0, the call itself
    // operand 1 and calculation 1.
    calc.First = static_cast<std::int32_t>(f._Operands.size());
    calc.Count = static_cast<std::int32_t>(values.size());
    f._Operands.insert(f._Operands.end(), values.begin(), values.end());
    f._Calcs.push_back(calc);
    return static_cast<std::int32_t>(f._Calcs.size() - 1);
}

void Scripter::_ReadValue(Value::ValueElement& v, ByteReader& binary, FunctionElement& f, bool allowCalls) {
    auto constant = [&](Object o) {
        v.Index = static_cast<std::int32_t>(f._Consts.size());
        f._Consts.push_back(std::move(o));
    };
    switch (v.Type) {
    case BinaryType::ClassFloat: constant(Object(binary.Float())); return;
    case BinaryType::ClassString: constant(Object(binary.String())); return;
    case BinaryType::ClassBool: constant(Object(binary.Bool())); return;
    case BinaryType::ClassVar: v.Index = f.SlotOf(binary.String()); return;
    case BinaryType::ClassMethod: {
        if (!allowCalls)
            throw GameException("script bytes: call in a condition or an argument at " +
                                std::to_string(binary.Position()));
        Value::MethodCallElement m(binary.String());
        const int n = binary.Byte();
        // Arguments may not contain calls, so each adds exactly one calculation and they lie side
        // by side: with 4 calculations present and n = 2, the arguments are 4 and 5. This also
        // keeps the recursion one level deep.
        m.ArgFirst = static_cast<std::int32_t>(f._Calcs.size());
        for (int i = 0; i < n; ++i) GetCalculate(binary, f, false);
        m.ArgCount = n;
        m._Args.resize(static_cast<std::size_t>(n));
        v.Index = static_cast<std::int32_t>(f._CallSites.size());
        f._CallSites.push_back(std::move(m));
        return;
    }
    default:
        throw GameException("script bytes: unknown value tag " + std::to_string(v.Type) + " at " +
                            std::to_string(binary.Position()));
    }
}

namespace {

// Jumps land inside the function or at its end; an if block ends inside it.
void CheckTargets(const FunctionElement& f) {
    for (auto& line : f._Elements) {
        // The end of the function is a valid goto target but not a valid block end: with Count 5,
        // goto 5 passes and an if block end of 5 is refused.
        if (line.ExecType == BinaryType::Goto) {
            int t = line.Target;
            if (t < 0 || t > f.Count)
                throw GameException("script bytes: goto " + std::to_string(t) + " outside function " + f.Name);
        } else if (line.ExecType == BinaryType::If) {
            int t = line.Target;
            if (t < 0 || t >= f.Count)
                throw GameException("script bytes: if block end " + std::to_string(t) + " outside function " + f.Name);
        }
    }
}

}  // namespace

void Scripter::Parse(std::span<const std::uint8_t> bytes) {
    // Calls in progress point into the functions freed below.
    if (_CurrentExec) throw GameException("script load while a function is current");
    for (auto& f : _Owned) f->Dispose();
    _Owned.clear();
    ByteReader binary(bytes);
    try {
        const int count = binary.Byte();
        _Functions = Collections::StaticHash<std::string, FunctionElement*>(count);
        FunctionElement* current = nullptr;
        auto open = [&]() -> FunctionElement& {
            if (!current) throw GameException("script bytes: line outside a function at " + std::to_string(binary.Position()));
            return *current;
        };
        while (true) {
            const std::uint8_t code = binary.Byte();
            if (code == BinaryType::EndAll) break;
            switch (code) {
            case BinaryType::Function: {
                if (current) CheckTargets(*current);  // a function left open without its end mark
                auto f = std::make_unique<FunctionElement>();
                f->Name = binary.String();
                const std::int32_t n = binary.Int32();
                if (n < 0 || n > ExecInstance::LOCAL_VARS)
                    throw GameException("script bytes: bad parameter count " + std::to_string(n) + " of " + f->Name);
                for (int i = 0; i < n; ++i) f->ArgKeys.push_back(binary.String());
                for (const auto& key : f->ArgKeys) f->_ArgSlots.push_back(f->SlotOf(key));
                // A name already in the table takes no new place, so a repeated function passes
                // even when the table is full; calls then reach the later one.
                if (!_Functions.ContainsKey(f->Name) && _Functions.Count() >= _Functions.Capacity())
                    throw GameException("script bytes: more functions than declared [" + std::to_string(count) + "]");
                // The table holds a plain pointer. It stays good when the unique_ptr moves into
                // _Owned, which keeps the object alive.
                _Functions.Set(f->Name, f.get());
                current = f.get();
                _Owned.push_back(std::move(f));
                break;
            }
            case BinaryType::If: {
                FunctionElement& f = open();
                const std::int32_t end = binary.Int32();
                // The block end comes before the condition in the bytes, so it has to be read
                // first.
                f.AddLine({BinaryType::If, end, GetCalculate(binary, f, false)});
                break;
            }
            case BinaryType::Else:
            case BinaryType::BlockStart:
            case BinaryType::BlockEnd: open().AddLine({code, 0, -1}); break;
            case BinaryType::Goto: {
                FunctionElement& f = open();
                f.AddLine({BinaryType::Goto, binary.Int32(), -1});
                break;
            }
            case BinaryType::Calculate: {
                FunctionElement& f = open();
                f.AddLine({BinaryType::Calculate, 0, GetCalculate(binary, f, true)});
                break;
            }
            case BinaryType::EndFunc:
                if (current) CheckTargets(*current);
                current = nullptr;
                break;
            default: break;  // unknown records are passed over
            }
        }
        if (current) CheckTargets(*current);
        std::size_t names = 0;
        for (auto& f : _Owned) {
            f->Seal();
            names = std::max(names, f->_VarNames.size());
        }
        // Every instance gets room for the function with the most variables, so whichever one the
        // pool hands out can run any function.
        for (auto& inst : _Instances) inst._Vars.Resize(names);
        // Done last, because a call may name a function that comes later in the bytes.
        _ResolveCalls();
    } catch (...) {
        // Nothing of a half-read script may stay callable: the table goes together with the
        // functions it points to.
        for (auto& f : _Owned) f->Dispose();
        _Owned.clear();
        _Functions = Collections::StaticHash<std::string, FunctionElement*>(0);
        throw;
    }
}

void Scripter::_ResolveCalls() {
    using Value::MethodCallElement;
    for (auto& f : _Owned)
        for (auto& m : f->_CallSites) {
            // Script functions are looked up first, as in _Call, so a script that defines its own
            // "sleep" gets that one.
            if (FunctionElement* const* target = _Functions.Find(m.MethodName)) {
                m._Target = MethodCallElement::Target::Function;
                m._Func = *target;
                // With one argument for each parameter the run loop can evaluate the arguments
                // straight into the new call; other counts go through _StartCall.
                m._Direct = static_cast<std::size_t>(m.ArgCount) == m._Func->ArgKeys.size();
            } else if (m.MethodName == "sleep") {
                m._Target = MethodCallElement::Target::Sleep;
            } else if (m.MethodName == "globalVar") {
                m._Target = MethodCallElement::Target::GlobalVar;
            } else {
                m._Target = MethodCallElement::Target::Host;
            }
        }
}

void Scripter::_CallSite(Value::MethodCallElement& site, const VarMap& vars) {
    // Arguments are evaluated before the pause test, so an error in them is raised even when the
    // call is then ignored.
    std::span<const Object> args = site.GetArgs(vars);
    if (_IsPause || _Disposed) return;
    switch (site._Target) {
    // The call is only made current here; the run loop sees that _CurrentExec has changed and
    // continues with it.
    case Value::MethodCallElement::Target::Function: _StartCall(site._Func, &args); return;
    case Value::MethodCallElement::Target::Host:
        if (_CallBackTarget) _CallBackTarget->Call(site.MethodName, args);
        return;
    default: _Call(site.MethodName, &args); return;
    }
}

void Scripter::_PoolEmpty() { throw GameException("script call pool empty"); }

void Scripter::_StartCall(FunctionElement* func, const std::span<const Object>* args) {
    ExecInstance* inst = _Take();
    try {
        inst->Init(func, _CurrentExec, args);
    } catch (...) {
        // Without this a failed start would cost the pool one instance for good. _CurrentExec
        // still names the caller, as it changes only after Init succeeds.
        _exec_Complete(inst);
        throw;
    }
    _CurrentExec = inst;
}

void Scripter::Exec(const std::string& funcName) {
    if (_CurrentExec || _Disposed) return;
    if (!_Functions.ContainsKey(funcName)) {
        Engine::Log::Warning("script function not found [" + funcName + "]");
        return;
    }
    _Call(funcName, nullptr);
}

void Scripter::Exec(const std::string& funcName, std::span<const Object> args) {
    if (_CurrentExec || _Disposed) return;
    if (!_Functions.ContainsKey(funcName)) {
        Engine::Log::Warning("script function not found [" + funcName + "]");
        return;
    }
    _Call(funcName, &args);
}

void Scripter::Call(const std::string& methodName, std::span<const Object> args) { _Call(methodName, &args); }

void Scripter::Call(const std::string& methodName) { _Call(methodName, nullptr); }

void Scripter::_Call(const std::string& name, const std::span<const Object>* args) {
    if (_IsPause || _Disposed) return;
    if (FunctionElement* const* f = _Functions.Find(name)) {
        if (_ExecCount > 0) {
            _StartCall(*f, args);  // the run in progress goes on with it
            return;
        }
        _StartCall(*f, args);
        _Exec();
        return;
    }
    const std::size_t n = args ? args->size() : 0;
    if (name == "sleep") {
        if (n < 1) throw GameException("index out of range [sleep]");
        const Object& t = (*args)[0];
        if (!t.IsFloat()) throw GameException(t.IsNone() ? "null value [sleep]" : "invalid cast [sleep]");
        Pause(t.AsFloat());
        return;
    }
    if (name == "globalVar") {
        if (n < 1) throw GameException("index out of range [globalVar]");
        if ((*args)[0].IsNone()) throw GameException("null value [globalVar]");
        const std::string key = (*args)[0].ToText();
        // Exactly two arguments store a value; any other count from one up reads. Both ways answer
        // at once through Resume, so the calling line does not wait.
        if (n == 2) {
            GlobalVars.Set(key, (*args)[1]);
            Resume(Object());
            return;
        }
        const Object* v = GlobalVars.Find(key);
        // A variable that was set to none counts as unknown, the same as one never set.
        if (!v || v->IsNone()) throw GameException("globalVar[" + key + "] unknown!");
        Resume(*v);
        return;
    }
    if (_CallBackTarget) _CallBackTarget->Call(name, args ? *args : std::span<const Object>());
}

void Scripter::Resume(const Object& returnVal) {
    if (_Disposed) return;
    // Any answer ends a sleep, even one that arrives before its time is up.
    _IsPause = false;
    // The answer came from within a call the loop is making. It is parked here and the loop takes
    // it, as running again from this point would nest one run inside another.
    if (_ExecCount > 0) {
        _ReturnValue.SetData(returnVal);
        return;
    }
    if (!_CurrentExec) {
        Engine::Log::Warning("script answer with no call waiting");
        return;
    }
    _CurrentExec->SetReturnValue(returnVal);
    _Exec();
}

void Scripter::Update(float delay) {
    // A pause of zero or less is not ended by the clock; it needs a Resume.
    if (!_IsPause || _SleepTime <= 0) return;
    _SleepCurrentTime += delay;
    // The time must be exceeded, not just reached: after Pause(2), two updates of 1 give 2 > 2,
    // false, and the third wakes the script.
    if (_SleepCurrentTime > _SleepTime) Resume(Object());
}

void Scripter::Pause(float time) {
    _IsPause = true;
    _SleepTime = time;
    _SleepCurrentTime = 0;
}

bool Scripter::_EndCall(ExecInstance* call) {
    ExecInstance* parent = call->ParentFunc;
    call->ParentFunc = nullptr;
    // The result is handed over before the instance goes back to the pool, where a later call may
    // take it and start afresh.
    if (parent) parent->SetReturnValue(call->GetReturnVal());
    _exec_Complete(call);
    if (!parent) {
        _CurrentExec = nullptr;
        return false;
    }
    parent->BackLineIndex();
    _CurrentExec = parent;
    return true;
}

void Scripter::_FailRun(const char* message) {
    std::string where;
    if (!Name.empty()) where = "script " + Name;
    if (_CurrentExec) {
        if (!where.empty()) where += ' ';
        where += "function " + _CurrentExec->Name() + " line:" + std::to_string(_CurrentExec->_LastIndex - 1);
    }
    if (!where.empty()) where = " [" + where + "]";
    // Leave the interpreter usable: every call back in the pool, nothing running or waiting.
    for (ExecInstance* c = _CurrentExec; c;) {
        ExecInstance* parent = c->ParentFunc;
        c->ParentFunc = nullptr;
        _exec_Complete(c);
        c = parent;
    }
    _CurrentExec = nullptr;
    // _Exec does not reach its own decrement after a failure, since this function always throws.
    _ExecCount = 0;
    _IsPause = false;
    _ReturnValue.Dispose();
    _DropLongTexts();
    std::string text = *message ? message : "script error";
    throw GameException(text + where);
}

namespace {

// The interpreter whose run is in progress on this thread, for the count of its texts.
thread_local Scripter* s_Running = nullptr;

// Runs can nest when a host call enters another interpreter. The guard puts the outer one back on
// every way out, so later texts are counted for the right script.
struct RunningGuard {
    Scripter* outer;
    explicit RunningGuard(Scripter* s) : outer(s_Running) { s_Running = s; }
    ~RunningGuard() { s_Running = outer; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
};

}  // namespace

void Scripter::_Exec() {
    if (_ExecCount > 0) return;
    ++_ExecCount;
    // An answer left from an earlier run must not be taken for the answer to the first call of
    // this one.
    _ReturnValue.Dispose();
    try {
        RunningGuard running(this);
        _Run();
    } catch (const std::exception& e) {
        _FailRun(e.what());
    }
    --_ExecCount;
}

// Walks every instance, pooled ones too, because variables of finished calls can still hold their
// buffers. That is a long walk, so it is made when a long text appears and not for each text.
std::size_t Scripter::HeldTextBytes() {
    std::size_t n = _ReturnValue.Data().TextBytes();
    for (auto& inst : _Instances) {
        for (std::size_t i = 0; i < inst._Vars.Slots(); ++i) n += inst._Vars.SlotAt(i).TextBytes();
        n += inst._State.Value.TextBytes() + inst._State.Right.TextBytes() + inst._State._ReturnVal.Data().TextBytes();
    }
    for (auto& f : _Owned)
        for (auto& m : f->_CallSites)
            for (auto& a : m._Args) n += a.TextBytes();
    for (int i = 0; i < GlobalVars.Capacity(); ++i) n += GlobalVars.ValueAt(i).TextBytes();
    return n;
}

void Scripter::_NoteLongText() {
    Scripter* const s = s_Running;
    // A total of exactly 1048576 bytes still passes. Outside a run s_Running is null and nothing
    // is checked.
    if (s && s->HeldTextBytes() > MAX_HELD_TEXT_BYTES)
        throw GameException("script texts over " + std::to_string(MAX_HELD_TEXT_BYTES) + " bytes");
}

// Shorter texts keep their buffers, and globals are left alone whatever their length, as they
// outlive a run.
void Scripter::_DropLongTexts() {
    auto drop = [](Object& o) {
        if (o.TextBytes() >= Operator::OperatorElement::LONG_TEXT_BYTES) o.DropText();
    };
    for (auto& inst : _Instances) {
        for (std::size_t i = 0; i < inst._Vars.Slots(); ++i) drop(inst._Vars.SlotAt(i));
        drop(inst._State.Value);
        drop(inst._State.Right);
        if (inst._State._ReturnVal.Data().TextBytes() >= Operator::OperatorElement::LONG_TEXT_BYTES)
            inst._State._ReturnVal.DropText();
    }
    for (auto& f : _Owned)
        for (auto& m : f->_CallSites)
            for (auto& a : m._Args) drop(a);
    if (_ReturnValue.Data().TextBytes() >= Operator::OperatorElement::LONG_TEXT_BYTES) _ReturnValue.DropText();
}

void Scripter::Dispose() {
    for (auto& f : _Owned) f->Dispose();
    _Owned.clear();
    _Functions.Dispose();
    GlobalVars.Dispose();
    _CallBackTarget = nullptr;
    // Dispose may be called by the host in the middle of a run: the loop then finds its call no
    // longer current and leaves at its enter label.
    _CurrentExec = nullptr;
    for (auto& inst : _Instances) inst.Dispose();
    // With no instance on offer and _Disposed set, later Exec, Call and Resume do nothing.
    _PoolCount = 0;
    _ReturnValue.Dispose();
    _Disposed = true;
}

}  // namespace Lib::Script::Exec
