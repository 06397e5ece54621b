/*
 * Writes reports to a log in a temporary directory and reads the file back, either decoded by the
 * fixture reader or as raw bytes. Report hands a message to the open log and to the sinks, which a
 * ReportCapture records; LogWrite is also called directly. The open log is shared state behind
 * free functions: the fixture initialises and opens it before a test and terminates it afterwards,
 * so a test that reopens or terminates it changes what later calls in that test write to.
 */
#include "lib/report/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/LogReader.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"

namespace talvenia::lib {

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogInit();
        ASSERT_TRUE(LogOpen(path_.c_str()));
    }
    void TearDown() override { LogTerm(); }
    // Reads while the log is still open, so a record has to be in the file by the time the report
    // call returns.
    fixtures::LogContents Read() const { return fixtures::ReadLog(path_); }

    // path_ is built from dir_ and has to be declared after it.
    fixtures::TempDir dir_;
    std::string path_ = dir_.File("TalveniaKR4417.log");
};

TEST_F(LogTest, HeaderIs26BytesWithCrcOverTheFirst24) {
    const auto bytes = fixtures::ReadFileBytes(path_);
    ASSERT_EQ(bytes.size(), kLogHeaderSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "LOG ");
    // The header is 24 bytes followed by their 16-bit CRC, high byte first, which makes 26.
    EXPECT_EQ(LoadBigEndian16(&bytes[24]), Crc16Update(bytes.data(), 24, nullptr));
    const auto log = Read();
    EXPECT_TRUE(log.headerOk);
    EXPECT_GE(log.headerTime[0], 2000);  // year
    EXPECT_TRUE(log.records.empty());
}

TEST_F(LogTest, RecordHoldsEveryFieldAndItsCrcChecks) {
    Report(CSourceLocation{".\\Lib\\app\\File.cpp", 123}, ReportLevel::Warning, "value %d", 42);
    // ReportHr returns the code it was given, so a caller can report and return in one statement.
    ASSERT_EQ(ReportHr(E_FAIL, CSourceLocation{"b.cpp", 7}, ReportLevel::Information, "info"),
              E_FAIL);
    const auto log = Read();
    ASSERT_EQ(log.records.size(), 2u);
    const auto& r = log.records[0];
    // The level sits in the upper half of the word: Warning is 2 << 16, Information 1 << 16.
    EXPECT_EQ(r.levelWord, 0x20000u);
    EXPECT_EQ(r.file, ".\\Lib\\app\\File.cpp");
    EXPECT_EQ(r.line, 123u);
    EXPECT_EQ(r.threadId, os::GetCurrentThreadId());
    EXPECT_EQ(r.message, "value 42");
    EXPECT_TRUE(r.crcOk);
    EXPECT_GE(r.time[1], 1);
    EXPECT_EQ(log.records[1].levelWord, 0x10000u);
    EXPECT_EQ(log.records[1].message, "info");  // no prefix in the record
    EXPECT_FALSE(log.truncatedTail);
}

TEST_F(LogTest, StringsAreStoredScrambled) {
    Report(SRCLOC, ReportLevel::Error, "PLAINTEXT-MARKER");
    const auto bytes = fixtures::ReadFileBytes(path_);
    const std::string raw(bytes.begin(), bytes.end());
    // Searches the bytes as stored; the fixture reader undoes the scrambling.
    EXPECT_EQ(raw.find("PLAINTEXT-MARKER"), std::string::npos);
    EXPECT_EQ(Read().records.at(0).message, "PLAINTEXT-MARKER");
}

TEST_F(LogTest, LongMessagesAreCutAndPercentIsKept) {
    const std::string longText(3000, 'x');
    Report(SRCLOC, ReportLevel::Error, "%s", longText.c_str());
    // Text passed as an argument must not be formatted a second time on its way to the file, or
    // its %s and %n would be taken as conversions.
    Report(SRCLOC, ReportLevel::Error, "%s", "100% of C:\\%s\\%n");
    LogWrite("direct.cpp", 1, ReportLevel::Error, "%s", "50%d");
    const auto log = Read();
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message.size(), 1024u);
    // The CRC covers the message as cut, so a shortened record still checks.
    EXPECT_TRUE(log.records[0].crcOk);
    EXPECT_EQ(log.records[1].message, "100% of C:\\%s\\%n");
    EXPECT_EQ(log.records[2].message, "50%d");
}

