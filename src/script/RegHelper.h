#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Lib::Script::Compile {

// The text patterns of the script compiler, as hand-written scanners: script text is outside
// input and may be long, so nothing here backtracks or recurses.
class RegHelper {
public:
    struct FunctionMatch {
        std::string_view Name;   // group 1
        std::string_view Params; // group 2
        std::size_t BraceEnd;    // index just after the "{" (group 3)
    };
    struct CallMatch {
        std::size_t Index = 0;
        std::size_t Length = 0;
        std::string_view Name; // group 1
        std::string_view Args; // group 2
    };

    // Removes every "//" up to the end of its line.
    static std::string CommentDelSingle(std::string_view code);
    // Removes every "/*" ... "*/"; an unclosed "/*" keeps the rest.
    static std::string CommentDelMulti(std::string_view code);
    static int CountChar(std::string_view src, char c);

    // "function NAME(PARAMS){": every match, left to right, without overlap.
    static std::vector<FunctionMatch> Function(std::string_view text);
    // "NAME(ARGS)" with ARGS up to the first ")": the leftmost match at or after start.
    static bool CallMethod(std::string_view text, std::size_t start, CallMatch& match);
    // "if(COND)": the whole text.
    static bool If(std::string_view text, std::string_view* condition = nullptr);
    // Splits at the operators; parts.size() == ops.size() + 1.
    static void OperatorSplit(std::string_view text, std::vector<std::string_view>& parts,
                              std::vector<std::string_view>& ops);
    static bool FindVar(std::string_view t);
    static bool FindInt(std::string_view t);
    static bool FindFloat(std::string_view t);
    static bool FindBool(std::string_view t);
    static bool FindString(std::string_view t);

    static bool IsNameStart(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    }
    static bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
    static bool IsWordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
};

}  // namespace Lib::Script::Compile
