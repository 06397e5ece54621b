/*
 * Feeds hand-built effect files to the reader and checks the result code together with what lands
 * in the track. A test describes a file as a record, EsoFileBytes turns it into bytes, and the
 * reader loads them and selects one composition by name. Record fields such as cutTo, commandCount
 * and compositionCount let the bytes contradict their contents. One track serves several reads
 * within a test, so each read has to replace what the previous one left behind.
 */
#include <gtest/gtest.h>

#include "EsoSupport.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/VoskWriter.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/os/LastError.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using fixtures::Cmd;
using fixtures::Comp;
using fixtures::EsoFileRecord;
using fixtures::ObjectCmd;

// The name "main" is also the default that Read asks for, so the single composition is selected
// unless a test changes one of the two.
EsoFileRecord OneComposition(std::vector<fixtures::EsoCommandRecord> commands = {}) {
    EsoFileRecord f;
    f.compositions.push_back(Comp("main", std::move(commands)));
    return f;
}

class EsoFileTest : public ::testing::Test {
protected:
    int Read(const EsoFileRecord& f, const char* name = "main") {
        return fixtures::ReadEsoBytes(dir, fixtures::EsoFileBytes(f), &track, name);
    }
    // Lists the object numbers of the selected composition in command order. Call it only after a
    // successful read, since a refused one leaves Selection() null.
    std::vector<int> Objects() const {
        std::vector<int> out;
        for (const EsoCommand& c : track.Selection()->commands)
            out.push_back(c.object);
        return out;
    }
    fixtures::TempDir dir;
    EsoTrack track;
};

TEST_F(EsoFileTest, RefusesBadHeadersAndCutFiles) {
    struct Case {
        const char* what;
        EsoFileRecord file;
        int expected;
    };
    EsoFileRecord zero45 = OneComposition();
    zero45.word45 = 0;
    EsoFileRecord magic = OneComposition();
    magic.magic = 0x004F5346;
    EsoFileRecord cut = OneComposition({ObjectCmd(0), ObjectCmd(1)});
    // The full size is computed before cutTo is set, so the file loses its last 10 bytes, which
    // lie in the payload of the second object.
    cut.cutTo = fixtures::EsoFileBytes(cut).size() - 10;
    EsoFileRecord cutHeader = OneComposition();
    // Header and composition count take 57 bytes together, so 40 falls inside them.
    cutHeader.cutTo = 40;
    const Case cases[] = {
        {"word 45 zero", zero45, ESO_READERR_READ},
        {"bad magic", magic, ESO_READERR_TYPENONE},
        {"cut in a payload", cut, ESO_ERROR_SIZENOMATCH},
        {"cut in the header", cutHeader, ESO_ERROR_SIZENOMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.file), c.expected);
        // A refused file leaves nothing half read: no compositions and no selection, even where
        // the cut comes after data that could be read.
        EXPECT_TRUE(track.compositions.empty());
        EXPECT_EQ(track.Selection(), nullptr);
    }
}

// The reading stops at the end of the source: counts that promise more
// than the file holds end it early on a record boundary, never fail it.
TEST_F(EsoFileTest, AFileEndingOnARecordBoundaryEndsTheReading) {
    struct Case {
        const char* what;
        EsoFileRecord file;
        const char* name;
        int expected;
        std::size_t compositions;
    };
    EsoFileRecord afterCount = OneComposition();
    // The count promises one composition but no byte follows. That is a clean end of reading, and
    // the error comes only from the name not being found.
    afterCount.cutTo = 57;
    EsoFileRecord afterHeader = OneComposition({ObjectCmd(0)});
    // 57 bytes up to the count and 96 for one composition header: the cut at 153 comes just before
    // the first command.
    afterHeader.cutTo = 57 + 96;
    EsoFileRecord manyComps = OneComposition({ObjectCmd(0)});
    // The reader may not trust this count for its loop or its storage; the end of the data has to
    // stop it.
    manyComps.compositionCount = 0xFFFFFFFF;
    EsoFileRecord manyCommands = OneComposition({ObjectCmd(0)});
    manyCommands.compositions[0].commandCount = 0x40000000;
    // Here "main" is read whole, but the name asked for never turns up, and the composition
    // already read is dropped as well.
    EsoFileRecord secondMissing = OneComposition();
    secondMissing.compositionCount = 2;
    const Case cases[] = {
        {"after the composition count", afterCount, "main", ESO_ERROR_NONE_COMP, 0},
        {"after a whole composition header", afterHeader, "main", ESO_READERR_NONE, 1},
        {"composition count beyond the bytes", manyComps, "main", ESO_READERR_NONE, 1},
        {"command count beyond the bytes", manyCommands, "main", ESO_READERR_NONE, 1},
        {"the asked composition never read", secondMissing, "second", ESO_ERROR_NONE_COMP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.file, c.name), c.expected);
        EXPECT_EQ(track.compositions.size(), c.compositions);
    }
    // The loop overwrote the track with each case, so the two cases whose commands matter are read
    // again.
    ASSERT_EQ(Read(afterHeader), ESO_READERR_NONE);
    EXPECT_TRUE(track.Selection()->commands.empty()) << "the file ends before its commands";
    ASSERT_EQ(Read(manyCommands), ESO_READERR_NONE);
    EXPECT_EQ(track.Selection()->commands.size(), 1u);
}

