/*
 * Checks how binary tables and save data are read, using small record classes that supply the
 * field order while the loader base supplies header, index and CRC handling. Most table tests
 * build the bytes in memory, write them to a temporary file and load them through an archive
 * reader opened on that loose file; the last one goes through a real archive instead. Inside a
 * record class, a failed read arrives as a thrown HRESULT and leaves as a reported return value.
 * The tables have a 16-byte header and 6-byte records, so record i starts at 16 + 6 * i and its
 * CRC 4 bytes later.
 */
#include "lib/table/BinaryLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TableWriter.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;

// A 6-byte record: two u16 fields and the CRC.
class CPair : public ILsBinaryLoaderEx {
public:
    std::uint16_t a = 0;
    std::uint16_t b = 0;

    // Counts the two CRC bytes as well as the fields. With 4 here, record 1 would be looked for at
    // byte 20, inside record 0, instead of at 22.
    std::uint32_t GetRecordSize() override { return 6; }
    const char* GetArchiveName() override { return "Info000.vosk"; }
    const char* GetArchiveNameForNumber() override { return "Info000.vosk"; }
    // The CRC is reset first because it must cover this record alone, then runs over both fields
    // in stored order. CheckCrc comes last, when everything it covers has been read. A mismatch is
    // a return value, while a short read is thrown, so both ways out are needed.
    HRESULT ReadRecords(os::FileHandle h) override {
        ResetCrc();
        try {
            ReadThroughCrc(h, &a, 2);
            ReadThroughCrc(h, &b, 2);
            if (!CheckCrc(h))
                return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        } catch (HRESULT hr) {
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        }
        return S_OK;
    }
    // The base class requires these three, but the table tests only load. CNamed overrides the two
    // save methods.
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT Assign(const ILsBinaryLoader&) override { return E_NOTIMPL; }
};

class CPairArray : public ILsBinaryLoaderArray<CPair> {
public:
    const char* GetArchiveName() override { return "Info000.vosk"; }
    const char* GetArchiveNameForNumber() override { return "Info000.vosk"; }
};

// Accepts one tag and version 3 only. CPair leaves both checks to the base, which lets the "TEST"
// tables of the other tests through.
class CTaggedPair : public CPair {
public:
    bool CheckTag(std::uint32_t tag) override { return tag == MakeTag('R', 'C', 'A', 'I'); }
    bool CheckVersion(std::uint32_t version) override { return version == 3; }
};

// A record with a string, as save data holds it.
class CNamed : public CPair {
public:
    std::uint32_t id = 0;
    char name[256] = {};
    // The size given to ReadString, kept apart from the real size of name so that a test can claim
    // less room without any risk of overrunning the array.
    std::uint32_t capacity = sizeof name;

    // Writes id, string and CRC in the order ReadFromSave takes them. PutCrc must come last, since
    // it stores the sum of what has been written since ResetCrc.
    HRESULT WriteToSave(os::FileHandle h) override {
        ResetCrc();
        try {
            WriteThroughCrc(h, &id, 4);
            WriteString(h, name);
            PutCrc(h);
        } catch (HRESULT hr) {
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        }
        return S_OK;
    }
    HRESULT ReadFromSave(os::FileHandle h) override {
        ResetCrc();
        try {
            ReadThroughCrc(h, &id, 4);
            ReadString(h, name, capacity);
            if (!CheckCrc(h))
                return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
        } catch (HRESULT hr) {
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        }
        return S_OK;
    }
};

// Two fields of 2 bytes and the CRC that Finish adds: the 6 bytes CPair gives as its record size.
Bytes PairRecord(std::uint16_t a, std::uint16_t b) {
    return fixtures::TableRecordWriter().U16(a).U16(b).Finish();
}

// Makes 16 + 3 * 6 = 34 bytes. Record i holds i + 1 and ten times that, so a value read back tells
// which record it came from.
Bytes ThreePairs(std::uint32_t tag = MakeTag('T', 'E', 'S', 'T'), std::uint32_t version = 3) {
    return fixtures::BuildTable(tag, version,
                                {PairRecord(1, 10), PairRecord(2, 20), PairRecord(3, 30)});
}

