/*
 * Drives a worker thread with jobs whose start, end and cancelling the tests control, and checks
 * the order of what happens. The test thread is the owner: it adds jobs, waits, cancels and
 * fetches results, while the worker runs one job at a time, deletes it and posts a notice to the
 * sink. Jobs are added with new and belong to the worker once AddJob has accepted them, so a test
 * may use its raw pointer only while a closed gate keeps the job alive. Journal, sink and priority
 * record are touched from both threads and therefore carry locks of their own.
 */
#include "lib/thread/ThreadWorker.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

// What the jobs of one test did, in order.
struct Journal {
    // Guards events only; the two counters are atomic and are changed without it.
    std::mutex lock;
    std::vector<std::string> events;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};

    void Add(const std::string& e) {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(e);
    }
    // Returns a copy made under the lock, so the caller can compare it while jobs go on adding.
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> hold(lock);
        return events;
    }
};

// A job that runs until its gate opens (or it is cancelled) and returns the
// given result.
class GateJob : public IThreadJob {
public:
    // A job that is not gated gets its gate opened here, so its Run passes the wait at once.
    GateJob(Journal& journal, std::string name, std::uint32_t result = 0, bool gated = false)
        : journal_(journal), name_(std::move(name)), result_(result) {
        if (!gated)
            gate_.Set();
    }
    // Shows in the journal when the worker lets go of the job. The journal must outlive every job
    // that refers to it.
    ~GateJob() override { journal_.Add(name_ + " deleted"); }

    const char* GetTypeName() override { return "GateJob"; }
    std::uint32_t Run(IThreadJobHandlerInterface* handler) override {
        const int now = ++journal_.running;
        int seen = journal_.maxRunning;
        // Raises the maximum only if this count is higher. A failed exchange reloads seen, so the
        // loop ends either by storing now or by finding that another thread has stored as much.
        // With jobs run one at a time the maximum stays 1.
        while (now > seen && !journal_.maxRunning.compare_exchange_weak(seen, now)) {
        }
        journal_.Add(name_ + " run");
        started_.Set();
        // Waits in short steps because OnCancel does not open the gate: a cancelled job would
        // otherwise never leave this loop.
        while (!gate_.Wait(1)) {
            if (cancelled_)
                break;
        }
        --journal_.running;
        // Cancelled is returned only if the handler agrees that a cancel was asked for, so the
        // test also covers what the worker tells the job.
        if (cancelled_ && handler->IsCancelRequested())
            return WorkerResult::Cancelled;
        // Set on every run that was not cancelled, even one that returns 0, so a result code alone
        // does not mean that the job failed.
        handler->SetResultCode(E_FAIL);
        return result_;
    }
    // Called while Run is still looping on the worker thread, so it comes from another thread;
    // that is why cancelled_ is atomic.
    void OnCancel() override {
        journal_.Add(name_ + " cancel");
        cancelled_ = true;
    }

    CManualResetEvent gate_;
    CManualResetEvent started_;

private:
    Journal& journal_;
    std::string name_;
    std::uint32_t result_;
    std::atomic<bool> cancelled_{false};
};

struct Notice {
    std::uint32_t message, wParam, id;
};

class RecordingSink : public IJobCompletionSink {
public:
    // The lock allows notices to be posted on one thread while the test reads them on another.
    void PostJobCompletion(std::uint32_t message, std::uint32_t wParam,
                           std::uint32_t jobId) override {
        std::lock_guard<std::mutex> hold(lock_);
        notices_.push_back({message, wParam, jobId});
    }
    std::vector<Notice> Notices() {
        std::lock_guard<std::mutex> hold(lock_);
        return notices_;
    }

private:
    std::mutex lock_;
    std::vector<Notice> notices_;
};

