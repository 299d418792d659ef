#include "script/Scripter.h"

#include "engine/core/Log.h"
#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/ByteReader.h"

namespace Lib::Script::Exec {

using Core::GameException;

Scripter::Scripter(IScriptCallBacker* callBackTarget)
    : GlobalVars(GLOBAL_VARS), _Functions(0), _CallBackTarget(callBackTarget) {
    for (auto& inst : _Instances) _exec_Complete(&inst);
}

Scripter::~Scripter() = default;

std::unique_ptr<CalculateData> Scripter::GetCalculate(ByteReader& binary, bool allowCalls) {
    auto calc = std::make_unique<CalculateData>(binary.Byte());
    while (true) {
        std::uint8_t b = binary.Byte();
        if (b == BinaryType::EndCalc) break;
        calc->Values.push_back(Value::ValueElement::Create(b, binary, allowCalls));
        if (b == BinaryType::ClassMethod) calc->_HasCall = true;
        b = binary.Byte();
        if (b == BinaryType::EndCalc) break;
        calc->Operators.push_back({b});
    }
    if (!calc->Operators.empty() && calc->Operators.size() >= calc->Values.size())
        throw GameException("script bytes: calculation ends with an operator at " + std::to_string(binary.Position()));
    if (calc->Type == BinaryType::CalcVar && calc->Values.size() < 2)
        throw GameException("script bytes: assignment without a value at " + std::to_string(binary.Position()));
    return calc;
}

namespace {

// Jumps land inside the function or at its end; an if block ends inside it.
void CheckTargets(const FunctionElement& f) {
    for (auto& line : f._Elements) {
        if (line->ExecType == BinaryType::Goto) {
            int t = static_cast<const Line::GotoElement&>(*line).GotoIndex;
            if (t < 0 || t > f.Count)
                throw GameException("script bytes: goto " + std::to_string(t) + " outside function " + f.Name);
        } else if (line->ExecType == BinaryType::If) {
            int t = static_cast<const Line::IfElement&>(*line).EndBlockIndex;
            if (t < 0 || t >= f.Count)
                throw GameException("script bytes: if block end " + std::to_string(t) + " outside function " + f.Name);
        }
    }
}

}  // namespace

void Scripter::Parse(std::span<const std::uint8_t> bytes) {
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
                if (!_Functions.ContainsKey(f->Name) && _Functions.Count() >= _Functions.Capacity())
                    throw GameException("script bytes: more functions than declared [" + std::to_string(count) + "]");
                _Functions.Set(f->Name, f.get());
                current = f.get();
                _Owned.push_back(std::move(f));
                break;
            }
            case BinaryType::If: {
                FunctionElement& f = open();
                const std::int32_t end = binary.Int32();
                f.AddLine(std::make_unique<Line::IfElement>(GetCalculate(binary, false), end));
                break;
            }
            case BinaryType::Else:
            case BinaryType::BlockStart:
            case BinaryType::BlockEnd: open().AddLine(std::make_unique<Line::LineElement>(code)); break;
            case BinaryType::Goto: {
                FunctionElement& f = open();
                f.AddLine(std::make_unique<Line::GotoElement>(binary.Int32()));
                break;
            }
            case BinaryType::Calculate: {
                FunctionElement& f = open();
                f.AddLine(std::make_unique<Line::CalcElement>(GetCalculate(binary, true)));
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
        _ResolveCalls();
    } catch (...) {
        for (auto& f : _Owned) f->Dispose();
        _Owned.clear();
        _Functions = Collections::StaticHash<std::string, FunctionElement*>(0);
        throw;
    }
}

void Scripter::_ResolveCalls() {
    using Value::MethodCallElement;
    for (auto& f : _Owned)
        for (auto& line : f->_Elements) {
            if (line->ExecType != BinaryType::Calculate) continue;
            for (auto& v : static_cast<Line::CalcElement&>(*line).Data->Values) {
                if (v->Type != BinaryType::ClassMethod) continue;
                auto& m = static_cast<MethodCallElement&>(*v);
                if (FunctionElement* const* target = _Functions.Find(m.MethodName)) {
                    m._Target = MethodCallElement::Target::Function;
                    m._Func = *target;
                } else if (m.MethodName == "sleep") {
                    m._Target = MethodCallElement::Target::Sleep;
                } else if (m.MethodName == "globalVar") {
                    m._Target = MethodCallElement::Target::GlobalVar;
                } else {
                    m._Target = MethodCallElement::Target::Host;
                }
            }
        }
}

