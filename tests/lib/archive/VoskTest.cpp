/*
 * Builds archives in memory, writes them to a temporary folder and looks their members up by name
 * and by number, checking result numbers, contents, reports and open descriptors. ReadMember does
 * the usual round trip: open by name, read through the handle it gets, close. The index cache is
 * shared by the whole process, so many tests look up twice, once to fill it and once to be
 * answered from it. For that, Write dates its files back after writing them, while tests of fresh
 * files write directly. Split archives, an index file with separate data volumes, go through the
 * same calls.
 */
#include "lib/archive/Vosk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/os/ChangeWatch.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::VoskImage;
using fixtures::VoskMember;

// Takes the characters without a terminator, so a member's size equals the length of its text.
Bytes Content(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// The members are deliberately not in name order: zeta.bin is number 0, Alpha.def 1 and
// mid\empty.dat 2, while sorted by name they would run Alpha, mid, zeta. A mix-up of name slot and
// member number therefore shows. The last member is empty, and only the first sets an attribute.
std::vector<VoskMember> ThreeMembers() {
    return {
        {"zeta.bin", Content("last"), 7}, {"Alpha.def", Content("first")}, {"mid\\empty.dat", {}}};
}

// Opens a member and reads its whole content through the handed-over handle.
struct Opened {
    std::uint32_t result = 0;
    SVoskMemberInfo info{};
    std::uint32_t count = 0;
    std::string content;
};

// On failure the content stays empty and only the result is of use. On success the handle stands
// at the member's first byte, the size comes from the info, and the handle is the caller's to
// close. The text is sized beforehand, so a short read leaves zero bytes in it and a comparison of
// contents fails.
Opened ReadMember(const std::string& path, const char* name, bool wantNumber = false) {
    Opened o;
    os::FileHandle h = os::kInvalidFile;
    o.result = VoskOpenByName(&h, path.c_str(), name, &o.count, &o.info, wantNumber);
    if (o.result == kVoskOk) {
        o.content.resize(o.info.size);
        std::uint32_t done = 0;
        os::ReadFile(h, o.content.data(), o.info.size, &done);
        os::CloseFile(h);
    }
    return o;
}

// Dates a file an hour and some seconds back, so that the reader treats it
// as settled and keeps its index; each call gives another time.
void Settle(const std::string& path) {
    // Static, so the count goes on across tests: the first call dates its file 3601 seconds back,
    // the second 3602.
    static int calls = 0;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(1) -
                                               std::chrono::seconds(++calls));
}

class VoskTest : public ::testing::Test {
protected:
    // Written files are settled: look-ups after the first use the index cache.
    std::string Write(const VoskImage& image, const std::string& name = "test.arc") {
        // The file has to be written before it is settled, since writing sets the time to now.
        // Without a name, every call in a test goes to the same test.arc and replaces what was
        // there.
        fixtures::WriteFileBytes(dir_.File(name), image.bytes);
        Settle(dir_.File(name));
        return dir_.File(name);
    }

    // Gathers the reports of every look-up in a test, so a test that checks them clears it right
    // before the call in question.
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
};

TEST_F(VoskTest, LayoutOfOneMemberIsTheDocumentedOne) {
    const VoskImage image = fixtures::BuildVoskArchive({{"a.bin", Content("xyz")}});
    // Neighbouring offsets give the unit sizes: the data unit runs from 93 to 126, which is 33
    // bytes, three of them the content "xyz". Other tests count on this layout with bare numbers,
    // such as a cut at byte 100 to end inside the data header, so a change here calls for a look
    // at them.
    EXPECT_EQ(image.Unit("dfnm").offset, 22u);
    EXPECT_EQ(image.Unit("ndix").offset, 36u);
    EXPECT_EQ(image.Unit("edix").offset, 48u);
    EXPECT_EQ(image.Unit("entry[0]").offset, 60u);
    EXPECT_EQ(image.Unit("cadr").offset, 77u);
    EXPECT_EQ(image.Unit("data[0]").offset, 93u);
    EXPECT_EQ(image.bytes.size(), 126u);
}

TEST_F(VoskTest, MembersAreFoundByNameInAnyCaseAndByNumber) {
    const std::string path = Write(fixtures::BuildVoskArchive(ThreeMembers()));
    struct Case {
        const char* name;
        // Numbers follow the order in which the members were handed to the writer, not the order
        // of their names.
        std::uint32_t number;
        const char* content;
    };
    for (const Case& c : {Case{"ALPHA.DEF", 1, "first"}, Case{"zEtA.bin", 0, "last"},
                          Case{"MID\\Empty.dat", 2, ""}}) {
        SCOPED_TRACE(c.name);
        const Opened o = ReadMember(path, c.name, true);
        ASSERT_EQ(o.result, kVoskOk);
        EXPECT_EQ(o.content, c.content);
        EXPECT_EQ(o.info.number, c.number);
        EXPECT_EQ(o.count, 3u);
        EXPECT_EQ(std::string(o.info.path), path);
        // Without the wish for a number the look-up still succeeds, but the info says so with
        // kVoskNoNumber instead of a stale or zero number.
        EXPECT_EQ(ReadMember(path, c.name).info.number, kVoskNoNumber);
        EXPECT_EQ(VoskFindName(path.c_str(), c.name), kVoskOk);

        os::FileHandle h = os::kInvalidFile;
        SVoskMemberInfo info{};
        // The count is optional here: a null pointer for it does not stop the open.
        ASSERT_EQ(VoskOpenByNumber(&h, path.c_str(), c.number, nullptr, &info), kVoskOk);
        os::CloseFile(h);
        EXPECT_EQ(info.number, c.number);
        EXPECT_EQ(info.size, std::string(c.content).size());
    }
    const Opened z = ReadMember(path, "zeta.bin");
    // The attribute was given with the member. No time was given, so these values are the
    // fixture's default.
    EXPECT_EQ(z.info.attribute, 7u);
    EXPECT_EQ(z.info.time.year, 2024);
    EXPECT_EQ(z.info.time.milliseconds, 789);
}

