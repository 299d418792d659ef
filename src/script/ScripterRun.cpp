// The run loop of Scripter: the translated instructions of the current call, dispatched by
// address (a label per instruction). Calls and returns switch the call it works on in place.
#if defined(__GNUC__) && !defined(__clang__)
// Each instruction keeps its own dispatch jump, which the branch predictor learns per
// instruction: g++ would merge them into one.
#pragma GCC optimize("no-crossjumping", "no-gcse")
#endif

#include "script/Scripter.h"

#include "script/Instruction.h"

namespace Lib::Script::Exec {

// One edge can stand for several steps, charged in one go, so going over the limit does not yet
// tell which line was reached. _StopLine works that out from the count before the edge. Callers
// must have set ip to null, or the handler at the end of _Run would overwrite the _LastIndex set
// here.
void Scripter::_StopOnEdge(ExecInstance* inst, const Edge& e, std::int32_t lastBefore, std::int64_t steps,
                           std::int64_t maxSteps) {
    inst->_LastIndex = inst->Func->_StopLine(e, lastBefore, steps, maxSteps);
    ExecInstance::_TooManySteps(maxSteps);
}

// The call being run is cached in inst, ip and V, and these must change together: after inst is
// switched, V has to be reloaded before the next dispatch, and ip has to be null until it points
// into the new call's function. Steps are charged along edges, and each charge is compared with
// the limit there or at the next edge.
void Scripter::_Run() {
    // The same list produces the enum, the labels and this table, so an Op value is the index of
    // its label's address.
    static const void* const handlers[] = {
#define X(name) &&L_##name,
        TESS_SCRIPT_OPS(X)
#undef X
    };
    static_assert(sizeof handlers / sizeof handlers[0] == static_cast<std::size_t>(Op::COUNT));

    // Read once, so a change made by the host during a run takes effect with the next one.
    const std::int64_t maxSteps = MaxSteps;
    // Counted afresh each time the loop is entered: a script that waits for an answer has its full
    // allowance again when it resumes.
    std::int64_t st = 0;
    ExecInstance* inst = _CurrentExec;
    const Instruction* ip = nullptr;  // the instruction running; none between calls
    const Object* V = nullptr;        // inst's variables
    // Holds the running result of a line that was split into several instructions. Nothing reaches
    // a variable until the last of them, which is what allows a restart of the line.
    float acc = 0;

// Moves on along an edge from the line ip runs, taking its steps.
#define TESS_GO(e)                                                                  \
    do {                                                                            \
        const Edge& edge_ = (e);                                                    \
        st += edge_.Steps;                                                          \
        if (st > maxSteps) [[unlikely]] {                                           \
            const std::int32_t lastBefore_ = ip->Line + 1;                          \
            ip = nullptr;                                                           \
            _StopOnEdge(inst, edge_, lastBefore_, st - edge_.Steps, maxSteps);      \
        }                                                                           \
        ip = edge_.Target;                                                          \
        goto* handlers[static_cast<int>(ip->Code)];                                 \
    } while (0)
// Moves on within a line, so no step is charged and no limit is tested.
#define TESS_NEXT_OP()                                \
    do {                                              \
        ++ip;                                         \
        goto* handlers[static_cast<int>(ip->Code)];   \
    } while (0)
// The line's next step runs it again: a step like any other.
#define TESS_STAY_STEP()                     \
    do {                                     \
        if (++st > maxSteps) [[unlikely]] {  \
            ip = nullptr;                    \
            ExecInstance::_TooManySteps(maxSteps); \
        }                                    \
    } while (0)

    try {
    // The general way into a call: a fresh start, a resume after waiting, and a switch to or from
    // another call that no shortcut below covers.
    enter:  // inst goes on at its LineIndex
        ip = nullptr;
        if (!inst) return;  // nothing current (the interpreter was disposed in a call)
        {
            const FunctionElement* f = inst->Func;
            // An index at Count means the end was passed. An empty function comes here at once
            // with 0 >= 0, before _Entries is read.
            if (inst->LineIndex >= f->Count) goto end_call;
            V = inst->_Vars.Data();
            const Edge& edge = f->_Entries[static_cast<std::size_t>(inst->LineIndex)];
            st += edge.Steps;
            // No line of this call has just run in the loop, so its stored _LastIndex serves as
            // the line before the edge.
            if (st > maxSteps) [[unlikely]]
                _StopOnEdge(inst, edge, inst->_LastIndex, st - edge.Steps, maxSteps);
            ip = edge.Target;
            goto* handlers[static_cast<int>(ip->Code)];
        }

    end_call:  // inst's call is over: it returned, or ran off its end
        ip = nullptr;
        if (!_EndCall(inst)) return;  // the outermost: the run is over
        // _EndCall has made the caller current, and that is the one to go on with.
        inst = _CurrentExec;
        goto enter;

    L_RET:
        // The extra steps of the line are added here from the calculation, so the count that Exec
        // gives back is thrown away; adding both would charge them twice.
        st += ip->Calc->_ExtraSteps;
        {
            std::int64_t unused = 0;  // st stays a register of its own
            ip->Calc->Exec(inst->_Vars, *this, inst->_State, unused);
        }
    ret_tail:  // the line of ip returned the value in inst's state
        inst->_LastIndex = ip->Line + 1;
        {
            // As _EndCall does, with the result known to be the value of this line.
            ExecInstance* const parent = inst->ParentFunc;
            // The outermost call has no one to store its result for, so the general end handles
            // it.
            if (!parent) goto end_call;
            ip = nullptr;
            inst->ParentFunc = nullptr;
            // The instance is in the pool from here on but its value is still read below. That
            // works because nothing takes an instance before the value has been handed over.
            _exec_Complete(inst);
            parent->BackLineIndex();
            _CurrentExec = parent;
            // Set when the call was made directly and its result goes to a variable. The result is
            // stored there at once, without the caller's line being dispatched again.
            if (const Instruction* const at = inst->_ReturnTo) {
                // The calling line's next step takes the result as its answer and stores it.
                if (++st > maxSteps) [[unlikely]] {
                    // The caller gets the value before the stop, as it would on the general
                    // course. Its _LastIndex was set when it made the call, so the error names the
                    // calling line.
                    parent->SetReturnValue(inst->_State.Value);
                    ExecInstance::_TooManySteps(maxSteps);
                }
                // Must come before inst is switched, since the value lies in the finished call's
                // state.
                parent->_Vars.Set(at->Dst, inst->_State.Value);
                inst = parent;
                V = inst->_Vars.Data();
                ip = at;
                TESS_GO(ip->Next);
            }
            // No direct return point was noted, so the caller's LineIndex says where it goes on.
            const Edge& edge = parent->Func->_Entries[static_cast<std::size_t>(parent->LineIndex)];
            const Instruction* const at = edge.Target;
            st += edge.Steps;
            if (st > maxSteps) [[unlikely]] {
                parent->SetReturnValue(inst->_State.Value);
                inst = parent;
                _StopOnEdge(inst, edge, inst->_LastIndex, st - edge.Steps, maxSteps);
            }
            if (at->Code == Op::CALL && at->Dst >= 0) {
                // The calling line's next step takes the result as its answer and stores it.
                parent->_Vars.Set(at->Dst, inst->_State.Value);
                inst = parent;
                V = inst->_Vars.Data();
                ip = at;
                TESS_GO(ip->Next);
            }
            // The caller's instruction takes the value from its own state: L_CALL, for one, then
            // finds an answer present and skips making the call.
            parent->SetReturnValue(inst->_State.Value);
            inst = parent;
            V = inst->_Vars.Data();
            ip = at;
            goto* handlers[static_cast<int>(ip->Code)];
        }

    L_END:
        // The fast instructions do not keep _LastIndex up to date, so an instruction that leaves
        // the call must set it.
        inst->_LastIndex = ip->Line + 1;
        goto end_call;

    L_JUMP:
        TESS_GO(ip->Next);

    // Runs a whole line through its calculation object. The fast instructions also jump here when
    // an operand is not a number, so ip may be one of those; they need Calc and Next filled in as
    // well.
    L_CALC: {
        std::int64_t more = 0;  // st stays a register of its own
        const int r = ip->Calc->Exec(inst->_Vars, *this, inst->_State, more);
        st += more;
        if (r == Operator::ReturnValue::Return) {
            inst->_LastIndex = ip->Line + 1;
            // The general end is used because the result may come from anywhere in the
            // calculation, not from the state's Value alone.
            goto end_call;
        }
        TESS_GO(ip->Next);
    }

    L_IF: {
        float number;
        bool flag;
        CalcState& s = inst->_State;
        // Eval reports where it left the result: IN_BOOL in flag, IN_FLOAT in number, anything
        // else in s.Right.
        const int in = ip->Calc->Eval(inst->_Vars, s.Right, number, flag);
        if (in != CalculateData::IN_BOOL) {
            // Numbers do not count as conditions. For a result of 1 the number is put into
            // s.Right, IsBool is false there, and _NotBool gets the value to report.
            if (in == CalculateData::IN_FLOAT) s.Right.SetFloat(number);
            if (!s.Right.IsBool()) Line::LineElement::_NotBool(s.Right);
            flag = s.Right.AsBool();
        }
        if (flag) TESS_GO(ip->Next);
        TESS_GO(ip->Jump);
    }

    L_CALL: {
        // The same course as the calculation object's: the first visit makes the call, the
        // next takes its answer.
        CalcState& s = inst->_State;
        const CalculateData* c = ip->Calc;
        // The state is started over when it belongs to another calculation or to a finished round
        // of this one. On the visit that takes the answer neither holds, so the answer survives.
        if (s.Calc != c || s._CalcIndex >= c->Count) c->_Reset(s);
        if (!s._ReturnVal.IsExist) {
            inst->LineIndex = ip->Line;  // the line stays current until its answer has come
            inst->_LastIndex = ip->Line + 1;
            Value::MethodCallElement& m = *ip->Site;
            // While paused, disposed or out of instances the general course decides: it ignores
            // the call in the first two cases and reports the empty pool in the third.
            if (m._Direct && !_IsPause && !_Disposed && _PoolCount > 0) {
                // A script function: its arguments go straight into its parameters. (Anything
                // that fails here fails the same way on the general course below.)
                FunctionElement* f = m._Func;
                ExecInstance* callee = _Take();
                callee->Begin(f, inst);
                try {
                    // The arguments are read from the caller's variables and written to the
                    // callee's. These are different instances even when a function calls itself,
                    // so no argument can overwrite one still to be read.
                    callee->BindArgs(m, inst->_Vars);
                } catch (...) {
                    // _CurrentExec is still the caller and ip its line, so the error names the
                    // line that made the call.
                    callee->ParentFunc = nullptr;
                    _exec_Complete(callee);
                    throw;
                }
                _CurrentExec = callee;
                // Only a result that goes straight to a variable can use the short return;
                // otherwise ret_tail finds its way through LineIndex.
                if (ip->Dst >= 0) callee->_ReturnTo = ip;
                inst = callee;
                // ip belongs to the caller. Left in place, it would put the caller's line number
                // into the callee if the step limit struck below.
                ip = nullptr;
                // An empty function has no first line to enter, so _Entries[0] must not be
                // touched.
                if (f->Count == 0) goto enter;
                V = inst->_Vars.Data();
                const Edge& edge = f->_Entries[0];
                st += edge.Steps;
                if (st > maxSteps) [[unlikely]]
                    _StopOnEdge(inst, edge, 0, st - edge.Steps, maxSteps);
                ip = edge.Target;
                goto* handlers[static_cast<int>(ip->Code)];
            }
            _CallSite(m, inst->_Vars);
            if (_CurrentExec != inst) {  // a script function started: it runs now
                inst = _CurrentExec;
                goto enter;
            }
            // LineIndex still names this line and the state still belongs to its calculation, so a
            // later Resume leads back here with the answer in s._ReturnVal.
            if (!_ReturnValue.IsExist) return;  // sleeping, or waiting for a later answer
            // Answered during the call: the line's next step takes the answer.
            TESS_STAY_STEP();
            if (ip->Dst >= 0) {
                inst->_Vars.Set(ip->Dst, _ReturnValue.Data());
                // The answer is used up. If it stayed marked, the next host call that gives no
                // answer would seem to have one.
                _ReturnValue.IsExist = false;
                TESS_GO(ip->Next);
            }
            _ReturnValue.MoveTo(s._ReturnVal);
        }
        s._ReturnVal.PullOut(s.Value);
        s._IsCaclInit = true;
        // Marks the calculation as finished, so that the next visit, in a loop for example, resets
        // it and makes the call again.
        s._CalcIndex = c->Count;
        // The value already lies in the state, where the end of the call picks it up.
        if (c->Type == BinaryType::FuncReturn) {
            inst->_LastIndex = ip->Line + 1;
            goto end_call;
        }
        if (c->Type == BinaryType::CalcVar) c->_Store(inst->_Vars, s.Value);
        TESS_GO(ip->Next);
    }

    // For lines whose calculation makes calls in a less simple form than L_CALL handles. Exec goes
    // as far as the next call, and this instruction repeats until the line has no more to do.
    L_CALLS: {
        std::int64_t more = 0;
        // Set before Exec because the calculation may start a function or wait, and the line must
        // then be found again.
        inst->LineIndex = ip->Line;
        inst->_LastIndex = ip->Line + 1;
        int r = ip->Calc->Exec(inst->_Vars, *this, inst->_State, more);
        st += more;
        // STAY is a flag packed into the result code. It has to be taken out before the code is
        // compared, or a call with more work behind it would match nothing.
        const bool stay = (r & CalculateData::STAY) != 0;
        r &= ~CalculateData::STAY;
        if (r == Operator::ReturnValue::Return) goto end_call;
        if (r == Operator::ReturnValue::CallMethod) {
            // The calculation has no further need of this line, so the call goes on at the one
            // after it.
            if (!stay) inst->LineIndex = ip->Line + 1;
            if (_CurrentExec != inst) {
                inst = _CurrentExec;
                goto enter;
            }
            if (!_ReturnValue.IsExist) return;
            // The answer came during the call. It moves into the call's own state, where the next
            // pass of Exec looks for it.
            inst->TakeAnswer(_ReturnValue);
        }
        if (stay) {
            TESS_STAY_STEP();
            goto L_CALLS;
        }
        TESS_GO(ip->Next);
    }

    // A plain copy works for every kind of value, so unlike the arithmetic below it has no number
    // test and no fallback.
    L_MOV_V:
        inst->_Vars.Set(ip->Dst, inst->_Vars.Get(ip->A));
        TESS_GO(ip->Next);
    L_MOV_K:
        inst->_Vars.Set(ip->Dst, *ip->K);
        TESS_GO(ip->Next);

// Operands of a pair, by kind; any that is no number leaves the whole line to the calculation
// object, which runs it from its start (nothing has been stored yet).
#define TESS_PAIR_VV(fail)                          \
    const Object& a = V[ip->A];               \
    const Object& b = V[ip->B];               \
    if (!a.IsFloat() || !b.IsFloat()) [[unlikely]] goto fail; \
    const float p = a.AsFloat(), q = b.AsFloat();
// The constant was already turned into a float at translation, so only the variable is tested.
#define TESS_PAIR_VK(fail)                          \
    const Object& a = V[ip->A];               \
    if (!a.IsFloat()) [[unlikely]] goto fail; \
    const float p = a.AsFloat(), q = ip->KB;
#define TESS_PAIR_KV(fail)                          \
    const Object& b = V[ip->B];               \
    if (!b.IsFloat()) [[unlikely]] goto fail; \
    const float p = ip->KA, q = b.AsFloat();
// The left side is the result so far, which makes a chain run from left to right: 10 - 3 - 2 puts
// 7 in acc and then gives 5. A text on the right sends the line to L_CALC, which ignores acc and
// begins again.
#define TESS_RIGHT_V(fail)                          \
    const Object& b = V[ip->B];               \
    if (!b.IsFloat()) [[unlikely]] goto fail; \
    const float p = acc, q = b.AsFloat();
#define TESS_RIGHT_K(fail) const float p = acc, q = ip->KB;

// These use the p and q of the operand macros. They have no parentheses, so each must stand alone
// as an argument, a condition or an initialiser.
#define TESS_ADD p + q
#define TESS_SUB p - q
#define TESS_MUL p * q
#define TESS_DIV p / q
#define TESS_LT p < q
#define TESS_GT p > q
#define TESS_EQ p == q
#define TESS_NE p != q
// The setter is chosen by pasting the operator's name, so each operator needs an entry here as
// well: numbers for arithmetic, bools for comparisons.
#define TESS_STORE_ADD SetFloat
#define TESS_STORE_SUB SetFloat
#define TESS_STORE_MUL SetFloat
#define TESS_STORE_DIV SetFloat
#define TESS_STORE_LT SetBool
#define TESS_STORE_GT SetBool
#define TESS_STORE_EQ SetBool
#define TESS_STORE_NE SetBool

// For x = x + 1 with x at 2, p is 2 and KB is 1, and 3 is stored. Reading and writing the same
// variable works because p and q are copies taken before the store.
#define TESS_BIN(o, k)                                          \
    L_BIN_##o##_##k: {                                          \
        TESS_PAIR_##k(L_CALC)                                   \
        inst->_Vars.TESS_STORE_##o(ip->Dst, TESS_##o);          \
        st += ip->Extra;                                        \
        TESS_GO(ip->Next);                                      \
    }
// There is no form for two constants, since the pair macros cover just these three mixes.
#define TESS_BIN3(o) TESS_BIN(o, VV) TESS_BIN(o, VK) TESS_BIN(o, KV)
    // The families below vary this pattern. ACC0 and ACC leave the result in acc for the next
    // instruction and ACCST stores it; IF picks Next or Jump; RET leaves the value in the state
    // for ret_tail. TRI applies a second operator with the constant KC: (a + 1) * 2 with a at 3
    // gives r = 4 and stores 8. INCIF adds a constant to a variable and then tests the condition
    // of the following line itself, charging that step too; ip moves to the condition first, so a
    // failure there names the right line.
    TESS_SCRIPT_BIN_OPS(TESS_BIN3)

#define TESS_ACC0(o, k)                                         \
    L_ACC0_##o##_##k: {                                         \
        TESS_PAIR_##k(L_CALC)                                   \
        acc = TESS_##o;                                         \
        TESS_NEXT_OP();                                         \
    }
#define TESS_ACC03(o) TESS_ACC0(o, VV) TESS_ACC0(o, VK) TESS_ACC0(o, KV)
    TESS_SCRIPT_ARITH_OPS(TESS_ACC03)

#define TESS_ACC(o, k)                                          \
    L_ACC_##o##_##k: {                                          \
        TESS_RIGHT_##k(L_CALC)                                  \
        acc = TESS_##o;                                         \
        TESS_NEXT_OP();                                         \
    }
