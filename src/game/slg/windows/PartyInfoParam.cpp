// The window's parameter record, its side views and its picture holder with
// the worker job that fills it.
#include <algorithm>
#include <iterator>
#include <new>

#include "engine/picture/Load4ag.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoLayout.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "game/slg/windows/WindowTask.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::game::slg {

namespace {

// Collects what the party information window shows and loads its pictures on a worker thread.
// Units go into two lists, or a side is described directly by its characters; both routes to a
// side view end in a PartySideView. The picture holder queues one job, keeps its id for polling
// and cancelling, and the job fills the holder's part sheets and then its face sheet. Callers
// start the load with Initialize and learn the outcome through GetResult.
constexpr const char* kArchive = "gd.arc";
constexpr const char* kPartsMember = "PartyInfo.4ag";
constexpr const char* kFacesMember = "PartyInfoFace.4ag";

// Null is refused, so no null entry gets into a list this way, while a unit added twice is listed
// twice. A failed allocation becomes E_FAIL and does not leave as an exception.
HRESULT Append(std::vector<CSLGUnit*>* list, CSLGUnit* unit) {
    if (unit == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    try {
        list->push_back(unit);
    } catch (const std::bad_alloc& e) {
        Report(SRCLOC, ReportLevel::Error, "%s", e.what());
        return E_FAIL;
    }
    return S_OK;
}

PartySideView SideOf(CCharaInfo* m0, CCharaInfo* m1, CCharaInfo* m2, CCharaInfo* extra,
                     bool single) {
    PartySideView v;
    v.member[0] = m0;
    v.member[1] = m1;
    v.member[2] = m2;
    v.extraChara = extra;
    v.isSingle = single ? 1 : 0;
    // The first non-null member becomes the single character: with m0 null and m1 and m2 set, m1
    // is taken. The member slots keep their positions either way.
    if (single)
        v.singleChara = m0 != nullptr ? m0 : m1 != nullptr ? m1 : m2;
    return v;
}

}  // namespace

// A null unit gives a default view, so the caller needs no check of its own.
PartySideView PartySideView::FromUnit(CSLGUnit* unit) {
    PartySideView v;
    if (unit == nullptr)
        return v;
    if (unit->IsEnabled()) {  // led by its single character
        v.singleChara = v.member[0] = unit->GetFirstChara();
        v.isSingle = 1;
    } else {
        for (int i = 0; i < 3; ++i)
            v.member[i] = unit->GetChara(i);
    }
    // The number is copied for every unit, but flagged for showing only on enemies.
    v.showNumber = unit->IsEnemy() ? 1 : 0;
    v.number = unit->turnValue;
    v.unit = unit;
    v.unitOption = unit->TestFlag(kPartyUnitOptionBit) ? 1 : 0;
    return v;
}

HRESULT CPartyInfoWndParam::AddUnit(CSLGUnit* unit) {
    return Append(&units, unit);
}

HRESULT CPartyInfoWndParam::AddOpponent(CSLGUnit* unit) {
    return Append(&opponents, unit);
}

// One non-null member in any slot is enough. A refused call leaves the previous side as it was,
// while an accepted one replaces the whole view, flows included, so SetSideFlows has to come
// afterwards.
HRESULT CPartyInfoWndParam::SetFirstSide(CCharaInfo* m0, CCharaInfo* m1, CCharaInfo* m2,
                                         CCharaInfo* extra, bool single) {
    if (m0 == nullptr && m1 == nullptr && m2 == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    firstSide = SideOf(m0, m1, m2, extra, single);
    return S_OK;
}

HRESULT CPartyInfoWndParam::SetSecondSide(CCharaInfo* m0, CCharaInfo* m1, CCharaInfo* m2,
                                          CCharaInfo* extra, bool single, std::int32_t number) {
    if (m0 == nullptr && m1 == nullptr && m2 == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    secondSide = SideOf(m0, m1, m2, extra, single);
    // Set after SideOf, whose fresh view would otherwise overwrite both number fields.
    secondSide.showNumber = 1;
    secondSide.number = number;
    return S_OK;
}

// The array reference makes the compiler insist on exactly four entries. Only the pointers are
// copied.
void CPartyInfoWndParam::SetSideFlows(bool first, battle::CFlowChar* const (&flows)[4]) {
    PartySideView& side = first ? firstSide : secondSide;
    std::copy(std::begin(flows), std::end(flows), side.flow);
}

CSLGUnit* CPartyInfoWndParam::GetUnit(std::size_t i) const {
    if (i < units.size())
        return units[i];
    Report(SRCLOC, ReportLevel::Error, "error");
    return nullptr;
}

CSLGUnit* CPartyInfoWndParam::GetOpponent(std::size_t i) const {
    if (i < opponents.size())
        return opponents[i];
    Report(SRCLOC, ReportLevel::Error, "error");
    return nullptr;
}

CPartyInfoWndRes::~CPartyInfoWndRes() {
    Release();
}

HRESULT CPartyInfoWndRes::Initialize() {
    // Ends any earlier load first, so an old job is not left filling the holder beside the new
    // one.
    Release();
    auto* job = new (std::nothrow) CJob_PartyInfoWndInit(this);
    if (job == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    std::uint32_t id = 0;
    if (const HRESULT hr = lib::AddJobChecked(&id, job, 1000); Failed(hr))
        return ReportFailedCall(SRCLOC, E_FAIL);
    // Stored only once the job is queued; a failed start leaves no new id to poll.
    jobId_ = id;
    return S_OK;
}

// With wait set, blocks until the job ends before polling; without a job or a worker it goes
// straight to the poll.
HRESULT CPartyInfoWndRes::GetResult(bool wait) {
    if (wait && jobId_ != kNoWindowJob)
        if (lib::CThreadWorker* worker = lib::GetAppWorker())
            (void)worker->WaitJob(jobId_);
    return PollWindowJob(&jobId_);
}

void CPartyInfoWndRes::CancelLoad() {
    CancelWindowJob(&jobId_);
}

void CPartyInfoWndRes::Release() {
    // Cancelling comes before the release because the job writes into these same pictures.
    CancelLoad();
    parts.Release();
    faces.Term();
}

// Static so that it can be handed to the part sheet loader as a plain callback, with the job
// itself as the argument.
int CJob_PartyInfoWndInit::IsCancelled(void* self) {
    return static_cast<CJob_PartyInfoWndInit*>(self)->cancelled_ ? 1 : 0;
}

std::uint32_t CJob_PartyInfoWndInit::Run(lib::IThreadJobHandlerInterface* handler) {
    const auto cancel = [] {
        Report(SRCLOC, static_cast<ReportLevel>(0x10000), "cancel");
        return lib::WorkerResult::Cancelled;
    };
    // Failures hand their HRESULT to the handler, whereas a cancel sets no result code.
    const auto fail = [&](HRESULT hr) {
        ReportHResultError(SRCLOC, hr);
        handler->SetResultCode(hr);
        return lib::WorkerResult::Failed;
    };
    if (cancelled_)
        return cancel();
    lib::CArchiveReader file;
    if (const HRESULT hr = lib::OpenArchiveMember(&file, kArchive, kPartsMember, nullptr);
        Failed(hr))
        return fail(hr);
    // The loader can stop midway through the callback, and HR_CANCELLED then counts as a cancel,
    // not as an error.
    if (const HRESULT hr = res_->parts.Load4agContents(&file, kPartsMember, &IsCancelled, this);
        Failed(hr))
        return hr == HR_CANCELLED ? cancel() : fail(hr);
    (void)file.Close();
    // The layout cuts from sheets 0 and 1, so a file with a single sheet is rejected here.
    if (res_->parts.GetCount() < 2)
        return fail(HR_INVALID_DATA);  // both part sheets are needed
    // Last look at the flag, before the face sheet is opened with the same reader.
    if (cancelled_)
        return cancel();
    if (const HRESULT hr = lib::OpenArchiveMember(&file, kArchive, kFacesMember, nullptr);
        Failed(hr))
        return fail(hr);
    if (const HRESULT hr = engine::Load4agImage(&res_->faces, nullptr, file.GetHandle(), 0, true, 0,
                                                0, gpu::Format{}, kFacesMember, nullptr, 0);
        Failed(hr))
        return hr == HR_CANCELLED ? cancel() : fail(hr);
    (void)file.Close();
    return lib::WorkerResult::Done;
}

}  // namespace talvenia::game::slg
