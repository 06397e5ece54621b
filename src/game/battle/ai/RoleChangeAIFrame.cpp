/*
 * A small rule engine for role changes that leaves the battle's own knowledge to installed
 * routines. The loader reads records from an archive and AddRecord files them under their routine
 * number. RunRoutine then tries the records of one routine in order, and the first whose two
 * conditions both hold decides. Its practices and the closing routine fill a RoleDecision, in
 * which -1 marks an open role or an empty candidate. SetRoutines has to come before RunRoutine.
 */
#include "game/battle/ai/RoleChangeAIFrame.h"

#include <new>

#include "lib/report/Report.h"

namespace talvenia::game::battle {

using lib::ReportErrorHr;
using lib::ReportFailedCall;

namespace {
constexpr const char* kNoName = "???";
}  // namespace

// -1 is never free, since it would otherwise look like a candidate nobody has taken. Whether the
// number is among the candidates at all is tested only in AssignRole.
bool RoleDecision::IsFree(std::int32_t candidate) const {
    if (candidate == -1)
        return false;
    for (std::int32_t m : member)
        if (m == candidate)
            return false;
    return true;
}

HRESULT RoleDecision::AssignRole(std::int32_t role, std::int32_t candidate,
                                 std::int32_t skillIndex) {
    if (role < 0 || role > 2)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    bool known = false;
    // Empty candidate places hold -1, so the extra test stops a candidate of -1 from matching one
    // of them.
    for (std::int32_t c : candidates)
        known = known || (c != -1 && c == candidate);
    // Returned without a report, unlike the other failures here, so the caller decides how serious
    // it is.
    if (!known)
        return HR_NOT_FOUND;
    // A decided role is never overwritten and no candidate gets two roles.
    if (!IsFree(candidate) || member[role] != -1)
        return ReportErrorHr(SRCLOC, HR_OBJECT_ALREADY_EXISTS);
    member[role] = candidate;
    skill[role] = skillIndex;
    return S_OK;
}

// The order wraps around: with {2, 0, 1} role 0 follows 2, and role 2 follows 1. If a role is
// listed twice, its first place counts.
std::int32_t RoleDecision::NextInPracticeOrder(std::int32_t role) const {
    for (int i = 0; i < 3; ++i)
        if (practiceOrder[i] == role)
            return practiceOrder[(i + 1) % 3];
    lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
    return -1;
}

std::int32_t RoleDecision::FirstFreeCandidate() const {
    for (std::int32_t c : candidates)
        if (IsFree(c))
            return c;
    return -1;
}

// Counts the open roles that can still be filled, so missing candidates are taken off. Members
// {-1, -1, 2} with candidates {0, 2, -1} give 2 - 1 = 1. The result is never below 0.
std::int32_t RoleDecision::CountUndecided() const {
    std::int32_t n = 0;
    for (int i = 0; i < 3; ++i)
        n += (member[i] == -1 ? 1 : 0) - (candidates[i] == -1 ? 1 : 0);
    return n > 0 ? n : 0;
}

const RoleChangeRecord* CRoleChangeAIRoutine::GetRecord(std::size_t index) const {
    if (index >= records_.size()) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return nullptr;
    }
    return &records_[index];
}