// Watches the priority the worker asks for instead of changing it.
class WatchedWorker : public CThreadWorker {
public:
    // Stops the thread here and not in the base destructor: by then the overrides below and the
    // members they use would be gone while the thread might still call them.
    ~WatchedWorker() override { Stop(); }
    std::vector<os::ThreadPriority> Calls() {
        std::lock_guard<std::mutex> hold(lock_);
        return calls_;
    }
    os::ThreadPriority Current() {
        std::lock_guard<std::mutex> hold(lock_);
        return current_;
    }
    // Makes GetWorkerPriority answer false, so a test can see what WaitJob does when it cannot
    // learn the priority to restore.
    bool readFails = false;

protected:
    // Keeps every request, repeated ones too, so tests can check that a raise is asked for only
    // once.
    bool SetWorkerPriority(os::ThreadPriority p) override {
        std::lock_guard<std::mutex> hold(lock_);
        calls_.push_back(p);
        current_ = p;
        return true;
    }
    // Fills in the value even when it answers false, so the caller has to go by the return value.
    bool GetWorkerPriority(os::ThreadPriority* p) override {
        std::lock_guard<std::mutex> hold(lock_);
        *p = current_;
        return !readFails;
    }

private:
    std::mutex lock_;
    std::vector<os::ThreadPriority> calls_;
    os::ThreadPriority current_ = os::ThreadPriority::Normal;
};

class ThreadWorkerTest : public ::testing::Test {
protected:
    // Each test begins with a running worker. The number given here is what comes back as the
    // message of every notice.
    void SetUp() override { ASSERT_EQ(worker.Start(&sink, 0x8002), WorkerResult::Done); }

    // Hands the job to the worker, which deletes it. The default boost time of 1000 is beyond the
    // ticks used here, so only tests that pass a smaller one see a boost from Tick.
    std::uint32_t Add(IThreadJob* job, std::uint32_t boost = 1000) {
        std::uint32_t id = 0;
        EXPECT_EQ(worker.AddJob(&id, job, boost), WorkerResult::Done);
        return id;
    }

    // The worker is declared last and so destroyed first: its thread has ended, and its jobs no
    // longer write, before the sink and the journal go.
    fixtures::ReportCapture capture;
    Journal journal;
    RecordingSink sink;
    WatchedWorker worker;
};

TEST_F(ThreadWorkerTest, RunsJobsOneAtATimeInQueueOrderAndNotifies) {
    // The closed gate keeps b and c in the queue, so that c is sure to be Pending when it is asked
    // for below.
    auto* first = new GateJob(journal, "a", 0, true);
    const std::uint32_t a = Add(first);
    const std::uint32_t b = Add(new GateJob(journal, "b", 13));
    const std::uint32_t c = Add(new GateJob(journal, "c"));
    EXPECT_NE(a, b);
    std::uint32_t result = 99;
    ASSERT_EQ(worker.GetJobResult(c, &result), WorkerResult::Done);
    EXPECT_EQ(result, WorkerResult::Pending);
    first->gate_.Set();
    ASSERT_EQ(worker.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);

    EXPECT_EQ(journal.maxRunning, 1);
    // Each job is deleted before the next one starts, not all together at the end.
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"a run", "a deleted", "b run",
                                                          "b deleted", "c run", "c deleted"}));
    // Waiting leaves the results in place; each is fetched once.
    HRESULT code = S_OK;
    // The job returned 13, which is WorkerResult::Failed, and E_FAIL is the code it left with its
    // handler.
    ASSERT_EQ(worker.GetJobResult(b, &result, &code), WorkerResult::Done);
    EXPECT_EQ(result, WorkerResult::Failed);
    EXPECT_EQ(code, E_FAIL);
    // Fetching a finished result takes the job off the list, so a second call no longer finds it.
    // a and c were not fetched since they finished and are still listed.
    EXPECT_EQ(worker.GetJobResult(b, &result), WorkerResult::NotListed);
    EXPECT_TRUE(capture.Contains("job error. : id=0x"));
    EXPECT_TRUE(capture.Contains("type=GateJob, info={ no data }"));
    EXPECT_TRUE(worker.HasJob(a));
    EXPECT_TRUE(worker.HasJob(c));

    const std::vector<Notice> notices = sink.Notices();
    // Checked right after the wait, so the last notice must be out before WaitJob returns. The
    // failed job b posts one as well.
    ASSERT_EQ(notices.size(), 3u);
    const std::uint32_t ids[] = {a, b, c};
    for (std::size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i].message, 0x8002u);
        EXPECT_EQ(notices[i].wParam, 0u);
        EXPECT_EQ(notices[i].id, ids[i]);
    }
}

