/*
 * Tests how archive members are looked up by name or number, with loose files below the data
 * folder taking precedence over archived copies. The fixture points the data folder at a temporary
 * directory, and tests fill it with a two-member archive, loose files or both before opening a
 * member through the shared reader. The fromArchive flag and the text read back show which copy
 * was chosen. Further tests cover path building, confinement to the data folder, the size limit
 * and the choice between definition files.
 */
#include "lib/archive/ArchiveMember.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "lib/archive/Vosk.h"
#include "fixtures/ScopedReset.h"
#include "platform/os/Win32Error.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;

Bytes Content(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Reads from the reader's current position, so call it once, right after an open. It uses EXPECT
// because gtest's ASSERT macros can't be used in a function that returns a value.
std::string ReadAll(CArchiveReader& reader) {
    std::uint32_t size = 0;
    EXPECT_EQ(reader.GetSize(&size), S_OK);
    std::string s(size, '\0');
    EXPECT_EQ(reader.Read(s.data(), size), S_OK);
    return s;
}

class ArchiveMemberTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the reader and the temporary directory.
    const fixtures::ScopedReset reset_{ResetArchiveState};
    void SetUp() override {
        // The trailing slash is needed because tests append relative names directly to folder_.
        folder_ = dir_.path().string() + "/";
        SetHdDataFolder(folder_.c_str());
    }

    // The order fixes the member numbers: skin.def is 0 and sub\part.txt is 1, which the tests by
    // number rely on.
    void WriteArchive() {
        fixtures::WriteFileBytes(dir_.File("wnd.arc"),
                                 fixtures::BuildVoskArchive({{"skin.def", Content("archived")},
                                                             {"sub\\part.txt", Content("inner")}})
                                     .bytes);
    }
    void WriteLoose(const std::string& relative, std::string_view text) {
        std::filesystem::create_directories((dir_.path() / relative).parent_path());
        fixtures::WriteFileText(dir_.File(relative), text);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::string folder_;
    CArchiveReader reader_;
    // Starts at neither valid answer, so a call that leaves it unwritten can't pass as 0 or 1.
    int fromArchive_ = -1;
};

TEST_F(ArchiveMemberTest, LooseFileBeatsTheMember) {
    WriteArchive();
    ASSERT_EQ(OpenArchiveMember(&reader_, "wnd.arc", "skin.def", &fromArchive_), S_OK);
    EXPECT_EQ(fromArchive_, 1);
    EXPECT_EQ(ReadAll(reader_), "archived");

    // The loose counterpart of a member sits in a folder named after the archive without its
    // extension. The different case in both folder and file name shows that the lookup ignores
    // case.
    WriteLoose("WND/Skin.DEF", "loose");
    ASSERT_EQ(OpenArchiveMember(&reader_, "wnd.arc", "skin.def", &fromArchive_), S_OK);
    EXPECT_EQ(fromArchive_, 0);
    EXPECT_EQ(ReadAll(reader_), "loose");

    std::filesystem::remove(dir_.File("wnd.arc"));
    ASSERT_EQ(OpenArchiveMember(&reader_, "wnd.arc", "SKIN.def", &fromArchive_), S_OK)
        << "the loose file needs no archive";
    EXPECT_EQ(ReadAll(reader_), "loose");
}

// A directory at the loose path must not end the lookup; the archived copy is still delivered.
TEST_F(ArchiveMemberTest, AFolderIsNotTakenForTheLooseFile) {
    WriteArchive();
    std::filesystem::create_directories(dir_.path() / "wnd" / "skin.def");
    ASSERT_EQ(OpenArchiveMember(&reader_, "wnd.arc", "skin.def", &fromArchive_), S_OK);
    EXPECT_EQ(fromArchive_, 1);
    EXPECT_EQ(ReadAll(reader_), "archived");
}

TEST_F(ArchiveMemberTest, MembersByNumberNeedTheArchive) {
    WriteArchive();
    WriteLoose("wnd/sub/part.txt", "replaced");
    // The number is turned into a name through the archive, and that name then finds the loose
    // wnd/sub/part.txt. Member 0 has no loose file, so it comes from the archive.
    ASSERT_EQ(OpenArchiveMemberByIndex(&reader_, "wnd.arc", 1, &fromArchive_), S_OK);
    EXPECT_EQ(fromArchive_, 0);
    EXPECT_EQ(ReadAll(reader_), "replaced");
    ASSERT_EQ(OpenArchiveMemberByIndex(&reader_, "wnd.arc", 0, &fromArchive_), S_OK);
    EXPECT_EQ(fromArchive_, 1);
    EXPECT_EQ(ReadAll(reader_), "archived");
    // Two members give the numbers 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(OpenArchiveMemberByIndex(&reader_, "wnd.arc", 2, &fromArchive_), E_FAIL);

    std::filesystem::remove(dir_.File("wnd.arc"));
    // The loose file for member 1 still exists, but without the archive its number can't be turned
    // into a name. Opening by name has no such need.
    EXPECT_EQ(OpenArchiveMemberByIndex(&reader_, "wnd.arc", 1, &fromArchive_), HR_FILE_NOT_FOUND);
    EXPECT_EQ(reader_.GetHandle(), os::kInvalidFile) << "a failed open leaves the reader closed";
}

TEST_F(ArchiveMemberTest, ExistenceTests) {
    struct Case {
        const char* member;
        HRESULT hr;
        int fromArchive;
    };
    WriteArchive();
    WriteLoose("wnd/only-loose.txt", "x");
    // The absent member also reports 1, so the flag says where a member lies only when the result
    // is S_OK.
    for (const Case& c : {Case{"SKIN.DEF", S_OK, 1}, Case{"only-loose.txt", S_OK, 0},
                          Case{"absent.txt", HR_NOT_FOUND, 1}}) {
        SCOPED_TRACE(c.member);
        int from = -1;
        EXPECT_EQ(ArchiveMemberExists("wnd.arc", c.member, &from), c.hr);
        EXPECT_EQ(from, c.fromArchive);
    }
    // The existence tests report a missing archive as HR_NOT_FOUND, while opening a member from
    // one gives HR_FILE_NOT_FOUND. A null flag pointer is accepted.
    EXPECT_EQ(ArchiveMemberExists("missing.arc", "skin.def", nullptr), HR_NOT_FOUND);
    EXPECT_EQ(MemberExistsInArchive(folder_.c_str(), "missing.arc", "skin.def"), HR_NOT_FOUND);
    std::uint32_t number = 0;
    ASSERT_EQ(GetArchiveMemberNumber(&number, "wnd.arc", "Sub\\Part.txt"), S_OK);
    EXPECT_EQ(number, 1u);
}

TEST_F(ArchiveMemberTest, ArchiveFailuresArriveAsHResults) {
    auto image = fixtures::BuildVoskArchive({{"skin.def", Content("archived")}});
    // Damages the only entry record, so both opening and the existence test must report bad data
    // instead of a missing member.
    image.FlipByte("entry[0]");
    fixtures::WriteFileBytes(dir_.File("wnd.arc"), image.bytes);
    EXPECT_EQ(OpenArchiveMember(&reader_, "wnd.arc", "skin.def", nullptr), HR_DAMAGED_DATA);
    EXPECT_EQ(ArchiveMemberExists("wnd.arc", "skin.def", nullptr), HR_DAMAGED_DATA);
    EXPECT_EQ(OpenArchiveMember(&reader_, "missing.arc", "skin.def", nullptr), HR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenArchiveMember(nullptr, "wnd.arc", "skin.def", nullptr), E_INVALIDARG);
}

TEST_F(ArchiveMemberTest, LoosePaths) {
    struct Case {
        const char* archive;
        const char* member;
        const char* expected;  // below the data folder; null when refused
    };
    // An archive name without an extension adds no folder. That decides how far ".." may climb:
    // from wnd one step stays inside the data folder, so ..\gd\x.bin becomes gd/x.bin, while a
    // second step, or a single one for noext, leaves it and is refused. Drive letters and empty
    // components are refused as well.
    const Case cases[] = {
        {"wnd.arc", "skin.def", "wnd/skin.def"},
        {"gd.arc", "a\\b.bin", "gd/a/b.bin"},
        {"noext", "x.bin", "x.bin"},
        {"wnd.arc", "..\\gd\\x.bin", "gd/x.bin"},
        {"wnd.arc", "..\\..\\x.bin", nullptr},
        {"wnd.arc", "C:\\x.bin", nullptr},
        {"wnd.arc", "a\\\\b", nullptr},
        {"noext", "../x.bin", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        char out[600];
        const HRESULT hr =
            BuildLooseMemberPath(out, sizeof out, folder_.c_str(), c.archive, c.member);
        if (c.expected == nullptr) {
            EXPECT_TRUE(Failed(hr));
        } else {
            ASSERT_EQ(hr, S_OK);
            EXPECT_EQ(std::string(out), folder_ + c.expected);
        }
    }
    // Eight bytes can't hold the folder plus a/b, and the call must fail rather than return a
    // shortened path.
    char tiny[8];
    EXPECT_TRUE(Failed(BuildLooseMemberPath(tiny, sizeof tiny, folder_.c_str(), "a.arc", "b")));
}

TEST_F(ArchiveMemberTest, DataNamesResolveBelowTheirFolderOnly) {
    WriteLoose("Sub/File.bin", "x");
    struct Case {
        const char* name;
        const char* expected;  // below the folder; null when refused
    };
    // Existing files come back with their case on disk, while new.bin, which doesn't exist, passes
    // as written. ".." is resolved within the name, so the absent folder x does no harm, but
    // climbing above the start is refused, as are rooted, server and drive names, even C:x.bin
    // without a separator.
    const Case cases[] = {
        {"sub\\FILE.BIN", "Sub/File.bin"},
        {"sub/x/../File.bin", "Sub/File.bin"},
        {"new.bin", "new.bin"},
        {"..\\x.bin", nullptr},
        {"sub\\..\\..\\x.bin", nullptr},
        {"\\x.bin", nullptr},
        {"/x.bin", nullptr},
        {"\\\\server\\x.bin", nullptr},
        {"C:\\x.bin", nullptr},
        {"C:x.bin", nullptr},
    };
    for (const Case& c : cases) {
        // The marker text proves that a refused name leaves the caller's string untouched.
        std::string path = "unchanged";
        const HRESULT hr = ResolveDataPath(&path, folder_.c_str(), c.name);
        if (c.expected == nullptr) {
            EXPECT_EQ(hr, HR_BAD_PATHNAME) << c.name;
            EXPECT_EQ(path, "unchanged") << c.name;
        } else {
            EXPECT_EQ(hr, S_OK) << c.name;
            EXPECT_EQ(path, folder_ + c.expected) << c.name;
        }
    }
}

TEST_F(ArchiveMemberTest, OversizedLooseFileIsRefused) {
    const std::string path = dir_.File("big.bin");
    fixtures::WriteFileBytes(path, {});
    // Resizing sets the length without writing the contents. 0x10000000 bytes is the first refused
    // size; one byte less, 0x0FFFFFFF, is the largest accepted.
    std::filesystem::resize_file(path, 0x10000000);
    EXPECT_EQ(OpenLooseFile(&reader_, path.c_str()), HR_DAMAGED_DATA);
    std::filesystem::resize_file(path, 0x0FFFFFFF);
    EXPECT_EQ(OpenLooseFile(&reader_, path.c_str()), S_OK);
}

TEST_F(ArchiveMemberTest, FindDefinitionFilePrefersTheText) {
    char out[300];
    int binary = -1;
    const std::string base = dir_.File("cur");
    EXPECT_EQ(FindDefinitionFile(out, sizeof out, base.c_str(), &binary), HR_FILE_NOT_FOUND);
    fixtures::WriteFileText(base + ".bin", "b");
    ASSERT_EQ(FindDefinitionFile(out, sizeof out, base.c_str(), &binary), S_OK);
    EXPECT_EQ(std::string(out), base + ".bin");
    EXPECT_EQ(binary, 1);
    // The .bin file is still there, so this shows that .def wins when both exist, and that the
    // flag goes back to 0.
    fixtures::WriteFileText(base + ".def", "d");
    ASSERT_EQ(FindDefinitionFile(out, sizeof out, base.c_str(), &binary), S_OK);
    EXPECT_EQ(std::string(out), base + ".def");
    EXPECT_EQ(binary, 0);
    // A base name of 261 characters is rejected as a bad argument, not reported as a missing file.
    EXPECT_EQ(FindDefinitionFile(out, sizeof out, std::string(261, 'a').c_str(), &binary),
              E_INVALIDARG);
    EXPECT_EQ(FindDefinitionFile(out, sizeof out, base.c_str(), nullptr), E_INVALIDARG);
}

}  // namespace

}  // namespace talvenia::lib