#define TESS_ACC2(o) TESS_ACC(o, V) TESS_ACC(o, K)
    TESS_SCRIPT_ARITH_OPS(TESS_ACC2)

#define TESS_ACCST(o, k)                                        \
    L_ACCST_##o##_##k: {                                        \
        TESS_RIGHT_##k(L_CALC)                                  \
        inst->_Vars.TESS_STORE_##o(ip->Dst, TESS_##o);          \
        st += ip->Extra;                                        \
        TESS_GO(ip->Next);                                      \
    }
#define TESS_ACCST2(o) TESS_ACCST(o, V) TESS_ACCST(o, K)
    TESS_SCRIPT_BIN_OPS(TESS_ACCST2)

#define TESS_IFOP(o, k)                                         \
    L_IF_##o##_##k: {                                           \
        TESS_PAIR_##k(L_IF)                                     \
        if (TESS_##o) TESS_GO(ip->Next);                        \
        TESS_GO(ip->Jump);                                      \
    }
#define TESS_IFOP3(o) TESS_IFOP(o, VV) TESS_IFOP(o, VK) TESS_IFOP(o, KV)
    TESS_SCRIPT_CMP_OPS(TESS_IFOP3)

#define TESS_RETOP(o, k)                                        \
    L_RET_##o##_##k: {                                          \
        TESS_PAIR_##k(L_RET)                                    \
        inst->_State.Value.TESS_STORE_##o(TESS_##o);            \
        st += ip->Extra;                                        \
        goto ret_tail;                                          \
    }
