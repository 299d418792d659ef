#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/StaticHash.h"
#include "script/ExecInstance.h"
#include "script/IScriptCallBacker.h"

namespace Lib::Script {
class ByteReader;
}

namespace Lib::Script::Exec {

// The interpreter of one compiled script, driven from the main loop: at most one function runs
// at a time; waiting for "sleep" or for a host answer is cooperative.
class Scripter : public IScriptCallBacker {
public:
    static constexpr int POOL_SIZE = 10;
    static constexpr int GLOBAL_VARS = 20;
    // A run that takes more steps than this is stopped as a runaway loop.
    static constexpr std::int64_t MAX_STEPS = 1000000;

    explicit Scripter(IScriptCallBacker* callBackTarget);
    ~Scripter() override;
    Scripter(const Scripter&) = delete;
    Scripter& operator=(const Scripter&) = delete;

    // Loads a byte form; bad bytes throw Core::GameException and leave no functions.
    void Parse(std::span<const std::uint8_t> bytes);

    // Starts a function at top level when no function is current; dropped otherwise.
    void Exec(const std::string& funcName);
    void Exec(const std::string& funcName, std::span<const Object> args);
    // Every call of a script line goes through here; ignored while sleeping.
    void Call(const std::string& methodName, std::span<const Object> args) override;
    void Call(const std::string& methodName);
    // Delivers the answer to the pending call.
    void Resume(const Object& returnVal = Object());
    // The clock of "sleep", in real seconds.
    void Update(float delay);
    void Pause(float time);
    void Dispose();

    // Reads one calculation into the function's arrays; returns its place in f's calculations.
    static std::int32_t GetCalculate(ByteReader& binary, FunctionElement& f, bool allowCalls);

    bool IsPause() const { return _IsPause; }
    const ExecInstance* CurrentExec() const { return _CurrentExec; }
    bool HasFunction(const std::string& name) const { return _Functions.ContainsKey(name); }
    int FreeInstances() const { return _PoolCount; }

    Collections::StaticHash<std::string, Object> GlobalVars;
    // The step limit of one run (the fuzz entry points lower it to keep inputs fast).
    std::int64_t MaxSteps = MAX_STEPS;

    // A call made by a script line: the same as Call with the site's evaluated arguments, with
    // the target found at load.
    void _CallSite(Value::MethodCallElement& site, const VarMap& vars);
    // After a call made by cur's line: when cur is still current and the answer came at once,
    // hands it over and says so (the run loop would do the same and run cur on).
    // After a call made by cur's line: a call of a function that makes no calls itself, which
    // the run loop would start, run to its end and return from at once. Runs it the same way
    // from cur's line loop and says whether it did.
    bool _RunLeafCall(ExecInstance* cur, std::int64_t& steps) {
        ExecInstance* callee = _CurrentExec;
        if (callee == cur || !callee || callee->ParentFunc != cur || !callee->Func->_IsLeaf) return false;
        callee->RunLines(*this, steps, MaxSteps);  // cannot wait: it makes no calls
        _EndCall(callee);
        return true;
    }
    // Ends a call that returned or ran off its end; false when it was the outermost.
    bool _EndCall(ExecInstance* call);
    bool _TakeAnswerAtOnce(ExecInstance* cur) {
        if (_CurrentExec != cur || !_ReturnValue.IsExist) return false;
        cur->TakeAnswer(_ReturnValue);
        return true;
    }

private:
    void _ResolveCalls();
    void _Call(const std::string& name, const std::span<const Object>* args);
    void _StartCall(FunctionElement* func, const std::span<const Object>* args);
    static void _ReadValue(Value::ValueElement& v, ByteReader& binary, FunctionElement& f, bool allowCalls);
    void _Exec();
    [[noreturn]] void _FailRun(const char* message);
    ExecInstance* _Take();
    void _exec_Complete(ExecInstance* call);

    Collections::StaticHash<std::string, FunctionElement*> _Functions;
    std::vector<std::unique_ptr<FunctionElement>> _Owned;
    ExecInstance* _CurrentExec = nullptr;
    IScriptCallBacker* _CallBackTarget;
    std::array<ExecInstance, POOL_SIZE> _Instances;
    std::array<ExecInstance*, POOL_SIZE> _ExecQueue{};  // ring: first in, first out
    int _PoolHead = 0;
    int _PoolCount = 0;
    bool _IsPause = false;
    float _SleepTime = 0;
    float _SleepCurrentTime = 0;
    int _ExecCount = 0;
    Operator::ReturnValue _ReturnValue;
    bool _Disposed = false;
};

}  // namespace Lib::Script::Exec
