/*
 * Tests the reader and cursor for compiled scenario files, from bytes on disk to label lookups and
 * string reads. Most tests build an image with ScenarioAssembler or CompiledScenario, write it to
 * a temporary file and load it into a reader; the damaged variants are good images with a byte
 * flipped, a field patched or the end cut. Lookups go to the reader itself, while a cursor
 * attached to it steps through the 8-byte units and reads from the string blob. The order of label
 * names is also tested by itself, without a file.
 */
#include "lib/script/CdReader3Factor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScenarioAssembler.h"
#include "fixtures/TempDir.h"
#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;

// GoogleTest builds a new fixture for each test, so reader_ starts unloaded. Within a test it is
// reused, which lets a later load show that nothing of the previous one remains.
class CdReaderTest : public ::testing::Test {
protected:
    // The result is handed back unchecked because many callers expect a failure. The 0 stands
    // where MemberIsBoundedByItsWindow passes the member's size; here the file is the whole image.
    HRESULT LoadBytes(const Bytes& bytes) {
        fixtures::WriteFileBytes(path_, bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(path_.c_str(), true, false, false), S_OK);
        const HRESULT hr = reader_.Load(&file, 0);
        EXPECT_EQ(file.GetHandle(), os::kInvalidFile) << "the handle is closed on every path";
        return hr;
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // dir_ has to stay declared above path_: members are initialised in declaration order, and
    // this initialiser calls into dir_.
    std::string path_ = dir_.File("a.cd3");
    CCdReader3Factor reader_;
};

// The numbers after # are byte offsets into the code. A command and each of its parameters take
// one unit of 8 bytes, so command 13 at 8 has its parameters at 16 and 24, and the next command
// lands at 32. A label takes the offset of the command after it and uses no code of its own, which
// is why "back" and "second" are both 32.
constexpr const char* kScript = R"(
:j start
:c sub
0                 # 0
13 "start" 0      # 8
:r back
:j second
33 v3 "hello"     # 32
:j ab
5 +3              # 56
:j abc
103               # 72
)";

TEST_F(CdReaderTest, RoundTripKeepsLabelsCodeAndStrings) {
    ASSERT_EQ(LoadBytes(fixtures::ScenarioAssembler::AssembleFile(kScript)), S_OK);
    // The last command starts at 72 and is one unit long, which gives 80. The string blob holds
    // "start" and "hello" back to back without terminators, 5 + 5 = 10 bytes.
    EXPECT_EQ(reader_.GetCodeSize(), 80u);
    EXPECT_EQ(reader_.GetStringSize(), 10u);
    EXPECT_EQ(reader_.GetEntryCount(CCdReader3Factor::kJumpLabels), 4u);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "start"), 0);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "second"), 32);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kCallLabels, "sub"), 0);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kReturnLabels, "back"), 32);
    // The kinds of label live in separate tables, so a name known as a jump label must not turn up
    // among the call labels.
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kCallLabels, "start"), -1);

    // Of two names one of which begins the other, the shorter sorts first;
    // a name that only begins an entry is not found.
    const SCdLabelEntry* jumps = reader_.GetEntries(CCdReader3Factor::kJumpLabels);
    EXPECT_EQ(std::string(CCdReader3Factor::EntryName(jumps[0]), 2), "ab");
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "ab"), 56);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "abc"), 72);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "a"), -1);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, ""), -1);

    CCdReader31 cursor;
    cursor.Attach(&reader_);
    cursor.SetPosition(48);  // the string parameter of command 33
    // The first half of a string parameter is the length of the string, the same 5 that is passed
    // to ReadScrambledString below.
    EXPECT_EQ(cursor.GetUnitHalf(0), 5);
    ASSERT_EQ(cursor.SetStringCursor(), S_FALSE);
    char text[8];
    ASSERT_EQ(cursor.ReadScrambledString(text, 5, format::kCd3ByteXor), S_OK);
    // EXPECT_STREQ needs a terminated string, so the read has to add a zero after the 5 bytes; the
    // blob stores none.
    EXPECT_STREQ(text, "hello");
}