TEST_F(VoskTest, AbsentMembersAndNumbers) {
    const std::string path = Write(fixtures::BuildVoskArchive(ThreeMembers()));
    EXPECT_EQ(ReadMember(path, "b.bin").result, kVoskNotFound);
    EXPECT_EQ(ArchiveErrorToHr(kVoskNotFound), HR_DAMAGED_DATA);
    // The failed open above may have left reports, and the check below is about VoskFindName
    // alone.
    capture_.Clear();
    EXPECT_EQ(VoskFindName(path.c_str(), "b.bin"), kVoskNotFound);
    EXPECT_TRUE(capture_.Lines().empty()) << "an existence test reports nothing";
    // An overlong name to look for is simply not found, whereas an entry in an archive that claims
    // a length of 261 is malformed.
    EXPECT_EQ(VoskFindName(path.c_str(), std::string(261, 'a').c_str()), kVoskNotFound);

    os::FileHandle h = os::kInvalidFile;
    // Three members have the numbers 0 to 2, so 3 is the first one out of range. The handle must
    // keep its invalid value.
    EXPECT_EQ(VoskOpenByNumber(&h, path.c_str(), 3, nullptr, nullptr), kVoskBadNumber);
    EXPECT_EQ(h, os::kInvalidFile);
    EXPECT_EQ(VoskOpenByNumber(nullptr, path.c_str(), 0, nullptr, nullptr), kVoskNoOutput);
    // A missing file in an existing folder and a missing folder have separate result numbers, and
    // each maps to its own HRESULT.
    EXPECT_EQ(VoskOpenByName(&h, dir_.File("missing.arc").c_str(), "a", nullptr, nullptr, false),
              kVoskFileNotFound);
    EXPECT_EQ(ArchiveErrorToHr(kVoskFileNotFound), HR_FILE_NOT_FOUND);
    EXPECT_EQ(VoskOpenByName(&h, dir_.File("nofolder/a.arc").c_str(), "a", nullptr, nullptr, false),
              kVoskPathNotFound);
    // A folder at the archive's name is there but refuses the open.
    std::filesystem::create_directory(dir_.File("folder.arc"));
    capture_.Clear();
    EXPECT_EQ(VoskOpenByName(&h, dir_.File("folder.arc").c_str(), "a", nullptr, nullptr, false),
              kVoskAccessDenied);
    // 0x80070005 is the HRESULT form of the system's access-denied error, so the report carries
    // the cause and not just a general failure.
    EXPECT_TRUE(capture_.Contains("hr=0x80070005")) << "reported as the open's refusal";
    EXPECT_EQ(ArchiveErrorToHr(kVoskAccessDenied), E_ACCESSDENIED);
}

TEST_F(VoskTest, ManyMembersAreAllFoundByBisection) {
    std::vector<VoskMember> members;
    // 7919 shares no factor with 1000, so the 300 names are all different and far from sorted:
    // File0, File919, File838 and so on. The content is the build position, which ties each name
    // to its number.
    for (int i = 0; i < 300; ++i)
        members.push_back(
            {"File" + std::to_string(i * 7919 % 1000) + ".bin", Content(std::to_string(i))});
    const std::string path = Write(fixtures::BuildVoskArchive(members));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Opened o = ReadMember(path, members[i].name.c_str(), true);
        ASSERT_EQ(o.result, kVoskOk) << members[i].name;
        EXPECT_EQ(o.content, std::to_string(i));
        EXPECT_EQ(o.info.number, i);
    }
}

// A trail byte of a double-byte character compares as it is, letter or
// not, in the first look-ups and in those the index cache answers.
TEST_F(VoskTest, TrailBytesOfDoubleByteNamesKeepTheirCase) {
    // 0x83 0x61 and 0x83 0x41 are two characters.
    const std::string path = Write(fixtures::BuildVoskArchive({{"\x83\x61x.bin", Content("small")},
                                                               {"\x83\x41x.bin", Content("large")},
                                                               {"b\x83\x62.bin", Content("b")}}));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first look-ups" : "cached look-ups");
        // Only the single-byte letters fold: X.BIN matches x.bin, but 0x61 after the lead byte
        // 0x83 does not become 0x41. If it did, the first two names would be equal and one of them
        // could not be told from the other.
        EXPECT_EQ(ReadMember(path, "\x83\x61X.BIN").content, "small");
        EXPECT_EQ(ReadMember(path, "\x83\x41x.bin").content, "large");
        EXPECT_EQ(ReadMember(path, "B\x83\x62.bin", true).info.number, 2u);
        // 0x42 and 0x62 differ just as B and b do, so a plain byte-wise fold would wrongly find
        // the third member here.
        EXPECT_EQ(ReadMember(path, "b\x83\x42.bin").result, kVoskNotFound);
    }
}