void Scripter::_CallSite(Value::MethodCallElement& site, VarMap& vars) {
    std::span<const Object> args = site.GetArgs(vars);
    if (_IsPause || _Disposed) return;
    switch (site._Target) {
    case Value::MethodCallElement::Target::Function: _StartCall(site.MethodName, site._Func, &args); return;
    case Value::MethodCallElement::Target::Host:
        if (_CallBackTarget) _CallBackTarget->Call(site.MethodName, args);
        return;
    default: _Call(site.MethodName, &args); return;
    }
}

ExecInstance* Scripter::_Take() {
    if (_PoolCount == 0) throw GameException("script call pool empty");
    ExecInstance* inst = _ExecQueue[static_cast<std::size_t>(_PoolHead)];
    _PoolHead = (_PoolHead + 1) % POOL_SIZE;
    --_PoolCount;
    inst->_InPool = false;
    return inst;
}

void Scripter::_exec_Complete(ExecInstance* call) {
    if (call->_InPool || _PoolCount >= POOL_SIZE) return;
    _ExecQueue[static_cast<std::size_t>((_PoolHead + _PoolCount) % POOL_SIZE)] = call;
    ++_PoolCount;
    call->_InPool = true;
}

void Scripter::_StartCall(const std::string& name, FunctionElement* func, const std::span<const Object>* args) {
    ExecInstance* inst = _Take();
    try {
        inst->Init(name, func, _CurrentExec, args);
    } catch (...) {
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
            _StartCall(name, *f, args);  // the run in progress goes on with it
            return;
        }
        _StartCall(name, *f, args);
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
        if (n == 2) {
            GlobalVars.Set(key, (*args)[1]);
            Resume(Object());
            return;
        }
        const Object* v = GlobalVars.Find(key);
        if (!v || v->IsNone()) throw GameException("globalVar[" + key + "] unknown!");
        Resume(*v);
        return;
    }
    if (_CallBackTarget) _CallBackTarget->Call(name, args ? *args : std::span<const Object>());
}

void Scripter::Resume(const Object& returnVal) {
    if (_Disposed) return;
    _IsPause = false;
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
    if (!_IsPause || _SleepTime <= 0) return;
    _SleepCurrentTime += delay;
    if (_SleepCurrentTime > _SleepTime) Resume(Object());
}

void Scripter::Pause(float time) {
    _IsPause = true;
    _SleepTime = time;
    _SleepCurrentTime = 0;
}

bool Scripter::_EndCall(ExecInstance* call) {
    Object result = call->GetReturnVal();
    ExecInstance* parent = call->ParentFunc;
    call->ParentFunc = nullptr;
    _exec_Complete(call);
    if (!parent) {
        _CurrentExec = nullptr;
        return false;
    }
    parent->SetReturnValue(result);
    parent->BackLineIndex();
    _CurrentExec = parent;
    return true;
}

void Scripter::_FailRun(const char* message) {
    std::string where;
    if (_CurrentExec)
        where = " [function " + _CurrentExec->Name + " line:" + std::to_string(_CurrentExec->_LastIndex - 1) + "]";
    // Leave the interpreter usable: every call back in the pool, nothing running or waiting.
    for (ExecInstance* c = _CurrentExec; c;) {
        ExecInstance* parent = c->ParentFunc;
        c->ParentFunc = nullptr;
        _exec_Complete(c);
        c = parent;
    }
    _CurrentExec = nullptr;
    _ExecCount = 0;
    _IsPause = false;
    _ReturnValue.Dispose();
    std::string text = *message ? message : "script error";
    throw GameException(text + where);
}

void Scripter::_Exec() {
    if (_ExecCount > 0) return;
    ++_ExecCount;
    _ReturnValue.Dispose();
    std::int64_t steps = 0;
    try {
        while (ExecInstance* cur = _CurrentExec) {
            const int r = cur->RunLines(*this, steps, MaxSteps);
            if (r != Operator::ReturnValue::CallMethod) {  // returned, or ran off its end
                if (!_EndCall(cur)) break;
                continue;
            }
            if (_CurrentExec != cur) continue;  // a script function started; it runs next
            if (_ReturnValue.IsExist) {          // answered while the call was made
                cur->SetReturnValue(_ReturnValue.PullOut());
                continue;
            }
            break;  // sleeping, or waiting for a later answer
        }
    } catch (const std::exception& e) {
        _FailRun(e.what());
    }
    --_ExecCount;
}

void Scripter::Dispose() {
    for (auto& f : _Owned) f->Dispose();
    _Owned.clear();
    _Functions.Dispose();
    GlobalVars.Dispose();
    _CallBackTarget = nullptr;
    _CurrentExec = nullptr;
    for (auto& inst : _Instances) inst.Dispose();
    _PoolCount = 0;
    _ReturnValue.Dispose();
    _Disposed = true;
}

}  // namespace Lib::Script::Exec
