/*
 * Checks the event scripts the content ships for compile errors and misspelt calls without running
 * them. Problems compiles a text to its byte form, CallNames walks that form once in its
 * constructor, and each called name is then looked up among the known ones. The form is read
 * strictly in sequence, so every reader must consume exactly the bytes of its item; one wrong
 * length would misread all that follows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "script/BinaryType.h"
#include "script/ScriptCompiler.h"
#include "script/host/ScriptEvent.h"
#include "support/TestFixture.h"

namespace {

using BT = Lib::Script::BinaryType;

// Walks a byte form and collects the script's function names and every name it calls.
class CallNames {
public:
    // The function count is read only to get past it, since the loop ends at EndAll. Running off
    // the end throws from Byte.
    explicit CallNames(const std::vector<std::uint8_t>& b) : b_(b) {
        Byte();  // function count
        while (true) {
            const std::uint8_t code = Byte();
            if (code == BT::EndAll) break;
            switch (code) {
            case BT::Function: {
                functions.insert(String());
                const std::int32_t n = Int32();
                // Parameter names are read just to move the position on.
                for (std::int32_t i = 0; i < n; ++i) String();
                break;
            }
            case BT::If:
                Int32();
                Calc();
                break;
            case BT::Goto: Int32(); break;
            case BT::Calculate: Calc(); break;
            default: break;  // block marks, function end
            }
        }
    }
    std::set<std::string> functions;
    std::vector<std::string> calls;

private:
    std::uint8_t Byte() {
        if (p_ >= b_.size()) throw std::runtime_error("byte form ends early");
        return b_[p_++];
    }
    // Low byte first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300.
    std::int32_t Int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // The length comes in groups of seven bits, lowest group first, and a set high bit says
    // another byte follows: AC 02 gives 44 + (2 << 7) = 300.
    std::string String() {
        std::size_t len = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t c = Byte();
            len |= static_cast<std::size_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) break;
        }
        std::string s;
        for (std::size_t i = 0; i < len; ++i) s += static_cast<char>(Byte());
        return s;
    }
    // Values and operators alternate. EndCalc may stand where a value is due, which is an empty
    // expression, or after a value.
    void Calc() {
        Byte();  // kind
        while (true) {
            std::uint8_t tag = Byte();
            if (tag == BT::EndCalc) return;
            Value(tag);
            if (Byte() == BT::EndCalc) return;  // else an operator
        }
    }
    void Value(std::uint8_t tag) {
        switch (tag) {
        // A float takes four bytes; its value does not matter here.
        case BT::ClassFloat: Int32(); break;
        case BT::ClassBool: Byte(); break;
        case BT::ClassString:
        case BT::ClassVar: String(); break;
        case BT::ClassMethod: {
            // Stored before the arguments are walked, so g(h(1)) lists g, then h.
            calls.push_back(String());
            const int n = Byte();
            for (int i = 0; i < n; ++i) Calc();
            break;
        }
        default: throw std::runtime_error("bad value tag " + std::to_string(tag));
        }
    }
    // Held by reference: the vector must outlive this object.
    const std::vector<std::uint8_t>& b_;
    std::size_t p_ = 0;
};

// The problems of one script text: a compile error, or each called name that is none of the
// host's functions, the built-ins and the script's own functions.
std::vector<std::string> Problems(const std::string& text) {
    std::string listing, error;
    bool isError = false;
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = Lib::Script::Compile::ScriptCompiler::Compile(text, listing, error, isError);
    } catch (const std::exception& e) {
        return {std::string("does not compile: ") + e.what()};
    }
    // Failure can show as an exception, a missing result or the error flag.
    if (!bytes || isError) return {"does not compile: " + error};
    std::vector<std::string> out;
    CallNames names(*bytes);
    for (const std::string& call : names.calls) {
        const bool known = Core::ScriptEvent::IsFunction(call) || call == "sleep" || call == "globalVar" ||
                           names.functions.count(call) > 0;
        if (!known) out.push_back("unknown call " + call);
    }
    return out;
}

using ScriptContentLint = TessTest;

// Every shipped event script compiles and calls only known names: a misspelt name would
// otherwise show only when that line runs.
TEST_F(ScriptContentLint, ShippedScriptsCompileAndCallKnownNames) {
    for (const std::string& path : Engine::Resources::List("data/script")) {
        auto text = Engine::Resources::LoadText(path);
        ASSERT_TRUE(text.has_value()) << path;
        // Comparing with an empty list, not testing for emptiness, makes a failure print the
        // problems.
        EXPECT_EQ(Problems(*text), std::vector<std::string>{}) << path;
    }
}

// In the first script f calls g before g is defined, which passes because the names of the whole
// form are collected before any call is judged. The second differs from known names in letter case
// only.
TEST_F(ScriptContentLint, FindsMisspeltCallsInEveryPlaceACallCanStand) {
    EXPECT_EQ(Problems("function f(a){ x = get_platform(); if (x == 'a') { setVar('k', x); } else { g(1); } } "
                       "function g(b){ trace(b); sleep(1); y = globalVar('n'); }"),
              std::vector<std::string>{});
    EXPECT_EQ(Problems("function f(){ x = 1 + getvar('a'); } function g(){ while (true) { SetVar('a', 1); } }"),
              (std::vector<std::string>{"unknown call getvar", "unknown call SetVar"}));
    EXPECT_EQ(Problems("function f(){ x = ; }").size(), 1u);
}

}  // namespace
