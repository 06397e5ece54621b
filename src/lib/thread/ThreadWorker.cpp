/*
 * Runs jobs one at a time on a worker thread, in the order they were added, while an owner thread
 * adds, awaits, cancels and collects them. An entry goes from Queued through Running to Finished
 * and stays listed until its result is fetched or it is removed. lock_ guards the entries,
 * current_ and flags_; queueLock_ guards the wake and quit flags. queueLock_ may be taken while
 * lock_ is held, but not the other way round. Owner waits are cut into short slices so that error
 * boxes queued by a job can still be shown.
 */
#include "lib/thread/ThreadWorker.h"

#include <cinttypes>
#include <exception>
#include <vector>

#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

constexpr std::size_t kTypeNameLimit = 260;
constexpr std::size_t kDescribeLimit = 512;

std::uint32_t Refuse(const CSourceLocation& where, std::uint32_t result) {
    Report(where, ReportLevel::Error, "error");
    return result;
}

std::string Cut(const char* text, std::size_t limit, const char* fallback) {
    std::string s = text ? text : fallback;
    // The limit counts a terminator, so 260 leaves at most 259 characters.
    if (s.size() >= limit)
        s.resize(limit - 1);
    return s;
}

// How long an owner's wait sleeps between two looks at the box queue.
constexpr std::uint32_t kServeSliceMs = 5;

// Waits on the owner thread until the event is set, or until giveUp (looked
// at between slices) says the wait would never end. A running job may be
// waiting for the owner to show it a box: the queued boxes are served
// meanwhile. False when the wait gave up.
template <class GiveUp>
bool OwnerWait(CManualResetEvent& done, GiveUp giveUp) {
    for (;;) {
        ServeQueuedErrorBoxes();
        // The event is looked at before giveUp, so a job that has finished counts as done even if
        // the worker was paused meanwhile.
        if (done.Wait(kServeSliceMs))
            return true;
        if (giveUp())
            return false;
    }
}

bool NeverGiveUp() {
    return false;
}

}  // namespace

// ---- entry ----------------------------------------------------------------

CThreadJobHandlerInterface::~CThreadJobHandlerInterface() = default;

bool CThreadJobHandlerInterface::IsCancelRequested() {
    std::lock_guard<std::recursive_mutex> hold(worker_->lock_);
    return (flags_ & 1) != 0;
}

// The depth is tested before the mutex is held, so Lock and Unlock belong on the thread that runs
// the job. Only the change from 0 to 1 enters the mutex, and only the change from 1 to 0 leaves
// it.
void CThreadJobHandlerInterface::Lock() {
    if (lockDepth_ == 0)
        worker_->lock_.lock();
    ++lockDepth_;
}

void CThreadJobHandlerInterface::Unlock() {
    // A surplus Unlock is ignored; without this test the unsigned depth would wrap and a mutex
    // that is not held would be unlocked.
    if (lockDepth_ == 0)
        return;
    if (--lockDepth_ == 0)
        worker_->lock_.unlock();
}

void CThreadJobHandlerInterface::SetResultCode(HRESULT code) {
    std::lock_guard<std::recursive_mutex> hold(worker_->lock_);
    code_ = code;
}

// ---- worker ---------------------------------------------------------------

CThreadWorker::~CThreadWorker() {
    Stop();
}

bool CThreadWorker::OnWorkerThread() const {
    // 0xFFFFFFFF stands for no thread. Methods that wait for the worker or delete entries use this
    // test to refuse calls from a job, which would otherwise wait for itself.
    return threadId_ != 0xFFFFFFFFu && os::GetCurrentThreadId() == threadId_;
}

bool CThreadWorker::IsStarted() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return (flags_ & Started) != 0;
}

bool CThreadWorker::SetWorkerPriority(os::ThreadPriority priority) {
    return os::SetThreadPriority(threadId_, priority);
}

bool CThreadWorker::GetWorkerPriority(os::ThreadPriority* priority) {
    return os::GetThreadPriority(threadId_, priority);
}