// One way to spoil an image and the results expected of it. A flipped byte leaves the checksum
// wrong, while the setters must leave it matching: "header crc" expects kVoskCrc, but "version 3"
// has to get past the checksum to give kVoskVersion.
struct Damage {
    const char* what;
    std::function<void(VoskImage&)> apply;
    std::uint32_t byName;
    std::uint32_t byNumber;
};

// The two results differ where only one path reads a unit. A look-up by number does not touch the
// name index, so a broken ndix tag gives kVoskMalformed by name and kVoskOk by number. Values can
// also be sound in themselves and wrong for the file: a content size of 4 with three bytes left
// gives kVoskReadFailed, as does an offset of 5000 in a file of 126 bytes.
TEST_F(VoskTest, DamagedUnitsGiveTheirResultNumbers) {
    // Member number 0 ("a.bin") sits at name-index slot 0, so every probe
    // of a one-member archive reads exactly the damaged units.
    const std::vector<Damage> cases = {
        {"magic", [](VoskImage& i) { i.FlipByte("header", 0); }, kVoskWrongFile, kVoskWrongFile},
        {"header crc", [](VoskImage& i) { i.FlipByte("header", 9); }, kVoskCrc, kVoskCrc},
        {"version 3", [](VoskImage& i) { i.SetU32("header", 4, 3); }, kVoskVersion, kVoskVersion},
        {"record crc", [](VoskImage& i) { i.FlipByte("record", 3); }, kVoskCrc, kVoskCrc},
        {"record tag", [](VoskImage& i) { i.SetU16("record", 0, 0x1002); }, kVoskMalformed,
         kVoskMalformed},
        {"count 0", [](VoskImage& i) { i.SetU32("record", 6, 0); }, kVoskMalformed, kVoskMalformed},
        // Slots past the real index land in other units and fail their checks.
        {"count above the members", [](VoskImage& i) { i.SetU32("record", 6, 5); }, kVoskCrc,
         kVoskMalformed},
        {"count of 2^32 - 1", [](VoskImage& i) { i.SetU32("record", 6, 0xFFFFFFFF); },
         kVoskReadFailed, kVoskReadFailed},
        {"kind 3", [](VoskImage& i) { i.SetU32("record", 2, 3); }, kVoskMalformed, kVoskMalformed},
        {"data volume", [](VoskImage& i) { i.SetU32("record", 2, 2); }, kVoskWrongFile,
         kVoskWrongFile},
        {"dfnm crc", [](VoskImage& i) { i.FlipByte("dfnm", 5); }, kVoskCrc, kVoskCrc},
        {"dfnm tag", [](VoskImage& i) { i.SetU32("dfnm", 0, 0x4D4E4645); }, kVoskMalformed,
         kVoskMalformed},
        {"negative cadr", [](VoskImage& i) { i.SetU64("dfnm", 4, ~0ull); }, kVoskMalformed,
         kVoskMalformed},
        {"cadr beyond file", [](VoskImage& i) { i.SetU64("dfnm", 4, 1u << 20); }, kVoskReadFailed,
         kVoskReadFailed},
        {"ndix tag", [](VoskImage& i) { i.FlipByte("ndix", 1); }, kVoskMalformed, kVoskOk},
        {"ndix slot crc", [](VoskImage& i) { i.FlipByte("ndix[0]", 3); }, kVoskCrc, kVoskOk},
        {"ndix slot tag", [](VoskImage& i) { i.SetU16("ndix[0]", 0, 7); }, kVoskMalformed, kVoskOk},
        {"entry offset beyond file", [](VoskImage& i) { i.SetU32("ndix[0]", 2, 100000); },
         kVoskReadFailed, kVoskOk},
        // The name search reads the number index only for the member number.
        {"edix tag", [](VoskImage& i) { i.FlipByte("edix", 2); }, kVoskMalformed, kVoskMalformed},
        {"edix slot crc", [](VoskImage& i) { i.FlipByte("edix[0]", 4); }, kVoskCrc, kVoskCrc},
        {"entry crc", [](VoskImage& i) { i.FlipByte("entry[0]", 2); }, kVoskCrc, kVoskCrc},
        {"entry name crc", [](VoskImage& i) { i.FlipByte("entry[0].name", 0); }, kVoskCrc,
         kVoskCrc},
        {"name length 261", [](VoskImage& i) { i.SetU16("entry[0]", 6, 261); }, kVoskMalformed,
         kVoskMalformed},
        {"cadr slot out of range", [](VoskImage& i) { i.SetU16("entry[0]", 4, 1); }, kVoskMalformed,
         kVoskMalformed},
        {"cadr tag", [](VoskImage& i) { i.FlipByte("cadr", 0); }, kVoskMalformed, kVoskMalformed},
        {"cadr slot crc", [](VoskImage& i) { i.FlipByte("cadr[0]", 5); }, kVoskCrc, kVoskCrc},
        {"data offset beyond file", [](VoskImage& i) { i.SetU64("cadr[0]", 2, 5000); },
         kVoskReadFailed, kVoskReadFailed},
        {"data crc", [](VoskImage& i) { i.FlipByte("data[0]", 10); }, kVoskCrc, kVoskCrc},
        {"data tag", [](VoskImage& i) { i.SetU32("data[0]", 0, 0x41544144 + 1); }, kVoskMalformed,
         kVoskMalformed},
        {"size too large", [](VoskImage& i) { i.SetU32("data[0]", 24, 0x80000001); },
         kVoskMalformed, kVoskMalformed},
        {"content past the end", [](VoskImage& i) { i.SetU32("data[0]", 24, 4); }, kVoskReadFailed,
         kVoskReadFailed},
        {"truncated in the data header", [](VoskImage& i) { i.Truncate(100); }, kVoskReadFailed,
         kVoskReadFailed},
        {"truncated in the header", [](VoskImage& i) { i.Truncate(7); }, kVoskReadFailed,
         kVoskReadFailed},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Built anew for each case, since apply changes the image in place. All cases are written
        // to the same path, so the index kept from the previous case must not answer for this one.
        VoskImage image = fixtures::BuildVoskArchive({{"a.bin", Content("xyz")}});
        d.apply(image);
        const std::string path = Write(image);
        // The second round runs on what the first left in the index cache:
        // the same results and the same reports.
        std::vector<std::string> firstReports;
        // Takes the texts alone, so whatever else a captured line holds does not enter the
        // comparison of the rounds.
        auto reports = [&] {
            std::vector<std::string> texts;
            for (const auto& line : capture_.Lines())
                texts.push_back(line.text);
            return texts;
        };
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first look-ups" : "cached look-ups");
            // Each round has to stand with its own reports, or the second list would contain the
            // first and never match it.
            capture_.Clear();
            EXPECT_EQ(ReadMember(path, "a.bin", true).result, d.byName);
            // The number index matters only to a caller who wants the number, so with it broken
            // the same name still opens when no number is asked for.
            if (std::string_view(d.what).substr(0, 4) == "edix") {
                EXPECT_EQ(ReadMember(path, "a.bin", false).result, kVoskOk);
            }
            os::FileHandle h = os::kInvalidFile;
            EXPECT_EQ(VoskOpenByNumber(&h, path.c_str(), 0, nullptr, nullptr), d.byNumber);
            // Checks both directions at once: a handle comes with kVoskOk and with no other
            // result.
            EXPECT_EQ(h != os::kInvalidFile, d.byNumber == kVoskOk) << "no handle on failure";
            if (h != os::kInvalidFile)
                os::CloseFile(h);
            // The first round sets the standard and the second has to repeat it, so a failure
            // answered from the cache may not fall silent or report differently.
            if (round == 0)
                firstReports = reports();
            else
                EXPECT_EQ(reports(), firstReports);
        }
    }
}

