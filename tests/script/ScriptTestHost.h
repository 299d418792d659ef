/*
 * Gives the script tests a compiler call that must succeed, a host that records what scripts ask
 * of it, and a loaded script joined to such a host. A script passes a value to the host function
 * out, and the test reads it back through Outs or LastOut.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "script/ScriptCompiler.h"
#include "script/Scripter.h"

namespace ScriptTest {

using Lib::Script::Object;
using Lib::Script::Exec::Scripter;

// isError starts as true, so a compiler that leaves the flag untouched fails the check.
inline std::vector<std::uint8_t> CompileOk(const std::string& text) {
    std::string listing, error;
    bool isError = true;
    auto bytes = Lib::Script::Compile::ScriptCompiler::Compile(text, listing, error, isError);
    EXPECT_FALSE(isError) << error;
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<std::uint8_t>{});
}

struct HostCall {
    std::string name;
    std::vector<Object> args;
};

// A host that records every call. By default it answers at once with no value; "out" calls are
// the script's way of showing a value.
class Host : public Lib::Script::IScriptCallBacker {
public:
    Scripter* script = nullptr;
    std::vector<HostCall> calls;
    std::function<void(const std::string&, std::span<const Object>)> onCall;
    bool answerAtOnce = true;

    void Call(const std::string& name, std::span<const Object> args) override {
        // Recorded before the answer, so a call whose callback throws is still counted.
        calls.push_back({name, std::vector<Object>(args.begin(), args.end())});
        // A set callback replaces the default answer and has to call Resume itself, or the script
        // keeps waiting.
        if (onCall) onCall(name, args);
        else if (answerAtOnce) script->Resume(Object());
    }
    std::vector<Object> Outs() const {
        std::vector<Object> out;
        for (auto& c : calls)
            if (c.name == "out") out.push_back(c.args.empty() ? Object() : c.args[0]);
        return out;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& c : calls) n += c.name == name;
        return n;
    }
};

// A compiled and loaded script with its host.
struct Loaded {
    // The host comes first because s takes its address on construction.
    Host host;
    Scripter s{&host};
    explicit Loaded(const std::string& text) {
        host.script = &s;
        s.Parse(CompileOk(text));
    }
    Object LastOut() const {
        auto o = host.Outs();
        // The marker keeps a script that showed nothing apart from one that showed an empty value.
        return o.empty() ? Object("<no out>") : o.back();
    }
};

}  // namespace ScriptTest