void CThreadWorker::PostMessage(bool quit) {
    {
        // The flags stay set until the worker looks at them, so a post made while it is busy is
        // not lost, and several wakes merge into one.
        std::lock_guard<std::mutex> hold(queueLock_);
        (quit ? quitPending_ : wakePending_) = true;
    }
    queueChanged_.notify_all();
}

std::uint32_t CThreadWorker::Start(IJobCompletionSink* sink, std::uint32_t completionMessage) {
    // A second Start succeeds without effect: the sink and message given the first time stay in
    // force.
    if (IsStarted())
        return WorkerResult::Done;
    if (!ids_.Create(CHandleList::kMaxCapacity))
        return Refuse(SRCLOC, WorkerResult::SystemError);
    ownerThreadId_ = os::GetCurrentThreadId();
    sink_ = sink;
    completionMessage_ = completionMessage;
    startEvent_.Reset();
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        wakePending_ = false;
        quitPending_ = false;
    }
    try {
        thread_ = std::thread([this] { ThreadMain(); });
    } catch (const std::exception&) {
        ids_.Free();
        return Refuse(SRCLOC, WorkerResult::NoThread);
    }
    // The thread sets the event after storing the result of OnThreadStart, so startResult_ can be
    // read from here on. On a nonzero result the thread returns by itself, which lets the join
    // below end.
    startEvent_.Wait(CManualResetEvent::kInfinite);
    if (startResult_ != 0) {
        thread_.join();
        threadId_ = 0xFFFFFFFFu;
        ids_.Free();
        Report(SRCLOC, ReportLevel::Error, "error");
        return startResult_;
    }
    SetWorkerPriority(os::ThreadPriority::Lowest);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    flags_ = Started;
    return WorkerResult::Done;
}

std::uint32_t CThreadWorker::Stop() {
    if (OnWorkerThread())
        return Refuse(SRCLOC, WorkerResult::OnWorkerThread);
    if (IsStarted()) {
        // From the destructor the base version is the one wanted: a derived
        // worker stops itself in its own destructor.
        // NOLINTNEXTLINE(clang-analyzer-optin.cplusplus.VirtualCall)
        SetWorkerPriority(os::ThreadPriority::Normal);
        // Quit is posted before the cancel, so once the current job ends the worker leaves its
        // loop instead of taking another one. CancelAll comes before the join because its wait
        // serves the queued boxes; a job waiting for one would block a bare join forever. The join
        // runs without lock_, which the worker needs to finish.
        PostMessage(true);
        CancelAll();
        thread_.join();
        std::lock_guard<std::recursive_mutex> hold(lock_);
        flags_ = 0;
        threadId_ = 0xFFFFFFFFu;
    }
    // Reached even when the worker was not started, so Stop can be repeated.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    DeleteAllLocked();
    ids_.Free();
    return WorkerResult::Done;
}

// Takes over the job only on success; on each refusal the caller still owns it. The id stays in
// use until the entry is deleted.
std::uint32_t CThreadWorker::AddJob(std::uint32_t* id, IThreadJob* job, std::uint32_t boostMs) {
    if (!id || !job)
        return Refuse(SRCLOC, WorkerResult::NullJob);
    if (OnWorkerThread())
        return Refuse(SRCLOC, WorkerResult::OnWorkerThread);
    if (!IsStarted())
        return Refuse(SRCLOC, WorkerResult::NotStarted);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::uint32_t newId = ids_.Add(0);
    if (newId == CHandleList::kInvalidHandle)
        return Refuse(SRCLOC, WorkerResult::NoFreeId);
    auto* entry = new (std::nothrow) CThreadJobHandlerInterface(this);
    if (!entry) {
        ids_.Remove(newId);
        return Refuse(SRCLOC, WorkerResult::SystemError);
    }
    entry->id_ = newId;
    entry->boostMs_ = boostMs;
    // A type name that throws or is null costs only the name, not the job.
    try {
        entry->typeName_ = Cut(job->GetTypeName(), kTypeNameLimit, "<unknown>");
    } catch (...) {
        entry->typeName_ = "<unknown>";
    }
    entry->job_.reset(job);
    entry->done_.Reset();
    jobs_.push_back(entry);
    // The worker may wake at once but needs lock_ to look at the list, and that is held until
    // return. The caller's id is therefore stored before the job can start.
    PostMessage(false);
    *id = newId;
    return WorkerResult::Done;
}

