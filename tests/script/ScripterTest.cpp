/*
 * Runs compiled scripts in the interpreter and checks their values, their calls to the host and
 * their state after errors. A test usually loads a text into Loaded, starts a function with Exec
 * or Call and reads what the host recorded. When a host function gives no immediate answer the run
 * stays current, and a later Resume or Update carries it on. The error tests then check that the
 * pool of call instances is full again and that the same interpreter still runs, since a failed
 * run must not harm the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/GameException.h"
#include "script/ScriptTestHost.h"

using namespace ScriptTest;

namespace {

std::string Text(const Object& o) { return o.ToText(); }

// Runs "r=EXPR;" in a fresh script and gives r.
Object Eval(const std::string& expr) {
    // The expression is pasted into the text, so it may hold further statements, as "1; r/=2+3"
    // does. Each evaluation gets its own script, so names in it that were not assigned are unset.
    Loaded l("function t(){ r=" + expr + "; out(r); }");
    l.s.Exec("t");
    return l.LastOut();
}

std::string EvalError(const std::string& expr) {
    try {
        Eval(expr);
    } catch (const Core::GameException& e) {
        return e.what();
    }
    return "<no error>";
}

// Works on a script that is already loaded, so the caller can look at the interpreter after the
// failure. Errors from compiling or loading arise earlier and do not end up here.
std::string ExecError(Loaded& l, const std::string& func, std::span<const Object> args = {}) {
    try {
        l.s.Exec(func, args);
    } catch (const Core::GameException& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(Scripter, AppliesTheOperatorTableLeftToRight) {
    // There is no precedence: 6-2/2 is (6-2)/2, which gives 2. With a text on the left, plus joins
    // and other arithmetic leaves the text as it was, so 'v'+1/3 is 'v1' and then still 'v1' after
    // the division. An unset variable reads as the text undefined. Numbers turn into text with at
    // most seven significant digits, so 12345678 becomes 1.234568E+07.
    struct Case {
        const char* expr;
        Object::Kind kind;
        const char* text;
    } cases[] = {
        {"'a'+1", Object::Kind::Text, "a1"},
        {"1+'a'", Object::Kind::Text, "1a"},
        {"'a'-1", Object::Kind::Text, "a"},
        {"'a'+1+2", Object::Kind::Text, "a12"},
        {"6-2/2", Object::Kind::Float, "2"},
        {"2/-4", Object::Kind::Float, "-0.5"},
        {"-1", Object::Kind::Float, "-1"},
        {"007", Object::Kind::Float, "7"},
        {".5+1", Object::Kind::Float, "1.5"},
        {"1/0", Object::Kind::Float, "Infinity"},
        {"true!=false", Object::Kind::Bool, "True"},
        {"true!=true", Object::Kind::Bool, "False"},
        {"false==false", Object::Kind::Bool, "True"},
        {"1+true", Object::Kind::Float, "1"},
        {"3==3", Object::Kind::Bool, "True"},
        {"3!=3", Object::Kind::Bool, "False"},
        {"2>1", Object::Kind::Bool, "True"},
        {"2<1", Object::Kind::Bool, "False"},
        {"'a'=='a'", Object::Kind::Bool, "True"},
        {"'a'!='b'", Object::Kind::Bool, "True"},
        {"1=='1'", Object::Kind::Bool, "False"},
        {"x=='undefined'", Object::Kind::Bool, "True"},
        {"'v'+x", Object::Kind::Text, "vundefined"},
        {"trueCount", Object::Kind::Text, "undefined"},
        {"'a(b)'", Object::Kind::Text, "a(b)"},
        {"'it's'", Object::Kind::Text, "it\"s"},
        {"'v'+1234567", Object::Kind::Text, "v1234567"},
        {"'v'+12345678", Object::Kind::Text, "v1.234568E+07"},
        {"'v'+0.0001", Object::Kind::Text, "v0.0001"},
        {"'v'+0.00001", Object::Kind::Text, "v1E-05"},
        {"'v'+1/3", Object::Kind::Text, "v1"},
        {"1/3+'v'", Object::Kind::Text, "0.3333333v"},
    };
    for (const auto& c : cases) {
        Object r = Eval(c.expr);
        // The kind is checked as well as the text, because the text True could come from a string
        // just as well as from a boolean.
        EXPECT_EQ(r.GetKind(), c.kind) << c.expr;
        EXPECT_EQ(Text(r), c.text) << c.expr;
    }
    EXPECT_TRUE(std::isinf(Eval("1/0").AsFloat()));
    EXPECT_GT(Eval("1/0").AsFloat(), 0);
}

TEST(Scripter, RefusesOperandsOfTheWrongKind) {
    // A boolean compared with a number fails in either order, whereas a number compared with a
    // text is simply unequal.
    EXPECT_NE(EvalError("true==1").find("invalid cast"), std::string::npos);
    EXPECT_NE(EvalError("1==true").find("invalid cast"), std::string::npos);
    // A call answered without a value gives null, which is refused, unlike an unset variable,
    // which joins as undefined.
    EXPECT_NE(EvalError("'a'+n()").find("null value"), std::string::npos);  // the host answers no value
    EXPECT_NE(EvalError("n()+1").find("null value"), std::string::npos);
    EXPECT_NE(EvalError("n()=='a'").find("null value"), std::string::npos);
    // The error names the function and the line.
    EXPECT_NE(EvalError("true==1").find("[function t line:0]"), std::string::npos);
}

TEST(Scripter, CompoundAssignmentsAndStatements) {
    // The compound operator takes only the first operand, and the rest follows from left to right.
    // It is not 1/(2+3), which would give 0.2.
    EXPECT_EQ(Text(Eval("1; r/=2+3")), "3.5");  // (1/2)+3
    // Step by step, x is 1, then 1+20 = 21 with the answer of f, then 22 after x++ and 44 after
    // the doubling.
    Loaded l("function t(){ x=1; x+=f(2); x++; x*=2; s='a'; s+='b c'; out(x); out(s); return -1; }");
    l.host.onCall = [&](const std::string& name, std::span<const Object> args) {
        // The callback stands in for the default answer, so out has to be answered here too, or
        // the script would stop at its first out.
        l.s.Resume(name == "f" ? Object(args[0].AsFloat() * 10) : Object());
    };
    l.s.Exec("t");
    auto outs = l.host.Outs();
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(Text(outs[0]), "44");
    EXPECT_EQ(Text(outs[1]), "ab c");
}

TEST(Scripter, ReturnsNegativeNumbersAndValuesOfCalls) {
    // A function without a return hands back the value of the last line it ran, which is why
    // last() gives 5.
    Loaded l(
        "function neg(){ return -1; }"
        "function last(){ y=5; }"
        "function jump(){ if(true){ y=5; } }"
        "function t(){ a=neg(); b=last(); c=jump(); out(a); out(b); out(c); }");
    l.s.Exec("t");
    auto outs = l.host.Outs();
    ASSERT_EQ(outs.size(), 3u);
    EXPECT_EQ(Text(outs[0]), "-1");
    EXPECT_EQ(Text(outs[1]), "5");
    EXPECT_EQ(Text(outs[2]), "undefined");  // its last line run was a block mark
}

TEST(Scripter, RecursesWithStatePerCall) {
    // Each call needs its own n: the multiplication takes place after the inner call has returned,
    // when the inner n has long been counted down.
    Loaded l(
        "function f(n){if(n<2){return 1;} return n*f(n-1);}"
        "function t(k){ r=f(k); out(r); }");
    const Object four[] = {Object(4.0f)};
    l.s.Exec("t", four);
    EXPECT_EQ(Text(l.LastOut()), "24");
    // t plus nine calls of f: ten calls in progress at the deepest point.
    const Object nine[] = {Object(9.0f)};
    l.s.Exec("t", nine);
    EXPECT_EQ(Text(l.LastOut()), "362880");
    // One more is an eleventh call; the interpreter stays usable afterwards.
    const Object ten[] = {Object(10.0f)};
    std::string err = ExecError(l, "t", ten);
    EXPECT_NE(err.find("script call pool empty"), std::string::npos) << err;
    EXPECT_NE(err.find("function f"), std::string::npos) << err;
    // Each instance in use has to go back to the pool when a run fails. Any that stayed out would
    // lower the depth open to later runs.
    EXPECT_EQ(l.s.FreeInstances(), Scripter::POOL_SIZE);
    EXPECT_EQ(l.s.CurrentExec(), nullptr);
    l.s.Exec("t", four);
    EXPECT_EQ(Text(l.LastOut()), "24");
}

TEST(Scripter, LoopsBreakAndContinueInTheInnermostLoop) {
    // In nested, i=0 gives e1, then j=2 goes on to the next round, then e3. For i=1 the break
    // after e leaves only the inner loop, so the bar is still added. In skip, continue has to
    // reach i++, or i would stay at 2 without end.
    Loaded l(
        "function nested(){ s=''; i=0; while(i<3){ j=0; while(j<3){ j+=1; if(j==2){ continue; } else { s=s+'e'; }"
        " if(i==1){ break; } s=s+j; } i+=1; s=s+'|'; } out(s); }"
        "function skip(){ s=''; for(i=0;i<5;i++){ if(i==2){ continue; } if(i==4){ break; } else { s=s+i; } } out(s); }"
        "function once(){ while(false){ x(); } for(i=5;i<3;i++){ x(i); } for(i=0;i<3;i++){ x(i); } }");
    l.s.Exec("nested");
    EXPECT_EQ(Text(l.LastOut()), "e1e3|e|e1e3|");
    l.s.Exec("skip");
    EXPECT_EQ(Text(l.LastOut()), "013");
    l.s.Exec("once");
    std::vector<std::string> xs;
    for (auto& c : l.host.calls)
        if (c.name == "x") xs.push_back(c.args.empty() ? "-" : Text(c.args[0]));
    // The loop's test comes after its body, so while(false) still calls x once and the loop that
    // starts at 5 calls x(5) once. The dash stands for a call without arguments.
    EXPECT_EQ(xs, (std::vector<std::string>{"-", "5", "0", "1", "2"}));
}

TEST(Scripter, GotoLabelsAndNumbers) {
    // The label takes no line number, so the lines run from i=0 at 0 to out('skipped') at 8. The
    // jump to 9 is one past the last line and ends the function.
    Loaded l("function t(){ i=0; again:; i+=1; if(i<3){ goto again; } out(i); goto 9; out('skipped'); }");
    l.s.Exec("t");
    ASSERT_EQ(l.host.Outs().size(), 1u);
    EXPECT_EQ(Text(l.LastOut()), "3");
}

TEST(Scripter, VariablesBelongToOneCall) {
    // b sees no x although its caller has set one, and what b assigns does not reach a. The second
    // run of c shows that nothing stays behind from the first.
    Loaded l("function a(){ x=1; b(); out(x); } function b(){ out(x); x=2; } function c(){ out(x); x=3; }");
    l.s.Exec("a");
    l.s.Exec("c");
    l.s.Exec("c");
    std::vector<std::string> outs;
    for (auto& o : l.host.Outs()) outs.push_back(Text(o));
    EXPECT_EQ(outs, (std::vector<std::string>{"undefined", "1", "undefined", "undefined"}));
}

TEST(Scripter, TwentyNamesPerCallAndTwentyGlobals) {
    std::string params = "a0", assigns;
    for (int i = 1; i < 19; ++i) params += ",a" + std::to_string(i);
    Loaded l("function ok(" + params + "){ extra=1; out(extra); } function over(" + params +
             "){ extra=1; more=2; }"
             "function globals(){ i=0; while(i<20){ globalVar('g'+i, i); i+=1; } v=globalVar('g19'); out(v); }"
             "function tooMany(){ globalVar('another', 1); }"
             "function unknown(){ v=globalVar('nothing'); }");
    std::vector<Object> args(19, Object(0.0f));
    l.s.Exec("ok", args);
    EXPECT_EQ(Text(l.LastOut()), "1");
    std::string err = ExecError(l, "over", args);
    EXPECT_NE(err.find("[function over line:1]"), std::string::npos) << err;

    // This run has to come before tooMany: it fills all 20 globals, g0 to g19, which outlive the
    // call and leave no room for another name.
    l.s.Exec("globals");
    EXPECT_EQ(Text(l.LastOut()), "19");
    EXPECT_EQ(l.s.GlobalVars.Count(), 20);
    EXPECT_NE(ExecError(l, "tooMany").find("function tooMany"), std::string::npos);
    EXPECT_NE(ExecError(l, "unknown").find("globalVar[nothing] unknown!"), std::string::npos);
    // A wrong number of arguments is refused with a message that names no line. Starting with no
    // arguments at all is allowed and leaves the parameters unset.
    EXPECT_EQ(ExecError(l, "ok", std::vector<Object>(2)), "error! ok args length ");
    EXPECT_EQ(l.s.FreeInstances(), Scripter::POOL_SIZE);
}

TEST(Scripter, SleepsAndResumes) {
    Loaded l("function t(){ a(); sleep(1); b(); } function z(){ a(); sleep(0); b(); } function other(){ c(); }");
    l.s.Exec("t");
    EXPECT_TRUE(l.s.IsPause());
    // The elapsed time adds up over the updates: two halves make exactly 1, and the script sleeps
    // on. The third brings it to 1.5, and b is called within that same Update.
    l.s.Update(0.5f);
    l.s.Update(0.5f);
    EXPECT_TRUE(l.s.IsPause());  // 1 is not above 1
    l.s.Exec("other");
    l.s.Call("other");
    l.s.Call("c");
    EXPECT_EQ(l.host.Count("c"), 0);  // dropped and ignored while sleeping
    l.s.Update(0.5f);
    EXPECT_FALSE(l.s.IsPause());
    EXPECT_EQ(l.host.Count("b"), 1);
    EXPECT_EQ(l.s.CurrentExec(), nullptr);

    l.s.Exec("z");
    l.s.Update(100.0f);
    EXPECT_TRUE(l.s.IsPause());  // a sleep of 0 waits for an answer
    l.s.Resume(Object());
    // The count covers both runs, one b from t and one from z.
    EXPECT_EQ(l.host.Count("b"), 2);
}

TEST(Scripter, WaitsForALaterAnswer) {
    Loaded l("function t(){ x=ask(); out('got '+x); } function other(){ c(); }");
    l.host.onCall = [&](const std::string& name, std::span<const Object>) {
        // Leaves ask without an answer, which keeps t current and waiting.
        if (name != "ask") l.s.Resume(Object());
    };
    l.s.Exec("t");
    EXPECT_EQ(l.host.Outs().size(), 0u);
    l.s.Exec("other");  // dropped: a call is current
    EXPECT_EQ(l.host.Count("c"), 0);
    l.s.Update(10.0f);
    EXPECT_EQ(l.host.Outs().size(), 0u);
    // The rest of t runs inside this Resume, so its output is there on the next line. Time passed
    // through Update does not stand in for an answer.
    l.s.Resume(Object(std::int32_t{7}));  // an integer, as the random-integer function answers
    EXPECT_EQ(Text(l.LastOut()), "got 7");
    // Now that t has ended, other runs. Its earlier start was dropped and not queued, so c is
    // counted once.
    l.s.Exec("other");
    EXPECT_EQ(l.host.Count("c"), 1);
}

TEST(Scripter, TakesTheLastOfTwoImmediateAnswers) {
    Loaded l("function t(){ x=ask(); pass(x); out('e'+x); }");
    l.host.onCall = [&](const std::string& name, std::span<const Object>) {
        if (name == "ask") {
            // Both answers arrive while the host is still inside the call. The second replaces the
            // first, so x becomes 2 and the script goes on only once.
            l.s.Resume(Object(1.0f));
            l.s.Resume(Object(std::int32_t{2}));
        } else {
            l.s.Resume(Object());
        }
    };
    l.s.Exec("t");
    EXPECT_EQ(Text(l.LastOut()), "e2");
    ASSERT_EQ(l.host.Count("pass"), 1);
    // The call to ask is at index 0 and pass at index 1. The integer reaches the host as an
    // integer and is not turned into a float on its way through x.
    EXPECT_TRUE(l.host.calls[1].args[0].IsInt());
}

TEST(Scripter, ReturnInsideAnIfEndsTheFunction) {
    // The return lies inside an open block, and the run has to end cleanly from there for u to
    // start afterwards.
    Loaded l("function t(){ if(true){ return 1; } never(); } function u(){ yes(); }");
    l.s.Exec("t");
    EXPECT_EQ(l.host.Count("never"), 0);
    EXPECT_EQ(l.s.CurrentExec(), nullptr);
    l.s.Exec("u");
    EXPECT_EQ(l.host.Count("yes"), 1);
}

TEST(Scripter, StopsARunawayRunAndStaysUsable) {
    // deep(3) calls itself down to n=0 and only then loops, so the limit strikes with four calls
    // in progress and all four have to be released.
    Loaded l("function spin(){ while(true){ tick(); } } function deep(n){ if(n>0){ deep(n-1); } while(true){} }"
             "function fine(){ ok(); }");
    std::string err = ExecError(l, "spin");
    EXPECT_NE(err.find("script run over 1000000 steps"), std::string::npos) << err;
    EXPECT_NE(err.find("[function spin line:"), std::string::npos) << err;
    // The answers of the host do not start the step count again; otherwise this loop would not
    // reach the limit.
    EXPECT_GT(l.host.Count("tick"), 1000);
    EXPECT_EQ(l.s.FreeInstances(), Scripter::POOL_SIZE);
    EXPECT_EQ(l.s.CurrentExec(), nullptr);

    const Object three[] = {Object(3.0f)};
    err = ExecError(l, "deep", three);
    EXPECT_NE(err.find("[function deep line:"), std::string::npos) << err;
    EXPECT_EQ(l.s.FreeInstances(), Scripter::POOL_SIZE);
    l.s.Exec("fine");
    EXPECT_EQ(l.host.Count("ok"), 1);
}

TEST(Scripter, AnErrorFromTheHostLeavesItUsable) {
    Loaded l("function t(){ boom(); } function u(){ fine(); }");
    l.host.onCall = [&](const std::string& name, std::span<const Object>) {
        // The exception passes out through the interpreter, which adds the function and line to
        // its text and drops the run.
        if (name == "boom") throw Core::GameException("host says no");
        l.s.Resume(Object());
    };
    EXPECT_EQ(ExecError(l, "t"), "host says no [function t line:0]");
    l.s.Exec("u");
    EXPECT_EQ(l.host.Count("fine"), 1);
}

TEST(Scripter, CallStartsScriptFunctionsAndOtherwiseReachesTheHost) {
    Loaded l("function f(a){ out(a); } function f(a){ out('later '+a); } function g(a){ return 'r'+a; }"
             "function w(){ x=ask(); out('w '+x); }");
    const Object one[] = {Object(1.0f)};
    l.s.Call("f", one);
    EXPECT_EQ(Text(l.LastOut()), "later 1");  // the later of two functions of one name
    l.s.Call("hostOnly", one);
    EXPECT_EQ(l.host.Count("hostOnly"), 1);

    // A script function called while another waits for its answer hands its result over.
    l.host.onCall = [&](const std::string& name, std::span<const Object>) {
        if (name != "ask") l.s.Resume(Object());
    };
    l.s.Exec("w");
    // While a script waits for an answer, Exec is dropped but Call still starts a function. The
    // value g returns, r1, then serves as the answer to ask.
    l.s.Call("g", one);
    EXPECT_EQ(Text(l.LastOut()), "w r1");
}

TEST(Scripter, UnknownFunctionsAndStrayAnswersAreHarmless) {
    // The capture starts before the stray calls, so that the warning about the missing function
    // can be looked up.
    Engine::Log::BeginCapture();
    Loaded l("function t(){ a(); } function p(x){ out(x); }");
    l.s.Exec("p");  // started without arguments: the parameter is unset
    EXPECT_EQ(Text(l.LastOut()), "undefined");
    l.s.Exec("missing");
    // No call is current at this point, so the answer has nowhere to go and leaves no trace.
    l.s.Resume(Object(1.0f));
    EXPECT_TRUE(Engine::Log::Contains("missing", Engine::LogLevel::Warning));
    Engine::Log::EndCapture();
    EXPECT_EQ(l.s.CurrentExec(), nullptr);
    l.s.Exec("t");
    EXPECT_EQ(l.host.Count("a"), 1);
}

TEST(Scripter, GivesArgumentsAndTextsToTheHost) {
    // Literals keep their kind on the way to the host, and an argument may be a calculation such
    // as n+1, which is worked out first.
    Loaded l("function t(n){ show('k', n, true, -2.5, n+1); }");
    const Object args[] = {Object(3.0f)};
    l.s.Exec("t", args);
    ASSERT_EQ(l.host.calls.size(), 1u);
    const auto& c = l.host.calls[0];
    EXPECT_EQ(c.name, "show");
    ASSERT_EQ(c.args.size(), 5u);
    EXPECT_EQ(c.args[0].AsText(), "k");
    EXPECT_EQ(c.args[1].AsFloat(), 3.0f);
    EXPECT_TRUE(c.args[2].AsBool());
    EXPECT_EQ(c.args[3].AsFloat(), -2.5f);
    EXPECT_EQ(c.args[4].AsFloat(), 4.0f);
}

TEST(Scripter, DisposeReleasesEverything) {
    Loaded l("function t(){ x=ask(); }");
    // With this off and no callback set, ask stays open, so Dispose meets a run that is still
    // waiting.
    l.host.answerAtOnce = false;
    l.s.Exec("t");
    l.s.Dispose();
    EXPECT_EQ(l.s.CurrentExec(), nullptr);
    EXPECT_FALSE(l.s.HasFunction("t"));
    l.s.Resume(Object());
    l.s.Exec("t");
    // The one call is the ask from before Dispose; neither the late answer nor the new start adds
    // another.
    EXPECT_EQ(l.host.calls.size(), 1u);
}

TEST(Scripter, RemembersNoVariableSlotAcrossCalls) {
    // The same names land in different slots from one call to the next, and in recursion two
    // calls of one function alternate; every read must still find its own call's variable.
    Loaded l(
        "function g(flag){ if(flag){ a=1; b=2; } else { b=3; a=4; } out(a); out(b); }"
        "function r(n){ v=n; if(n>0){ w=r(n-1); } out(v); return v; }");
    // With true, a is assigned before b; with false, b comes first. A place remembered from the
    // run before would swap the two values, 4 and 3. In r(2) the innermost call shows its v first,
    // so 0, 1, 2 come out on the way back.
    const Object yes[] = {Object(true)}, no[] = {Object(false)}, two[] = {Object(2.0f)};
    l.s.Exec("g", yes);
    l.s.Exec("g", no);
    l.s.Exec("g", yes);
    l.s.Exec("r", two);
    std::vector<std::string> outs;
    for (auto& o : l.host.Outs()) outs.push_back(Text(o));
    EXPECT_EQ(outs, (std::vector<std::string>{"1", "2", "4", "3", "1", "2", "0", "1", "2"}));
}

TEST(Scripter, StopsAtTheStepLimitOnTheSameLineHoweverTheLinesAreRun) {
    // Block marks, else and jumps are passed several at a time, calls of functions without
    // calls run in their caller's loop: the limit still stops a run at exactly its step.
    Loaded l(
        "function spin(){ while(true){ } }"
        "function spin2(){ i=0; while(true){ i+=1; if(i>3){ } else { } } }"
        "function add(a,b){ return a+b; } function last(){ y=5; }"
        "function usesLast(){ a=last(); b=add(1,2)+add(3,4); out(a, b); }");
    struct Case {
        const char* func;
        std::int64_t maxSteps;
        const char* error;
    } cases[] = {
        {"spin", 7, "script run over 7 steps [function spin line:2]"},
        {"spin", 8, "script run over 8 steps [function spin line:3]"},
        {"spin", 9, "script run over 9 steps [function spin line:0]"},
        {"spin", 10, "script run over 10 steps [function spin line:1]"},
        {"spin", 23, "script run over 23 steps [function spin line:2]"},
        {"spin2", 7, "script run over 7 steps [function spin2 line:7]"},
        {"spin2", 13, "script run over 13 steps [function spin2 line:1]"},
        {"spin2", 17, "script run over 17 steps [function spin2 line:6]"},
        {"spin2", 23, "script run over 23 steps [function spin2 line:12]"},
        {"usesLast", 7, "script run over 7 steps [function add line:-1]"},
        {"usesLast", 8, "script run over 8 steps [function usesLast line:1]"},
        {"usesLast", 13, "<no error>"},
    };
    for (const auto& c : cases) {
        // One script serves all the cases, which works because each run counts its steps from
        // zero.
        l.s.MaxSteps = c.maxSteps;
        EXPECT_EQ(ExecError(l, c.func), c.error) << c.func << " " << c.maxSteps;
        EXPECT_EQ(l.s.FreeInstances(), Scripter::POOL_SIZE);
    }
    // Only the final case gets as far as out, with 5 from last() and 3+7 = 10 from the two sums.
    ASSERT_EQ(l.host.Outs().size(), 1u);
    auto& outArgs = l.host.calls.back().args;
    ASSERT_EQ(outArgs.size(), 2u);
    EXPECT_EQ(Text(outArgs[0]), "5");
    EXPECT_EQ(Text(outArgs[1]), "10");
}

TEST(Scripter, BoundsTheTextsOfARunAndStaysUsable) {
    // Text doubling stays far under the step limit: the length of one text stops it, long
    // before memory runs out; many texts under that length stop at the bound of the run.
    Loaded l(
        "function grow(){ s='ab'; while(true){ s=s+s; } }"
        "function many(){ s='0123456789abcdef'; i=0; while(i<11){ s=s+s; i+=1; }"
        "  a=s+s; b=s+s; c=s+s; d=s+s; e=s+s; f=s+s; g=s+s; h=s+s; j=s+s; k=s+s; m=s+s; n=s+s; o=s+s;"
        "  p=s+s; q=s+s; r=s+s; never(); }"
        "function edge(){ s='0123456789abcdef'; i=0; while(i<12){ s=s+s; i+=1; } out(s); t=s+'x'; }"
        "function fine(){ ok(); }");
    l.s.Name = "data/script/t";
    std::string err = ExecError(l, "grow");
    // Looking for the start of the message at position 0 only leaves the line number open.
    EXPECT_EQ(err.rfind("script text over 65536 bytes [script data/script/t function grow line:", 0), 0u) << err;
    EXPECT_LT(l.s.HeldTextBytes(), 4096u);  // the long buffers are let go

    err = ExecError(l, "many");
    EXPECT_EQ(err.rfind("script texts over 1048576 bytes [script data/script/t function many line:", 0), 0u) << err;
    EXPECT_EQ(l.host.Count("never"), 0);
    EXPECT_LT(l.s.HeldTextBytes(), 4096u);

    // Exactly the bound is a text like any other; one byte more is not.
    err = ExecError(l, "edge");
    ASSERT_EQ(l.host.Outs().size(), 1u);
    // Sixteen bytes doubled 12 times are 65536, which still counts as allowed.
    EXPECT_EQ(l.host.Outs()[0].AsText().size(), 65536u);
    EXPECT_EQ(err.rfind("script text over 65536 bytes [script data/script/t function edge line:", 0), 0u) << err;

    EXPECT_EQ(l.s.FreeInstances(), Scripter::POOL_SIZE);
    l.s.Exec("fine");
    EXPECT_EQ(l.host.Count("ok"), 1);
}

TEST(Scripter, FunctionsStartedTogetherDuringACallRunInTurn) {
    // The host starts two functions in one call: the later runs first, as the call of the
    // earlier, which has not run a line yet and then runs from its start.
    Loaded l("function t(){ x=ask(); out('t ' + x); } function f(){ out('f'); return 'from f'; } function g(){ out('g'); }");
    l.host.onCall = [&](const std::string& name, std::span<const Object>) {
        if (name != "ask") return l.s.Resume(Object());
        // Neither function runs inside these calls; both are only put in line until the host
        // returns.
        l.s.Call("f");
        l.s.Call("g");
    };
    l.s.Exec("t");
    std::vector<std::string> outs;
    for (auto& o : l.host.Outs()) outs.push_back(Text(o));
    // The value f returns is the answer that t receives, as f is the call that ends right before t
    // goes on.
    EXPECT_EQ(outs, (std::vector<std::string>{"g", "f", "t from f"}));
    EXPECT_EQ(l.s.CurrentExec(), nullptr);
}

TEST(Scripter, AnIncrementAndItsConditionTakeTheGeneralCourseForOtherValues) {
    // "i+=1" with the loop's test right after it runs as one pair for numbers; any other
    // value goes the general way, with the same results and errors.
    Loaded l(
        "function text(){ i='a'; n=0; while(n<1){ i+=1; n+=1; } out(i); }"
        "function cond(){ i=0; j='x'; while(true){ i+=1; if(i==j){ out('never'); } if(i>2){ break; } } out(i); }"
        "function bad(){ i=0; b=true; while(true){ i+=1; if(i<b){ } } }"
        "function unset(){ i+=1; out(i); }");
    l.s.Exec("text");
    l.s.Exec("cond");
    l.s.Exec("unset");
    std::vector<std::string> outs;
    for (auto& o : l.host.Outs()) outs.push_back(Text(o));
    EXPECT_EQ(outs, (std::vector<std::string>{"a1", "3", "undefined1"}));
    // The second run in the failure message takes place only if the check fails.
    EXPECT_EQ(ExecError(l, "bad").rfind("invalid cast [if condition] [function bad line:", 0), 0u) << ExecError(l, "bad");
}

TEST(Scripter, ThreeOperandLinesOfNumbersAndOfOtherValues) {
    Loaded l("function tri(a){ x=a+1*2; y=a*2<5; z=a-1/0; w=a/2==1; v=1+a!=3; out(x); out(y); out(z); out(w); out(v); }");
    const Object two[] = {Object(2.0f)}, text[] = {Object("s")};
    l.s.Exec("tri", two);
    l.s.Exec("tri", text);
    std::vector<std::string> outs;
    for (auto& o : l.host.Outs()) outs.push_back(Text(o));
    // With a=2 the lines are (2+1)*2 = 6, 4<5, (2-1)/0, 1==1 and 3!=3. With the text s, plus joins
    // and the other arithmetic changes nothing. Even the comparison y gives back s and no boolean,
    // while == and != still compare and give False and True.
    EXPECT_EQ(outs, (std::vector<std::string>{"6", "True", "Infinity", "True", "False",  //
                                              "s1", "s", "s", "False", "True"}));
}