TEST_F(LogTest, CancelReachesTheSinkButNotTheFile) {
    fixtures::ReportCapture capture;
    Report(SRCLOC, ReportLevel::Cancel, "cancel");
    EXPECT_TRUE(Read().records.empty());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, ReportLevel::Cancel);
}

TEST_F(LogTest, FullLogIsLeftUnchanged) {
    // Grows the file from outside while the log is open, so the next report has to notice the new
    // size.
    std::filesystem::resize_file(path_, kLogSizeLimit);
    const auto before = std::filesystem::file_size(path_);
    Report(SRCLOC, ReportLevel::Error, "dropped");
    EXPECT_EQ(std::filesystem::file_size(path_), before);
    // One byte below the limit a record is still written whole. The limit is tested before
    // writing, and the file may end beyond it.
    std::filesystem::resize_file(path_, kLogSizeLimit - 1);
    Report(SRCLOC, ReportLevel::Error, "kept");
    EXPECT_GT(std::filesystem::file_size(path_), kLogSizeLimit - 1);
}

TEST_F(LogTest, ReopenStartsANewFile) {
    Report(SRCLOC, ReportLevel::Error, "old run");
    // Opens again without LogTerm in between; the old records must be gone.
    ASSERT_TRUE(LogOpen(path_.c_str()));
    const auto log = Read();
    EXPECT_TRUE(log.headerOk);
    EXPECT_TRUE(log.records.empty());
}

TEST_F(LogTest, ALinkAtTheLogNameIsReplacedNotFollowed) {
    const std::string victim = dir_.File("victim.txt");
    fixtures::WriteFileText(victim, "keep");
    std::filesystem::remove(path_);
    std::filesystem::create_symlink(victim, path_);
    // Opening puts a regular file where the link was, so the record that follows lands there and
    // not in the link's target.
    ASSERT_TRUE(LogOpen(path_.c_str()));
    Report(SRCLOC, ReportLevel::Error, "after");
    EXPECT_FALSE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(Read().records.size(), 1u);
    // A link put there during the run is not written through either.
    std::filesystem::remove(path_);
    std::filesystem::create_symlink(victim, path_);
    Report(SRCLOC, ReportLevel::Error, "dropped");
    // Still the four bytes of "keep".
    EXPECT_EQ(std::filesystem::file_size(victim), 4u);
}

// A caller can report a failure first and still read the error that caused it.
TEST_F(LogTest, ReportingKeepsTheLastError) {
    os::SetLastError(38);
    Report(SRCLOC, ReportLevel::Error, "error");
    EXPECT_EQ(os::GetLastError(), 38u);
}

TEST_F(LogTest, AfterTermOnlyTheSinksHearReports) {
    // TearDown calls LogTerm again, so a second call has to be harmless.
    LogTerm();
    fixtures::ReportCapture capture;
    Report(SRCLOC, ReportLevel::Error, "late");
    EXPECT_TRUE(Read().records.empty());
    EXPECT_TRUE(capture.Contains("late"));
}

// Four threads with 50 reports each must give 200 records. Bytes of two records mixed together
// would spoil a CRC or the count.
TEST_F(LogTest, ConcurrentReportersNeverInterleaveRecords) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                Report(SRCLOC, ReportLevel::Error, "t%d i%d", t, i);
        });
    for (auto& th : threads)
        th.join();
    const auto log = Read();
    ASSERT_EQ(log.records.size(), 200u);
    for (const auto& r : log.records)
        EXPECT_TRUE(r.crcOk);
}

}  // namespace

}  // namespace talvenia::lib
