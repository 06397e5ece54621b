// Battle words: members written by the fixture writer, read back, and
// damaged copies that must leave the reader empty.
#include "lib/script/BattleWordReader.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/BattleWordWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "lib/random/Random15.h"

namespace talvenia::lib {

namespace {

using fixtures::BattleWordParts;
using fixtures::BattleWordUnit;

// Operation 1 is a message: a voice number and its lines.
BattleWordUnit Message(std::int32_t voice, std::vector<std::string> lines) {
    BattleWordUnit u;
    u.operation = 1;
    u.message.voice = voice;
    u.message.lines = std::move(lines);
    return u;
}

// A unit without a message. Operation 4 makes its operand a reference to a group.
BattleWordUnit Unit(std::uint16_t operation, std::uint16_t operand = 0) {
    BattleWordUnit u;
    u.operation = operation;
    u.operand = operand;
    return u;
}

// Entry 0 offers groups 0 and 1; entry 1 group 1 alone.
BattleWordParts Sample() {
    BattleWordParts parts;
    parts.entries = {{{0, 1}, {}}, {{1}, {}}};
    parts.groups = {{Message(7, {"ab", ""}), Message(8, {})},
                    {Message(9, {std::string(44, 'x'), "c", "d"})}};
    return parts;
}

// Writes the bytes of each case to a file and reads that. One reader serves all reads of a test,
// so anything left over from an earlier read would show up in a later one.
class BattleWordReaderTest : public ::testing::Test {
protected:
    HRESULT Pick(const fixtures::Bytes& bytes, std::int32_t entry, std::int32_t choice) {
        return Run(bytes, [&](IRFile* f) { return reader_.PickWordsFrom(f, entry, choice); });
    }
    HRESULT At(const fixtures::Bytes& bytes, std::uint32_t position) {
        return Run(bytes, [&](IRFile* f) { return reader_.ReadWordsFrom(f, position); });
    }
    template <class F>
    HRESULT Run(const fixtures::Bytes& bytes, F&& read) {
        fixtures::WriteFileBytes(path_, bytes);
        CRWFile f;
        // ASSERT_EQ cannot be used in a function that returns a value. The file is a local here,
        // so the words have to outlive it inside the reader.
        EXPECT_EQ(f.Open(path_.c_str(), true, false, false), S_OK);
        return read(&f);
    }
    // Looks at every record, not just the count, because GetWord also answers for records past the
    // count.
    void ExpectEmpty() {
        EXPECT_EQ(reader_.GetCount(), 0u);
        EXPECT_EQ(reader_.GetNextPosition(), 0u);
        for (std::uint32_t i = 0; i < kBattleWordRecords; ++i)
            EXPECT_EQ(reader_.GetWord(i).lineCount, 0);
    }