TEST_F(CdReaderTest, DoubleByteCharactersCompareByTheirCode) {
    // 0x82A0 as one character sorts after the single byte 0xA0; a plain
    // byte comparison would put it first.
    fixtures::CompiledScenario s;
    // One unit of code gives the value 0, shared by all three labels, something to name.
    fixtures::AppendUnit(s.code, 0, 0, 0);
    s.tables[0] = {{0, "\x82\xa0"}, {0, "\xa0\x41"}, {0, "\x82\xa0\x41"}};
    ASSERT_EQ(LoadBytes(s.Write()), S_OK);
    const SCdLabelEntry* jumps = reader_.GetEntries(CCdReader3Factor::kJumpLabels);
    // As numbers, 0xA0 is 160 and 0x82A0 is 33440, so the second name of the list above must come
    // first once loaded.
    EXPECT_EQ(CCdReader3Factor::EntryName(jumps[0])[0], '\xa0');
    for (const char* name : {"\x82\xa0", "\xa0\x41", "\x82\xa0\x41"})
        EXPECT_GE(CCdReader3Factor::FindNameIndex(jumps, 3, name), 0) << name;
}

// Random code page 932 names over a few characters, so that names share
// beginnings and a double-byte character often meets a single byte at the
// end of the shorter name: ASCII, half-width katakana and double-byte
// characters (lead bytes from both ranges, trail bytes from both halves).
std::vector<std::string> RandomLabelNames(std::size_t count, std::uint32_t seed) {
    // Some bytes play two parts: 0x61 is the letter a but also the trail byte of the last entry,
    // and 0xFC is a trail byte in one entry and a lead byte in another. A comparison that loses
    // track of character borders therefore meets misleading matches.
    static const char* const kChars[] = {"a",        "z",        "\xa6",     "\xb1",
                                         "\xdf",     "\x81\x40", "\x82\xa0", "\x82\xfc",
                                         "\x9f\x7e", "\xe0\x80", "\xfc\x40", "\x88\x61"};
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kChars) - 1);
    std::uniform_int_distribution<int> length(1, 6);
    std::set<std::string> names;
    // The set drops duplicates, so the loop runs until count different names exist. Twelve
    // characters in lengths of 1 to 6 allow about 3.2 million names; a larger count would never
    // finish.
    while (names.size() < count) {
        std::string name;
        for (int n = length(random); n > 0; --n)
            name += kChars[pick(random)];
        names.insert(name);
    }
    // A set iterates in sorted order. Shuffling keeps the names from reaching the table writer
    // already sorted by bytes.
    std::vector<std::string> shuffled(names.begin(), names.end());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    return shuffled;
}

int Compare(const std::string& a, const std::string& b) {
    return CompareLabelNames(a.data(), static_cast<std::uint32_t>(a.size()), b.data(),
                             static_cast<std::uint32_t>(b.size()));
}

TEST(LabelNameOrder, IsATotalOrderOverCp932Names) {
    // The three names a lead byte cut at the shorter length put in a cycle.
    const std::string cycle[] = {"\x82\xa0", "\xb1", "\xb1\x61"};
    // With whole characters, 0xB1 is 177 and 0x82A0 is 33440, so both names that start with 0xB1
    // come before the double-byte one. Cut to one byte, 0x82 is 130 and would sort before 0xB1,
    // closing the circle.
    EXPECT_LT(Compare(cycle[1], cycle[0]), 0);
    EXPECT_LT(Compare(cycle[1], cycle[2]), 0);
    EXPECT_LT(Compare(cycle[2], cycle[0]), 0);

    const std::vector<std::string> names = RandomLabelNames(300, 15);
    for (const std::string& a : names)
        for (const std::string& b : names) {
            const int ab = Compare(a, b);
            // Zero is reserved for identical names; two different names that compare equal could
            // not be told apart in a table.
            ASSERT_EQ(ab == 0, a == b) << a << " " << b;
            // This asks for the exact negative, not just the opposite sign, so the size of the
            // result must not depend on the argument order.
            ASSERT_EQ(Compare(b, a), -ab) << a << " " << b;
        }
    // Checking triples grows with the cube: 80 names give 512,000 combinations, while all 300
    // would give 27 million.
    const std::vector<std::string> some(names.begin(), names.begin() + 80);
    for (const std::string& a : some)
        for (const std::string& b : some)
            for (const std::string& c : some) {
                if (Compare(a, b) < 0 && Compare(b, c) < 0) {
                    ASSERT_LT(Compare(a, c), 0) << a << " " << b << " " << c;
                }
            }
}

