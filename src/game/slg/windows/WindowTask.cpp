#include "game/slg/windows/WindowTask.h"

#include "lib/report/Report.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::game::slg {

HRESULT PollWindowJob(std::uint32_t* id) {
    if (*id == kNoWindowJob)
        return S_OK;
    lib::CThreadWorker* worker = lib::GetAppWorker();
    if (worker == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    std::uint32_t result = 0;
    HRESULT code = S_OK;
    (void)worker->GetJobResult(*id, &result, &code);
    if (result == lib::WorkerResult::Pending)
        return S_FALSE;
    *id = kNoWindowJob;
    if (result == lib::WorkerResult::Done)
        return S_OK;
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