TEST_F(ThreadWorkerTest, RemoveDropsQueuedJobsAndCancelsTheRunningOne) {
    auto* running = new GateJob(journal, "run", 0, true);
    const std::uint32_t r = Add(running);
    const std::uint32_t q = Add(new GateJob(journal, "queued"));
    // Without this wait the worker might not have picked the first job yet, and its removal would
    // be that of a queued job.
    ASSERT_TRUE(running->started_.Wait(5000));
    EXPECT_TRUE(worker.IsBusy());

    // A job still in the queue is deleted without being run or told of a cancel.
    EXPECT_EQ(worker.RemoveJob(q, WorkerResult::NotListed), WorkerResult::Done);
    // Returns only after the running job has ended and been deleted, as the journal is compared
    // straight afterwards. The gate stays closed, so the cancel is all that can end it.
    EXPECT_EQ(worker.RemoveJob(r, WorkerResult::NotListed), WorkerResult::Done);
    EXPECT_FALSE(worker.HasJob(r));
    EXPECT_FALSE(worker.HasJob(q));
    EXPECT_EQ(journal.Events(),
              (std::vector<std::string>{"run run", "queued deleted", "run cancel", "run deleted"}));

    // Ids that are not listed give back what the caller asked for.
    capture.Clear();
    // The second argument is the answer for an id that is not listed. With 0 the caller accepts
    // that the job may be gone and no error is reported; with NotListed the same call reports one.
    EXPECT_EQ(worker.RemoveJob(r, 0), 0u);
    EXPECT_FALSE(capture.Contains("error"));
    EXPECT_EQ(worker.RemoveJob(r, WorkerResult::NotListed), WorkerResult::NotListed);
    EXPECT_TRUE(capture.Contains("error"));
    // Neither 0 nor kAllJobs is treated as an unlisted id: the answer is 0 and not the given 5.
    EXPECT_EQ(worker.RemoveJob(0, 5), 0u);
    EXPECT_EQ(worker.RemoveJob(CThreadWorker::kAllJobs, 5), 0u);
}

TEST_F(ThreadWorkerTest, CancelAllEmptiesTheQueueAndKeepsWorking) {
    auto* running = new GateJob(journal, "run", 0, true);
    Add(running);
    Add(new GateJob(journal, "queued"));
    ASSERT_TRUE(running->started_.Wait(5000));
    // Waits for the running job to end, so the worker is idle as soon as this returns. The thread
    // itself goes on, which the next job proves.
    EXPECT_EQ(worker.CancelAll(), WorkerResult::Done);
    EXPECT_FALSE(worker.IsBusy());
    const std::uint32_t next = Add(new GateJob(journal, "next"));
    ASSERT_EQ(worker.WaitJob(next), WorkerResult::Done);
    std::uint32_t result = 99;
    ASSERT_EQ(worker.GetJobResult(next, &result), WorkerResult::Done);
    EXPECT_EQ(result, 0u);
    // Only counts are checked: the queued job never ran, and the running one was told of the
    // cancel exactly once.
    const std::vector<std::string> events = journal.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "queued run"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "run cancel"), 1);
}