TEST_F(CdReaderTest, EveryLabelWrittenIsFound) {
    for (const std::size_t count : {std::size_t{300}, std::size_t{2000}}) {
        const std::vector<std::string> names = RandomLabelNames(count, 7 + count);
        fixtures::CompiledScenario s;
        // Label i names unit i, so a unit is appended for each label. A lookup that lands on the
        // wrong entry returns a different multiple of 8 and is not counted as found.
        for (std::size_t i = 0; i < count; ++i) {
            fixtures::AppendUnit(s.code, 0, 0, 0);
            s.tables[i % 3].push_back({static_cast<std::int32_t>(8 * i), names[i]});
        }
        ASSERT_EQ(LoadBytes(s.Write()), S_OK) << count;
        // Hits are counted and checked once, so a broken lookup gives one message instead of up to
        // 2000.
        std::size_t found = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto table = static_cast<CCdReader3Factor::Table>(i % 3);
            found += reader_.FindLabel(table, names[i].c_str()) == static_cast<std::int32_t>(8 * i);
        }
        EXPECT_EQ(found, count) << "of " << count << " labels";
        // Index 1 went into table 1 because 1 % 3 is 1, and no other table holds that name.
        EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, names[1].c_str()), -1)
            << "a call label is no jump label";
    }
}

TEST_F(CdReaderTest, EmptySectionsStillCarryFiveCrcs) {
    const Bytes empty = fixtures::CompiledScenario{}.Write();
    // The header takes 42 bytes. Three label tables, the code and the strings follow, and each
    // carries a 2-byte CRC even when it is empty, which is 0 in that case.
    ASSERT_EQ(empty.size(), 42u + 5 * 2);
    for (std::size_t i = 42; i < empty.size(); ++i)
        EXPECT_EQ(empty[i], 0) << i;
    ASSERT_EQ(LoadBytes(empty), S_OK);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "x"), -1);

    // The first cut ends right after the header, where the CRC of the first table should start;
    // the second ends inside the header.
    const Bytes withoutCrcs(empty.begin(), empty.begin() + 42);
    EXPECT_EQ(LoadBytes(withoutCrcs), HR_HANDLE_EOF);
    EXPECT_EQ(LoadBytes(Bytes(empty.begin(), empty.begin() + 20)), HR_HANDLE_EOF);
}

struct Damage {
    const char* what;
    // std::function is used because some cases capture sizes and offsets of the good image, which
    // a plain function pointer cannot hold.
    std::function<void(Bytes&)> apply;
    HRESULT expected;
};

// The header has its own CRC. Resealing it after the change lets the load get as far as the check
// on the patched field, instead of stopping at the checksum.
void PatchHeader(Bytes& b, std::size_t offset, std::uint32_t value) {
    WriteU32LE(b.data() + offset, value);
    fixtures::ResealCd3Header(b);
}

