/*
 * Feeds small script texts to the compiler and checks the exact bytes, listings and messages that
 * come back. Faults surface in two ways: a line that cannot be translated is reported through the
 * error text and flag, with no bytes, while a broken structure is thrown as a GameException.
 * Compile and CompileThrows wrap these two ways, and CompileOk from the shared test header serves
 * texts that must succeed. Other tests call the text scanning helpers directly and push very long
 * input through the whole compiler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameException.h"
#include "script/RegHelper.h"
#include "script/ScriptTestHost.h"

using Lib::Script::Compile::RegHelper;
using Lib::Script::Compile::ScriptCompiler;
using namespace ScriptTest;

namespace {

struct Result {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string listing, error;
    bool isError = false;
};

Result Compile(const std::string& text) {
    Result r;
    r.bytes = ScriptCompiler::Compile(text, r.listing, r.error, r.isError);
    return r;
}

// A text that compiles, or that merely sets the error flag, gives the marker, so a fault reported
// in the wrong way shows up as a mismatch. Exceptions other than GameException are let through and
// fail the test.
std::string CompileThrows(const std::string& text) {
    try {
        Compile(text);
    } catch (const Core::GameException& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(ScriptCompiler, WritesTheDocumentedBytes) {
    EXPECT_EQ(CompileOk("function f(a){return a;}"),
              (std::vector<std::uint8_t>{0x01, 0x00, 0x01, 0x66, 0x01, 0x00, 0x00, 0x00, 0x01, 0x61, 0xFA, 0xF9, 0x36,
                                         0x01, 0x61, 0xFF, 0xFE, 0xFD}));
    EXPECT_EQ(CompileOk("function g(){x=a+1;}"),
              (std::vector<std::uint8_t>{0x01, 0x00, 0x01, 0x67, 0x00, 0x00, 0x00, 0x00, 0xFA, 0xFC, 0x36, 0x01, 0x78,
                                         0x6C, 0x36, 0x01, 0x61, 0x64, 0x33, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFE, 0xFD}));
    // Text without a function is no fault. The first byte counts the functions, so it is 0 and the
    // end mark follows at once.
    EXPECT_EQ(CompileOk("no functions here;"), (std::vector<std::uint8_t>{0x00, 0xFD}));
}

TEST(ScriptCompiler, LowersWhileWithBreakToJumps) {
    Result r = Compile("function f(n){ var i=0; while(i<n){ if(i==2){ break; } i+=1; } return i; }");
    ASSERT_TRUE(r.bytes);
    EXPECT_EQ(r.listing,
              "function f\r\n"
              "0\t:\tvar i=0\r\n"
              "1\t:\t{\r\n"
              "2\t:\t\tif(i==2)\r\n"
              "3\t:\t\t{\r\n"
              "4\t:\t\t\tbreak\r\n"
              "5\t:\t\t}\r\n"
              "6\t:\t\ti+=1\r\n"
              "7\t:\t\tif(i<n)\r\n"
              "8\t:\t\t{\r\n"
              "9\t:\t\t\tgoto 1\r\n"
              "10\t:\t\t}\r\n"
              "11\t:\t}\r\n"
              "12\t:\treturn i\r\n"
              "\r\n");
    // Line 4 is a jump to the loop's closing brace, line 11.
    const std::vector<std::uint8_t> jump{0x0A, 0x0B, 0x00, 0x00, 0x00};
    EXPECT_NE(std::search(r.bytes->begin(), r.bytes->end(), jump.begin(), jump.end()), r.bytes->end());
}

TEST(ScriptCompiler, IfElseJumpsOverTheElseBlock) {
    // With the jump put in, the lines are if(a), {, x(), goto 9, }, else, {, y(), }, numbered 0 to
    // 8. Target 9 is therefore one past the last line.
    Result r = Compile("function f(){if(a){x();}else{y();}}");
    ASSERT_TRUE(r.bytes);
    // The jump at the end of the if block lands at the end of the function.
    EXPECT_NE(r.listing.find("3\t:\t\tgoto 9\r\n"), std::string::npos) << r.listing;
}

TEST(ScriptCompiler, ReportsFaultyLines) {
    // A message quotes the part that was not understood with the bracket contents blanked, one
    // space per character. In f(g(x)) the blanked part ends at the first closing bracket: g(x
    // becomes three spaces and the outer bracket is left over. Line numbers start at 0 in each
    // function, and in the last case only the first faulty function is reported.
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"function f(){(a+b)/c;}", "function f\r\nline:0 error1001 unknown type [(   )] (a+b)/c"},
        {"function f(){x=1;y=#;}", "function f\r\nline:1 error1001 unknown type [#] y=#"},
        {"function f(){f(g(x));}", "function f\r\nline:0 error1002 unknown method [f(   ))] f(g(x))"},
        {"function f(){return f(g(x));}", "function f\r\nline:0 error1002 unknown method [f(   ))] f(g(x))"},
        {"function f(){goto nowhere;}", "function f\r\nline:0 error1003 unknown goto [nowhere] goto nowhere"},
        {"function f(){goto 5;}", "function f\r\nline:0 error1003 unknown goto [5] goto 5"},
        {"function ok(){x=1;} function f(){x=1+#;} function g(){y=#;}",
         "function f\r\nline:0 error1001 unknown type [#] x=1+#"},
    };
    for (const auto& c : cases) {
        Result r = Compile(c.script);
        EXPECT_TRUE(r.isError) << c.script;
        EXPECT_FALSE(r.bytes) << c.script;
        EXPECT_EQ(r.error, c.error) << c.script;
    }
    // The listing holds everything up to the failing function; later functions are not compiled.
    Result r = Compile("function ok(){x=1;} function f(){y=#;} function g(){z=2;}");
    // The faulty line itself is listed too, so the listing ends at the place the error names.
    EXPECT_NE(r.listing.find("function ok\r\n0\t:\tx=1\r\n\r\nfunction f\r\n0\t:\ty=#\r\n"), std::string::npos);
    EXPECT_EQ(r.listing.find("function g"), std::string::npos);
}

TEST(ScriptCompiler, RaisesStructuralFaults) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"function f(){if(a){x();", "[ERROR]_GetEndBlockIndex = 1"},
        {"function f(){x();break;}", "_GetLoopIndex not found 1"},
        {"function f(){continue;}", "_GetLoopIndex not found 0"},
        {"function f(){x=-y;}", "value unknown type [-y]\ncode = x=-y"},
        {"function f(){x+=1+=2;}", "unknown operator [+=]"},
        {"function f(){x=*2;}", "unknown error code={x=*2}"},
        {"function f(){x=1-;}", "unknown error code={x=1-}"},
        {"function f(){x=1.2.3;}", "number format [1.2.3]"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompileThrows(c.script), c.message) << c.script;
}

TEST(ScriptCompiler, RequiresBlocksAfterHeads) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"function f(){if(a){x();}else y();}", "function f line:4 block expected [else y()]"},
        {"function f(){if(a){y();}else if(b){z();}}", "function f line:4 block expected [else if(b)]"},
        {"function f(){if(a)x();}", "function f line:0 block expected [if(a)x()]"},
        {"function f(){if(a);}", "function f line:0 block expected [if(a)]"},
        {"function f(){while(a)x();}", "function f line:0 block expected [while(a)x()]"},
        {"function f(){for(i=0;i<3;i++)x();}", "function f line:0 block expected [for(i=0]"},
        {"function f(){if(a){x();}else;}", "function f line:4 block expected [else]"},
        {"function f(){if(a)b{x();}}", "function f line:0 block expected [if(a)b]"},
        {"function f(){while(a)b{x();}}", "function f line:0 block expected [while(a)b]"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompileThrows(c.script), c.message) << c.script;
}

TEST(ScriptCompiler, RefusesCallsInConditions) {
    // The lines are those of the lowered loops. A while has { at 0, x() at 1 and its test at 2; a
    // for has i=0, {, x(), i++ and then its test at 4.
    EXPECT_EQ(CompileThrows("function f(){if(g()==1){x();}}"), "function f line:0 call in condition [g]");
    EXPECT_EQ(CompileThrows("function f(){while(g(1)){x();}}"), "function f line:2 call in condition [g]");
    EXPECT_EQ(CompileThrows("function f(){for(i=0;i<g();i++){x();}}"), "function f line:4 call in condition [g]");
}

TEST(ScriptCompiler, RefusesCountsTheByteFormCannotHold) {
    std::string many;
    for (int i = 0; i < 256; ++i) many += "function f" + std::to_string(i) + "(){x=1;}";
    EXPECT_EQ(CompileThrows(many), "too many functions [256]");
    // Cutting off the last function leaves 255, the largest count that one byte can hold.
    many.erase(many.rfind("function"));
    EXPECT_EQ(CompileOk(many)[0], 255);

    std::string params = "a0";
    // Builds a0 to a19, exactly 20 names, so that adding b makes 21. The bound matches the 20
    // variables a call can hold, since parameters take up the same places.
    for (int i = 1; i < 20; ++i) params += ",a" + std::to_string(i);
    CompileOk("function f(" + params + "){x=1;}");
    EXPECT_EQ(CompileThrows("function f(" + params + ",b){x=1;}"), "function f too many parameters [21]");
}

TEST(ScriptCompiler, PreparesTheTextInItsOrder) {
    // "var" and a line break run together: the assignment goes to "varx".
    Result r = Compile("function f(){var\nx=1;}");
    EXPECT_NE(r.listing.find("0\t:\tvarx=1\r\n"), std::string::npos) << r.listing;
    // Spaces go around operators, shrink between words, and the "return " of a negative stays.
    r = Compile("function f(){  var   i  =  0 ; return   -1 ; /* x */ y  (  1 , 2 ) ;}");
    EXPECT_NE(r.listing.find("0\t:\tvar i=0\r\n1\t:\treturn -1\r\n2\t:\ty(1,2)\r\n"), std::string::npos) << r.listing;
    // Literals keep their spaces.
    r = Compile("function f(){s = 'a  b' ;}");
    // Single quotes come out as double quotes in the prepared text.
    EXPECT_NE(r.listing.find("0\t:\ts=\"a  b\"\r\n"), std::string::npos) << r.listing;
}