TEST_F(ThreadWorkerTest, PauseLetsTheRunningJobFinishAndHoldsTheRest) {
    auto* running = new GateJob(journal, "a", 0, true);
    const std::uint32_t a = Add(running);
    const std::uint32_t b = Add(new GateJob(journal, "b"));
    ASSERT_TRUE(running->started_.Wait(5000));
    EXPECT_EQ(worker.Pause(), WorkerResult::Done);
    EXPECT_TRUE(worker.IsPaused());
    // Opened only after the pause, so a has to finish while the worker is paused.
    running->gate_.Set();
    ASSERT_EQ(worker.WaitJob(a), WorkerResult::Done);
    // Gives a worker that ignored the pause time to start b, which has no gate and would finish at
    // once.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::uint32_t result = 0;
    // A Pending answer leaves the job listed, which is why the result of b can be asked for again
    // after Resume.
    ASSERT_EQ(worker.GetJobResult(b, &result), WorkerResult::Done);
    EXPECT_EQ(result, WorkerResult::Pending);
    EXPECT_EQ(worker.Resume(), WorkerResult::Done);
    ASSERT_EQ(worker.WaitJob(b), WorkerResult::Done);
    ASSERT_EQ(worker.GetJobResult(b, &result), WorkerResult::Done);
    EXPECT_EQ(result, 0u);
}

TEST_F(ThreadWorkerTest, PriorityBoostWhileAwaitedAndPastTheBoostTime) {
    // Start has asked for the lowest priority, and that is the only request so far.
    EXPECT_EQ(worker.Calls(), (std::vector<os::ThreadPriority>{os::ThreadPriority::Lowest}));
    auto* job = new GateJob(journal, "a", 0, true);
    const std::uint32_t a = Add(job, 50);
    ASSERT_TRUE(job->started_.Wait(5000));
    // Ticks add up while the job runs: 20 is below the boost time of 50, and the next 30 reach it
    // exactly, which is enough.
    ASSERT_EQ(worker.Tick(20), WorkerResult::Done);
    EXPECT_EQ(worker.Current(), os::ThreadPriority::Lowest);
    ASSERT_EQ(worker.Tick(30), WorkerResult::Done);  // reaches the boost time
    EXPECT_EQ(worker.Current(), os::ThreadPriority::Normal);
    ASSERT_EQ(worker.Tick(30), WorkerResult::Done);
    EXPECT_EQ(worker.Calls().size(), 2u);  // raised once
    job->gate_.Set();
    ASSERT_EQ(worker.WaitJob(a), WorkerResult::Done);
    // A finished wait does not promise that the worker is idle already, and the tick below lowers
    // the priority only when it finds no job.
    while (worker.IsBusy())
        std::this_thread::yield();
    ASSERT_EQ(worker.Tick(16), WorkerResult::Done);  // first frame without a job
    EXPECT_EQ(worker.Current(), os::ThreadPriority::Lowest);

    // A wait raises to normal and puts the previous priority back.
    const std::uint32_t b = Add(new GateJob(journal, "b"));
    ASSERT_EQ(worker.WaitJob(b), WorkerResult::Done);
    const std::vector<os::ThreadPriority> calls = worker.Calls();
    // Guards the two indexes below, which count back from the end.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], os::ThreadPriority::Normal);
    EXPECT_EQ(calls.back(), os::ThreadPriority::Lowest);

    // WaitJob has to read the old priority in order to put it back later. When that fails, it
    // answers SystemError instead of Done.
    worker.readFails = true;
    const std::uint32_t c = Add(new GateJob(journal, "c"));
    EXPECT_EQ(worker.WaitJob(c), WorkerResult::SystemError);
}

TEST_F(ThreadWorkerTest, ZeroBoostTimeRaisesAtTheFirstTick) {
    auto* job = new GateJob(journal, "a", 0, true);
    Add(job, 0);
    ASSERT_TRUE(job->started_.Wait(5000));
    // No time passes in this tick. The total of 0 already reaches a boost time of 0, so the
    // comparison must include equality.
    ASSERT_EQ(worker.Tick(0), WorkerResult::Done);
    EXPECT_EQ(worker.Current(), os::ThreadPriority::Normal);
    job->gate_.Set();
}