TEST_F(CdReaderTest, DamagedFilesAreRefusedAndLeaveTheReaderEmpty) {
    const Bytes good = fixtures::ScenarioAssembler::AssembleFile(kScript);
    const std::size_t table1 = 42;
    const std::uint32_t table1Size = ReadU32LE(good.data() + 12);
    const std::uint32_t codeSize = ReadU32LE(good.data() + 32);
    // Counted from the end of the file: the string CRC (2), the strings, the code CRC (2) and the
    // code itself. For this script that is 2 + 10 + 2 + 80, so the code starts 94 bytes before the
    // end.
    const std::size_t codeAt = good.size() - 2 - ReadU32LE(good.data() + 36) - 2 - codeSize;
    // The byte appended to the enlarged first table keeps the file long enough for the sizes it
    // claims, so the fault lies in the table and not in the file length. The string size
    // 0xFFFFFFF0 added to 80 bytes of code in 32 bits would wrap to 64 and look harmless. The code
    // and string cases flip a content byte and leave the stored CRC alone.
    const Damage cases[] = {
        {"header crc", [](Bytes& b) { b[41] ^= 1; }, HR_DAMAGED_DATA},
        {"magic", [](Bytes& b) { b[3] = 'X', fixtures::ResealCd3Header(b); }, HR_DAMAGED_DATA},
        {"version", [](Bytes& b) { PatchHeader(b, 4, 0x00020000); }, HR_DAMAGED_DATA},
        {"count beyond table", [](Bytes& b) { PatchHeader(b, 8, 1000); }, HR_DAMAGED_DATA},
        {"table size larger than its entries",
         [&](Bytes& b) { PatchHeader(b, 12, table1Size + 1), b.push_back(0); }, HR_DAMAGED_DATA},
        {"name length out of table",
         [&](Bytes& b) { WriteU32LE(b.data() + table1 + 4, 0x7000 ^ format::kCd3NameLengthXor); },
         HR_DAMAGED_DATA},
        {"table crc", [&](Bytes& b) { b[table1 + table1Size] ^= 0x40; }, HR_DAMAGED_DATA},
        {"code crc", [&](Bytes& b) { b[codeAt + 3] ^= 1; }, HR_DAMAGED_DATA},
        {"string crc", [&](Bytes& b) { b[b.size() - 3] ^= 1; }, HR_DAMAGED_DATA},
        {"code size not whole units", [&](Bytes& b) { PatchHeader(b, 32, codeSize - 4); },
         HR_DAMAGED_DATA},
        {"sizes that overflow 32 bits", [](Bytes& b) { PatchHeader(b, 36, 0xFFFFFFF0); },
         HR_HANDLE_EOF},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, HR_HANDLE_EOF},
    };
    for (const Damage& c : cases) {
        // Every case starts from a fresh copy, so damage does not add up from one case to the
        // next.
        Bytes b = good;
        c.apply(b);
        EXPECT_EQ(LoadBytes(b), c.expected) << c.what;
        EXPECT_EQ(reader_.GetCodeSize(), 0u) << c.what;
        EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "start"), -1) << c.what;
    }
}

TEST_F(CdReaderTest, LabelValuesMustNameAUnitOrTheEndOfTheCode) {
    // not whole units, past the code size, negative
    for (const char* at : {"@4", "@24", "@-8"}) {
        const std::string script = std::string(":j x ") + at + "\n0\n0\n";
        EXPECT_EQ(LoadBytes(fixtures::ScenarioAssembler::AssembleFile(script)), HR_DAMAGED_DATA)
            << at;
    }
    EXPECT_EQ(LoadBytes(fixtures::ScenarioAssembler::AssembleFile(":j x @8\n0\n0\n")), S_OK);
    // A script that ends in a label: the label is the code size.
    ASSERT_EQ(LoadBytes(fixtures::ScenarioAssembler::AssembleFile("0\n0\n:j end\n:r back\n")),
              S_OK);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kJumpLabels, "end"), 16);
    EXPECT_EQ(reader_.FindLabel(CCdReader3Factor::kReturnLabels, "back"), 16);
}

