/*
 * Runs endless script functions against the interpreter's step limit and checks where the limit
 * stops them. RunToLimit executes one function, catches the exception the limit raises and gathers
 * what the host saw. One test compares long runs at the default limit, the other walks the limit
 * up from 1, so that a change in how steps are counted shows at the line it touches. Both reuse a
 * single Loaded across runs, so a stopped run has to leave it ready for the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/GameException.h"
#include "script/ScriptTestHost.h"

using namespace ScriptTest;

namespace {

// Every shape of line a loop can hold: arithmetic of one to four operands, conditions with else,
// nested loops with break and continue, script calls (with and without calls of their own, one
// that runs off its end), host calls answered at once inside and outside expressions, the
// built-ins and texts.
const char* SCRIPT = R"(
function add(a,b){ return a+b; }
function mid(a){ r=add(a,1); tick(r); return r*2; }
function last(){ y=5; }
function arith(){ i=0; while(true){ s=i*2+1-i; t=s; u=s<i; i+=1; if(i<3){ x=1; } else { x=2; } tick(i); } }
function calls(){ i=0; while(true){ x=add(i,1); y=mid(x); z=last(); i+=1; tick(i, z); } }
function host(){ i=0; s=''; while(true){ x=h(i); y=1+h(i)*2; globalVar('g', i); v=globalVar('g'); s='a'+i; i+=1; } }
function loops(){ n=0; while(true){ for(j=0;j<4;j++){ if(j==2){ continue; } n+=1; } k=0; while(true){ k+=1; if(k>2){ break; } } tick(n); } }
function spin(){ while(true){ } }
)";

// What one stopped run left behind. lastCall stays empty when the host was never called, as in
// spin.
struct Stop {
    std::size_t calls = 0;
    std::string lastCall;  // the last host call with its arguments
    std::string error;
};

// Runs func until the limit stops it, noting what the run did before.
Stop RunToLimit(Loaded& l, const char* func) {
    // The host is shared between runs, so the record of the previous one has to go before the
    // count is taken.
    l.host.calls.clear();
    l.host.onCall = [&l](const std::string& name, std::span<const Object> args) {
        // The answer is given from inside the callback, before the host call returns. h answers
        // its argument plus one, so with i=0 the line y=1+h(i)*2 gives 3; other calls get an empty
        // Object.
        l.s.Resume(name == "h" ? Object(args[0].AsFloat() + 1) : Object());
    };
    Stop out;
    try {
        l.s.Exec(func);
        // Reached only if Exec returns normally; the text matches neither test's expected message,
        // so such a run fails.
        out.error = "<no error>";
    } catch (const Core::GameException& e) {
        out.error = e.what();
    }
    out.calls = l.host.calls.size();
    if (!l.host.calls.empty()) {
        out.lastCall = l.host.calls.back().name;
        for (const auto& a : l.host.calls.back().args) out.lastCall += " " + a.ToText();
    }
    // Being stopped in mid-call, for example in add under mid, must still hand the instances back
    // to the pool and clear the current one.
    EXPECT_EQ(l.s.FreeInstances(), Scripter::POOL_SIZE);
    EXPECT_EQ(l.s.CurrentExec(), nullptr);
    return out;
}

}  // namespace

TEST(StepLimit, TheMillionStepLimitTripsAtTheSameStep) {
    Loaded l(SCRIPT);
    // The expected totals hold for this default only.
    ASSERT_EQ(l.s.MaxSteps, 1000000);
    struct Case {
        const char* func;
        std::size_t calls;
        const char* lastCall;
        const char* where;
    } cases[] = {
        {"arith", 47619, "tick 47619", "arith line:2"},
        {"calls", 80000, "tick 40000 5", "calls line:8"},
        {"host", 111112, "h 55555", "host line:5"},
        {"loops", 14285, "tick 42855", "loops line:23"},
        {"spin", 0, "", "spin line:3"},
    };
    for (const auto& c : cases) {
        const Stop stop = RunToLimit(l, c.func);
        EXPECT_EQ(stop.calls, c.calls) << c.func;
        EXPECT_EQ(stop.lastCall, c.lastCall) << c.func;
        EXPECT_NE(stop.error.find("script run over 1000000 steps ["), std::string::npos) << stop.error;
        // The closing bracket is part of the search, so that line:2 can't match line:23.
        EXPECT_NE(stop.error.find(std::string("function ") + c.where + "]"), std::string::npos) << stop.error;
    }
}

TEST(StepLimit, EveryStepOfLinesCallsAndAnswersCounts) {
    // For limits of 1 to 40 steps: the host calls made and where the run stopped, as
    // "calls/function:line" (line: the line run last, -1 before a call's first line).
    Loaded l(SCRIPT);
    struct Case {
        const char* func;
        const char* stops;
    } cases[] = {
        {"arith",
         "0/arith:0 0/arith:1 0/arith:2 0/arith:2 0/arith:2 0/arith:2 0/arith:3 0/arith:4 "
         "0/arith:4 0/arith:5 0/arith:5 0/arith:6 0/arith:7 0/arith:8 0/arith:9 1/arith:15 "
         "1/arith:15 1/arith:16 1/arith:17 1/arith:18 1/arith:1 1/arith:2 1/arith:2 1/arith:2 "
         "1/arith:2 1/arith:3 1/arith:4 1/arith:4 1/arith:5 1/arith:5 1/arith:6 1/arith:7 "
         "1/arith:8 1/arith:9 2/arith:15 2/arith:15 2/arith:16 2/arith:17 2/arith:18 2/arith:1"},
        {"calls",
         "0/calls:0 0/calls:1 0/add:-1 0/calls:2 0/calls:2 0/calls:2 0/mid:-1 0/add:-1 0/mid:0 "
         "0/mid:0 0/mid:0 1/mid:1 1/mid:1 1/calls:3 1/calls:3 1/calls:3 1/last:-1 1/calls:4 "
         "1/calls:4 1/calls:5 1/calls:5 2/calls:6 2/calls:6 2/calls:7 2/calls:8 2/calls:9 "
         "2/calls:1 2/add:-1 2/calls:2 2/calls:2 2/calls:2 2/mid:-1 2/add:-1 2/mid:0 2/mid:0 "
         "2/mid:0 3/mid:1 3/mid:1 3/calls:3 3/calls:3"},
        {"host",
         "0/host:0 0/host:1 0/host:2 1/host:3 1/host:3 2/host:4 2/host:4 2/host:4 2/host:4 "
         "2/host:5 2/host:5 2/host:6 2/host:6 2/host:7 2/host:7 2/host:8 2/host:8 2/host:9 "
         "2/host:10 2/host:11 2/host:2 3/host:3 3/host:3 4/host:4 4/host:4 4/host:4 4/host:4 "
         "4/host:5 4/host:5 4/host:6 4/host:6 4/host:7 4/host:7 4/host:8 4/host:8 4/host:9 "
         "4/host:10 4/host:11 4/host:2 5/host:3"},
        {"loops",
         "0/loops:0 0/loops:1 0/loops:2 0/loops:3 0/loops:4 0/loops:7 0/loops:8 0/loops:8 "
         "0/loops:9 0/loops:9 0/loops:10 0/loops:11 0/loops:12 0/loops:3 0/loops:4 0/loops:7 "
         "0/loops:8 0/loops:8 0/loops:9 0/loops:9 0/loops:10 0/loops:11 0/loops:12 0/loops:3 "
         "0/loops:4 0/loops:5 0/loops:6 0/loops:9 0/loops:9 0/loops:10 0/loops:11 0/loops:12 "
         "0/loops:3 0/loops:4 0/loops:7 0/loops:8 0/loops:8 0/loops:9 0/loops:9 0/loops:10"},
    };
    for (const auto& c : cases) {
        std::istringstream expected(c.stops);
        std::string want;
        // The position in the list is the limit. A stop that repeats is a line taking several
        // steps: arith:2 stands at limits 3 to 6.
        for (int k = 1; expected >> want; ++k) {
            l.s.MaxSteps = k;
            const Stop stop = RunToLimit(l, c.func);
            const std::string head = "script run over " + std::to_string(k) + " steps [";
            ASSERT_EQ(stop.error.rfind(head, 0), 0u) << stop.error;
            const std::size_t fn = stop.error.find("function ");
            ASSERT_NE(fn, std::string::npos) << stop.error;
            // Skips the 9 characters of "function " and drops the closing bracket, then cuts "
            // line": "function add line:-1]" becomes "add:-1".
            std::string where = stop.error.substr(fn + 9, stop.error.size() - fn - 10);
            where.replace(where.find(" line"), 5, "");
            EXPECT_EQ(std::to_string(stop.calls) + "/" + where, want) << c.func << " at " << k << " steps";
        }
    }
}