// Throws from Run: a standard exception, or anything else.
class ThrowingJob : public IThreadJob {
public:
    explicit ThrowingJob(bool standard) : standard_(standard) {}
    const char* GetTypeName() override { return "ThrowingJob"; }
    // The thrown int is not a std::exception, so the worker needs a catch for everything besides
    // the one that takes the message. An exception that left the thread function would end the
    // whole program.
    std::uint32_t Run(IThreadJobHandlerInterface*) override {
        if (standard_)
            throw std::runtime_error("disk on fire");
        throw 42;
    }

private:
    bool standard_;
};

TEST_F(ThreadWorkerTest, AThrowingJobFailsAndTheWorkerGoesOn) {
    const std::uint32_t a = Add(new ThrowingJob(true));
    const std::uint32_t b = Add(new ThrowingJob(false));
    const std::uint32_t c = Add(new GateJob(journal, "after"));
    ASSERT_EQ(worker.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);
    // Both kinds of throw give the same outcome. code starts as S_OK, so the E_FAIL must come from
    // the worker, as the jobs never set one.
    for (const std::uint32_t id : {a, b}) {
        std::uint32_t result = 0;
        HRESULT code = S_OK;
        ASSERT_EQ(worker.GetJobResult(id, &result, &code), WorkerResult::Done);
        EXPECT_EQ(result, WorkerResult::Failed);
        EXPECT_EQ(code, E_FAIL);
    }
    std::uint32_t result = 99;
    ASSERT_EQ(worker.GetJobResult(c, &result), WorkerResult::Done);
    EXPECT_EQ(result, 0u) << "the next job ran";
    EXPECT_TRUE(capture.Contains("exception : disk on fire"));
    // r1 is WorkerResult::Failed, 13, and r2 is E_FAIL as a hex number.
    EXPECT_TRUE(capture.Contains("r1=13(), r2=0x80004005"));
    EXPECT_TRUE(capture.Contains("type=ThrowingJob"));
    // A job that throws is still announced, so an owner that counts notices does not lose one.
    EXPECT_EQ(sink.Notices().size(), 3u);
}

TEST_F(ThreadWorkerTest, WaitingForAJobThePausedWorkerWillNotStartReturnsPending) {
    auto* running = new GateJob(journal, "running", 0, true);
    const std::uint32_t a = Add(running);
    ASSERT_TRUE(running->started_.Wait(5000));
    // Paused while the first job runs and before b is added, so b cannot be started.
    worker.Pause();
    const std::uint32_t b = Add(new GateJob(journal, "held"));
    // Should a wait block, the worker is resumed later, so the test ends.
    CManualResetEvent checked;
    std::thread watchdog([this, &checked] {
        if (!checked.Wait(2000))
            worker.Resume();
    });
    // The gate has to be opened from another thread, because this one is blocked in WaitJob by
    // then.
    std::thread opener([running] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        running->gate_.Set();
    });

    // The running job is waited for; the held one is not.
    EXPECT_EQ(worker.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Pending);
    std::uint32_t result = 99;
    // Pending was the answer for the queue as a whole; the finished job can still be fetched by
    // its id.
    EXPECT_EQ(worker.GetJobResult(a, &result), WorkerResult::Done);
    EXPECT_EQ(result, 0u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(worker.WaitJob(b), WorkerResult::Pending);
    // Far below the 2000 after which the watchdog resumes the worker, so a wait that blocked until
    // then would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    ASSERT_EQ(worker.GetJobResult(b, &result), WorkerResult::Done);
    EXPECT_EQ(result, WorkerResult::Pending);
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"running run", "running deleted"}));
    // Releases the watchdog at once, so that joining it does not take its full waiting time.
    checked.Set();

    worker.Resume();
    EXPECT_EQ(worker.WaitJob(b), WorkerResult::Done);
    ASSERT_EQ(worker.GetJobResult(b, &result), WorkerResult::Done);
    EXPECT_EQ(result, 0u);
    opener.join();
    watchdog.join();
}

