// Event scripts against Lua 5.4 on the same workloads. Prints time per operation of both and
// the ratio (script / Lua), and heap allocations per operation of the script side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <lua.hpp>

#include "script/ScriptCompiler.h"
#include "script/Scripter.h"

// GCC 12 misreads string concatenation (-Wrestrict) and the malloc-backed operators below.
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations so that number-only script code can be shown to allocate nothing.
static std::atomic<long long> g_allocs{0};
// Replaces the global operator for the whole program, so the script side's allocations are counted
// without touching it. Lua's standard allocator uses realloc and is not seen. A size of 0 asks for
// 1 byte, because malloc(0) may return null while new must not.
void* operator new(std::size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms release with free to match the malloc above; the compiler may call either the plain
// or the sized one.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Lib::Script::Object;
using Lib::Script::Exec::Scripter;

// Passed to the scripts as their argument and to Finish as the operation count; the two must agree
// or the time per operation is wrong.
constexpr int N = 1000;  // loop passes per benchmark iteration

// h and wait are not defined here, so they go to the host. later never returns and is driven from
// outside by Resume. In strs the comparison holds once per call, at i = 5.
const char* SCRIPT = R"(
function arith(n){ s=0; i=0; while(i<n){ s=s+i*2; i+=1; } return s; }
function add(a,b){ return a+b; }
function calls(n){ i=0; while(i<n){ x=add(i,1); i+=1; } }
function host(n){ i=0; while(i<n){ x=h(i); i+=1; } }
function later(){ while(true){ x=wait(); } }
function strs(n){ c=0; i=0; while(i<n){ s='ab'+i; if(s=='ab5'){ c+=1; } i+=1; } }
)";

// The same loops with local variables. There is no later here, since Lua_HostLater builds its own
// coroutine.
const char* LUA = R"(
function arith(n) local s=0 local i=0 while i<n do s=s+i*2 i=i+1 end return s end
function add(a,b) return a+b end
function calls(n) local i=0 local x while i<n do x=add(i,1) i=i+1 end end
function host(n) local i=0 local x while i<n do x=h(i) i=i+1 end end
function strs(n) local c=0 local i=0 local s while i<n do s='ab'..i if s=='ab5' then c=c+1 end i=i+1 end end
)";

class BenchHost : public Lib::Script::IScriptCallBacker {
public:
    // Filled in by ScriptRig once the Scripter exists. It stays null in Script_Compile1000, which
    // runs no script.
    Scripter* script = nullptr;
    void Call(const std::string& name, std::span<const Object>) override {
        // The answer is given from inside the call, before Call returns. For any other name
        // nothing happens, and the script stays paused until someone calls Resume.
        if (name == "h") script->Resume(Object(1.0f));  // answered at once; "wait" answers later
    }
};

struct ScriptRig {
    // Declared before the Scripter because that takes its address; members are built in this order
    // and destroyed in reverse.
    BenchHost host;
    Scripter s{&host};
    ScriptRig() {
        host.script = &s;
        std::string listing, error;
        bool isError = false;
        auto bytes = Lib::Script::Compile::ScriptCompiler::Compile(SCRIPT, listing, error, isError);
        if (!bytes) std::abort();
        s.Parse(*bytes);
    }
};

int LuaH(lua_State* L) {
    // Leaves one number on the stack and reports one result, the same answer BenchHost gives.
    lua_pushnumber(L, 1.0);
    return 1;
}

struct LuaRig {
    lua_State* L = luaL_newstate();
    LuaRig() {
        luaL_openlibs(L);
        lua_register(L, "h", LuaH);
        if (luaL_dostring(L, LUA) != LUA_OK) std::abort();
    }
    ~LuaRig() { lua_close(L); }
    void Run(const char* fn, int n) {
        lua_getglobal(L, fn);
        lua_pushinteger(L, n);
        // Takes one argument and asks for no results, so the stack is level after each run, even
        // for arith, which returns a sum.
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) std::abort();
    }
};

// A negative allocs means not counted and adds no counter, while 0 is a real result. For example,
// 5,000 allocations in 10 iterations of 1,000 operations give 0.5.
void Finish(benchmark::State& state, double opsPerIteration, long long allocs = -1) {
    state.counters["ops"] = opsPerIteration;
    if (allocs >= 0)
        state.counters["allocs_per_op"] =
            static_cast<double>(allocs) / (static_cast<double>(state.iterations()) * opsPerIteration);
}