CThreadJobHandlerInterface* CThreadWorker::FindLocked(std::uint32_t id) {
    for (CThreadJobHandlerInterface* e : jobs_) {
        if (e->id_ == id)
            return e;
    }
    return nullptr;
}

// The caller holds lock_, and the entry must not be the one the worker is on, since the worker
// uses it without the lock while the job runs.
void CThreadWorker::DeleteEntryLocked(CThreadJobHandlerInterface* entry) {
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if (*it == entry) {
            jobs_.erase(it);
            break;
        }
    }
    ids_.Remove(entry->id_);
    delete entry;
}

// Needs current_ to be null for the same reason: CancelAll first waits for the current job, and
// Stop joins the thread.
void CThreadWorker::DeleteAllLocked() {
    for (CThreadJobHandlerInterface* e : jobs_)
        delete e;
    jobs_.clear();
    ids_.RemoveAll();
}

// The return value tells about the call, *result about the job: a job still queued or running
// gives Done with *result set to Pending. A finished result can be fetched once, because the entry
// is deleted with it; the next call for that id gives NotListed.
std::uint32_t CThreadWorker::GetJobResult(std::uint32_t id, std::uint32_t* result, HRESULT* code) {
    if (!result)
        return Refuse(SRCLOC, WorkerResult::NullResult);
    if (!IsStarted())
        return Refuse(SRCLOC, WorkerResult::NotStarted);
    if (OnWorkerThread())
        return Refuse(SRCLOC, WorkerResult::OnWorkerThread);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    CThreadJobHandlerInterface* entry = FindLocked(id);
    if (!entry)
        return WorkerResult::NotListed;
    switch (entry->state_) {
        case CThreadJobHandlerInterface::Queued:
        case CThreadJobHandlerInterface::Running:
            *result = WorkerResult::Pending;
            return WorkerResult::Done;
        case CThreadJobHandlerInterface::Finished:
            *result = entry->result_;
            if (code)
                *code = entry->code_;
            DeleteEntryLocked(entry);
            return WorkerResult::Done;
    }
    return Refuse(SRCLOC, WorkerResult::SystemError);
}

// Returns Done when the awaited jobs have ended, whether they succeeded or not; GetJobResult tells
// which. With kAllJobs the list is copied first, so jobs added during the wait are not awaited.
std::uint32_t CThreadWorker::WaitJob(std::uint32_t id) {
    if (!IsStarted())
        return Refuse(SRCLOC, WorkerResult::NotStarted);
    if (OnWorkerThread())
        return Refuse(SRCLOC, WorkerResult::OnWorkerThread);
    std::vector<CThreadJobHandlerInterface*> entries;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (id == kAllJobs) {
            entries.assign(jobs_.begin(), jobs_.end());
        } else {
            CThreadJobHandlerInterface* entry = FindLocked(id);
            if (!entry)
                return Refuse(SRCLOC, WorkerResult::NotListed);
            entries.push_back(entry);
        }
    }
    os::ThreadPriority previous;
    if (!GetWorkerPriority(&previous))
        return Refuse(SRCLOC, WorkerResult::SystemError);
    // The worker normally runs at lowest priority and could be starved while the owner waits for
    // it. The previous level is restored afterwards.
    SetWorkerPriority(os::ThreadPriority::Normal);
    // Only the owner thread deletes entries, so they outlive the wait. A job
    // that the paused worker will not start is not waited for: the caller
    // sees it pending.
    std::uint32_t result = WorkerResult::Done;
    for (CThreadJobHandlerInterface* e : entries) {
        if (!OwnerWait(e->done_, [this, e] { return WillNotStart(e); })) {
            result = WorkerResult::Pending;
            break;
        }
    }
    SetWorkerPriority(previous);
    return result;
}