class BinaryLoaderTest : public ::testing::Test {
protected:
    // Rewrites the same file on each call, so one test can load many tables in turn.
    HRESULT LoadBytes(ILsBinaryLoader& loader, const Bytes& table, std::uint32_t index) {
        const std::string path = dir_.File("table.bin");
        fixtures::WriteFileBytes(path, table);
        CArchiveReader reader;
        EXPECT_EQ(OpenLooseFile(&reader, path.c_str()), S_OK);
        return loader.Load(reader, index);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
};

TEST_F(BinaryLoaderTest, RecordsAreReadByIndex) {
    for (std::uint16_t i = 0; i < 3; ++i) {
        CPair pair;
        ASSERT_EQ(LoadBytes(pair, ThreePairs(), i), S_OK);
        EXPECT_EQ(pair.a, i + 1);
        EXPECT_EQ(pair.b, (i + 1) * 10);
    }
    CPair pair;
    // Drops earlier reports, so the check below covers only the load with index 3, one past the
    // last record.
    capture_.Clear();
    EXPECT_EQ(LoadBytes(pair, ThreePairs(), 3), E_INVALIDARG);
    EXPECT_TRUE(capture_.Lines().empty()) << "no such record is the caller's to judge";
}

TEST_F(BinaryLoaderTest, DamagedTables) {
    struct Case {
        const char* what;
        Bytes table;
        std::uint32_t index;
        HRESULT hr;
    };
    Bytes swapped = ThreePairs();
    // Bytes 26 and 27 are the CRC of record 1; its fields at 22 to 25 stay intact, so only the
    // check of the sum can notice.
    std::swap(swapped[16 + 6 + 4], swapped[16 + 6 + 5]);
    Bytes flipped = ThreePairs();
    // Byte 17 is the second byte of a in record 0, changed under an unchanged CRC.
    flipped[16 + 1] ^= 0x40;
    Bytes cut = ThreePairs();
    cut.resize(cut.size() - 1);
    Bytes shortHeader = ThreePairs();
    shortHeader.resize(12);
    Bytes headerOnly = ThreePairs();
    // The header is whole but no record follows. Index 0 then counts as damage, unlike index 3 of
    // a full table, which is the caller's invalid argument.
    headerOnly.resize(16);
    const Case cases[] = {
        {"cut to its header", headerOnly, 0, HR_DAMAGED_DATA},
        {"swapped crc bytes", swapped, 1, HR_DAMAGED_DATA},
        {"flipped field", flipped, 0, HR_DAMAGED_DATA},
        {"last record cut short", cut, 2, HR_DAMAGED_DATA},
        {"short header", shortHeader, 0, HR_DAMAGED_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPair pair;
        EXPECT_EQ(LoadBytes(pair, c.table, c.index), c.hr);
    }
}

TEST_F(BinaryLoaderTest, TagAndVersionTests) {
    CTaggedPair pair;
    EXPECT_EQ(LoadBytes(pair, ThreePairs(MakeTag('R', 'C', 'A', 'I')), 0), S_OK);
    EXPECT_EQ(LoadBytes(pair, ThreePairs(MakeTag('M', 'M', 'A', 'I')), 0), HR_DAMAGED_DATA);
    EXPECT_EQ(LoadBytes(pair, ThreePairs(MakeTag('R', 'C', 'A', 'I'), 4), 0), HR_DAMAGED_DATA);
    const Bytes table = ThreePairs(MakeTag('M', 'M', 'A', 'I'));
    // The tag's first letter is also the first byte in the file, so the tag can be read in a dump.
    EXPECT_EQ(std::string(table.begin(), table.begin() + 4), "MMAI");
}

TEST_F(BinaryLoaderTest, ArraysTakeWholeRecordsOnly) {
    CPairArray array;
    ASSERT_EQ(LoadBytes(array, ThreePairs(), 0), S_OK);
    ASSERT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array.GetAt(2)->b, 30);
    EXPECT_EQ(array.GetAt(3), nullptr);
    // The 18 bytes of records grow to 20, which 6 does not divide. The load is refused as a whole
    // rather than dropping the odd tail.
    Bytes twenty = ThreePairs();
    twenty.push_back(0);
    twenty.push_back(0);
    CPairArray odd;
    EXPECT_EQ(LoadBytes(odd, twenty, 0), HR_INVALID_DATA);
    Bytes damaged = ThreePairs();
    // Byte 28 is the first byte of record 2, so records 0 and 1 are read before the failure.
    damaged[16 + 12] ^= 1;
    CPairArray partial;
    EXPECT_EQ(LoadBytes(partial, damaged, 0), HR_DAMAGED_DATA);
    EXPECT_EQ(partial.GetAt(1)->a, 2) << "elements read before the failure stay";
}

TEST_F(BinaryLoaderTest, StringsRoundTripThroughSaveData) {
    const std::string path = dir_.File("save.bin");
    CRWFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
    CNamed out;
    out.id = 77;
    const std::string name(200, 'x');
    std::snprintf(out.name, sizeof out.name, "%s", name.c_str());
    ASSERT_EQ(out.WriteToSave(file.GetHandle()), S_OK);
    // Closed before the file is read back by path, so that the comparison sees all that was
    // written.
    ASSERT_EQ(file.Close(), S_OK);

    const Bytes stored = fixtures::ReadFileBytes(path);
    // 4 bytes of id, 4 ahead of the text, 201 for the 200 letters and their terminator, and 2 of
    // CRC: 211 in all. The text therefore begins at byte 8.
    ASSERT_EQ(stored.size(), 4u + 4 + 201 + 2);
    EXPECT_NE(stored[8], 'x') << "string bytes are stored scrambled";
    // Built by the fixture's own writer, so an error made alike in WriteToSave and ReadFromSave
    // would still show here.
    fixtures::TableRecordWriter expected;
    expected.U32(77).String(name);
    EXPECT_EQ(stored, expected.Finish()) << "reader side and writer side agree";

    auto readBack = [&](const Bytes& bytes, CNamed& in) {
        fixtures::WriteFileBytes(path, bytes);
        CRWFile f;
        EXPECT_EQ(f.Open(path.c_str(), true, false, false), S_OK);
        return in.ReadFromSave(f.GetHandle());
    };
    CNamed in;
    ASSERT_EQ(readBack(stored, in), S_OK);
    EXPECT_EQ(in.id, 77u);
    EXPECT_EQ(std::string(in.name), name);

    CNamed small;
    small.capacity = 200;
    EXPECT_EQ(readBack(stored, small), HR_DAMAGED_DATA) << "201 bytes do not fit 200";
    CNamed cut;
    // The file ends inside the string, with 92 of its 201 bytes present. That is reported as the
    // end of the file, not as damage.
    EXPECT_EQ(readBack(Bytes(stored.begin(), stored.begin() + 100), cut), HR_HANDLE_EOF);
    Bytes flipped = stored;
    // Byte 20 lies within the string. The lengths still agree, so the read runs through to the CRC
    // check and fails there.
    flipped[20] ^= 0x08;
    CNamed wrong;
    EXPECT_EQ(readBack(flipped, wrong), HR_DAMAGED_DATA);
}

TEST_F(BinaryLoaderTest, TablesComeFromTheirArchive) {
    // The data folder is not part of the fixture and would outlive it, which is why it is set
    // again at the end of the test.
    SetHdDataFolder((dir_.path().string() + "/").c_str());
    fixtures::WriteFileBytes(
        dir_.File("Info000.vosk"),
        fixtures::BuildVoskArchive({{"Pairs.bin", ThreePairs()}, {"Other.bin", ThreePairs()}})
            .bytes);
    CPair byName;
    // The member is stored as "Pairs.bin": lookup by name ignores case.
    ASSERT_EQ(byName.LoadTableFromArchive("pairs.bin", 1), S_OK);
    EXPECT_EQ(byName.a, 2);
    CPairArray byNumber;
    ASSERT_EQ(byNumber.LoadTableFromArchiveByNumber(1, 0), S_OK);
    EXPECT_EQ(byNumber.GetCount(), 3u);
    CPair missing;
    // A missing member gives the same code as a damaged one, so callers cannot tell the two apart
    // by the result.
    EXPECT_EQ(missing.LoadTableFromArchive("absent.bin", 0), HR_DAMAGED_DATA);
    // A member whose content is damaged is named with its archive.
    Bytes headerOnly = ThreePairs();
    headerOnly.resize(16);
    fixtures::WriteFileBytes(
        dir_.File("Info000.vosk"),
        fixtures::BuildVoskArchive({{"Pairs.bin", headerOnly}, {"Other.bin", ThreePairs()}}).bytes);
    // The archive was replaced on disk under the same name, so what is held of the first one has
    // to be dropped before the new one is read. The folder is then set anew.
    ResetArchiveState();
    SetHdDataFolder((dir_.path().string() + "/").c_str());
    capture_.Clear();
    CPair cut;
    EXPECT_EQ(cut.LoadTableFromArchive("Pairs.bin", 0), HR_DAMAGED_DATA);
    EXPECT_TRUE(capture_.Contains("file=\"Info000.vosk\", content=\"Pairs.bin\""));
    SetHdDataFolder("");
}

}  // namespace

}  // namespace talvenia::lib
