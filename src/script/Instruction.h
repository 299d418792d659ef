#pragma once
#include <cstdint>

#include "script/Object.h"

namespace Lib::Script::Exec {

class CalculateData;
namespace Value {
class MethodCallElement;
}

// A move from one line to the next one that does work: the block marks, else and jumps passed
// on the way are folded in. Steps counts them and the first step of the line reached; the run
// limit is tested on it, and Start (the first line passed) lets a stop be placed on its exact line.
struct Instruction;
struct Edge {
    const Instruction* Target = nullptr;  // the instruction reached (To, once the code is complete)
    std::int32_t To = 0;
    std::int32_t Steps = 0;
    std::int32_t Start = 0;  // the first line of the move
};

// The instructions a function is translated into at load. Operand kinds in the names: V a
// variable slot, K a number held in the instruction. A line of three or more operands is a run of
// ACC instructions with the running number in a register, the last of which stores it.
#define TESS_SCRIPT_BIN_OPS(X) X(ADD) X(SUB) X(MUL) X(DIV) X(LT) X(GT) X(EQ) X(NE)
#define TESS_SCRIPT_ARITH_OPS(X) X(ADD) X(SUB) X(MUL) X(DIV)
#define TESS_SCRIPT_CMP_OPS(X) X(LT) X(GT) X(EQ) X(NE)

#define TESS_SCRIPT_OPS(X)                                                                        \
    X(END)     /* the call ends after running off the function's end */                          \
    X(JUMP)    /* a long run of block marks and jumps goes on */                                  \
    X(CALC)    /* any calculation without calls, as the calculation object runs it */             \
    X(RET)     /* a return without calls */                                                       \
    X(CALL)    /* a line that is one call, with its answer stored, returned or dropped */         \
    X(CALLS)   /* any other line with calls */                                                    \
    X(IF)      /* any condition */                                                                \
    X(MOV_V) X(MOV_K)                                                                             \
    TESS_SCRIPT_BIN_OPS(TESS_SCRIPT_OP_BIN)                                                       \
    TESS_SCRIPT_ARITH_OPS(TESS_SCRIPT_OP_ACC0)                                                    \
    TESS_SCRIPT_ARITH_OPS(TESS_SCRIPT_OP_ACC)                                                     \
    TESS_SCRIPT_BIN_OPS(TESS_SCRIPT_OP_ACCST)                                                     \
    TESS_SCRIPT_CMP_OPS(TESS_SCRIPT_OP_IF)                                                        \
    TESS_SCRIPT_BIN_OPS(TESS_SCRIPT_OP_RET)                                                       \
    TESS_SCRIPT_CMP_OPS(TESS_SCRIPT_OP_INCIF)                                                     \
    TESS_SCRIPT_ARITH_OPS(TESS_SCRIPT_OP_TRI)

#define TESS_SCRIPT_OP_BIN(o) X(BIN_##o##_VV) X(BIN_##o##_VK) X(BIN_##o##_KV)
#define TESS_SCRIPT_OP_ACC0(o) X(ACC0_##o##_VV) X(ACC0_##o##_VK) X(ACC0_##o##_KV)
#define TESS_SCRIPT_OP_ACC(o) X(ACC_##o##_V) X(ACC_##o##_K)
#define TESS_SCRIPT_OP_ACCST(o) X(ACCST_##o##_V) X(ACCST_##o##_K)
#define TESS_SCRIPT_OP_IF(o) X(IF_##o##_VV) X(IF_##o##_VK) X(IF_##o##_KV)
// x=y+K followed at once by a condition of the form above (the usual end of a loop's pass).
#define TESS_SCRIPT_OP_INCIF(o) X(INCIF_##o##_VV) X(INCIF_##o##_VK)
// x=a op b op K: three operands, the last a number, with the second operator held as Op2.
#define TESS_SCRIPT_OP_TRI(o) X(TRI_##o##_VV) X(TRI_##o##_VK) X(TRI_##o##_KV)
#define TESS_SCRIPT_OP_RET(o) X(RET_##o##_VV) X(RET_##o##_VK) X(RET_##o##_KV)

enum class Op : std::uint16_t {
#define X(name) name,
    TESS_SCRIPT_OPS(X)
#undef X
        COUNT
};

struct Instruction {
    Op Code = Op::CALC;
    std::int32_t Line = 0;   // the line it runs; for END and JUMP the line run last
    std::int32_t Dst = -1;   // the variable stored to
    std::int32_t A = 0;      // operand slots
    std::int32_t B = 0;
    float KA = 0;            // operand numbers
    float KB = 0;
    float KC = 0;            // TRI: the third operand
    std::int32_t Op2 = 0;    // TRI: the second operator (as in the BIN order: + - * / < > == !=)
    std::int32_t Extra = 0;  // steps of the line beyond its first, counted once it has run
    Edge Next;               // on to the next line; If: when the condition holds
    Edge Jump;               // If: when it does not
    const Object* K = nullptr;  // MOV_K: the constant
    const CalculateData* Calc = nullptr;  // the line's calculation, which also runs every case
                                          // the specialised forms leave to it
    Value::MethodCallElement* Site = nullptr;
};

}  // namespace Lib::Script::Exec