    CBattleWordReader reader_;
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::string path_ = dir_.File("bw001.cd");
};

TEST_F(BattleWordReaderTest, GroupsRoundTrip) {
    std::vector<std::uint32_t> positions;
    const fixtures::Bytes file = fixtures::BattleWordFile(Sample(), &positions);
    // Choices count from 1: choice 1 of entry 0 is group 0, with voices 7 and 8.
    ASSERT_EQ(Pick(file, 0, 1), S_OK);
    ASSERT_EQ(reader_.GetCount(), 2u);
    EXPECT_EQ(reader_.GetGroupPosition(), positions[0]);
    EXPECT_EQ(reader_.GetNextPosition(), positions[1]) << "past the group's end unit";
    const SBattleWord& first = reader_.GetWord(0);
    EXPECT_EQ(first.voice, 7);
    EXPECT_EQ(first.face, 0);
    EXPECT_EQ(first.lineCount, 2);
    EXPECT_STREQ(first.lines[0], "ab");
    // A length counts the ending zero, so "ab" gives 3, but an empty line gives 0 and not 1.
    EXPECT_EQ(first.lengths[0], 3);
    EXPECT_EQ(first.lengths[1], 0) << "an empty line";
    EXPECT_EQ(reader_.GetWord(1).lineCount, 0) << "a message without lines";
    EXPECT_EQ(reader_.GetWord(2).voice, 0) << "cleared";

    // The following group from where this one ended: 44 bytes give 45.
    ASSERT_EQ(At(file, reader_.GetNextPosition()), S_OK);
    // The end position of one group is the start of the next, so groups can be read one after
    // another without going through an entry.
    ASSERT_EQ(reader_.GetCount(), 1u);
    EXPECT_EQ(reader_.GetWord(0).voice, 9);
    EXPECT_EQ(reader_.GetWord(0).lengths[0], 45);
    EXPECT_EQ(std::string(reader_.GetWord(0).lines[0]), std::string(44, 'x'));
}

TEST_F(BattleWordReaderTest, ChoicesPickAnAlternative) {
    const fixtures::Bytes file = fixtures::BattleWordFile(Sample());
    struct Case {
        std::int32_t choice;
        std::int32_t voice;
    } cases[] = {{1, 7}, {2, 9}};
    for (const Case& c : cases) {
        ASSERT_EQ(Pick(file, 0, c.choice), S_OK);
        EXPECT_EQ(reader_.GetWord(0).voice, c.voice) << c.choice;
    }
    // Outside 1..2: r mod 2 of the program's random numbers.
    for (std::int32_t choice : {0, 3, -1}) {
        // Seeds the shared generator and a local one alike, so the local one foretells the draw.
        // Reseeding for each choice gives the same draw each time. The remainder is taken by 2
        // because entry 0 offers two groups.
        TheRandom().Seed(5);
        const int r = CRandom15(5).Next();
        ASSERT_EQ(Pick(file, 0, choice), S_OK);
        EXPECT_EQ(reader_.GetWord(0).voice, r % 2 == 0 ? 7 : 9) << choice;
    }
    // Other tests share this generator and may count on its first state.
    ResetRandomState();
}

TEST_F(BattleWordReaderTest, AnEmptyMemberShowsNothing) {
    // A file of zero bytes is not an error: the read succeeds with no words.
    EXPECT_EQ(Pick({}, 0, 1), S_OK);
    ExpectEmpty();
}

TEST_F(BattleWordReaderTest, AGroupOfOnlyItsEndIsEmpty) {
    BattleWordParts parts;
    // There are no entries here, so the group can be reached only by its position.
    parts.groups = {{}, {Message(1, {})}};
    std::vector<std::uint32_t> positions;
    const fixtures::Bytes file = fixtures::BattleWordFile(parts, &positions);
    ASSERT_EQ(At(file, positions[0]), S_OK);
    EXPECT_EQ(reader_.GetCount(), 0u);
    // The end unit takes 8 bytes, and the next position lies just behind it.
    EXPECT_EQ(reader_.GetNextPosition(), positions[0] + 8);
}

// Damaged members and requests outside the member: refused, nothing shown.
TEST_F(BattleWordReaderTest, DamagedCopiesLeaveTheReaderEmpty) {
    struct Case {
        const char* name;
        BattleWordParts parts;
        std::int32_t entry;
        HRESULT expected;
    };
    std::vector<Case> cases;
    // The sample has entries 0 and 1, so 2 is the first number refused.
    cases.push_back({"entry past the count", Sample(), 2, E_INVALIDARG});
    cases.push_back({"negative entry", Sample(), -1, E_INVALIDARG});
    BattleWordParts noEnd = Sample();
    noEnd.endHeader = false;
    // With the groups gone too, nothing follows the entries that could be taken for their end.
    noEnd.groups.clear();
    cases.push_back({"no end after the entries", noEnd, 0, HR_INVALID_DATA});
    BattleWordParts none = Sample();
    // Overrides the stored count, while the list of groups stays as it was.
    none.entries[0].count = 0;
    cases.push_back({"no alternatives", none, 0, HR_INVALID_DATA});
    BattleWordParts four = Sample();
    four.groups[0] = {Message(1, {}), Message(2, {}), Message(3, {}), Message(4, {})};
    cases.push_back({"four units in a group", four, 0, HR_INVALID_DATA});
    BattleWordParts lines = Sample();
    // Three lines are the most a message can hold; the sample's second group has three and reads
    // well.
    lines.groups[0] = {Message(1, {"a", "b", "c", "d"})};
    cases.push_back({"four lines", lines, 0, HR_INVALID_DATA});
    BattleWordParts op = Sample();
    op.groups[0] = {Unit(6)};
    cases.push_back({"operation 6", op, 0, HR_INVALID_DATA});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a good read first, an empty reader would prove nothing about clearing.
        ASSERT_EQ(Pick(fixtures::BattleWordFile(Sample()), 0, 1), S_OK);  // something to lose
        EXPECT_EQ(Pick(fixtures::BattleWordFile(c.parts), c.entry, 1), c.expected);
        ExpectEmpty();
    }
    // A damaged CRC fails the indexed file's own check.
    fixtures::Bytes crc = fixtures::BattleWordFile(Sample());
    crc.back() ^= 1;
    // The failure comes from the file layer, so its exact code is not pinned down here.
    EXPECT_TRUE(Failed(Pick(crc, 0, 1)));
    ExpectEmpty();
}

TEST_F(BattleWordReaderTest, ALineTooLongIsEmptied) {
    BattleWordParts parts = Sample();
    // 45 characters and the ending zero need 46 bytes, one more than a line holds; 44 is the
    // longest that fits. Unlike a fourth line, this does not fail the read.
    parts.groups[0] = {Message(1, {std::string(45, 'y'), "z"})};
    ASSERT_EQ(Pick(fixtures::BattleWordFile(parts), 0, 1), S_OK);
    const SBattleWord& w = reader_.GetWord(0);
    EXPECT_EQ(w.lengths[0], 0) << "never a length past the 45 bytes";
    EXPECT_EQ(w.lines[0][0], '\0');
    EXPECT_STREQ(w.lines[1], "z") << "the next line still read";
}

TEST_F(BattleWordReaderTest, ReferencesRunTheirUnitAndStopWhenTheyLoop) {
    BattleWordParts parts;
    parts.entries = {{{0}, {}}, {{1}, {}}, {{3}, {}}};
    // Group 0 refers to group 2's message; groups 1 and 3 refer to each
    // other; group 4 refers past the index.
    parts.groups = {{Unit(4, 2)}, {Unit(4, 3)}, {Message(5, {"hi"})}, {Unit(4, 1)}, {Unit(4, 40)}};
    const fixtures::Bytes file = fixtures::BattleWordFile(parts);
    // Entry 0 offers group 0, whose unit refers to group 2, so the word shown is group 2's message
    // with voice 5.
    ASSERT_EQ(Pick(file, 0, 1), S_OK);
    EXPECT_EQ(reader_.GetWord(0).voice, 5);
    EXPECT_STREQ(reader_.GetWord(0).lines[0], "hi");
    ASSERT_EQ(Pick(file, 1, 1), S_OK) << "a loop of references ends";
    // The reference that led nowhere still counts as one word, only without lines.
    EXPECT_EQ(reader_.GetCount(), 1u);
    EXPECT_EQ(reader_.GetWord(0).lineCount, 0);
    // Entry 3 offers group 4, whose operand 40 lies past the five groups. The read still succeeds
    // and the word stays blank.
    parts.entries.push_back({{4}, {}});
    ASSERT_EQ(Pick(fixtures::BattleWordFile(parts), 3, 1), S_OK);
    EXPECT_EQ(reader_.GetWord(0).lineCount, 0) << "out of range: nothing";
}

}  // namespace

}  // namespace talvenia::lib
