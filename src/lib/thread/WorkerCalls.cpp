/*
 * Keeps one process-wide pointer to the worker and turns the worker's result numbers into
 * HRESULTs. Each checked call loads the pointer once, reports and returns E_FAIL when it is null,
 * and then maps the worker's answer. SetAppWorker must therefore run before the first of them;
 * nothing here owns or deletes the worker.
 */
#include "lib/thread/WorkerCalls.h"

#include <atomic>

#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

std::atomic<CThreadWorker*> g_appWorker{nullptr};

// The caller passes its own location, so the report names the call that was refused and not this
// helper.
HRESULT Checked(const CSourceLocation& where, std::uint32_t code) {
    if (code == WorkerResult::Done)
        return S_OK;
    Report(where, ReportLevel::Error, "error : twr=%u", code);
    return E_FAIL;
}

CThreadWorker* WorkerOrReport(const CSourceLocation& where) {
    CThreadWorker* w = g_appWorker.load();
    if (w == nullptr)
        Report(where, ReportLevel::Error, "error : twr=%u", WorkerResult::NullResult);
    return w;
}

}  // namespace

void SetAppWorker(CThreadWorker* worker) {
    g_appWorker.store(worker);
}
CThreadWorker* GetAppWorker() {
    return g_appWorker.load();
}

HRESULT AddJobChecked(std::uint32_t* id, IThreadJob* job, std::uint32_t boostMs) {
    CThreadWorker* w = WorkerOrReport(SRCLOC);
    if (w == nullptr)
        return E_FAIL;
    return Checked(SRCLOC, w->AddJob(id, job, boostMs));
}

HRESULT WaitJobChecked(std::uint32_t id) {
    CThreadWorker* w = WorkerOrReport(SRCLOC);
    if (w == nullptr)
        return E_FAIL;
    const std::uint32_t r = w->WaitJob(id);
    // The paused worker will not start the job: not done, not a failure.
    if (r == WorkerResult::Pending)
        return S_FALSE;
    return Checked(SRCLOC, r);
}

HRESULT WaitJobResult(std::uint32_t id) {
    CThreadWorker* w = WorkerOrReport(SRCLOC);
    if (w == nullptr)
        return E_FAIL;
    std::uint32_t result = 0;
    HRESULT code = S_OK;
    // Fetching a finished result makes the worker forget the job, so the caller must keep the
    // first answer other than S_FALSE.
    const std::uint32_t r = w->GetJobResult(id, &result, &code);
    if (r != WorkerResult::Done) {
        Report(SRCLOC, ReportLevel::Error, "error : twr=%u", r);
        return E_FAIL;
    }
    switch (result) {
        case WorkerResult::Pending:
            return S_FALSE;
        case WorkerResult::Done:
        // Both ends are judged by the job's HRESULT alone. A positive code must not go back as it
        // is, because S_FALSE here means still pending.
        case WorkerResult::Failed:
            if (Failed(code)) {
                ReportHResultError(SRCLOC, code);
                return code;
            }
            if (code != S_OK) {
                Report(SRCLOC, ReportLevel::Error, "error");
                return S_OK;
            }
            return S_OK;
        case WorkerResult::Cancelled:
            Report(SRCLOC, ReportLevel::Cancel, "cancel");
            return HR_CANCELLED;
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
    }
}

}  // namespace talvenia::lib
