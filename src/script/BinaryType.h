/*
 * Holds the one-byte codes that tell line kinds, operand kinds and operators apart in a single
 * numbering. CalculateData compares a calculation's Type, an operand's Type and its Op with them,
 * and ExecInstance looks for Calculate to know whether the line run last can hold a result.
 */
#pragma once
#include <cstdint>
#include <string>

namespace Lib::Script {

// Codes of the compiled byte form.
class BinaryType {
public:
    static constexpr std::uint8_t Function = 0;
    static constexpr std::uint8_t If = 3;
    static constexpr std::uint8_t Else = 4;
    static constexpr std::uint8_t Operator = 7;
    static constexpr std::uint8_t BlockStart = 8;
    static constexpr std::uint8_t BlockEnd = 9;
    static constexpr std::uint8_t Goto = 10;
    static constexpr std::uint8_t ClassFloat = 51;
    static constexpr std::uint8_t ClassString = 52;
    static constexpr std::uint8_t ClassBool = 53;
    static constexpr std::uint8_t ClassVar = 54;
    static constexpr std::uint8_t ClassMethod = 55;
    static constexpr std::uint8_t Plus = 100;
    static constexpr std::uint8_t Minus = 101;
    static constexpr std::uint8_t Multiply = 102;
    static constexpr std::uint8_t Division = 103;
    static constexpr std::uint8_t Equal = 104;
    // Tests two operands for inequality and does not change a sign: 3 and 3 give false.
    static constexpr std::uint8_t Negative = 105;
    static constexpr std::uint8_t Greater = 106;
    static constexpr std::uint8_t Less = 107;
    static constexpr std::uint8_t Substitution = 108;
    static constexpr std::uint8_t FuncReturn = 249;
    static constexpr std::uint8_t Calculate = 250;
    static constexpr std::uint8_t CalcReturn = 251;
    // Operand 0 of such a calculation is the target, so evaluation starts at operand 1.
    static constexpr std::uint8_t CalcVar = 252;
    static constexpr std::uint8_t EndAll = 253;
    static constexpr std::uint8_t EndFunc = 254;
    static constexpr std::uint8_t EndCalc = 255;

    static std::string ToString(int id);
};

}  // namespace Lib::Script