// Calls the worker from inside a job, where the owner-only calls refuse.
class ReentrantJob : public IThreadJob {
public:
    explicit ReentrantJob(CThreadWorker& worker) : worker_(worker) {}
    const char* GetTypeName() override { return "ReentrantJob"; }
    std::uint32_t Run(IThreadJobHandlerInterface* handler) override {
        std::uint32_t id = 0, result = 0;
        // Passing a member is possible only because a refused AddJob does not take the job over;
        // if it did, the worker would delete part of this object.
        results.push_back(worker_.AddJob(&id, &refused, 0));
        results.push_back(worker_.GetJobResult(1, &result));
        results.push_back(worker_.WaitJob(1));
        // The answer is the refusal, not the fallback 7: the thread is checked before the id is
        // looked up.
        results.push_back(worker_.RemoveJob(1, 7));
        results.push_back(worker_.Tick(1));
        results.push_back(worker_.CancelAll());
        // Stopping from inside a job would make the thread wait for its own end.
        results.push_back(worker_.Stop());
        // Two entries without a leave give the count=2 in the expected report. The worker has to
        // undo both, or the owner's next call would block.
        handler->Lock();  // left entered on purpose
        handler->Lock();
        return 0;
    }
    // Declared before refused, whose destructor still writes to it.
    Journal dummy;
    GateJob refused{dummy, "refused"};
    std::vector<std::uint32_t> results;

private:
    CThreadWorker& worker_;
};

TEST_F(ThreadWorkerTest, OwnerCallsRefuseTheWorkerThread) {
    std::vector<std::uint32_t> seen;
    // Read the results before the worker deletes the job.
    struct Keep : ReentrantJob {
        using ReentrantJob::ReentrantJob;
        std::vector<std::uint32_t>* out = nullptr;
        // Runs before the base class members are destroyed, so results can still be copied. The
        // vector it copies into belongs to the test and must outlive the job.
        ~Keep() override { *out = results; }
    };
    auto* keep = new Keep(worker);
    keep->out = &seen;
    const std::uint32_t id = Add(keep);
    ASSERT_EQ(worker.WaitJob(id), WorkerResult::Done);
    // One entry for each of the seven calls, all refused alike. Reading it here relies on the job
    // being deleted before WaitJob returns.
    EXPECT_EQ(seen, std::vector<std::uint32_t>(7, WorkerResult::OnWorkerThread));
    // Reports hold their text in code page 932, so the expected text is converted before the
    // search.
    EXPECT_TRUE(capture.Contains(
        text::Cp932("クリティカルセクションの参照カウントが残っていました。: count=2")));
    // The lock was left: the owner can still use the worker.
    EXPECT_TRUE(worker.HasJob(id));
}

