/*
 * Runs the steps that windows repeat: asking a yes/no question, advancing a fade and following a
 * picture job on the app worker. One id tracks a job: QueueWindowJob writes it, PollWindowJob is
 * called until it stops answering S_FALSE, and CancelWindowJob drops the job early.
 * WindowJobCancelled and WindowJobFailed supply the result codes a job ends with, which the poll
 * turns into an HRESULT.
 */
#include "game/slg/windows/WindowTask.h"

#include "engine/dialog/QueryDialog.h"
#include "engine/save/SystemInf.h"
#include "game/slg/windows/ConstructionModel.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

HRESULT AskWindowQuestion(engine::CTaskInfo** dialog, engine::CTaskInfo* task,
                          std::uint32_t drawPriority, std::int32_t* answer, char* mouse,
                          const char* message, std::uint32_t kind) {
    std::uint32_t style = 0x301;
    // The style becomes 0x321 only when the mouse mode is 0 on entry and the setting is on;
    // otherwise it stays 0x301.
    if (*mouse == 0 && engine::g_SystemInf.GetAutoSelectDefault())
        style |= 0x20;
    const HRESULT hr =
        engine::CreateQueryDialogEs(dialog, task, 10, drawPriority, answer, mouse, message,
                                    text::Cp932("はい"), text::Cp932("キャンセル"), style, kind);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (hr == S_FALSE)
        *answer = 1;  // the question is switched off
    return S_OK;
}

bool RunWindowFade(SWindowFade* fade, std::uint32_t elapsed, bool in, std::uint8_t* alpha,
                   std::int32_t* slide) {
    constexpr std::uint32_t kFastForward = 0x1000;
    const bool instant =
        !engine::g_SystemInf.IsUiAnimation() || lib::GlobalInput().KeyPressed(kFastForward) != 0;
    // Step comes first because the alpha and slide are read from the fade it has just advanced,
    // including on the frame that finishes.
    const bool done = fade->Step(elapsed, instant);
    *alpha = in ? fade->AlphaIn() : fade->AlphaOut();
    *slide = in ? fade->SlideIn() : fade->SlideOut();
    return done;
}

HRESULT QueueWindowJob(std::uint32_t* id, lib::IThreadJob* job) {
    if (job == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    std::uint32_t queued = 0;
    // The new id goes to a local first, so a refused job leaves the caller's id as it was.
    if (const HRESULT hr = lib::AddJobChecked(&queued, job, 1000); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, E_FAIL);
    *id = queued;
    return S_OK;
}

std::uint32_t WindowJobCancelled() {
    lib::Report(SRCLOC, static_cast<lib::ReportLevel>(0x10000), "cancel");
    return lib::WorkerResult::Cancelled;
}

std::uint32_t WindowJobFailed(lib::IThreadJobHandlerInterface* handler, HRESULT hr) {
    lib::ReportHResultError(SRCLOC, hr);
    handler->SetResultCode(hr);
    return lib::WorkerResult::Failed;
}

HRESULT PollWindowJob(std::uint32_t* id) {
    if (*id == kNoWindowJob)
        return S_OK;
    lib::CThreadWorker* worker = lib::GetAppWorker();
    if (worker == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    std::uint32_t result = 0;
    HRESULT code = S_OK;
    (void)worker->GetJobResult(*id, &result, &code);
    // A pending job keeps its id for the next poll. Any other result clears the id before it is
    // judged, so a failure is returned once and a further poll answers S_OK, as with nothing
    // queued.
    if (result == lib::WorkerResult::Pending)
        return S_FALSE;
    *id = kNoWindowJob;
    if (result == lib::WorkerResult::Done)
        return S_OK;
    // A failed job must not look like a success, so a code that is not itself a failure is
    // replaced by E_FAIL.
    if (result == lib::WorkerResult::Failed)
        return lib::ReportFailedCall(SRCLOC, Failed(code) ? code : E_FAIL);
    return lib::ReportErrorHr(SRCLOC, E_FAIL);
}

void CancelWindowJob(std::uint32_t* id) {
    if (*id == kNoWindowJob)
        return;
    if (lib::CThreadWorker* worker = lib::GetAppWorker()) {
        (void)worker->RemoveJob(*id, 0);  // a finished job is no longer listed
        (void)worker->Resume();
    }
    *id = kNoWindowJob;
}

}  // namespace talvenia::game::slg
