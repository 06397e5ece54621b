/*
 * Checks the text that reports hand to their sinks and the values they return. A ReportCapture
 * stands at the ordinary sink and records each line with its level, while ReportAndTrace goes to a
 * second sink that a test sets itself. The remaining tests cover the names given to result codes,
 * the escaping of percent signs and the length limit.
 */
#include "lib/report/Report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fixtures/ReportCapture.h"
#include "platform/os/Process.h"

namespace talvenia::lib {

namespace {

// Builds the expected start of a line: file, decimal line number and the thread id in hex. The id
// is that of the calling thread, so it matches only reports made on the same thread.
std::string Prefix(const char* file, unsigned line) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s(%u) : [0x%x] : ", file, line, os::GetCurrentThreadId());
    return buf;
}

TEST(Report, LinePrefixesWithAndWithoutHResult) {
    fixtures::ReportCapture capture;
    const CSourceLocation at{"x.cpp", 12};
    EXPECT_EQ(ReportHr(E_FAIL, at, ReportLevel::Error, "failed %s", "here"), E_FAIL);
    // kNoHResult leaves out the "hr=" part but is still returned unchanged.
    EXPECT_EQ(ReportHr(kNoHResult, at, ReportLevel::Error, "plain"), kNoHResult);
    Report(at, ReportLevel::Warning, "warning");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, Prefix("x.cpp", 12) + "hr=0x80004005 : failed here\n");
    EXPECT_EQ(lines[1].text, Prefix("x.cpp", 12) + "plain\n");
    EXPECT_EQ(lines[2].text, Prefix("x.cpp", 12) + "warning\n");
    EXPECT_EQ(lines[2].level, ReportLevel::Warning);
}

TEST(Report, ReportAndReturnHandsBackTheValue) {
    fixtures::ReportCapture capture;
    int x = 0;
    // The value comes back as it went in, here a pointer, whatever the message says.
    EXPECT_EQ(ReportAndReturn(&x, SRCLOC, ReportLevel::Error, "error %d", 1), &x);
    EXPECT_TRUE(capture.Contains("error 1"));
}

TEST(Report, HResultErrorNamesTheCode) {
    fixtures::ReportCapture capture;
    ReportHResultError(CSourceLocation{"g.cpp", 1}, E_INVALIDARG);
    ReportHResultError(CSourceLocation{"g.cpp", 2}, MakeHResult(0x12345678));
    // Several names share this code, and all of them are listed, joined by " & ". A code without a
    // name gives "Unknown".
    ReportHResultError(CSourceLocation{"g.cpp", 3}, HR_NOT_READY);
    EXPECT_TRUE(capture.Contains("error : hr=0x80070057 [E_INVALIDARG]"));
    EXPECT_TRUE(capture.Contains("error : hr=0x12345678 [Unknown]"));
    EXPECT_TRUE(
        capture.Contains("[DIERR_NOTDOWNLOADED & VFW_E_ENUM_OUT_OF_SYNC & DMO_E_TYPE_NOT_SET]"));
}

TEST(Report, NamesOfCommonCodes) {
    const struct {
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {0x88760868, "D3DERR_DEVICELOST"},
        {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
        {0x88780096, "DSERR_BUFFERLOST"},
        {0x88760B59, "D3DXERR_INVALIDDATA"},
        {0x80070002, "ERROR_FILE_NOT_FOUND"},
        {0x8007000E, "E_OUTOFMEMORY"},
        {0x80004005, "E_FAIL"},
        {0x00000000, "S_OK"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(HResultName(MakeHResult(c.code)), c.name);
}

TEST(Report, TraceGoesToTheTraceSinkWithShortPrefix) {
    std::string got;
    // The sink refers to the local string, so it has to be removed before the test ends.
    SetReportSink2([&](ReportLevel, const char* text) {
        got = text;
        return 7;
    });
    // The return value is whatever the sink returns, and the sink gets the formatted text without
    // file or line.
    EXPECT_EQ(ReportAndTrace(CSourceLocation{"d.def", 3}, "bad token %d", 5), 7);
    EXPECT_EQ(got, "bad token 5");
    SetReportSink2(nullptr);
    // With no sink set the result is 0.
    EXPECT_EQ(ReportAndTrace(CSourceLocation{"d.def", 3}, "x"), 0);
}

// Escaped text can be used as a format and prints as it was. Percent signs already doubled are not
// spared: the three in "%d%%" become six.
TEST(Report, EscapePercentDoublesOnlyRealPercents) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"no percent", "no percent"},
        {"100%", "100%%"},
        {"%d%%", "%%d%%%%"},
        // 0x81 0x25 is one double-byte character whose trail byte is '%'.
        {"\x81%a%", "\x81%a%%"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        EXPECT_TRUE(EscapePercent(s));
        EXPECT_EQ(s, c.out);
    }
}

TEST(Report, MessagesAreCutAt1024Characters) {
    fixtures::ReportCapture capture;
    const std::string longText(3000, 'y');
    Report(CSourceLocation{"f", 1}, ReportLevel::Error, "%s", longText.c_str());
    const std::string line = capture.Lines().at(0).text;
    // The limit applies to the message alone; the prefix and the line end come on top of the 1024
    // characters.
    EXPECT_EQ(line, Prefix("f", 1) + std::string(1024, 'y') + "\n");
}

}  // namespace

}  // namespace talvenia::lib
