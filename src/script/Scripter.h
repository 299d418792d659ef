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
    // The texts the interpreter holds (variables, arguments, answers, globals) stay within
    // this; one text stays within OperatorElement::MAX_TEXT_BYTES.
    static constexpr std::size_t MAX_HELD_TEXT_BYTES = 1048576;
    // The script's name in run errors, given by its host.
    std::string Name;

    // Heap bytes of the text buffers the interpreter holds, constants aside.
    std::size_t HeldTextBytes();
    // A long text has been made: the running script's texts are counted and a run over
    // MAX_HELD_TEXT_BYTES stops.
    static void _NoteLongText();

    // A call made by a script line: the same as Call with the site's evaluated arguments, with
    // the target found at load.
    void _CallSite(Value::MethodCallElement& site, const VarMap& vars);
    // Ends a call that returned or ran off its end; false when it was the outermost.
    bool _EndCall(ExecInstance* call);

private:
    void _ResolveCalls();
    void _Call(const std::string& name, const std::span<const Object>* args);
    void _StartCall(FunctionElement* func, const std::span<const Object>* args);
    static void _ReadValue(Value::ValueElement& v, ByteReader& binary, FunctionElement& f, bool allowCalls);
    void _Exec();
    // Runs the current call on, and the calls it starts and returns to, until the outermost
    // returns or the current call waits.
    void _Run();
    [[noreturn]] static void _StopOnEdge(ExecInstance* inst, const Edge& e, std::int32_t lastBefore,
                                         std::int64_t steps, std::int64_t maxSteps);
    [[noreturn]] void _FailRun(const char* message);
    // After a failed run: long text buffers of the calls, arguments and answers go.
    void _DropLongTexts();
    ExecInstance* _Take() {
        if (_PoolCount == 0) _PoolEmpty();
        ExecInstance* inst = _ExecQueue[static_cast<std::size_t>(_PoolHead)];
        if (++_PoolHead == POOL_SIZE) _PoolHead = 0;
        --_PoolCount;
        inst->_InPool = false;
        return inst;
    }
    [[noreturn]] static void _PoolEmpty();
    void _exec_Complete(ExecInstance* call) {
        if (call->_InPool || _PoolCount >= POOL_SIZE) return;
        int tail = _PoolHead + _PoolCount;
        if (tail >= POOL_SIZE) tail -= POOL_SIZE;
        _ExecQueue[static_cast<std::size_t>(tail)] = call;
        ++_PoolCount;
        call->_InPool = true;
    }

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