TEST_F(EsoFileTest, AFullReadIsNotSpoiltByAStaleSystemError) {
    // The last system error keeps its value across calls that succeed, so the reader may only
    // consult it when a read has really failed. Each code is planted before a good file is read.
    for (const std::uint32_t stale : {38u, 8u, 1784u}) {
        os::SetLastError(stale);
        EXPECT_EQ(Read(OneComposition({ObjectCmd(0)})), ESO_READERR_NONE) << stale;
    }
}

TEST_F(EsoFileTest, SelectsByExactNameAndTakesTheLaterOfTwo) {
    EsoFileRecord f;
    // Differs from the wanted name in one capital only. Case counts, and without a match the
    // compositions read so far are discarded.
    f.compositions.push_back(Comp("Main", {}));
    EXPECT_EQ(Read(f), ESO_ERROR_NONE_COMP);
    EXPECT_TRUE(track.compositions.empty());

    // The lengths 1, 2 and 3 tell the two compositions of the same name apart: length 3 at index 2
    // means that the later one won.
    f.compositions = {Comp("main", {}, 1), Comp("other", {}, 2), Comp("main", {}, 3)};
    ASSERT_EQ(Read(f), ESO_READERR_NONE);
    ASSERT_EQ(track.compositions.size(), 3u);
    EXPECT_EQ(track.selected, 2);
    EXPECT_FLOAT_EQ(track.Selection()->length, 3);
    EXPECT_STREQ(track.fileName, "test.eso");

    EXPECT_EQ(EsoTrackSelectComposition(&track, "other"), &track.compositions[1]);
    // An unknown name leaves the selection alone and returns the current one, here still "other",
    // rather than null.
    EXPECT_EQ(EsoTrackSelectComposition(&track, "none"), &track.compositions[1]);
}

TEST_F(EsoFileTest, RenumbersObjectsOnlyWithSeveralCompositions) {
    const std::vector<fixtures::EsoCommandRecord> commands = {
        ObjectCmd(5), ObjectCmd(9), Cmd(5, 0, 57, 1, fixtures::EsoVisibility(true)),
        Cmd(-1, 0, 60, 0, fixtures::EsoMarker())};
    // With a single composition the numbers from the file stay, gaps included.
    ASSERT_EQ(Read(OneComposition(commands)), ESO_READERR_NONE);
    EXPECT_EQ(Objects(), (std::vector<int>{5, 9, 5, -1}));

    EsoFileRecord two = OneComposition(commands);
    fixtures::EsoObjectPayload nested;
    nested.kind = 7;
    nested.name = "main";
    // The stored index is not used: the reader looks up the name "main" and writes its index, 0,
    // over the 99.
    nested.composition = 99;
    two.compositions.push_back(Comp("second", {ObjectCmd(7), ObjectCmd(5, nested)}));
    ASSERT_EQ(Read(two), ESO_READERR_NONE);
    // New numbers follow first appearance: 5 becomes 0, 9 becomes 1, the second 5 finds its 0
    // again, and -1, which means no object, is left alone.
    EXPECT_EQ(Objects(), (std::vector<int>{0, 1, 0, -1}));
    const EsoComposition& second = track.compositions[1];
    // Counting starts again at 0 for each composition while the table of known numbers lives on,
    // so 7, new here, gets 0 as well.
    EXPECT_EQ(second.commands[0].object, 0);
    EXPECT_EQ(second.commands[1].object, 0);  // the shared table: 5 was 0 already
    EXPECT_EQ(second.commands[1].I(eso_object::kComposition), 0);
}

TEST_F(EsoFileTest, AnObjectIndexBeyondTheTableIsKeptOutOfTheRenumbering) {
    EsoFileRecord f = OneComposition({ObjectCmd(8000), ObjectCmd(3)});
    // Present only to make two compositions, without which nothing is renumbered.
    f.compositions.push_back(Comp("b", {}));
    fixtures::ReportCapture reports;
    ASSERT_EQ(Read(f), ESO_READERR_NONE);
    // 8000 is reported and kept, and it uses up no new number: 3 still becomes 0.
    EXPECT_EQ(Objects(), (std::vector<int>{8000, 0}));
    EXPECT_TRUE(reports.Contains("8000"));
}