TEST(RegHelper, StripsComments) {
    // The comment is taken out up to the line feed, so the carriage return goes with it and the
    // line feed stays.
    EXPECT_EQ(RegHelper::CommentDelSingle("a=1; // one\r\nb=2;//two"), "a=1; \nb=2;");
    // The three characters after b count as a whole comment, which leaves the later closing mark
    // in the text. A comment that is not closed is kept.
    EXPECT_EQ(RegHelper::CommentDelMulti("a/* x */b/*/c*/d/* open"), "abc*/d/* open");
    EXPECT_EQ(RegHelper::CommentDelMulti("/* a */"), "");
    EXPECT_EQ(RegHelper::CountChar("f(a(b))", '('), 2);
    EXPECT_EQ(RegHelper::CountChar("", ')'), 0);
}

TEST(RegHelper, ScansCallsLikeTheCallPattern) {
    RegHelper::CallMatch m;
    // A name cannot start with a digit, so the match skips the 9 and begins at index 3. The match
    // is 9 characters long, and the next scan goes on from index 12, at the plus sign.
    ASSERT_TRUE(RegHelper::CallMethod("x=9ab_1(c,d)+e(f)", 0, m));
    EXPECT_EQ(m.Name, "ab_1");
    EXPECT_EQ(m.Args, "c,d");
    EXPECT_EQ(m.Index, 3u);
    ASSERT_TRUE(RegHelper::CallMethod("x=9ab_1(c,d)+e(f)", m.Index + m.Length, m));
    EXPECT_EQ(m.Name, "e");
    EXPECT_FALSE(RegHelper::CallMethod("f(a", 0, m));
    EXPECT_FALSE(RegHelper::CallMethod("(a)", 0, m));
}

TEST(ScriptCompiler, HandlesLongTextWithoutDeepRecursion) {
    // Long lines and long literals must not exhaust the stack.
    std::string text = "function f(){s='" + std::string(200000, 'x') + "';t=1";
    for (int i = 0; i < 20000; ++i) text += "+1";
    text += ";}";
    Result r = Compile(text);
    // The error is cut short because a message can repeat its line, and these lines are tens of
    // thousands of characters long.
    EXPECT_FALSE(r.isError) << r.error.substr(0, 200);
}