bool CThreadWorker::WillNotStart(CThreadJobHandlerInterface* entry) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // A job that is already current_ will run despite the pause, even if its state is still
    // Queued, because the worker tests Paused only before it picks a job.
    return (flags_ & Paused) && entry != current_ &&
           entry->state_ == CThreadJobHandlerInterface::Queued;
}

std::uint32_t CThreadWorker::CancelCurrent() {
    // A pause ends here and is not restored afterwards.
    Resume();
    std::uint32_t noted;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!current_)
            return WorkerResult::Done;
        noted = current_->id_;
        current_->flags_ |= 1;
        // The worker has picked the job but not started it. Marking it Finished makes RunEntry
        // skip it, and FinishCurrent still sends the notice and sets the event. A job already
        // running is only asked to stop, so the wait below lasts as long as the job takes to
        // comply.
        if (current_->state_ == CThreadJobHandlerInterface::Queued) {
            current_->state_ = CThreadJobHandlerInterface::Finished;
            current_->result_ = WorkerResult::Cancelled;
        } else if (current_->job_) {
            current_->job_->OnCancel();
        }
    }
    for (;;) {
        CManualResetEvent* done = nullptr;
        {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            // Comparing ids ends the wait as soon as the worker has moved on, instead of waiting
            // for the next job too. lock_ is released before each wait because FinishCurrent needs
            // it.
            if (!current_ || current_->id_ != noted)
                return WorkerResult::Done;
            done = &current_->done_;
        }
        OwnerWait(*done, NeverGiveUp);
        os::Sleep(1);
    }
}

// notListed is the value to return for an unknown id; with 0 that case passes as success and
// without a report. Removing the running job cancels it first and so also lifts a pause.
std::uint32_t CThreadWorker::RemoveJob(std::uint32_t id, std::uint32_t notListed) {
    if (!IsStarted())
        return Refuse(SRCLOC, WorkerResult::NotStarted);
    if (OnWorkerThread())
        return Refuse(SRCLOC, WorkerResult::OnWorkerThread);
    if (id == 0 || id == kAllJobs)
        return WorkerResult::Done;
    bool running;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        CThreadJobHandlerInterface* entry = FindLocked(id);
        if (!entry) {
            if (notListed != 0)
                Report(SRCLOC, ReportLevel::Error, "error");
            return notListed;
        }
        running = entry == current_;
        if (!running) {
            DeleteEntryLocked(entry);
            return WorkerResult::Done;
        }
    }
    const std::uint32_t r = CancelCurrent();
    if (r != WorkerResult::Done)
        return r;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Looked up again because lock_ was free during the cancel, so the earlier pointer may no
    // longer hold.
    if (CThreadJobHandlerInterface* entry = FindLocked(id))
        DeleteEntryLocked(entry);
    return WorkerResult::Done;
}

std::uint32_t CThreadWorker::CancelAll() {
    if (!IsStarted())
        return Refuse(SRCLOC, WorkerResult::NotStarted);
    if (OnWorkerThread())
        return Refuse(SRCLOC, WorkerResult::OnWorkerThread);
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // Keeps the worker from picking the next job between the end of the current one and the
        // deletion of the list. The flag is cleared under the same lock that covers the deletion.
        flags_ |= Stopping;
    }
    const std::uint32_t r = CancelCurrent();
    std::lock_guard<std::recursive_mutex> hold(lock_);
    DeleteAllLocked();
    flags_ &= ~Stopping;
    PostMessage(false);
    return r;
}

std::uint32_t CThreadWorker::Pause() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!(flags_ & Started))
        return WorkerResult::NotStarted;
    // Stops only the picking of further jobs; the current one runs on.
    flags_ |= Paused;
    return WorkerResult::Done;
}

