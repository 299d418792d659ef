/*
 * Hands byte sequences to Scripter::Parse and checks what the loader accepts and how it refuses
 * the rest. Script and Out build small valid frames around hand-written records, while CompileOk
 * supplies real programs to cut short or damage. LoadError loads into a fresh interpreter and
 * turns the outcome into text that can be compared. Loading is also followed by a run where the
 * effect of a record shows only in what the script does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameException.h"
#include "script/BinaryType.h"
#include "script/ScriptTestHost.h"

using Lib::Script::BinaryType;
using namespace ScriptTest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A one-function script "t" with no parameters around the given line records.
Bytes Script(const Bytes& lines, std::uint8_t count = 1) {
    // The header is the declared function count, the tag, a name with its length in front and a
    // four-byte parameter count. Exactly one function is written whatever count says.
    Bytes b{count, BinaryType::Function, 1, 't', 0, 0, 0, 0};
    b.insert(b.end(), lines.begin(), lines.end());
    b.push_back(BinaryType::EndFunc);
    b.push_back(BinaryType::EndAll);
    return b;
}

// "out(<value bytes>)" as a Calculate record.
Bytes Out(const Bytes& valueCalc) {
    // The value has to be a complete calculation with its own CalcReturn and EndCalc. The EndCalc
    // added here closes only the outer call, and the 1 after the name is its argument count.
    Bytes b{BinaryType::Calculate, BinaryType::CalcReturn, BinaryType::ClassMethod, 3, 'o', 'u', 't', 1};
    b.insert(b.end(), valueCalc.begin(), valueCalc.end());
    b.push_back(BinaryType::EndCalc);
    return b;
}

// The host is declared before the interpreter, so it outlives the object that holds its address.
std::string LoadError(const Bytes& bytes) {
    Host host;
    Scripter s(&host);
    host.script = &s;
    try {
        s.Parse(bytes);
    } catch (const Core::GameException& e) {
        return e.what();
    }
    return "<loaded>";
}

// The four bytes are a float with the lowest byte first: 0x40A00000 is 1.25 times 4.
const Bytes FIVE{BinaryType::ClassFloat, 0x00, 0x00, 0xA0, 0x40};  // 5.0f
const Bytes THREE{BinaryType::ClassFloat, 0x00, 0x00, 0x40, 0x40}; // 3.0f

}  // namespace

TEST(ScriptLoader, RefusesEveryTruncation) {
    // The text mixes strings, booleans, negative numbers, a call with arguments, an else and a
    // loop, so the cuts below fall inside many kinds of record.
    Bytes full = CompileOk(
        "function f(a,b){ s='text'; if(a<b){ x=g(a,'q',true); } else { x=-1.5; } while(x<3){ x+=1; } return x; }");
    // The whole sequence has to load first; otherwise the refusals in the loop would prove nothing
    // about the cuts.
    ASSERT_EQ(LoadError(full), "<loaded>");
    // Starts with empty input and ends one byte short, where only the final end mark is absent.
    for (std::size_t n = 0; n < full.size(); ++n) {
        Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(LoadError(part), "<loaded>") << "length " << n;
    }
}

TEST(ScriptLoader, ChecksFieldsAgainstTheInput) {
    // A script of one line allows goto 0 and goto 1, the latter being its end, so 2 is the first
    // bad target. The block end of an if is stricter and has to be a real line, so 1 is refused
    // there. Counts and targets are signed: four FF bytes read as -1. Calls in conditions and
    // arguments are refused here too, although the compiler does not produce them.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* fragment;
    } cases[] = {
        {"string longer than the input", {1, BinaryType::Function, 0x7F, 't'}, "bad string length"},
        {"endless length prefix", {1, BinaryType::Function, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "bad string length"},
        {"21 parameters", {1, BinaryType::Function, 1, 't', 21, 0, 0, 0}, "bad parameter count 21"},
        {"negative parameters", {1, BinaryType::Function, 1, 't', 0xFF, 0xFF, 0xFF, 0xFF}, "bad parameter count -1"},
        {"goto past the end", Script({BinaryType::Goto, 2, 0, 0, 0}), "goto 2 outside function t"},
        {"negative goto", Script({BinaryType::Goto, 0xFF, 0xFF, 0xFF, 0xFF}), "goto -1 outside"},
        {"bad goto in a function left open",
         {2, BinaryType::Function, 1, 'f', 0, 0, 0, 0, BinaryType::Goto, 9, 0, 0, 0, BinaryType::Function, 1, 'g', 0, 0,
          0, 0, BinaryType::EndFunc, BinaryType::EndAll},
         "goto 9 outside function f"},
        {"if ending at the end",
         Script({BinaryType::If, 1, 0, 0, 0, BinaryType::CalcReturn, BinaryType::ClassBool, 1, BinaryType::EndCalc}),
         "if block end 1 outside"},
        {"call in a condition",
         Script({BinaryType::If, 0, 0, 0, 0, BinaryType::CalcReturn, BinaryType::ClassMethod, 1, 'g', 0,
                 BinaryType::EndCalc}),
         "call in a condition"},
        {"call in an argument",
         Script(Out({BinaryType::CalcReturn, BinaryType::ClassMethod, 1, 'g', 0, BinaryType::EndCalc})), "call in"},
        {"unknown value tag", Script({BinaryType::Calculate, BinaryType::CalcReturn, 60, BinaryType::EndCalc}),
         "unknown value tag 60"},
        {"line before any function", {1, BinaryType::BlockStart, BinaryType::EndAll}, "line outside a function"},
        {"line after the end of a function",
         {1, BinaryType::Function, 1, 't', 0, 0, 0, 0, BinaryType::EndFunc, BinaryType::BlockEnd, BinaryType::EndAll},
         "line outside a function"},
        {"more functions than declared",
         {1, BinaryType::Function, 1, 'a', 0, 0, 0, 0, BinaryType::EndFunc, BinaryType::Function, 1, 'b', 0, 0, 0, 0,
          BinaryType::EndFunc, BinaryType::EndAll},
         "more functions than declared"},
        {"trailing operator",
         Script({BinaryType::Calculate, BinaryType::CalcReturn, BinaryType::ClassBool, 1, BinaryType::Plus,
                 BinaryType::EndCalc}),
         "ends with an operator"},
        {"assignment of nothing",
         Script({BinaryType::Calculate, BinaryType::CalcVar, BinaryType::ClassVar, 1, 'x', BinaryType::EndCalc}),
         "assignment without a value"},
    };
    for (const auto& c : cases) {
        std::string err = LoadError(c.bytes);
        // Only a fragment is compared, as the message may carry more around it.
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.what << ": " << err;
    }
}

TEST(ScriptLoader, GotoToTheEndAndUnknownCodesAreAccepted) {
    // A jump to Count ends the function; unknown records are passed over; an unknown operator
    // leaves the value as it was.
    Bytes calc{BinaryType::CalcReturn};
    // The value is 5, then code 200, then 3. The result stays 5, so the operand behind the unknown
    // operator has no effect.
    calc.insert(calc.end(), FIVE.begin(), FIVE.end());
    calc.push_back(200);
    calc.insert(calc.end(), THREE.begin(), THREE.end());
    calc.push_back(BinaryType::EndCalc);
    Bytes lines = Out(calc);
    lines.push_back(77);  // unknown record
    // The unknown record takes no line number: the lines are out at 0, this jump at 1 and the
    // second out at 2. Target 3 is therefore the end. Were record 77 counted, 3 would be the
    // second out and two values would arrive.
    Bytes jump{BinaryType::Goto, 3, 0, 0, 0};
    lines.insert(lines.end(), jump.begin(), jump.end());
    Bytes never = Out({BinaryType::CalcReturn, BinaryType::ClassString, 1, 'n', BinaryType::EndCalc});
    lines.insert(lines.end(), never.begin(), never.end());

    Host host;
    Scripter s(&host);
    host.script = &s;
    s.Parse(Script(lines));
    s.Exec("t");
    auto outs = host.Outs();
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].AsFloat(), 5.0f);
    EXPECT_EQ(BinaryType::ToString(200), "unknown");
    EXPECT_EQ(BinaryType::ToString(BinaryType::FuncReturn), "FuncReturn");
}

TEST(ScriptLoader, AFailedLoadLeavesNoFunctions) {
    Host host;
    Scripter s(&host);
    host.script = &s;
    s.Parse(CompileOk("function t(){ out(1); }"));
    Bytes bad = CompileOk("function u(){ out(1); }");
    // Takes off only the final end mark, so u has already been read in full when the load fails.
    bad.pop_back();
    EXPECT_THROW(s.Parse(bad), Core::GameException);
    // The functions of the earlier, successful load are gone as well, so a failed Parse does not
    // fall back to the old script.
    EXPECT_FALSE(s.HasFunction("t"));
    EXPECT_FALSE(s.HasFunction("u"));
}