// An archive changed on disk between two look-ups is read anew: rewritten
// with another size, with the same size and another time, and freshly
// written (its time too recent to tell a same-size rewrite from the first).
TEST_F(VoskTest, AnArchiveChangedOnDiskIsReadAnew) {
    const std::string path = Write(fixtures::BuildVoskArchive(ThreeMembers()));
    ASSERT_EQ(ReadMember(path, "zeta.bin").content, "last");
    // The repeated look-up makes sure that the index is in the cache before the file changes;
    // otherwise the rewrite below would prove nothing.
    ASSERT_EQ(ReadMember(path, "zeta.bin").content, "last");

    // Another size: one more member.
    std::vector<VoskMember> four = ThreeMembers();
    four.push_back({"beta.bin", Content("second")});
    // Goes to the same test.arc, so path stays valid and now names the larger archive.
    Write(fixtures::BuildVoskArchive(four));
    EXPECT_EQ(ReadMember(path, "beta.bin").content, "second");
    EXPECT_EQ(ReadMember(path, "zeta.bin", true).info.number, 0u);
    std::uint32_t count = 0;
    os::FileHandle h = os::kInvalidFile;
    // Number 3 exists only in the new archive. With the old count of three this would be
    // kVoskBadNumber.
    ASSERT_EQ(VoskOpenByNumber(&h, path.c_str(), 3, &count, nullptr), kVoskOk);
    os::CloseFile(h);
    EXPECT_EQ(count, 4u);

    // The same size: names of the same lengths, contents swapped.
    auto members = [](const char* first, const char* second) {
        return std::vector<VoskMember>{{"aaaa.bin", Content(first)}, {"bbbb.bin", Content(second)}};
    };
    Write(fixtures::BuildVoskArchive(members("one", "two")));
    ASSERT_EQ(ReadMember(path, "bbbb.bin").content, "two");
    const std::string renamed = "cccc.bin";
    VoskImage same =
        fixtures::BuildVoskArchive({{"aaaa.bin", Content("six")}, {renamed, Content("ten")}});
    // The sizes must really be equal, or the change of size alone would explain the fresh read and
    // the time would go untested.
    ASSERT_EQ(same.bytes.size(), fixtures::BuildVoskArchive(members("one", "two")).bytes.size());
    Write(same);
    EXPECT_EQ(ReadMember(path, "aaaa.bin").content, "six");
    // The old name has to be gone as well: the names are read anew, not just the contents behind
    // them.
    EXPECT_EQ(ReadMember(path, "bbbb.bin").result, kVoskNotFound);
    EXPECT_EQ(ReadMember(path, "cccc.bin").content, "ten");

    // Fresh: written now, the same size again.
    fixtures::WriteFileBytes(path, fixtures::BuildVoskArchive(members("red", "sky")).bytes);
    // This file is not settled, so its time is close to now. The look-up may not leave an index
    // that the next write, with the same size and nearly the same time, would be answered from.
    EXPECT_EQ(ReadMember(path, "bbbb.bin").content, "sky");
    fixtures::WriteFileBytes(path, fixtures::BuildVoskArchive(members("old", "new")).bytes);
    EXPECT_EQ(ReadMember(path, "bbbb.bin").content, "new");
}

