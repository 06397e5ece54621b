#pragma once
// A job for the worker thread and the handler it talks to while it runs.
#include <cstddef>
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

// The worker's results: small numbers, not HRESULTs.
struct WorkerResult {
    static constexpr std::uint32_t Done = 0;
    static constexpr std::uint32_t Pending = 1;  // still queued or running; wait timed out
    static constexpr std::uint32_t Cancelled = 2;
    static constexpr std::uint32_t SystemError = 3;
    static constexpr std::uint32_t NullJob = 5;     // null job or null out parameter
    static constexpr std::uint32_t NullResult = 6;  // null result pointer, null worker
    static constexpr std::uint32_t NotListed = 7;
    static constexpr std::uint32_t NoThread = 8;
    static constexpr std::uint32_t NotStarted = 11;
    static constexpr std::uint32_t NoFreeId = 12;
    static constexpr std::uint32_t Failed = 13;  // what a job's Run returns on failure
    static constexpr std::uint32_t OnWorkerThread = 14;
};

// What a running job may ask of the worker.
class IThreadJobHandlerInterface {
public:
    virtual ~IThreadJobHandlerInterface() = default;
    virtual bool IsCancelRequested() = 0;
    // Enter and leave the worker lock, counted per job: the first Lock enters
    // it, the last Unlock leaves it. For data shared with the main thread.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // A second value beside the result: the HRESULT of a failed job.
    virtual void SetResultCode(HRESULT code) = 0;
};

class IThreadJob {
public:
    virtual ~IThreadJob() = default;
    virtual const char* GetTypeName() = 0;
    // Runs on the worker thread: 0 on success, 2 when it gave up because
    // cancellation was requested, 13 on failure after SetResultCode.
    virtual std::uint32_t Run(IThreadJobHandlerInterface* handler) = 0;
    // Called under the worker lock, on the cancelling thread, while the job
    // runs. A job that can stop early sets an atomic flag of its own here.
    virtual void OnCancel() {}
    // A description for error reports; the default is "no data".
    virtual HRESULT GetInfo(char* buffer, std::size_t size);
};

// Receives the completion notices: the main window posts them into its own
// message queue (message 0x8002, wParam 0, lParam the job id).
class IJobCompletionSink {
public:
    virtual ~IJobCompletionSink() = default;
    virtual void PostJobCompletion(std::uint32_t message, std::uint32_t wParam,
                                   std::uint32_t jobId) = 0;
};

}  // namespace talvenia::lib