void ScriptLoop(benchmark::State& state, const char* fn) {
    ScriptRig rig;
    const Object args[] = {Object(static_cast<float>(N))};
    rig.s.Exec(fn, args);  // warm the pools and buffers
    // Read after the warming run, so that what the first call sets up is not charged to the loop.
    long long before = g_allocs.load();
    for (auto _ : state) rig.s.Exec(fn, args);
    Finish(state, N, g_allocs.load() - before);
}

void LuaLoop(benchmark::State& state, const char* fn) {
    LuaRig rig;
    for (auto _ : state) rig.Run(fn, N);
    Finish(state, N);
}

void Script_Arith(benchmark::State& s) { ScriptLoop(s, "arith"); }
void Lua_Arith(benchmark::State& s) { LuaLoop(s, "arith"); }
void Script_Calls(benchmark::State& s) { ScriptLoop(s, "calls"); }
void Lua_Calls(benchmark::State& s) { LuaLoop(s, "calls"); }
void Script_HostAtOnce(benchmark::State& s) { ScriptLoop(s, "host"); }
void Lua_HostAtOnce(benchmark::State& s) { LuaLoop(s, "host"); }
void Script_Strings(benchmark::State& s) { ScriptLoop(s, "strs"); }
void Lua_Strings(benchmark::State& s) { LuaLoop(s, "strs"); }

void Script_HostLater(benchmark::State& state) {
    ScriptRig rig;
    // Runs up to the first wait and pauses there. Each Resume then makes one pass to the next
    // wait, hence one operation per iteration.
    rig.s.Exec("later");
    const Object answer(1.0f);
    rig.s.Resume(answer);
    long long before = g_allocs.load();
    for (auto _ : state) rig.s.Resume(answer);
    Finish(state, 1, g_allocs.load() - before);
}

void Lua_HostLater(benchmark::State& state) {
    LuaRig rig;
    luaL_dostring(rig.L, "co = coroutine.create(function() while true do local x = coroutine.yield() end end)");
    lua_getglobal(rig.L, "co");
    lua_State* co = lua_tothread(rig.L, -1);
    int nres = 0;
    // The first resume only takes the coroutine to its first yield. It is reachable through the
    // global co, so the collector keeps it while the loop uses it.
    lua_resume(co, rig.L, 0, &nres);
    for (auto _ : state) {
        lua_pushnumber(co, 1.0);
        lua_resume(co, rig.L, 1, &nres);
        // Removes whatever the yield handed out, here nothing, so the coroutine's stack does not
        // grow from pass to pass.
        lua_pop(co, nres);
    }
    Finish(state, 1);
}

// 1,000 lines in ten functions, the same statements in both languages.
std::string BigScript(bool lua) {
    std::string t;
    for (int f = 0; f < 10; ++f) {
        t += lua ? "function f" + std::to_string(f) + "(a,b)\n" : "function f" + std::to_string(f) + "(a,b){\n";
        // Each step of 4 writes four lines, so 25 groups in 10 functions make the 1,000. The
        // number l keeps the names apart: x0, x4, x8 and so on.
        for (int l = 0; l < 100; l += 4) {
            if (lua) {
                t += "local x" + std::to_string(l) + " = a + " + std::to_string(l) + " * b\n";
                t += "if x" + std::to_string(l) + " > 3 then\n";
                t += "  g(x" + std::to_string(l) + ", 'text " + std::to_string(l) + "')\n";
                t += "end\n";
            } else {
                t += "x" + std::to_string(l) + " = a + " + std::to_string(l) + " * b;\n";
                t += "if(x" + std::to_string(l) + " > 3){\n";
                t += "  g(x" + std::to_string(l) + ", 'text " + std::to_string(l) + "');\n";
                t += "}\n";
            }
        }
        t += lua ? "end\n" : "}\n";
    }
    return t;
}

