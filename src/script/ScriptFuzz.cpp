/*
 * Drives the script compiler and interpreter with arbitrary bytes: one entry compiles them as text
 * and loads the result, the other loads them directly as a byte form. Both then gather possible
 * function names from the input, keep those the loaded script has and run them against a host that
 * answers two calls in three. A GameException is an accepted outcome, except when compiled output
 * fails to load; a broken invariant aborts the process.
 */
#include "script/ScriptFuzz.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/GameException.h"
#include "script/ScriptCompiler.h"
#include "script/Scripter.h"

namespace Lib::Script {

namespace {

// Answers every call at once, with a number.
class AnsweringHost : public IScriptCallBacker {
public:
    // Set before the first run, since Call answers straight through it.
    Exec::Scripter* script = nullptr;
    int calls = 0;
    void Call(const std::string&, std::span<const Object>) override {
        if (++calls % 3 == 0) return;  // now and then leave the call waiting
        script->Resume(Object(1.0f));
    }
};

void RunAll(Exec::Scripter& s, const std::vector<std::string>& names) {
    const Object args[2] = {Object(2.0f), Object("a")};
    for (const auto& name : names) {
        try {
            s.Exec(name);
            // Ends a sleep shorter than 10 seconds; the Resume after it answers a host call still
            // waiting.
            s.Update(10.0f);
            s.Resume(Object(0.0f));
            // Unlike Exec, Call is not dropped while a function waits: the new call runs on top of
            // it.
            s.Call(name, std::span<const Object>(args, 2));
        } catch (const Core::GameException&) {
        }
        if (s.FreeInstances() < 0 || s.FreeInstances() > Exec::Scripter::POOL_SIZE) std::abort();
    }
}

// Function names as the loader sees them, read back from the byte form's records.
std::vector<std::string> Names(const Exec::Scripter& s, const std::vector<std::string>& candidates) {
    std::vector<std::string> out;
    for (const auto& c : candidates)
        if (s.HasFunction(c)) out.push_back(c);
    return out;
}

}  // namespace

void ScriptFuzz::CompileOne(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string listing, error;
    bool isError = false;
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = Compile::ScriptCompiler::Compile(text, listing, error, isError);
    } catch (const Core::GameException&) {
        return;
    }
    // The flag and the result must agree: an error comes without bytes, a success with them.
    if (isError != !bytes.has_value()) std::abort();
    if (!bytes) return;
    AnsweringHost host;
    Exec::Scripter s(&host);
    s.MaxSteps = 20000;
    host.script = &s;
    try {
        s.Parse(*bytes);
    } catch (const Core::GameException& e) {
        // The compiler wrote something its own loader refuses.
        std::fprintf(stderr, "compiled script does not load: %s\n", e.what());
        std::abort();
    }
    std::vector<std::string> candidates;
    // The keyword and its space take 9 characters: for "function ab(" at 0, e moves from 9 to 11
    // and substr(9, 2) gives "ab".
    for (std::size_t p = text.find("function "); p != std::string::npos; p = text.find("function ", p + 1)) {
        std::size_t e = p + 9;
        while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
        candidates.push_back(text.substr(p + 9, e - p - 9));
    }
    RunAll(s, Names(s, candidates));
}

void ScriptFuzz::LoadOne(const std::uint8_t* data, std::size_t size) {
    AnsweringHost host;
    Exec::Scripter s(&host);
    s.MaxSteps = 20000;
    host.script = &s;
    try {
        s.Parse(std::span<const std::uint8_t>(data, size));
    } catch (const Core::GameException&) {
        return;
    }
    // Names of the Function records, found the simple way: try every short name the bytes hold.
    std::vector<std::string> candidates;
    // Each byte is tried as a length: 2, 'h', 'i' gives "hi", as 0 + 1 + 2 fits in size 3. An
    // empty input never enters the loop.
    for (std::size_t i = 0; i + 1 < size; ++i) {
        std::size_t len = data[i];
        if (len > 0 && len < 32 && i + 1 + len <= size)
            candidates.emplace_back(reinterpret_cast<const char*>(data + i + 1), len);
    }
    RunAll(s, Names(s, candidates));
}

}  // namespace Lib::Script
