/*
 * Carries out the arithmetic, bit-array and random-number commands of the scenario script. The
 * handlers poll the skip state, decode their parameters, work on script variables in place, then
 * advance to the next command with the continue flag set; a failed check returns before that
 * advance. The two arithmetic templates differ in where the operand comes from and share
 * ApplyMathOp. The variable "rv" links commands: the select form reads it, bit tests and the
 * random command write it.
 */
#include "engine/scenario/ScriptMath.h"

#include <climits>

#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskServices.h"
#include "lib/random/Random15.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

HRESULT Fail(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return E_FAIL;
}

}  // namespace

bool ApplyMathOp(MathOp op, std::int32_t* d, std::int32_t v) {
    // The wrapping operators use unsigned copies because signed overflow is undefined in C++:
    // 0x7FFFFFFF + 1 becomes 0x80000000. *d is read even for Set, so d must not be null; both
    // callers check that first.
    const auto a = static_cast<std::uint32_t>(*d);
    const auto b = static_cast<std::uint32_t>(v);
    switch (op) {
        case MathOp::Set:
            *d = v;
            break;
        case MathOp::Add:
            *d = static_cast<std::int32_t>(a + b);
            break;
        case MathOp::Subtract:
            *d = static_cast<std::int32_t>(a - b);
            break;
        case MathOp::Multiply:
            *d = static_cast<std::int32_t>(a * b);
            break;
        case MathOp::Divide:
            // -0x80000000 / -1 would be 2147483648, one more than an int32 holds. The remaining
            // divisions are signed and truncate toward zero: -7 / 2 gives -3.
            if (v == 0 || (*d == INT_MIN && v == -1)) {
                Report(SRCLOC, ReportLevel::Error, "error : %d / %d", *d, v);
                return false;
            }
            *d /= v;
            break;
        case MathOp::And:
            *d = static_cast<std::int32_t>(a & b);
            break;
        case MathOp::Or:
            *d = static_cast<std::int32_t>(a | b);
            break;
        case MathOp::Xor:
            *d = static_cast<std::int32_t>(a ^ b);
            break;
    }
    return true;
}

template <MathOp Op>
HRESULT MathAssignCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 2, 2); Failed(hr))
        return hr;
    // Parameter 0 is fetched as a reference because the result is written back through it;
    // parameter 1 is needed only as a value.
    std::int32_t* d = params.GetParamRef(0);
    const std::int32_t v = params.GetValue(1);
    if (d == nullptr || !ApplyMathOp(Op, d, v))
        return Fail(SRCLOC);
    return AdvanceAndContinue(node, proceed);
}

template <MathOp Op>
HRESULT MathSelectCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    const std::uint32_t n = work->Params().GetParamCount();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 0, n); Failed(hr))
        return hr;
    const std::int32_t* rv = ResultVariable();
    std::int32_t* d = params.GetParamRef(0);
    if (rv == nullptr || d == nullptr)
        return Fail(SRCLOC);
    const auto r = static_cast<std::uint32_t>(*rv);
    // "rv" counts the operands from 1, and they sit in records 1 to n - 1. With n = 4, 1 to 3
    // pass; 0 wraps to 0xFFFFFFFF and 4 gives 3, neither below 3. An index out of range is no
    // error: the destination stays and the script goes on.
    if (r - 1 < n - 1 && !ApplyMathOp(Op, d, params.GetValue(r)))
        return Fail(SRCLOC);
    return AdvanceAndContinue(node, proceed);
}

template <BitOp Op>
HRESULT BitArrayCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    const std::uint32_t k = work->Params().GetParamCount();
    if (k > kMaxBitNumbers)
        return Fail(SRCLOC);
    constexpr bool kTest = Op == BitOp::TestAll || Op == BitOp::TestAny;
    // The unit's count k covers only the bit numbers. In front of them come the size, for tests
    // the value to store in "rv", and last the first word of the array, hence k + kHead records.
    constexpr std::uint32_t kHead = kTest ? 3 : 2;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 0, k + kHead); Failed(hr))
        return hr;
    const std::int32_t size = params.GetValue(0);
    const std::int32_t result = kTest ? params.GetValue(1) : 0;
    std::int32_t* bits = params.GetParamRef(kHead - 1);
    if (size <= 0 || size > kMaxBitArrayWords || bits == nullptr ||
        static_cast<std::uint32_t>(size) > work->Params().WordsAvailableAt(bits))
        return Fail(SRCLOC);
    // Start value of the fold: with no bit numbers TestAll holds and TestAny does not.
    bool flag = Op == BitOp::TestAll;
    for (std::uint32_t i = kHead; i < k + kHead; ++i) {
        const auto b = static_cast<std::uint32_t>(params.GetValue(i));
        // Bit 37 lies in word 1 under mask 0x20, so it needs a size of at least 2. A negative
        // number turns into a huge unsigned one and is refused here too.
        if (b / 32 >= static_cast<std::uint32_t>(size))
            return Fail(SRCLOC);
        auto& word = reinterpret_cast<std::uint32_t&>(bits[b / 32]);
        const std::uint32_t mask = 1u << (b % 32);
        if constexpr (Op == BitOp::Set)
            word |= mask;
        else if constexpr (Op == BitOp::Clear)
            word &= ~mask;
        else if constexpr (Op == BitOp::TestAll)
            flag = flag && (word & mask) != 0;
        else
            flag = flag || (word & mask) != 0;
    }
    // A test that does not hold leaves "rv" at its earlier value rather than clearing it.
    if (kTest && flag) {
        std::int32_t* rv = ResultVariable();
        if (rv == nullptr)
            return E_FAIL;
        *rv = result;
    }
    if (const HRESULT hr = AdvanceAndContinue(node, proceed); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CmdRandom(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 1, 1); Failed(hr))
        return hr;
    // A limit of 6 gives 0 to 5. A limit of 0 must not reach the remainder, which is undefined for
    // 0; it stores 0 without drawing a number.
    const std::int32_t limit = params.GetValue(0);
    std::int32_t* rv = ResultVariable();
    if (rv == nullptr)
        return E_FAIL;
    // The C remainder: a negative limit gives 0 to |limit| - 1.
    *rv = limit == 0 ? 0 : TheRandom().Next() % limit;
    return AdvanceAndContinue(node, proceed);
}

// The templates are defined in this source file, so other units can link only to the instances
// named here; a new operator needs its own line.
#define TV_MATH_INSTANCES(Op)                                                                    \
    template HRESULT MathAssignCommand<MathOp::Op>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*); \
    template HRESULT MathSelectCommand<MathOp::Op>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
TV_MATH_INSTANCES(Set)
TV_MATH_INSTANCES(Add)
TV_MATH_INSTANCES(Subtract)
TV_MATH_INSTANCES(Multiply)
TV_MATH_INSTANCES(Divide)
TV_MATH_INSTANCES(And)
TV_MATH_INSTANCES(Or)
TV_MATH_INSTANCES(Xor)
#undef TV_MATH_INSTANCES
template HRESULT BitArrayCommand<BitOp::Set>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT BitArrayCommand<BitOp::Clear>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT BitArrayCommand<BitOp::TestAll>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT BitArrayCommand<BitOp::TestAny>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);

}  // namespace talvenia::engine