// The same size and the same time, and still another file: replaced by
// another one (a handle opened before goes on reading the old), rewritten
// in place with its time put back, or so through a link elsewhere.
TEST_F(VoskTest, AnArchiveOfTheSameSizeAndTimeIsReadAnew) {
    auto members = [](const char* first, const char* second) {
        return fixtures::BuildVoskArchive(
            {{"aaaa.bin", Content(first)}, {"bbbb.bin", Content(second)}});
    };
    const std::string path = Write(members("one", "two"));
    // Kept so that each later version can be given exactly this time, leaving size and
    // modification time without any difference.
    const auto time = std::filesystem::last_write_time(path);
    ASSERT_EQ(ReadMember(path, "bbbb.bin").content, "two");
    ASSERT_EQ(ReadMember(path, "bbbb.bin").content, "two");
    os::FileHandle before = os::kInvalidFile;
    SVoskMemberInfo info{};
    // Opened before the replacement and read only after it, to see which file the handle belongs
    // to.
    ASSERT_EQ(VoskOpenByName(&before, path.c_str(), "aaaa.bin", nullptr, &info, false), kVoskOk);

    const std::string next = dir_.File("next.arc");
    fixtures::WriteFileBytes(next, members("six", "ten").bytes);
    // The time is set before the rename, so the new file appears at the archive's path with
    // matching size and time from the start.
    std::filesystem::last_write_time(next, time);
    std::filesystem::rename(next, path);
    EXPECT_EQ(ReadMember(path, "bbbb.bin").content, "ten");
    EXPECT_EQ(ReadMember(path, "aaaa.bin").content, "six");
    std::string old(3, '\0');
    std::uint32_t done = 0;
    // The name now leads to another file, but the handle still holds the old one, whose first
    // member reads "one" and not "six".
    EXPECT_TRUE(os::ReadFile(before, old.data(), 3, &done));
    EXPECT_EQ(old, "one");
    os::CloseFile(before);

    // Status times step at the clock's tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fixtures::WriteFileBytes(path, members("red", "sky").bytes);
    // Size, modification time and file identity are now all as before. The status-change time is
    // what still differs, because setting the time back updates it, and the pause above carries it
    // to a later tick.
    std::filesystem::last_write_time(path, time);
    EXPECT_EQ(ReadMember(path, "bbbb.bin").content, "sky");
    // Asked twice, since the second answer may come from an index built after the rewrite and has
    // to be right too.
    EXPECT_EQ(ReadMember(path, "bbbb.bin").content, "sky");

    // Written through a link in another folder: nothing in its own folder
    // changed.
    const fixtures::TempDir elsewhere;
    const std::string link = elsewhere.File("link.arc");
    // Both names stand for one file, so what is written through the link is what path reads
    // afterwards.
    std::filesystem::create_hard_link(path, link);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fixtures::WriteFileBytes(link, members("old", "new").bytes);
    std::filesystem::last_write_time(link, time);
    EXPECT_EQ(ReadMember(path, "bbbb.bin").content, "new");
    EXPECT_EQ(ReadMember(path, "aaaa.bin").content, "old");

    // Held by a writer that shares nothing: refused as the open would be.
    const os::ScopedHandle writer(os::CreateFile(path.c_str(), os::kAccessWrite, os::kShareNone,
                                                 os::FileDisposition::OpenExisting));
    // Without the exclusive handle the look-up below would succeed, so the test stops here if it
    // could not be had.
    ASSERT_TRUE(writer.Valid());
    capture_.Clear();
    // The index was read just before and could still answer, but a cached look-up must fail in the
    // same way as a real open.
    EXPECT_EQ(ReadMember(path, "bbbb.bin").result, kVoskSharingViolation);
    ASSERT_EQ(capture_.Lines().size(), 1u);
    // 0x80070020 is the HRESULT form of a sharing violation. The one report also has to name the
    // archive's full path.
    EXPECT_NE(capture_.Lines()[0].text.find("hr=0x80070020, file=\"" + path + "\""),
              std::string::npos);
}

