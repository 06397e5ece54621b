#pragma once
// The one worker thread: runs queued jobs one at a time, in queue order, at
// the lowest priority. The owner (main) thread adds, polls, waits for,
// removes and cancels jobs; those calls refuse the worker thread itself.
// While the owner waits for a job, and once the current job ran longer than
// its boost time, the worker runs at normal priority.
//
// Every operation returns a WorkerResult number and reports its refusals.
// A job that throws fails with 13 and E_FAIL. While the owner waits for the
// worker (WaitJob, RemoveJob, CancelAll, Stop) it serves the message boxes
// other threads asked for (ServeQueuedErrorBoxes), since the job it waits
// for may itself wait for a box.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lib/container/HandleList.h"
#include "lib/thread/Event.h"
#include "lib/thread/ThreadJob.h"
#include "platform/os/Thread.h"

namespace talvenia::lib {

class CThreadWorker;

// The worker's entry for one job, and the handler the running job talks to.
class CThreadJobHandlerInterface final : public IThreadJobHandlerInterface {
public:
    enum State : std::int32_t { Queued = 0, Running = 1, Finished = 2 };

    explicit CThreadJobHandlerInterface(CThreadWorker* worker) : worker_(worker) {}
    ~CThreadJobHandlerInterface() override;

    bool IsCancelRequested() override;
    void Lock() override;
    void Unlock() override;
    void SetResultCode(HRESULT code) override;

private:
    friend class CThreadWorker;

    std::uint32_t lockDepth_ = 0;
    std::uint32_t runningMs_ = 0;
    std::uint32_t boostMs_ = 0;
    CThreadWorker* worker_;
    std::uint32_t id_ = 0xFFFFFFFFu;
    std::unique_ptr<IThreadJob> job_;
    State state_ = Queued;
    std::uint32_t flags_ = 0;  // bit 0 cancel requested
    std::uint32_t result_ = 0;
    HRESULT code_ = S_OK;
    CManualResetEvent done_;
    std::string typeName_;
};

class CThreadWorker {
public:
    static constexpr std::uint32_t kAllJobs = 0xFFFFFFFFu;
    // Thread message numbers the worker uses.
    static constexpr std::uint32_t kWakeMessage = 0x8001;

    CThreadWorker() = default;
    virtual ~CThreadWorker();
    CThreadWorker(const CThreadWorker&) = delete;
    CThreadWorker& operator=(const CThreadWorker&) = delete;

    // Completion notices go to sink with the given message number; none with
    // a null sink or message 0.
    std::uint32_t Start(IJobCompletionSink* sink, std::uint32_t completionMessage);
    std::uint32_t Stop();

    // The queue owns the job from a successful call on.
    std::uint32_t AddJob(std::uint32_t* id, IThreadJob* job, std::uint32_t boostMs);
    // Stores 1 for a queued or running job; for a finished one stores its
    // result (and code) and forgets the job: a result is fetched once.
    std::uint32_t GetJobResult(std::uint32_t id, std::uint32_t* result, HRESULT* code = nullptr);
    // Waits for the job (kAllJobs: every listed job, in list order). A job
    // that cannot start because the worker is paused is not waited for: 1
    // (pending) at once.
    std::uint32_t WaitJob(std::uint32_t id);
    // Removes a job, cancelling and awaiting it when it is running. An id that
    // is not listed returns notListed (reported unless it is 0).
    std::uint32_t RemoveJob(std::uint32_t id, std::uint32_t notListed);
    std::uint32_t CancelAll();
    std::uint32_t Pause();
    std::uint32_t Resume();
    bool IsPaused();
    bool IsBusy();
    bool HasJob(std::uint32_t id);
    bool IsStarted();
    // Once per frame with the frame's time: counts the current job's running
    // time and raises or restores the worker's priority.
    std::uint32_t Tick(std::uint32_t elapsedMs);

protected:
    virtual std::uint32_t OnThreadStart() { return 0; }
    virtual void OnThreadEnd() {}
    // The worker thread's priority; tests replace these to watch the boost.
    virtual bool SetWorkerPriority(os::ThreadPriority priority);
    virtual bool GetWorkerPriority(os::ThreadPriority* priority);

private:
    friend class CThreadJobHandlerInterface;

    enum Flag : std::uint32_t { Started = 1, Stopping = 2, Paused = 4, Raised = 8 };

    void ThreadMain();
    void RunEntry(CThreadJobHandlerInterface* entry);
    void FinishCurrent(CThreadJobHandlerInterface* entry, const std::string& type,
                       const std::string& info);
    std::uint32_t CancelCurrent();
    bool WillNotStart(CThreadJobHandlerInterface* entry);
    void PostMessage(bool quit);
    bool OnWorkerThread() const;
    CThreadJobHandlerInterface* FindLocked(std::uint32_t id);
    void DeleteEntryLocked(CThreadJobHandlerInterface* entry);
    void DeleteAllLocked();

    std::thread thread_;
    std::uint32_t threadId_ = 0xFFFFFFFFu;
    CHandleList ids_;
    std::deque<CThreadJobHandlerInterface*> jobs_;
    std::recursive_mutex lock_;
    CManualResetEvent startEvent_;
    std::uint32_t flags_ = 0;
    CThreadJobHandlerInterface* current_ = nullptr;
    std::uint32_t ownerThreadId_ = 0;
    IJobCompletionSink* sink_ = nullptr;
    std::uint32_t completionMessage_ = 0;
    std::uint32_t startResult_ = 0;

    // The worker thread's message queue: wake and quit.
    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    bool wakePending_ = false;
    bool quitPending_ = false;
};

}  // namespace talvenia::lib
