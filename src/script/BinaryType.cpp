/*
 * Turns the numeric codes of the byte form into readable names through a single switch that keeps
 * no state.
 */
#include "script/BinaryType.h"

namespace Lib::Script {

// The parameter is an int, so numbers beyond a byte are accepted too. A code without a case gives
// "unknown" rather than an exception: 104 gives "Equal", 5 gives "unknown".
std::string BinaryType::ToString(int id) {
    switch (id) {
    case Function: return "Function";
    case If: return "If";
    case Else: return "Else";
    case Operator: return "Operator";
    case BlockStart: return "BlockStart";
    case BlockEnd: return "BlockEnd";
    case Goto: return "Goto";
    case ClassFloat: return "ClassFloat";
    case ClassString: return "ClassString";
    case ClassBool: return "ClassBool";
    case ClassVar: return "ClassVar";
    case ClassMethod: return "ClassMethod";
    case Plus: return "Plus";
    case Minus: return "Minus";
    case Multiply: return "Multiply";
    case Division: return "Division";
    case Equal: return "Equal";
    case Negative: return "Negative";
    case Greater: return "Greater";
    case Less: return "Less";
    case Substitution: return "Substitution";
    case FuncReturn: return "FuncReturn";
    case Calculate: return "Calculate";
    case CalcReturn: return "CalcReturn";
    case CalcVar: return "CalcVar";
    case EndAll: return "EndAll";
    case EndFunc: return "EndFunc";
    case EndCalc: return "EndCalc";
    default: return "unknown";
    }
}

}  // namespace Lib::Script