std::uint32_t CThreadWorker::Resume() {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!(flags_ & Started))
            return Refuse(SRCLOC, WorkerResult::NotStarted);
        flags_ &= ~Paused;
    }
    PostMessage(false);
    return WorkerResult::Done;
}

bool CThreadWorker::IsPaused() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return (flags_ & Started) && (flags_ & Paused);
}

bool CThreadWorker::IsBusy() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return current_ != nullptr;
}

bool CThreadWorker::HasJob(std::uint32_t id) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return (flags_ & Started) && FindLocked(id) != nullptr;
}

// Adds up the running time of the current job and lifts the worker from Lowest to Normal once it
// reaches boostMs_. With a boost of 500 and ticks of 200 ms the sums are 200, 400 and 600, so the
// third tick raises it. The priority drops again only on a tick that finds no current job, so a
// job following closely can inherit the raised level.
std::uint32_t CThreadWorker::Tick(std::uint32_t elapsedMs) {
    if (!IsStarted())
        return WorkerResult::NotStarted;
    if (OnWorkerThread())
        return Refuse(SRCLOC, WorkerResult::OnWorkerThread);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (current_) {
        // Summed in 64 bits and held at the maximum, since a wrapped count would look like a job
        // that has just begun.
        const std::uint64_t sum = std::uint64_t{current_->runningMs_} + elapsedMs;
        current_->runningMs_ = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sum);
        if (current_->runningMs_ >= current_->boostMs_ && !(flags_ & Raised)) {
            SetWorkerPriority(os::ThreadPriority::Normal);
            flags_ |= Raised;
        }
    } else if (flags_ & Raised) {
        SetWorkerPriority(os::ThreadPriority::Lowest);
        flags_ &= ~Raised;
    }
    return WorkerResult::Done;
}

// ---- the worker thread ----------------------------------------------------

void CThreadWorker::RunEntry(CThreadJobHandlerInterface* entry) {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // CancelCurrent got in between the picking and this point. Its Cancelled result is kept
        // and the job is never run.
        if (entry->state_ == CThreadJobHandlerInterface::Finished) {
            Report(SRCLOC, ReportLevel::Warning,
                   text::Cp932("既にキャンセルされています。: id=0x%08x"), entry->id_);
            return;
        }
        entry->state_ = CThreadJobHandlerInterface::Running;
    }
    // A job that throws fails like one that returned 13; the worker goes on.
    std::uint32_t result = WorkerResult::Failed;
    try {
        // Runs without lock_, so the owner can query and cancel meanwhile.
        result = entry->job_->Run(entry);
    } catch (const std::exception& e) {
        Report(SRCLOC, ReportLevel::Error, "exception : %s", e.what());
        entry->SetResultCode(E_FAIL);
    } catch (...) {
        Report(SRCLOC, ReportLevel::Error, "exception");
        entry->SetResultCode(E_FAIL);
    }
    // A job that returned or threw between Lock and Unlock would leave the worker holding lock_
    // and shut the owner out. At depth 3, setting 1 and unlocking once gives the mutex back.
    if (entry->lockDepth_ != 0) {
        Report(SRCLOC, ReportLevel::Warning,
               text::Cp932("クリティカルセクションの参照カウントが残っていました。: count=%u"),
               entry->lockDepth_);
        // The lock is entered once however deep the job went: leave it.
        entry->lockDepth_ = 1;
        entry->Unlock();
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    entry->result_ = result;
}

