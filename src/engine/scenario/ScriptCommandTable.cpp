/*
 * Maps script command ids to handlers through one array that is built on first use and lives until
 * the program ends. The built-in handlers are placed first, and RegisterScriptCommand then writes
 * the other parts' handlers into the same array. IsBuiltInScriptCommand guards the built-in slots,
 * so its id ranges must match what BuildStandardTable fills.
 */
#include "engine/scenario/ScriptCommandTable.h"

#include <array>

#include "engine/scenario/ScriptMath.h"
#include "engine/scenario/ScriptStd.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

using Table = std::array<ScriptCommandHandler, kScriptCommandCount>;

constexpr std::uint32_t kTextCommandIds[2] = {1, 60};
constexpr std::uint32_t kForbiddenIds[2] = {147, 179};
constexpr std::uint32_t kUnsupportedIds[4] = {114, 122, 260, 261};

Table BuildStandardTable() {
    // Every slot starts as null, so ids not set below, such as 1 and 60, stay null until they are
    // registered.
    Table t{};
    t[0] = &CmdNop;
    for (std::uint32_t id = 2; id <= 9; ++id)
        t[id] = &CmdIgnored;
    t[10] = &CmdReturn;
    t[11] = &CmdIgnored;
    t[12] = &CmdCall;
    t[13] = &CmdJump;
    // Two ranges served by the same handlers; the action code decides.
    for (const std::uint32_t base : {14u, 24u}) {
        // Offsets 0 to 8 fill ids 14 to 22 and 24 to 32, so 17 and 27 are both the "less" branch.
        // Id 23, between the ranges, is set separately.
        t[base] = &CmdBranchOnResult;
        t[base + 1] = &CmdCompareBranch<CompareEqual>;
        t[base + 2] = &CmdCompareBranch<CompareNotEqual>;
        t[base + 3] = &CmdCompareBranch<CompareLess>;
        t[base + 4] = &CmdCompareBranch<CompareGreater>;
        t[base + 5] = &CmdCompareBranch<CompareLessEqual>;
        t[base + 6] = &CmdCompareBranch<CompareGreaterEqual>;
        t[base + 7] = &CmdNotImplemented;
        t[base + 8] = &CmdSwitch;
    }
    t[23] = &CmdCallEx;
    t[33] = &MathAssignCommand<MathOp::Set>;
    t[34] = &MathAssignCommand<MathOp::Add>;
    t[35] = &MathAssignCommand<MathOp::Subtract>;
    t[36] = &MathAssignCommand<MathOp::Multiply>;
    t[37] = &MathAssignCommand<MathOp::Divide>;
    t[38] = &MathAssignCommand<MathOp::And>;
    t[39] = &MathAssignCommand<MathOp::Or>;
    t[40] = &MathAssignCommand<MathOp::Xor>;
    // Ids 41 to 48 repeat the operations of 33 to 40 in the same order, eight places on: 34 and 42
    // are both Add.
    t[41] = &MathSelectCommand<MathOp::Set>;
    t[42] = &MathSelectCommand<MathOp::Add>;
    t[43] = &MathSelectCommand<MathOp::Subtract>;
    t[44] = &MathSelectCommand<MathOp::Multiply>;
    t[45] = &MathSelectCommand<MathOp::Divide>;
    t[46] = &MathSelectCommand<MathOp::And>;
    t[47] = &MathSelectCommand<MathOp::Or>;
    t[48] = &MathSelectCommand<MathOp::Xor>;
    t[49] = &BitArrayCommand<BitOp::Set>;
    t[50] = &BitArrayCommand<BitOp::Clear>;
    t[51] = &BitArrayCommand<BitOp::TestAll>;
    t[52] = &BitArrayCommand<BitOp::TestAny>;
    t[53] = &CmdRandom;
    t[54] = &CmdScriptStd54;
    t[102] = &CmdWait;
    t[103] = &CmdStop;
    for (const std::uint32_t id : kUnsupportedIds)
        t[id] = &CmdUnsupported;
    return t;
}

Table& CommandTable() {
    // The array never moves, so a pointer from GetScriptCommandTable stays valid and also sees
    // handlers registered later.
    static Table table = BuildStandardTable();
    return table;
}

template <std::size_t N>
bool IsOneOf(std::uint32_t id, const std::uint32_t (&ids)[N]) {
    for (const std::uint32_t x : ids)
        if (x == id)
            return true;
    return false;
}

}  // namespace

std::uint32_t GetScriptCommandCount() {
    return kScriptCommandCount;
}

const ScriptCommandHandler* GetScriptCommandTable() {
    return CommandTable().data();
}

bool IsBuiltInScriptCommand(std::uint32_t id) {
    // Id 1 is excluded by the first branch and id 60 fails the second, which leaves both open to
    // registration.
    return id <= 54 ? !IsOneOf(id, kTextCommandIds)
                    : (id == 102 || id == 103 || IsOneOf(id, kUnsupportedIds));
}

HRESULT RegisterScriptCommand(std::uint32_t id, ScriptCommandHandler handler) {
    // The range test comes first and keeps the writes below inside the array. A free id may be
    // registered again; the newer handler replaces the older.
    if (id >= kScriptCommandCount || IsBuiltInScriptCommand(id) || IsOneOf(id, kForbiddenIds)) {
        Report(SRCLOC, ReportLevel::Error, "error : id=%u", id);
        return E_INVALIDARG;
    }
    Table& t = CommandTable();
    if (IsOneOf(id, kTextCommandIds)) {
        for (const std::uint32_t text : kTextCommandIds)
            t[text] = handler;
    } else {
        t[id] = handler;
    }
    return S_OK;
}

HRESULT CmdUnsupported(CTaskInfo*, CTWork_Scenario*, std::uint8_t*) {
    return E_NOTIMPL;
}

std::uint32_t CountBits(std::int32_t x, std::uint32_t count) {
    if (x == 0)
        return 0;
    // Capping the count at 32 keeps the shift below at 31 or less, within the width of the type.
    if (count == 0 || count > 31)
        count = 32;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        n += (static_cast<std::uint32_t>(x) >> i) & 1u;
    return n;
}

}  // namespace talvenia::engine