TEST_F(EsoFileTest, ReadsBlocksUntilTheCommandCount) {
    EsoFileRecord f = OneComposition({ObjectCmd(0), ObjectCmd(1), ObjectCmd(2), ObjectCmd(3)});
    // Commands are stored in blocks. The two sizes listed here cover three of the four commands,
    // so the reader has to go on to further blocks until the composition's own count is met.
    f.compositions[0].blocks = {1, 2};
    f.compositions.push_back(Comp("after", {ObjectCmd(4)}));
    ASSERT_EQ(Read(f), ESO_READERR_NONE);
    EXPECT_EQ(track.Selection()->commands.size(), 4u);
    // The second composition reads correctly only if the reader stops exactly behind the fourth
    // command.
    ASSERT_EQ(track.compositions.size(), 2u);
    EXPECT_STREQ(track.compositions[1].name, "after");
    EXPECT_EQ(track.compositions[1].commands.size(), 1u);
}

TEST_F(EsoFileTest, ReadsEveryPayloadFormatAndSkipsInvalidOpcodes) {
    std::vector<fixtures::EsoCommandRecord> commands;
    // Opcode n lands at index n - 1, so the two invalid ones follow at 62 and 63 and the closing
    // marker at 64, which makes 65 commands.
    for (int op = 1; op <= 62; ++op)
        commands.push_back(Cmd(-1, 0, op, 0, fixtures::EsoPatternPayload(op)));
    commands.push_back(Cmd(-1, 0, 0, 0, {}));
    commands.push_back(Cmd(-1, 0, 63, 0, {}));
    // A valid command behind the invalid ones shows that the reader is still in step with the
    // bytes.
    commands.push_back(Cmd(-1, 0, 60, 0, fixtures::EsoMarker()));
    fixtures::ReportCapture reports;
    ASSERT_EQ(Read(OneComposition(commands)), ESO_READERR_NONE);
    const EsoComposition& c = *track.Selection();
    // Invalid opcodes are reported but keep their place in the list, so the indexes of later
    // commands do not shift.
    ASSERT_EQ(c.commands.size(), 65u);
    EXPECT_EQ(c.commands[62].opcode, 0);
    EXPECT_EQ(c.commands[63].opcode, 63);
    EXPECT_EQ(c.commands[64].opcode, 60);  // the header alone was taken for 0 and 63
    EXPECT_TRUE(reports.Contains(text::Cp932("不正な命令を読み込みました。 ESO_COMMAND_NONE")));
    EXPECT_TRUE(reports.Contains(text::Cp932("不正な命令を読み込みました。UnKnown")));
    // Opcode 4 sits at index 3. Its payload must match byte for byte, and the byte behind it must
    // be zero, not a leftover.
    const fixtures::Bytes tangents = fixtures::EsoPatternPayload(4);
    EXPECT_EQ(std::memcmp(c.commands[3].payload.data(), tangents.data(), tangents.size()), 0);
    EXPECT_EQ(c.commands[3].payload[tangents.size()], 0);
}

TEST_F(EsoFileTest, TerminatesNamesThatFillTheirFields) {
    fixtures::EsoObjectPayload p;
    p.kind = 7;
    // Fills the 64-byte field without room for a terminator; the reader has to give up the last
    // character, or strlen would run past the field.
    p.name = std::string(64, 'n');
    EsoFileRecord f = OneComposition(
        {ObjectCmd(0, p), Cmd(-1, 0, 2, 0, fixtures::EsoName(std::string(260, 'x')))});
    f.compositions[0].name = std::string(64, 'm');
    // Asks for 63 letters because the composition's name is shortened in the same way before it is
    // compared.
    ASSERT_EQ(Read(f, std::string(63, 'm').c_str()), ESO_READERR_NONE);
    EXPECT_EQ(std::strlen(track.Selection()->commands[0].Text(eso_object::kName)), 63u);
    EXPECT_EQ(std::strlen(track.Selection()->commands[1].Text(0)), 259u);
}