#define TESS_RETOP3(o) TESS_RETOP(o, VV) TESS_RETOP(o, VK) TESS_RETOP(o, KV)
    TESS_SCRIPT_BIN_OPS(TESS_RETOP3)

#define TESS_COND_VV                                            \
    const Object& a = V[c->A];                                  \
    const Object& b = V[c->B];                                  \
    if (!a.IsFloat() || !b.IsFloat()) [[unlikely]] {            \
        ip = c;                                                 \
        goto L_IF;                                              \
    }                                                           \
    const float p = a.AsFloat(), q = b.AsFloat();
#define TESS_COND_VK                                            \
    const Object& a = V[c->A];                                  \
    if (!a.IsFloat()) [[unlikely]] {                            \
        ip = c;                                                 \
        goto L_IF;                                              \
    }                                                           \
    const float p = a.AsFloat(), q = c->KB;
#define TESS_INCIF(o, k)                                        \
    L_INCIF_##o##_##k: {                                        \
        {                                                       \
            const Object& y = V[ip->A];                         \
            if (!y.IsFloat()) [[unlikely]] goto L_CALC;         \
            inst->_Vars.SetFloat(ip->Dst, y.AsFloat() + ip->KB); \
        }                                                       \
        st += ip->Extra + 1;                                    \
        if (st > maxSteps) [[unlikely]] {                       \
            const std::int32_t lastBefore_ = ip->Line + 1;      \
            const Edge& edge_ = ip->Next;                       \
            ip = nullptr;                                       \
            _StopOnEdge(inst, edge_, lastBefore_, st - 1, maxSteps); \
        }                                                       \
        const Instruction* const c = ip->Next.Target;           \
        ip = c;                                                 \
        TESS_COND_##k                                           \
        if (TESS_##o) TESS_GO(c->Next);                         \
        TESS_GO(c->Jump);                                       \
    }