TEST_F(CdReaderTest, MemberIsBoundedByItsWindow) {
    Bytes file = fixtures::ScenarioAssembler::AssembleFile(kScript);
    const auto memberSize = static_cast<std::uint32_t>(file.size());
    Bytes container(100 + file.size() + 64, 0);  // 64 bytes after the member
    std::fill_n(container.begin(), 100, 0xEE);
    std::copy(file.begin(), file.end(), container.begin() + 100);
    fixtures::WriteFileBytes(path_, container);
    // The second turn shortens the window by one byte although the file goes on. The load must
    // then report the end of the file and not take the missing byte from what follows.
    for (const std::uint32_t size : {memberSize, memberSize - 1}) {
        CRWFile whole;
        ASSERT_EQ(whole.Open(path_.c_str(), true, false, false), S_OK);
        ASSERT_EQ(whole.Seek(std::int64_t{100}, os::kSeekBegin), S_OK);
        CArchiveReader member;
        ASSERT_EQ(member.Attach(whole.GetHandle(), size), S_OK);
        EXPECT_EQ(reader_.Load(&member, size), size == memberSize ? S_OK : HR_HANDLE_EOF);
    }
}

TEST_F(CdReaderTest, CursorStepsWrapsAndReadsStrings) {
    // Command 40 and its three parameters sit at 0, 8, 16 and 24, and command 103 at 32, so the
    // code is 40 bytes long. The string blob is just the 3 bytes of "abc".
    ASSERT_EQ(
        LoadBytes(fixtures::ScenarioAssembler::AssembleFile("40 \"abc\" +2 u5,1,0x7fff\n103\n")),
        S_OK);
    CCdReader31 cursor;
    EXPECT_EQ(cursor.GetUnitHalf(0), 0) << "a new cursor reads no unit";
    cursor.Attach(&reader_);
    EXPECT_EQ(cursor.GetUnitHalf(0), 40);
    EXPECT_EQ(cursor.GetUnitHalf(1), 3);
    EXPECT_EQ(cursor.Advance(), 0);
    // The last code is that of the unit just left, not of the one the cursor now stands on.
    EXPECT_EQ(cursor.GetLastCode(), 40);

    char text[8];
    ASSERT_EQ(cursor.SetStringCursor(), S_FALSE);
    ASSERT_EQ(cursor.ReadScrambledString(text, 3, format::kCd3ByteXor), S_OK);
    cursor.Advance();
    EXPECT_EQ(cursor.SetStringCursor(), S_OK) << "-1 keeps the string cursor";
    EXPECT_EQ(cursor.GetStringPosition(), 3u);
    EXPECT_EQ(cursor.ReadScrambledString(text, 1, format::kCd3ByteXor), HR_DAMAGED_DATA)
        << "past the string blob";
    cursor.Advance();
    // This is the third parameter, whose offset 0x7fff lies far beyond the 3-byte blob.
    EXPECT_EQ(cursor.SetStringCursor(), HR_DAMAGED_DATA) << "offset past the string blob";
    std::uint32_t word = 0;
    EXPECT_EQ(cursor.ReadStringWord(&word), HR_DAMAGED_DATA);

    cursor.SetPosition(32);
    // Unit 32 is the last one, so the step goes back to 0 and returns 1. The last code becomes 0
    // and not 103.
    EXPECT_EQ(cursor.Advance(), 1) << "the last unit wraps";
    EXPECT_EQ(cursor.GetPosition(), 0u);
    EXPECT_EQ(cursor.GetLastCode(), 0);

    cursor.SetPosition(41);
    EXPECT_EQ(cursor.GetPosition(), 0u) << "beyond the code size";
    cursor.SetPosition(40);
    EXPECT_EQ(cursor.GetPosition(), 40u) << "the code size itself is kept";
    EXPECT_EQ(cursor.GetUnitHalf(0), 0) << "but there is no unit to read";
    // A position can be held by the cursor without naming a unit: 40 is the end of the code, and
    // 12 lies inside the unit at 8.
    EXPECT_FALSE(cursor.IsUnitPosition(40));
    EXPECT_FALSE(cursor.IsUnitPosition(12));
    EXPECT_TRUE(cursor.IsUnitPosition(32));
}

}  // namespace

}  // namespace talvenia::lib