// Each cached archive keeps its file open, up to a bound: many archives do
// not use up the process's descriptors, and those past it are still found.
TEST_F(VoskTest, CachedArchivesKeepABoundedNumberOfFilesOpen) {
    // Counts the process's open descriptors through the Linux /proc folder. Listing the folder may
    // itself take a descriptor, but that is in both counts and cancels out in the difference.
    auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    // Not counted: the process's one change-notification descriptor, which
    // the first watch opens.
    fixtures::WriteFileText(dir_.File("first"), "");
    ASSERT_NE(os::WatchFile(dir_.File("first").c_str()), 0u);
    const auto before = descriptors();
    // 80 archives are more than the 64 that the check below allows, so the cache must stop keeping
    // files open on the way. Each archive holds its own number as content, so an answer from the
    // wrong one shows.
    for (int i = 0; i < 80; ++i) {
        const std::string name = std::to_string(i);
        const std::string path =
            Write(fixtures::BuildVoskArchive({{"m.bin", Content(name)}}), name + ".arc");
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(ReadMember(path, "M.BIN").content, name);
    }
    // The bound covers whatever the look-ups leave open; the handles that ReadMember gets are
    // closed by then.
    EXPECT_LE(descriptors() - before, 64);
}

// The drop closes every kept archive and starts the table's count of them
// anew, and look-ups go on from the files.
TEST_F(VoskTest, DroppedCachesCloseTheirArchivesAndAreMadeAnew) {
    auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    VoskDropCaches();  // what earlier tests of the process kept
    fixtures::WriteFileText(dir_.File("first"), "");
    // Opens the change-notification descriptor before the baseline is taken. It outlives the
    // drops, and the exact comparisons below would otherwise be off by one.
    ASSERT_NE(os::WatchFile(dir_.File("first").c_str()), 0u);
    const auto before = descriptors();
    std::vector<std::string> paths;
    // More than the table keeps open, so a count left behind would keep none.
    for (int i = 0; i < 70; ++i) {
        const std::string name = std::to_string(i);
        paths.push_back(
            Write(fixtures::BuildVoskArchive({{"m.bin", Content(name)}}), name + ".arc"));
        EXPECT_EQ(ReadMember(paths.back(), "M.BIN").content, name);
    }
    // Shows that something was kept open at all, without which the return to the baseline would
    // mean nothing.
    ASSERT_GT(descriptors(), before);
    VoskDropCaches();
    // Exactly equal, not merely lower: one archive left open would fail here.
    EXPECT_EQ(descriptors(), before);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadMember(paths[i], "m.bin").content, std::to_string(i));
    // Three different archives were looked up, so each keeps one file open again. A count still
    // standing at its old bound would leave the number at the baseline.
    EXPECT_EQ(descriptors(), before + 3);
    // The archive area's reset drops them too.
    ResetArchiveState();
    EXPECT_EQ(descriptors(), before);
}

// Threads looking up members of one cached archive all get their own.
TEST_F(VoskTest, ThreadsShareTheIndexCache) {
    std::vector<VoskMember> members;
    for (int i = 0; i < 200; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "m%d.bin", i);
        members.push_back({name, Content(std::to_string(i))});
    }
    // No look-up comes before the threads, so they also meet while the index is first being read,
    // not only once it is there.
    const std::string path = Write(fixtures::BuildVoskArchive(members));
    std::vector<std::thread> threads;
    // One counter for each thread, so they write to separate elements and need no lock. The sum is
    // read only after all threads are joined.
    std::vector<int> wrong(4, 0);
    // The thread number is captured by value because the loop goes on changing it. The rest is
    // captured by reference, which holds as long as the joins come before the end of the test.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 400; ++k) {
                // 37 shares no factor with 200, so 400 steps reach every member twice. The offset
                // spreads the threads: thread 0 starts 0, 37, 74 and thread 1 starts 11, 48, 85.
                const int i = (k * 37 + t * 11) % 200;
                char name[16];
                std::snprintf(name, sizeof name, "M%d.BIN", i);
                const Opened o = ReadMember(path, name, true);
                if (o.result != kVoskOk || o.content != std::to_string(i) ||
                    o.info.number != static_cast<std::uint32_t>(i))
                    ++wrong[t];
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(VoskTest, ArchiveInfoReadsOnlyTheFront) {
    VoskImage image = fixtures::BuildVoskArchive(ThreeMembers(), 0x120);
    // Breaks the name index, which makes a look-up by name fail. The info call has to succeed all
    // the same, since it gets by without that unit.
    image.FlipByte("ndix");
    const std::string path = Write(image);
    std::uint32_t version = 0;
    SVoskArchiveInfo info{};
    ASSERT_EQ(VoskReadArchiveInfo(path.c_str(), &version, &info), kVoskOk);
    EXPECT_EQ(version, 2u);
    EXPECT_EQ(info.count, 3u);
    EXPECT_EQ(info.flags, 0x120u) << "upper flag bits are carried along";
    EXPECT_EQ(info.cadrOffset, image.Unit("cadr").offset);
}