TEST_F(ThreadWorkerTest, RefusalsBeforeStartAndForNullArguments) {
    CThreadWorker idle;
    std::uint32_t id = 0, result = 0;
    // Lives on the stack, which works because every AddJob below is refused and a refused job
    // stays with its caller.
    GateJob job(journal, "never");
    struct Case {
        const char* what;
        std::uint32_t got, want;
    };
    // The calls are made here, in order, while the list is being built; the loop below only
    // compares. On a worker that was not started, RemoveJob answers NotStarted and not its
    // fallback 7, and a null id pointer gives the same code as a null job.
    const Case cases[] = {
        {"add", idle.AddJob(&id, &job, 0), WorkerResult::NotStarted},
        {"result", idle.GetJobResult(1, &result), WorkerResult::NotStarted},
        {"wait", idle.WaitJob(1), WorkerResult::NotStarted},
        {"remove", idle.RemoveJob(1, 7), WorkerResult::NotStarted},
        {"pause", idle.Pause(), WorkerResult::NotStarted},
        {"resume", idle.Resume(), WorkerResult::NotStarted},
        {"tick", idle.Tick(1), WorkerResult::NotStarted},
        {"cancel", idle.CancelAll(), WorkerResult::NotStarted},
        {"null job", worker.AddJob(&id, nullptr, 0), WorkerResult::NullJob},
        {"null id", worker.AddJob(nullptr, &job, 0), WorkerResult::NullJob},
        {"null result", worker.GetJobResult(1, nullptr), WorkerResult::NullResult},
        {"unlisted wait", worker.WaitJob(12345), WorkerResult::NotListed},
        {"unlisted result", worker.GetJobResult(12345, &result), WorkerResult::NotListed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    // These two have no result code to give, so before the start they simply answer false.
    EXPECT_FALSE(idle.IsPaused());
    EXPECT_FALSE(idle.HasJob(1));
}

// Holds the worker between picking a job and starting it.
class SlowStartJob : public GateJob {
public:
    using GateJob::GateJob;
    // The worker asks for the name after it has picked a job and before it calls Run, so blocking
    // here holds it in that gap. The wait has a limit, so a failing test cannot hang the worker
    // for good.
    const char* GetTypeName() override {
        picked.Set();
        release.Wait(5000);
        return "SlowStartJob";
    }
    CManualResetEvent picked, release;
};

TEST_F(ThreadWorkerTest, JobCancelledBeforeItStartsIsNotRun) {
    // AddJob asks for the type name too: let that first call through.
    auto* job = new SlowStartJob(journal, "late");
    job->release.Set();
    // Keeps the worker from picking the job until both events have been reset. Otherwise it could
    // pass through with release still set, and the gap would be missed.
    worker.Pause();
    const std::uint32_t id = Add(job);
    job->picked.Reset();
    job->release.Reset();
    worker.Resume();
    // From here the worker stands inside GetTypeName, with the job picked but not started.
    ASSERT_TRUE(job->picked.Wait(5000));
    // RemoveJob blocks until the worker is done with the job, so another thread has to release it.
    // The delay lets the cancel be recorded first.
    std::thread releaser([job] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        job->release.Set();
    });
    EXPECT_EQ(worker.RemoveJob(id, WorkerResult::NotListed), WorkerResult::Done);
    releaser.join();
    // Neither "late run" nor "late cancel" appears: Run was skipped, and a job that never started
    // is not told of the cancel.
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"late deleted"}));
    EXPECT_TRUE(capture.Contains(text::Cp932("既にキャンセルされています。: id=0x")));
    // A notice is posted even for a job that was cancelled before it ran.
    ASSERT_EQ(sink.Notices().size(), 1u);
    EXPECT_EQ(sink.Notices()[0].id, id);
}

}  // namespace

namespace {

TEST(ThreadJobTest, DefaultInfoIsNoData) {
    fixtures::ReportCapture capture;
    Journal journal;
    GateJob job(journal, "j");
    char buffer[16];
    EXPECT_EQ(job.GetInfo(buffer, sizeof buffer), S_OK);
    EXPECT_STREQ(buffer, "no data");
    // A null buffer and a size of 0 are both refused before anything is written.
    EXPECT_EQ(job.GetInfo(nullptr, 16), E_INVALIDARG);
    EXPECT_EQ(job.GetInfo(buffer, 0), E_INVALIDARG);
    // Cut to fit and reported.
    EXPECT_EQ(job.GetInfo(buffer, 4), HR_INSUFFICIENT_BUFFER);
    // A size of 4 leaves room for three characters and the terminator, so the cut text is still a
    // valid string.
    EXPECT_STREQ(buffer, "no ");
    // This is HR_INSUFFICIENT_BUFFER in hex: a cut text is reported as well as returned as an
    // error.
    EXPECT_TRUE(capture.Contains("error : hr=0x8007007a"));
}

}  // namespace

}  // namespace talvenia::lib