TEST_F(EsoFileTest, SubstitutesSearchTokensInFileNames) {
    struct Case {
        const char* search;
        const char* replace;
        const char* name;
        const char* expected;
        bool error;
    };
    // The full-width space. The expected texts below hold a plain space in its place, even in the
    // case where no token is replaced.
    const std::string wide = text::Cp932("　");
    const std::string spaced = "ab" + wide + "ab";
    // Search and replace are lists split at spaces and paired by position: "ab cd" with "1 2"
    // turns "abcd" into "12". Two search tokens against one replacement are an error and nothing
    // is substituted, whereas an empty replacement deletes the token. Inserted text is not
    // searched again, so "a" to "aa" ends at "aabaa".
    const Case cases[] = {
        {"", "zz", "abab", "abab", false},     {"ab", "x", "abcab", "xcx", false},
        {"a", "aa", "aba", "aabaa", false},    {"ab cd", "x", spaced.c_str(), "ab ab", true},
        {"ab cd", "1 2", "abcd", "12", false}, {"b", "", spaced.c_str(), "a a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The init comes before the two lists are filled in, and the read after them, because
        // names are substituted while they are loaded.
        EsoTrackInit(&track);
        std::snprintf(track.search, sizeof track.search, "%s", c.search);
        std::snprintf(track.replace, sizeof track.replace, "%s", c.replace);
        fixtures::ReportCapture reports;
        ASSERT_EQ(Read(OneComposition({Cmd(-1, 0, 25, 0, fixtures::EsoName(c.name))})),
                  ESO_READERR_NONE);
        EXPECT_STREQ(track.Selection()->commands[0].Text(0), c.expected);
        EXPECT_EQ(reports.Contains("error"), c.error);
    }
}

TEST_F(EsoFileTest, CountsRoleMarkersAfterTheFirstRoleObject) {
    fixtures::EsoObjectPayload a, b, hit, plain;
    a.flags = 0x4;
    b.flags = 0x10;
    hit.flags = 0x800;
    const auto marker = Cmd(-1, 0, 60, 0, fixtures::EsoMarker());
    // Six markers, three of which count: the two behind the first A object and the one behind the
    // B object. The marker ahead of any role object is left out, and so are those that follow the
    // plain object, even after another A object.
    ASSERT_EQ(Read(OneComposition({marker, ObjectCmd(0, a), marker, marker, ObjectCmd(1, b), marker,
                                   ObjectCmd(2, plain), marker, ObjectCmd(3, a), marker})),
              ESO_READERR_NONE);
    EXPECT_EQ(track.roleMarkersA, 2);
    EXPECT_EQ(track.roleMarkersB, 1);
    EXPECT_FALSE(track.anyHitObject);
    ASSERT_EQ(Read(OneComposition({ObjectCmd(0, hit)})), ESO_READERR_NONE);
    EXPECT_TRUE(track.anyHitObject);
}

TEST_F(EsoFileTest, ReadsFromTheArchiveWhenNoLooseFileExists) {
    const fixtures::Bytes bytes = fixtures::EsoFileBytes(OneComposition({ObjectCmd(2)}));
    fixtures::WriteFileBytes(dir.File("Info010.vosk"),
                             fixtures::BuildVoskArchive({{"skill.eso", bytes}}).bytes);
    SetHdDataFolder((dir.path().string() + "/").c_str());
    EsoSource source;
    EsoSourceInit(&source);
    // The folder does not exist, so the loose file cannot be opened and the reader falls back to
    // the archive member with the same base name.
    const std::string loose = dir.File("nothere/skill.eso");
    EXPECT_EQ(EsoSourceRead(&source, loose.c_str(), &track, "main", nullptr), ESO_READERR_NONE);
    EXPECT_EQ(source.Handle(), os::kInvalidFile) << "the member is closed after the read";
    EXPECT_STREQ(track.fileName, "skill.eso");
    EXPECT_EQ(Objects(), (std::vector<int>{2}));
    const std::string missing = dir.File("nothere/gone.eso");
    // Missing from both places, the name gives the read error here, while the call that looks only
    // for a loose file reports that it cannot open it.
    EXPECT_EQ(EsoSourceRead(&source, missing.c_str(), &track, "main", nullptr), ESO_READERR_READ);
    EXPECT_EQ(EsoSourceReadFile(&source, missing.c_str(), &track, "main"), ESO_READERR_OPEN);
    EsoSourceRelease(&source);
    ResetArchiveState();
}

TEST(EsoErrorName, NamesEveryResult) {
    EXPECT_STREQ(EsoErrorName(0), "ESO_READERR_NONE");
    EXPECT_STREQ(EsoErrorName(-5), "ESO_ERROR_SIZENOMATCH");
    EXPECT_STREQ(EsoErrorName(-10), "ESO_ERROR_NONE_COMP");
    // Results run from 0 down to -10; the first value beyond either end has no name.
    EXPECT_STREQ(EsoErrorName(-11), "UNKNOWN");
    EXPECT_STREQ(EsoErrorName(1), "UNKNOWN");
}

}  // namespace

}  // namespace talvenia::engine