// The type and info texts are collected before the run and are used only when the result is
// neither Done nor Cancelled.
void CThreadWorker::FinishCurrent(CThreadJobHandlerInterface* entry, const std::string& type,
                                  const std::string& info) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (entry->result_ != WorkerResult::Done && entry->result_ != WorkerResult::Cancelled) {
        Report(SRCLOC, ReportLevel::Error,
               "job error. : id=0x%08x, r1=%u(%s), r2=0x%08x, time=%u, addr=0x%08" PRIxPTR
               ", type=%s, info={ %s }\n",
               entry->id_, entry->result_, "", static_cast<unsigned>(entry->code_),
               entry->runningMs_, reinterpret_cast<std::uintptr_t>(entry->job_.get()), type.c_str(),
               info.c_str());
    }
    entry->state_ = CThreadJobHandlerInterface::Finished;
    entry->job_.reset();
    // Set while lock_ is held: an owner that wakes now must take lock_ before it can delete the
    // entry, so the id is still valid for the notice below and current_ is cleared by then.
    entry->done_.Set();
    if (sink_ && completionMessage_ != 0)
        sink_->PostJobCompletion(completionMessage_, 0, entry->id_);
    current_ = nullptr;
}

void CThreadWorker::ThreadMain() {
    threadId_ = os::GetCurrentThreadId();
    Report(SRCLOC, ReportLevel::Information,
           text::Cp932("ワーカースレッドを開始します : ThreadID=0x%x"), threadId_);
    startResult_ = OnThreadStart();
    if (startResult_ != 0)
        Report(SRCLOC, ReportLevel::Error, "error");
    startEvent_.Set();
    if (startResult_ != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        // OnThreadEnd is not called for a thread whose OnThreadStart failed.
        return;
    }
    bool idle = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(queueLock_);
            // Looked at once per turn, so the current job is completed but queued ones are left
            // for Stop to delete.
            if (quitPending_)
                break;
            if (wakePending_) {
                // Cleared before the list is scanned, so a job added after the scan sets it again
                // and causes another turn.
                wakePending_ = false;
                idle = false;
            }
        }
        CThreadJobHandlerInterface* entry = nullptr;
        {
            std::unique_lock<std::recursive_mutex> hold(lock_);
            // Finished entries stay listed until they are collected, so a list that is not empty
            // need not hold work. idle records that the last scan found none; without it the loop
            // would spin over them.
            if (jobs_.empty() || (flags_ & (Stopping | Paused)) || idle) {
                // Released before the wait, or AddJob could not get in to post the wake. A post
                // that falls between here and the wait is still seen, because the predicate tests
                // the flag.
                hold.unlock();
                std::unique_lock<std::mutex> queue(queueLock_);
                queueChanged_.wait(queue, [this] { return wakePending_ || quitPending_; });
                idle = false;
                continue;
            }
            for (CThreadJobHandlerInterface* e : jobs_) {
                if (e->state_ != CThreadJobHandlerInterface::Finished) {
                    entry = e;
                    break;
                }
            }
            // Set in the same locked section as the scan, so CancelCurrent and RemoveJob never see
            // a picked job that is not current_.
            current_ = entry;
            if (!entry)
                idle = true;
        }
        if (!entry)
            continue;
        std::string type = "unknown";
        std::string info = "no data";
        // The texts are asked for now because FinishCurrent needs them for its report. A job that
        // throws here still runs, with whatever text was obtained.
        try {
            IThreadJob* job = nullptr;
            {
                std::lock_guard<std::recursive_mutex> hold(lock_);
                job = entry->job_.get();
            }
            if (job) {
                type = Cut(job->GetTypeName(), kDescribeLimit, "unknown");
                char buffer[kDescribeLimit] = "no data";
                if (Succeeded(job->GetInfo(buffer, sizeof buffer)))
                    info = Cut(buffer, kDescribeLimit, "no data");
            }
        } catch (const std::exception& e) {
            Report(SRCLOC, ReportLevel::Error, "bad cast : %s", e.what());
        } catch (...) {
            Report(SRCLOC, ReportLevel::Error, "bad cast : %s", "unknown");
        }
        RunEntry(entry);
        FinishCurrent(entry, type, info);
    }
    OnThreadEnd();
    Report(SRCLOC, ReportLevel::Information,
           text::Cp932("ワーカースレッドを終了します : ThreadID=0x%x"), threadId_);
}

}  // namespace talvenia::lib