void Script_Compile1000(benchmark::State& state) {
    const std::string text = BigScript(false);
    BenchHost host;
    for (auto _ : state) {
        std::string listing, error;
        bool isError = false;
        auto bytes = Lib::Script::Compile::ScriptCompiler::Compile(text, listing, error, isError);
        // A new Scripter for each pass, so compiling and parsing both start from nothing; the
        // whole text counts as one operation.
        Scripter s(&host);
        s.Parse(*bytes);
        benchmark::DoNotOptimize(s.HasFunction("f0"));
    }
    Finish(state, 1);
}

void Lua_Compile1000(benchmark::State& state) {
    const std::string text = BigScript(true);
    LuaRig rig;
    for (auto _ : state) {
        // Compiles the chunk without running it. The pop below removes it, or the stack would grow
        // with each iteration.
        if (luaL_loadbuffer(rig.L, text.data(), text.size(), "big") != LUA_OK) std::abort();
        lua_pop(rig.L, 1);
    }
    Finish(state, 1);
}

BENCHMARK(Script_Arith)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lua_Arith)->Unit(benchmark::kMicrosecond);
BENCHMARK(Script_Calls)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lua_Calls)->Unit(benchmark::kMicrosecond);
BENCHMARK(Script_HostAtOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lua_HostAtOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(Script_HostLater)->Unit(benchmark::kNanosecond);
BENCHMARK(Lua_HostLater)->Unit(benchmark::kNanosecond);
BENCHMARK(Script_Strings)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lua_Strings)->Unit(benchmark::kMicrosecond);
BENCHMARK(Script_Compile1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lua_Compile1000)->Unit(benchmark::kMicrosecond);

// Collects the time per operation of every run for the summary: the median of the repetitions,
// which run interleaved so that both sides see the same load of the machine.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> nsPerOp;
    std::map<std::string, double> allocsPerOp;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // With repetitions the library also reports mean, median and deviation rows; letting
            // them in would mix statistics with samples.
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            auto ops = r.counters.find("ops");
            double perOp = ops == r.counters.end() ? 1.0 : ops->second.value;
            // Converts the time of one iteration from the run's own unit: 50 us * 1e9 / 1e6 =
            // 50,000 ns, and divided by 1,000 operations that is 50 ns. Benchmarks in different
            // units can so be compared.
            double ns = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
            nsPerOp[r.run_name.function_name].push_back(ns / perOp);
            auto a = r.counters.find("allocs_per_op");
            if (a != r.counters.end()) {
                // A new entry starts at 0 and then keeps the highest count of all repetitions.
                double& most = allocsPerOp[r.run_name.function_name];
                most = std::max(most, a->second.value);
            }
        }
    }
    double Median(const std::string& name) const {
        auto it = nsPerOp.find(name);
        // -1 stands for a benchmark that did not run, such as one filtered out; main leaves that
        // workload out of the table.
        if (it == nsPerOp.end() || it->second.empty()) return -1;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        // Index 3 of seven samples; for an even count, the upper of the middle two. Sorting is
        // done on a copy, so the samples keep their order.
        return v[v.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Unless told otherwise: seven repetitions of each, interleaved.
    std::vector<char*> args(argv, argv + argc);
    // args holds pointers into these strings, so they have to live until the library has read its
    // options.
    std::string reps = "--benchmark_repetitions=7", mix = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    // Tests only the start of each argument, so any repetition count matches. Then neither default
    // is added, and the interleaving is left to the caller as well.
    for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given) {
        args.push_back(reps.data());
        args.push_back(mix.data());
    }
    // Counted before the closing null pointer is added, as argc does not include it.
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-14s %14s %14s %8s %14s\n", "workload", "script ns/op", "lua ns/op", "ratio", "script allocs");
    // Each name has to match the part after Script_ and Lua_ in the functions above, since that is
    // the key in the reporter's maps.
    for (const char* w : {"Arith", "Calls", "HostAtOnce", "HostLater", "Strings", "Compile1000"}) {
        const double s = reporter.Median(std::string("Script_") + w);
        const double l = reporter.Median(std::string("Lua_") + w);
        if (s < 0 || l < 0) continue;
        auto a = reporter.allocsPerOp.find(std::string("Script_") + w);
        // Above 1 the script is the slower: 50 ns against 25 ns prints 2.00.
        std::printf("%-14s %14.1f %14.1f %8.2f %14s\n", w, s, l, s / l,
                    a == reporter.allocsPerOp.end() ? "-" : std::to_string(a->second).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
