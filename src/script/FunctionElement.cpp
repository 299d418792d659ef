/*
 * Readies a loaded function for running: names get slots while its lines are read, then sealing
 * turns stored indices into pointers and translates the lines into instructions joined by edges.
 * From then on operands, call sites, lines and instructions point into the function's own arrays,
 * so growing one of those would leave dangling pointers. Lines that do no work vanish into the
 * edges, but their steps stay counted, which lets a stopped run be traced back to its exact line.
 */
#include "script/FunctionElement.h"

#include <unordered_map>

#include "script/BinaryType.h"

namespace Lib::Script::Exec {

using Value::ValueElement;

// The size of _VarNames is the next free slot, so names and slots stay in step: with two names
// known, a new one gets slot 2, while a known name gets its old slot back. This holds only until
// Seal clears _Slots; after that a known name would be numbered afresh.
std::int32_t FunctionElement::SlotOf(const std::string& name) {
    auto [it, added] = _Slots.try_emplace(name, static_cast<std::int32_t>(_VarNames.size()));
    if (added) _VarNames.push_back(name);
    return it->second;
}

// The order matters: the call site loop reads _Start and _Ops of the calculations and Const of the
// operands, and _Translate reads all of these as well as _Calc of the lines.
void FunctionElement::Seal() {
    _Slots.clear();
    for (auto& c : _Calcs) c.Seal(_Operands.data() + c.First, _Consts.data(), _CallSites.data());
    // For these three kinds Index is a position in _Consts; for a variable it is a slot, so Const
    // is left alone there.
    for (auto& v : _Operands)
        if (v.Type == BinaryType::ClassFloat || v.Type == BinaryType::ClassString || v.Type == BinaryType::ClassBool)
            v.Const = &_Consts[static_cast<std::size_t>(v.Index)];
    for (auto& m : _CallSites) {
        m._ArgCalcs = _Calcs.data() + m.ArgFirst;
        m._ArgVar.assign(static_cast<std::size_t>(m.ArgCount), -1);
        m._ArgConst.assign(static_cast<std::size_t>(m.ArgCount), nullptr);
        for (std::int32_t i = 0; i < m.ArgCount; ++i) {
            const CalculateData& a = m._ArgCalcs[i];
            // Only an argument of a single operand can be noted as a plain slot or constant. One
            // such as a+1 has two operands and keeps -1 and nullptr.
            if (a.Count != a._Start + 1) continue;
            const ValueElement& v = a._Ops[a._Start];
            if (v.Type == BinaryType::ClassVar) m._ArgVar[static_cast<std::size_t>(i)] = v.Index;
            else if (v.Const) m._ArgConst[static_cast<std::size_t>(i)] = v.Const;
        }
    }
    // Lines without a calculation hold -1 and keep a null _Calc. Calculate and If lines must have
    // one, since _Translate dereferences it unchecked.
    for (auto& line : _Elements)
        if (line.Calc >= 0) line._Calc = &_Calcs[static_cast<std::size_t>(line.Calc)];
    _Translate();
}

namespace {

// A number operand the specialised forms take: a variable, or a number constant.
bool IsNumberOperand(const ValueElement& v) {
    return v.Type == BinaryType::ClassVar || (v.Type == BinaryType::ClassFloat && v.Const && v.Const->IsFloat());
}

// The numbers follow the order of TESS_SCRIPT_BIN_OPS, and opcodes are computed from them, so the
// two must change together. Below 4 is arithmetic, 4 to 7 are comparisons, -1 has no specialised
// form.
int BinIndex(std::uint8_t op) {
    switch (op) {
    case BinaryType::Plus: return 0;
    case BinaryType::Minus: return 1;
    case BinaryType::Multiply: return 2;
    case BinaryType::Division: return 3;
    case BinaryType::Less: return 4;
    case BinaryType::Greater: return 5;
    case BinaryType::Equal: return 6;
    case BinaryType::Negative: return 7;
    default: return -1;
    }
}

// Relies on each opcode family lying in one unbroken run of the enum, with three operand forms per
// operator (VV, VK, KV) or two (V, K).
Op Shifted(Op first, int by) { return static_cast<Op>(static_cast<int>(first) + by); }

// Operand kinds of a pair: 0 VV, 1 VK, 2 KV (two numbers are left to the calculation object).
int PairKind(const ValueElement& a, const ValueElement& b) {
    const bool ka = a.Type != BinaryType::ClassVar, kb = b.Type != BinaryType::ClassVar;
    if (ka && kb) return -1;
    return ka ? 2 : kb ? 1 : 0;
}

// Expects operands that passed IsNumberOperand: whatever is not a variable is read through Const
// as a float, without a check.
void SetPair(Instruction& ins, const ValueElement& a, const ValueElement& b) {
    if (a.Type == BinaryType::ClassVar) ins.A = a.Index;
    else ins.KA = a.Const->AsFloat();
    if (b.Type == BinaryType::ClassVar) ins.B = b.Index;
    else ins.KB = b.Const->AsFloat();
}

void SetRight(Instruction& ins, const ValueElement& b) {
    if (b.Type == BinaryType::ClassVar) ins.B = b.Index;
    else ins.KB = b.Const->AsFloat();
}

}  // namespace

// Works in passes: emit the instructions of each working line, link them by edges, fuse increments
// with the conditions after them, and only then take addresses, because _Code may be reallocated
// while it grows.
void FunctionElement::_Translate() {
    _Code.clear();
    _Entries.assign(static_cast<std::size_t>(Count), Edge{});
    std::vector<std::int32_t> lineIns(static_cast<std::size_t>(Count), -1);
    auto line = [&](std::int32_t i) -> const Line::LineElement& { return _Elements[static_cast<std::size_t>(i)]; };
    auto add = [&](Instruction ins) {
        _Code.push_back(ins);
        return static_cast<std::int32_t>(_Code.size() - 1);
    };
    // Instructions whose edges are set once every line has its instruction: (instruction, the
    // line its next edge starts at, the If target or -1).
    struct Pending {
        // The range of instructions made for one line; more than one only for an ACC run.
        std::int32_t first, last;
        std::int32_t nextLine, jumpLine;
    };
    std::vector<Pending> pending;

    for (std::int32_t i = 0; i < Count; ++i) {
        const auto& l = line(i);
        // No instruction is made for such a line; chain counts it as a step of the edge that
        // passes over it.
        if (l.OnlyMovesOn()) continue;
        const CalculateData& c = *l._Calc;
        Instruction base;
        base.Line = i;
        base.Calc = &c;
        const std::int32_t first = static_cast<std::int32_t>(_Code.size());
        const ValueElement* ops = c._Ops + c._Start;
        const int n = c.Count - c._Start;
        if (l.ExecType == BinaryType::If) {
            base.Code = Op::IF;
            const int bi = n == 2 ? BinIndex(ops[1].Op) : -1;
            // Only comparisons qualify here. For a == 5 the index is 6 and the kind 1, so the
            // shift is (6 - 4) * 3 + 1 = 7, which lands on IF_EQ_VK.
            if (bi >= 4 && IsNumberOperand(ops[0]) && IsNumberOperand(ops[1])) {
                const int kind = PairKind(ops[0], ops[1]);
                if (kind >= 0) {
                    base.Code = Shifted(Op::IF_LT_VV, (bi - 4) * 3 + kind);
                    SetPair(base, ops[0], ops[1]);
                }
            }
            add(base);
            // Next goes to the following line when the condition holds, Jump to the If's target
            // when it does not.
            pending.push_back({first, first, i + 1, l.Target});
            continue;
        }
        if (c._HasCall) {
            base.Code = c._SingleCall ? Op::CALL : Op::CALLS;
            if (c._SingleCall) base.Site = &_CallSites[static_cast<std::size_t>(ops[0].Index)];
            // A call whose answer is only stored may have it stored by the return that gives it.
            if (c._SingleCall && c.Type == BinaryType::CalcVar && i != Count - 1) base.Dst = c._StoreSlot;
            add(base);
            pending.push_back({first, first, i + 1, -1});
            continue;
        }
        // Calculations without calls. The last line keeps its value in the call's state (it is
        // the call's result when the run goes off the end), which only the calculation object does.
        base.Code = c.Type == BinaryType::FuncReturn ? Op::RET : Op::CALC;
        base.Dst = c._StoreSlot;
        base.Extra = c._ExtraSteps;
        // The forms that store directly need a slot to store to, and the last line is kept out for
        // the reason given above.
        const bool plainStore = c.Type == BinaryType::CalcVar && c._StoreSlot >= 0 && i != Count - 1;
        bool done = false;
        if (c.Type == BinaryType::FuncReturn && n == 2 && IsNumberOperand(ops[0]) && IsNumberOperand(ops[1])) {
            const int bi = BinIndex(ops[1].Op), kind = PairKind(ops[0], ops[1]);
            if (bi >= 0 && kind >= 0) {
                base.Code = Shifted(Op::RET_ADD_VV, bi * 3 + kind);
                SetPair(base, ops[0], ops[1]);
                add(base);
                done = true;
            }
        } else if (plainStore && n == 1) {
            if (ops[0].Type == BinaryType::ClassVar) {
                base.Code = Op::MOV_V;
                base.A = ops[0].Index;
            } else {
                base.Code = Op::MOV_K;
                base.K = ops[0].Const;
            }
            add(base);
            done = true;
        } else if (plainStore && n >= 2) {
            // A text or bool constant, a call or a pair of leading constants rules out the number
            // forms, and the line stays a CALC. Variables are let through whatever they may hold,
            // as their kind is known only at run time.
            bool numbers = true;
            for (int k = 0; k < n; ++k) numbers = numbers && IsNumberOperand(ops[k]);
            // Comparisons give a bool that only the calculation object takes further.
            for (int k = 1; k + 1 < n; ++k) numbers = numbers && BinIndex(ops[k].Op) >= 0 && BinIndex(ops[k].Op) < 4;
            const int lastOp = BinIndex(ops[n - 1].Op);
            const int kind = PairKind(ops[0], ops[1]);
            if (numbers && lastOp >= 0 && kind >= 0) {
                // For x=a*b+2 this gives TRI_MUL_VV (2 * 3 + 0) with KC 2 and Op2 0. With a
                // variable as third operand the line becomes an ACC run instead.
                if (n == 3 && ops[2].Type != BinaryType::ClassVar) {
                    base.Code = Shifted(Op::TRI_ADD_VV, BinIndex(ops[1].Op) * 3 + kind);
                    SetPair(base, ops[0], ops[1]);
                    base.KC = ops[2].Const->AsFloat();
                    base.Op2 = lastOp;
                    add(base);
                } else if (n == 2) {
                    base.Code = Shifted(Op::BIN_ADD_VV, lastOp * 3 + kind);
                    SetPair(base, ops[0], ops[1]);
                    add(base);
                } else {
                    // Four operands, as in x=a+b-3*c taken in stored order, become ACC0_ADD_VV,
                    // ACC_SUB_K (1 * 2 + 1 = 3) and ACCST_MUL_V (2 * 2 + 0 = 4). Each copy of base
                    // keeps the line, slot and calculation.
                    Instruction ins = base;
                    ins.Code = Shifted(Op::ACC0_ADD_VV, BinIndex(ops[1].Op) * 3 + kind);
                    SetPair(ins, ops[0], ops[1]);
                    add(ins);
                    for (int k = 2; k < n; ++k) {
                        ins = base;
                        const bool isConst = ops[k].Type != BinaryType::ClassVar;
                        const int bi = BinIndex(ops[k].Op);
                        ins.Code = k + 1 < n ? Shifted(Op::ACC_ADD_V, bi * 2 + isConst)
                                             : Shifted(Op::ACCST_ADD_V, bi * 2 + isConst);
                        SetRight(ins, ops[k]);
                        add(ins);
                    }
                }
                done = true;
            }
        }
        if (!done) add(base);
        pending.push_back({first, static_cast<std::int32_t>(_Code.size() - 1), i + 1, -1});
    }
    // Filled only now because a jump may lead to a later line. Lines that only move on keep -1,
    // which chain never reads as it steps over them.
    for (const auto& p : pending) lineIns[static_cast<std::size_t>(_Code[static_cast<std::size_t>(p.first)].Line)] = p.first;

    // A bounded run keeps loading linear and lets endless jumps between block marks take steps.
    constexpr int MAX_FOLD = 64;
    std::unordered_map<std::int32_t, std::int32_t> ends, jumps;  // by the line run last
    std::vector<std::int32_t> jumpWork;
    // One END per line run last, shared by all edges that leave the function after that line.
    auto endAfter = [&](std::int32_t last) {
        auto [it, added] = ends.try_emplace(last, 0);
        if (added) {
            Instruction ins;
            ins.Code = Op::END;
            ins.Line = last;
            it->second = add(ins);
        }
        return it->second;
    };
    // Sharing one JUMP per last line also bounds the work: a goto onto itself asks for the same
    // JUMP again instead of adding new ones without end.
    auto jumpAfter = [&](std::int32_t last) {
        auto [it, added] = jumps.try_emplace(last, 0);
        if (added) {
            Instruction ins;
            ins.Code = Op::JUMP;
            ins.Line = last;
            it->second = add(ins);
            jumpWork.push_back(it->second);
        }
        return it->second;
    };
    // The move that starts at line start, after line lastLine has run.
    auto chain = [&](std::int32_t start, std::int32_t lastLine) {
        Edge e;
        e.Start = start;
        std::int32_t j = start, k = 0, lastMove = -1;
        while (j < Count && line(j).OnlyMovesOn()) {
            // The line at j is not counted yet; the JUMP's own edge starts there, so no step is
            // lost or counted twice.
            if (k == MAX_FOLD) {
                e.Steps = k;
                e.To = jumpAfter(lastMove);
                return e;
            }
            ++k;
            lastMove = j;
            j = line(j).NextLine(j);
        }
        if (j >= Count) {
            e.Steps = k;
            e.To = endAfter(k > 0 ? lastMove : lastLine);
            return e;
        }
        e.Steps = k + 1;
        e.To = lineIns[static_cast<std::size_t>(j)];
        return e;
    };
    for (const auto& p : pending) {
        const std::int32_t from = _Code[static_cast<std::size_t>(p.first)].Line;
        const Edge next = chain(p.nextLine, from);
        const Edge jump = p.jumpLine >= 0 ? chain(p.jumpLine, from) : Edge{};
        for (std::int32_t k = p.first; k <= p.last; ++k) {
            _Code[static_cast<std::size_t>(k)].Next = next;
            _Code[static_cast<std::size_t>(k)].Jump = jump;
        }
    }
    for (std::int32_t i = 0; i < Count; ++i) _Entries[static_cast<std::size_t>(i)] = chain(i, -1);
    // Following a JUMP may create further ones, so this runs until none is left. The edge is
    // computed before _Code is indexed, since chain can append to it.
    while (!jumpWork.empty()) {
        const std::int32_t at = jumpWork.back();
        jumpWork.pop_back();
        const std::int32_t last = _Code[static_cast<std::size_t>(at)].Line;
        const Edge next = chain(line(last).NextLine(last), last);
        _Code[static_cast<std::size_t>(at)].Next = next;
    }
    // Fused pairs: the increment keeps its own course for every case but numbers, and the
    // condition stays an instruction of its own (the target of the increment's edge).
    for (auto& ins : _Code) {
        // Steps of 1 means that nothing was folded in between. It can also be a single move to an
        // END, which the range check on at rejects.
        if (ins.Code != Op::BIN_ADD_VK || ins.Next.Steps != 1) continue;
        const Op next = _Code[static_cast<std::size_t>(ins.Next.To)].Code;
        const int at = static_cast<int>(next) - static_cast<int>(Op::IF_LT_VV);
        if (at < 0 || at >= 12 || at % 3 == 2) continue;  // KV conditions stay apart
        // Goes from three forms per operator to two: IF_EQ_VK is at 7, giving 7 / 3 * 2 + 7 % 3 =
        // 5, which is INCIF_EQ_VK.
        ins.Code = Shifted(Op::INCIF_LT_VV, at / 3 * 2 + at % 3);
    }
    for (auto& ins : _Code) {
        // An instruction without a Jump has To 0, so its Jump.Target is merely the first
        // instruction and means nothing.
        ins.Next.Target = &_Code[static_cast<std::size_t>(ins.Next.To)];
        ins.Jump.Target = &_Code[static_cast<std::size_t>(ins.Jump.To)];
    }
    for (auto& e : _Entries) e.Target = &_Code[static_cast<std::size_t>(e.To)];
}

std::int32_t FunctionElement::_StopLine(const Edge& e, std::int32_t lastBefore, std::int64_t steps,
                                        std::int64_t maxSteps) const {
    std::int32_t j = e.Start, last = lastBefore;
    for (std::int32_t k = 0; k < e.Steps && j < Count; ++k) {
        if (++steps > maxSteps) break;
        last = j + 1;
        j = _Elements[static_cast<std::size_t>(j)].NextLine(j);
    }
    return last;
}

// Everything goes together because the arrays point into one another; only Name remains.
void FunctionElement::Dispose() {
    _Elements.clear();
    _Calcs.clear();
    _Operands.clear();
    _Consts.clear();
    _CallSites.clear();
    _Code.clear();
    _Entries.clear();
    _VarNames.clear();
    _ArgSlots.clear();
    _Slots.clear();
    Count = 0;
    ArgKeys.clear();
}

}  // namespace Lib::Script::Exec