TEST_F(VoskTest, ResultNumbersMapToHResults) {
    // Bare numbers instead of the named constants, so a renumbering of the results shows up here.
    // Several results share one HRESULT, so the way back is not unique, and the numbers 24 and 999
    // at the end fall to E_FAIL.
    const std::pair<std::uint32_t, HRESULT> table[] = {
        {0, S_OK},
        {1, E_FAIL},
        {2, HR_CANCELLED},
        {3, E_FAIL},
        {4, HR_READ_FAULT},
        {5, HR_WRITE_FAULT},
        {6, HR_OPEN_FAILED},
        {7, E_OUTOFMEMORY},
        {8, E_INVALIDARG},
        {9, E_FAIL},
        {10, HR_DAMAGED_DATA},
        {11, HR_DAMAGED_DATA},
        {12, HR_DAMAGED_DATA},
        {13, E_FAIL},
        {16, HR_SEEK},
        {17, E_FAIL},
        {18, HR_DAMAGED_DATA},
        {19, HR_INVALID_DATA},
        {20, E_ACCESSDENIED},
        {21, HR_SHARING_VIOLATION},
        {22, HR_FILE_NOT_FOUND},
        {23, HR_PATH_NOT_FOUND},
        {24, E_FAIL},
        {999, E_FAIL},
    };
    for (const auto& [number, hr] : table)
        EXPECT_EQ(ArchiveErrorToHr(number), hr) << number;
}

class SplitVoskTest : public VoskTest {
protected:
    // Each content is one byte longer than the member's number: number 0 has one byte, number 2
    // has three. The tests use this to match the two without a table.
    std::vector<VoskMember> Members() {
        return {
            {"one.bin", Content("1")}, {"two.bin", Content("22")}, {"three.bin", Content("333")}};
    }
};

TEST_F(SplitVoskTest, MembersComeFromTheirVolumes) {
    struct Case {
        const char* extension;
        std::uint16_t digits;
        const char* volume7;
    };
    // The volume name is the base, the number padded with zeros to the given digits, and the
    // extension after a dot. Number 7 with 3 digits gives base007.dat; 0 digits means no padding,
    // hence base7.vol, and an empty extension drops the dot as well.
    for (const Case& c :
         {Case{"dat", 3, "base007.dat"}, Case{"", 3, "base007"}, Case{"vol", 0, "base7.vol"}}) {
        SCOPED_TRACE(c.volume7);
        fixtures::TempDir dir;
        const auto split =
            fixtures::BuildSplitVoskArchive(Members(), "base", c.extension, c.digits, {7, 12});
        EXPECT_EQ(split.volumeNames[0], c.volume7);
        fixtures::WriteSplitVoskArchive(dir.path().string(), "base.idx", split);
        const std::string index = dir.File("base.idx");
        for (const char* name : {"ONE.BIN", "two.bin", "Three.bin"}) {
            const Opened o = ReadMember(index, name, true);
            ASSERT_EQ(o.result, kVoskOk) << name;
            // Ties the content to the number across volumes: three.bin is number 2 and must bring
            // three bytes.
            EXPECT_EQ(o.content.size(), o.info.number + 1);
        }
        // The info names the volume that holds the content, not the index file that was asked. The
        // folder comes before it, so the name is searched for within the path.
        EXPECT_NE(std::string(ReadMember(index, "one.bin").info.path).find(c.volume7),
                  std::string::npos);
    }
}

TEST_F(SplitVoskTest, VolumeNamesAreFoundInAnyCase) {
    const auto split = fixtures::BuildSplitVoskArchive(Members(), "Base", "Dat", 2, {3});
    fixtures::WriteFileBytes(dir_.File("base.idx"), split.index.bytes);
    // The index asks for Base03.Dat, but the file on disk is BASE03.DAT, so on a file system that
    // minds case the plain name would not open.
    fixtures::WriteFileBytes(dir_.File("BASE03.DAT"), split.volumes[0].bytes);
    EXPECT_EQ(ReadMember(dir_.File("base.idx"), "two.bin").content, "22");
}

