#pragma once
// The application's worker and the checked calls most code uses on it:
// worker result numbers become HRESULTs, and refusals are reported.
#include <cstdint>

#include "lib/base/HResult.h"
#include "lib/thread/ThreadWorker.h"

namespace talvenia::lib {

// The worker started by device creation; null before and after.
void SetAppWorker(CThreadWorker* worker);
CThreadWorker* GetAppWorker();

// AddJob on the application's worker; a worker refusal is reported as
// "error : twr=%u" and gives E_FAIL.
HRESULT AddJobChecked(std::uint32_t* id, IThreadJob* job, std::uint32_t boostMs);
// WaitJob with the same reporting; S_FALSE when the paused worker will not
// start the job.
HRESULT WaitJobChecked(std::uint32_t id);
// One poll: 1 (S_FALSE) while queued or running; the job's own HRESULT once
// finished (a failure reported, a positive value reported and turned into
// S_OK); HR_CANCELLED when it was cancelled; E_FAIL for a refused query or any
// other end.
HRESULT WaitJobResult(std::uint32_t id);

}  // namespace talvenia::lib