// Stores a copy, so the caller's record may go away afterwards. A full routine refuses the record,
// which in turn makes the load fail.
HRESULT CRoleChangeAIRoutine::AppendRecord(const RoleChangeRecord* record) {
    if (record == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (records_.size() >= kMaxRoutineRecords)
        return ReportErrorHr(SRCLOC, E_FAIL);
    records_.push_back(*record);
    return S_OK;
}

HRESULT CRoleChangeAIFrame::Load(const char* fileName, const char* contentName) {
    if (fileName == nullptr || contentName == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The old table goes before the new one is read, so a failed load never leaves the earlier
    // rules active. Null names are refused before this point and leave the table alone.
    Clear();
    CRoleChangeAILoader loader(*this, fileName);
    if (const HRESULT hr = loader.LoadTableFromArchive(contentName, 0); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        // Records read before the failure are already filed and have to be thrown out, or half a
        // table would run.
        Clear();
        return hr;
    }
    fileName_ = fileName;
    contentName_ = contentName;
    return S_OK;
}

HRESULT CRoleChangeAIFrame::CreateRoutine(std::uint16_t routineId, CRoleChangeAIRoutine** created) {
    *created = nullptr;
    // Number 0 is not a valid routine, so a single record carrying it fails the whole load.
    if (routineId == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (routines_.contains(routineId))
        return ReportErrorHr(SRCLOC, HR_OBJECT_ALREADY_EXISTS);
    std::unique_ptr<CRoleChangeAIRoutine> routine(new (std::nothrow) CRoleChangeAIRoutine);
    if (routine == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    *created = routine.get();
    // The map takes ownership; the pointer given to the caller stays good until Clear destroys the
    // routine.
    routines_.emplace(routineId, std::move(routine));
    return S_OK;
}

CRoleChangeAIRoutine* CRoleChangeAIFrame::FindRoutine(std::uint16_t routineId) const {
    const auto found = routines_.find(routineId);
    return found != routines_.end() ? found->second.get() : nullptr;
}

// The first record of a number creates its routine, and later ones are added behind it.
// CreateRoutine has already reported its own failures, so they are passed on as they are.
HRESULT CRoleChangeAIFrame::AddRecord(std::uint16_t routineId, const RoleChangeRecord& record) {
    CRoleChangeAIRoutine* routine = FindRoutine(routineId);
    if (routine == nullptr)
        if (const HRESULT hr = CreateRoutine(routineId, &routine); Failed(hr))
            return hr;
    return routine->AppendRecord(&record);
}

// Removes the table and its names but keeps the installed routines, so another Load can follow
// directly.
void CRoleChangeAIFrame::Clear() {
    routines_.clear();
    fileName_ = kNoName;
    contentName_ = kNoName;
}

// Null is accepted here and noticed only on use: RunRoutine tests the closing routine,
// EvaluateRecord the other two.
HRESULT CRoleChangeAIFrame::SetRoutines(RoleChangeConditionRoutine condition,
                                        RoleChangePracticeRoutine practice,
                                        RoleChangeClosingRoutine closing,
                                        RoleChangeReservedRoutine reserved) {
    condition_ = condition;
    practice_ = practice;
    closing_ = closing;
    reserved_ = reserved;
    return S_OK;
}

HRESULT CRoleChangeAIFrame::RunRoutine(std::uint16_t routineId, RoleChangeContext& context) {
    // Tested once up front, because every successful path below ends in the closing routine.
    if (closing_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    const CRoleChangeAIRoutine* routine = FindRoutine(routineId);
    if (routine == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_FOUND);
    RoleChangeRunInfo info{fileName_, contentName_, routineId, 0, nullptr};
    for (std::size_t i = 0; i < routine->GetRecordCount(); ++i) {
        info.recordIndex = static_cast<std::uint32_t>(i);
        info.record = routine->GetRecord(i);
        const HRESULT hr = EvaluateRecord(*info.record, context, info);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // S_FALSE means the conditions did not hold and the next record gets its turn. Any other
        // success has already acted on the battle, so the search stops.
        if (hr != S_FALSE)
            return S_OK;
    }
    // Nothing matched: the closing routine gets a null decision and a null record, with an index
    // past the end, 5 for a routine of 4 records. Its result does not change the outcome.
    info.recordIndex = static_cast<std::uint32_t>(routine->GetRecordCount() + 1);
    info.record = nullptr;
    (void)closing_(nullptr, context, &info);
    return S_OK;
}

HRESULT CRoleChangeAIFrame::EvaluateRecord(const RoleChangeRecord& record,
                                           RoleChangeContext& context,
                                           const RoleChangeRunInfo& info) {
    // Each record starts with a new decision, so candidates found for a record that failed do not
    // leak into the next.
    RoleDecision decision;
    bool unmet = false;
    // Both conditions are always evaluated.
    for (int c = 0; c < 2; ++c) {
        if (condition_ == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        const HRESULT hr = condition_(&decision, record.conditionKind[c], record.predicate[c],
                                      record.conditionValue[c], context, false, &info);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        unmet = unmet || hr == S_FALSE;
    }
    if (unmet)
        return S_FALSE;
    // Set after the conditions, so whatever they wrote into these three arrays is replaced; only
    // the candidates carry over to the practices.
    for (int p = 0; p < 3; ++p) {
        decision.practiceOrder[p] = record.practices[p].role;
        decision.member[p] = -1;
        decision.skill[p] = -1;
    }
    // One character named twice could end up in two roles. Empty places may repeat: {1, -1, -1}
    // passes and {1, 2, 1} fails.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            if (decision.candidates[a] != -1 && decision.candidates[a] == decision.candidates[b])
                return ReportErrorHr(SRCLOC, E_FAIL);
    for (const RoleChangePractice& practice : record.practices) {
        if (practice_ == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        // The role is used as an index right below, so this test has to come first.
        if (practice.role > 2)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        // Two practices of one role: the first that decides wins.
        if (decision.member[practice.role] != -1)
            continue;
        // A practice may succeed and still leave its role at -1; a later practice for that role or
        // the closing routine then gets its chance.
        if (const HRESULT hr = practice_(decision, practice.role, practice.kind, practice.value,
                                         context, false, &info);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (const HRESULT hr = closing_(&decision, context, &info); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

bool CRoleChangeAILoader::CheckTag(std::uint32_t tag) {
    return tag == lib::MakeTag('R', 'C', 'A', 'I');
}

HRESULT CRoleChangeAILoader::ReadRecords(os::FileHandle h) {
    // A size that is not a whole number of records means the data does not fit this layout, so
    // nothing is read from it.
    if (dataSize_ % kRoleChangeRecordSize != 0)
        return ReportErrorHr(SRCLOC, E_FAIL);
    const std::uint32_t count = dataSize_ / kRoleChangeRecordSize;
    lib::TableFieldReader io(*this, h);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t routineId = 0;
        RoleChangeRecord r;
        // The order of these calls is the layout of a record: the routine number, two conditions,
        // three practices. Moving one shifts every field after it.
        if (const HRESULT hr = io.Record([&] {
                io(routineId);
                for (int c = 0; c < 2; ++c) {
                    io(r.conditionKind[c]);
                    io(r.predicate[c]);
                    io(r.conditionValue[c]);
                }
                for (RoleChangePractice& p : r.practices) {
                    io(p.role);
                    io(p.kind);
                    io(p.value);
                }
            });
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Records keep their order in the data, and that order is their priority in RunRoutine.
        if (const HRESULT hr = frame_.AddRecord(routineId, r); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// The tables cannot be saved, restored or copied through the loader; this and the two methods
// below fail instead of silently doing nothing.
HRESULT CRoleChangeAILoader::WriteToSave(os::FileHandle) {
    return ReportErrorHr(SRCLOC, E_NOTIMPL);
}

HRESULT CRoleChangeAILoader::ReadFromSave(os::FileHandle) {
    return ReportErrorHr(SRCLOC, E_NOTIMPL);
}

HRESULT CRoleChangeAILoader::Assign(const lib::ILsBinaryLoader&) {
    return ReportErrorHr(SRCLOC, E_NOTIMPL);
}

}  // namespace talvenia::game::battle