TEST_F(SplitVoskTest, DamagedSplitArchives) {
    // These are applied to the index file while the volume stays whole. The last one sends the
    // entry to volume 9 when only volume 1 was written, so the result is that of a missing file.
    const std::vector<Damage> index = {
        {"names crc", [](VoskImage& i) { i.FlipByte("dfnm.names", 1); }, kVoskCrc, kVoskCrc},
        {"base length 261", [](VoskImage& i) { i.SetU16("dfnm", 4, 261); }, kVoskMalformed,
         kVoskMalformed},
        {"extension length 261", [](VoskImage& i) { i.SetU16("dfnm", 6, 261); }, kVoskMalformed,
         kVoskMalformed},
        {"digits 11", [](VoskImage& i) { i.SetU16("dfnm", 8, 11); }, kVoskMalformed,
         kVoskMalformed},
        {"volume that is missing", [](VoskImage& i) { i.SetU16("entry[0]", 2, 9); },
         kVoskFileNotFound, kVoskFileNotFound},
    };
    // These are applied to the volume while the index stays whole. Kinds 0 and 1 are known but out
    // of place in a volume and give kVoskWrongFile; kind 4 is unknown and gives kVoskMalformed.
    // Cutting off one byte is enough for kVoskReadFailed, as it takes the end of the content.
    const std::vector<Damage> volume = {
        {"volume of kind 0", [](VoskImage& i) { i.SetU32("record", 2, 0); }, kVoskWrongFile,
         kVoskWrongFile},
        {"volume of kind 1", [](VoskImage& i) { i.SetU32("record", 2, 1); }, kVoskWrongFile,
         kVoskWrongFile},
        {"volume of kind 4", [](VoskImage& i) { i.SetU32("record", 2, 4); }, kVoskMalformed,
         kVoskMalformed},
        {"volume version", [](VoskImage& i) { i.SetU32("header", 4, 1); }, kVoskVersion,
         kVoskVersion},
        {"volume cadr tag", [](VoskImage& i) { i.FlipByte("cadr", 3); }, kVoskMalformed,
         kVoskMalformed},
        {"volume cadr slot crc", [](VoskImage& i) { i.FlipByte("cadr[0]", 1); }, kVoskCrc,
         kVoskCrc},
        {"volume data crc", [](VoskImage& i) { i.FlipByte("data[0]", 1); }, kVoskCrc, kVoskCrc},
        {"volume slot count 0 slots", [](VoskImage& i) { i.SetU32("record", 6, 0); },
         kVoskMalformed, kVoskMalformed},
        {"volume truncated", [](VoskImage& i) { i.Truncate(i.bytes.size() - 1); }, kVoskReadFailed,
         kVoskReadFailed},
        {"volume cut before its slots", [](VoskImage& i) { i.Truncate(30); }, kVoskReadFailed,
         kVoskReadFailed},
    };
    // Runs one case in a folder of its own, so no volume of an earlier case can stand in for a
    // missing one. The flag chooses which of the two files is damaged.
    auto run = [&](const Damage& d, bool damageVolume) {
        SCOPED_TRACE(d.what);
        fixtures::TempDir dir;
        auto split =
            fixtures::BuildSplitVoskArchive({{"a.bin", Content("abc")}}, "v", "dat", 2, {1});
        d.apply(damageVolume ? split.volumes[0] : split.index);
        fixtures::WriteSplitVoskArchive(dir.path().string(), "v.idx", split);
        // Only the index is dated back and so fit for the cache; the volume keeps its fresh time.
        // The second round must still give the same results.
        Settle(dir.File("v.idx"));
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(ReadMember(dir.File("v.idx"), "a.bin").result, d.byName) << round;
            os::FileHandle h = os::kInvalidFile;
            EXPECT_EQ(VoskOpenByNumber(&h, dir.File("v.idx").c_str(), 0, nullptr, nullptr),
                      d.byNumber)
                << round;
            if (h != os::kInvalidFile)
                os::CloseFile(h);
        }
    };
    for (const Damage& d : index)
        run(d, false);
    for (const Damage& d : volume)
        run(d, true);

    fixtures::TempDir dir;
    const auto split = fixtures::BuildSplitVoskArchive(Members(), "v", "dat", 2, {1, 2});
    fixtures::WriteFileBytes(dir.File("v.idx"), split.index.bytes);
    fixtures::WriteFileBytes(dir.File(split.volumeNames[0]), split.volumes[0].bytes);
    // One volume short, the archive stays usable for the members in the others: one.bin lies in
    // the first volume and opens, two.bin lies in the second and fails.
    EXPECT_EQ(ReadMember(dir.File("v.idx"), "one.bin").result, kVoskOk);
    EXPECT_EQ(ReadMember(dir.File("v.idx"), "two.bin").result, kVoskFileNotFound)
        << "the second volume is missing";
    EXPECT_EQ(ReadMember(dir.File(split.volumeNames[0]), "one.bin").result, kVoskWrongFile)
        << "a data volume is not an archive";
}

TEST_F(SplitVoskTest, VolumeNamesDoNotLeaveTheIndexFolder) {
    fixtures::TempDir dir;
    std::filesystem::create_directory(dir.path() / "inner");
    const auto split =
        fixtures::BuildSplitVoskArchive({{"a.bin", Content("abc")}}, "../v", "dat", 1, {1});
    fixtures::WriteFileBytes(dir.File("inner/v.idx"), split.index.bytes);
    // The volume really is where "../v" would lead from the inner folder. The refusal therefore
    // comes from the name itself; a mere failure to find the file would give kVoskFileNotFound.
    fixtures::WriteFileBytes(dir.File("v1.dat"), split.volumes[0].bytes);
    EXPECT_EQ(ReadMember(dir.File("inner/v.idx"), "a.bin").result, kVoskMalformed);
}

}  // namespace

}  // namespace talvenia::lib