#define TESS_INCIF2(o) TESS_INCIF(o, VV) TESS_INCIF(o, VK)
    TESS_SCRIPT_CMP_OPS(TESS_INCIF2)

#define TESS_TRI(o, k)                                          \
    L_TRI_##o##_##k: {                                          \
        TESS_PAIR_##k(L_CALC)                                   \
        const float r = TESS_##o;                               \
        const float z = ip->KC;                                 \
        switch (ip->Op2) {                                      \
        case 0: inst->_Vars.SetFloat(ip->Dst, r + z); break;    \
        case 1: inst->_Vars.SetFloat(ip->Dst, r - z); break;    \
        case 2: inst->_Vars.SetFloat(ip->Dst, r * z); break;    \
        case 3: inst->_Vars.SetFloat(ip->Dst, r / z); break;    \
        case 4: inst->_Vars.SetBool(ip->Dst, r < z); break;     \
        case 5: inst->_Vars.SetBool(ip->Dst, r > z); break;     \
        case 6: inst->_Vars.SetBool(ip->Dst, r == z); break;    \
        default: inst->_Vars.SetBool(ip->Dst, r != z); break;   \
        }                                                       \
        st += ip->Extra;                                        \
        TESS_GO(ip->Next);                                      \
    }
#define TESS_TRI3(o) TESS_TRI(o, VV) TESS_TRI(o, VK) TESS_TRI(o, KV)
    TESS_SCRIPT_ARITH_OPS(TESS_TRI3)

    } catch (...) {
        // The line that failed is the one run last.
        if (ip && inst) inst->_LastIndex = ip->Line + 1;
        // _Exec catches this and _FailRun reads _LastIndex for the message. When ip is null the
        // index was set before the throw and is kept.
        throw;
    }
}

}  // namespace Lib::Script::Exec
