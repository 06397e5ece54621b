#include "lib/thread/WorkerCalls.h"

#include <gtest/gtest.h>

#include <atomic>

#include "fixtures/ReportCapture.h"

namespace talvenia::lib {

namespace {

// Ends with the given worker result and code once released.
class FixedJob : public IThreadJob {
public:
    FixedJob(std::uint32_t result, HRESULT code, std::atomic<bool>* gate = nullptr)
        : result_(result), code_(code), gate_(gate) {}
    const char* GetTypeName() override { return "FixedJob"; }
    std::uint32_t Run(IThreadJobHandlerInterface* handler) override {
        while (gate_ && !gate_->load()) {
        }
        handler->SetResultCode(code_);
        return result_;
    }

private:
    std::uint32_t result_;
    HRESULT code_;
    std::atomic<bool>* gate_;
};

class WorkerCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
    }
    void TearDown() override {
        SetAppWorker(nullptr);
        worker_.Stop();
    }
    HRESULT RunToEnd(std::uint32_t result, HRESULT code) {
        std::uint32_t id = 0;
        EXPECT_EQ(AddJobChecked(&id, new FixedJob(result, code), 0), S_OK);
        EXPECT_EQ(WaitJobChecked(id), S_OK);
        return WaitJobResult(id);
    }

    fixtures::ReportCapture capture_;
    CThreadWorker worker_;
};

TEST_F(WorkerCallsTest, FinishedJobsGiveTheirOwnCode) {
    const struct {
        std::uint32_t result;
        HRESULT code;
        HRESULT expected;
        const char* reported;
    } cases[] = {
        {WorkerResult::Done, S_OK, S_OK, nullptr},
        {WorkerResult::Failed, E_INVALIDARG, E_INVALIDARG, "[E_INVALIDARG]"},
        {WorkerResult::Done, MakeHResult(5), S_OK,
         "error"},  // a positive code is reported and becomes 0
        {WorkerResult::Cancelled, S_OK, HR_CANCELLED, "cancel"},
        {9, S_OK, E_FAIL, "error"},  // any other end
    };
    for (const auto& c : cases) {
        capture_.Clear();
        EXPECT_EQ(RunToEnd(c.result, c.code), c.expected) << c.result << "/" << c.code;
        if (c.reported) {
            EXPECT_TRUE(capture_.Contains(c.reported)) << c.reported;
        }
    }
}

TEST_F(WorkerCallsTest, PendingJobPollsAsOneAndUnknownIdsFail) {
    std::atomic<bool> gate{false};
    std::uint32_t id = 0;
    ASSERT_EQ(AddJobChecked(&id, new FixedJob(WorkerResult::Done, S_OK, &gate), 0), S_OK);
    EXPECT_EQ(WaitJobResult(id), S_FALSE);
    gate = true;
    EXPECT_EQ(WaitJobChecked(id), S_OK);
    EXPECT_EQ(WaitJobResult(id), S_OK);
    // The result was fetched once; the id is now unknown.
    EXPECT_EQ(WaitJobResult(id), E_FAIL);
    EXPECT_TRUE(capture_.Contains("error : twr=7"));
    EXPECT_EQ(AddJobChecked(&id, nullptr, 0), E_FAIL);
}

TEST(WorkerCalls, NoWorkerIsAFailure) {
    fixtures::ReportCapture capture;
    SetAppWorker(nullptr);
    std::uint32_t id = 0;
    EXPECT_EQ(AddJobChecked(&id, nullptr, 0), E_FAIL);
    EXPECT_EQ(WaitJobChecked(1), E_FAIL);
    EXPECT_EQ(WaitJobResult(1), E_FAIL);
}

}  // namespace

}  // namespace talvenia::lib
