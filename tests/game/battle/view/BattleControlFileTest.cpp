// Battle control files read into a player: the records of each command,
// the refusals of damaged blocks, the missing-eso answers and the one
// fallback of a file that cannot be read.
#include "game/battle/view/BattleControlFile.h"
#include "game/battle/view/BattleViewState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/eso/EsoPlay.h"
#include "fixtures/BattleArt.h"
#include "fixtures/BattleControlWriter.h"
#include "fixtures/BattleFighterArt.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/battle/view/BattleAnimeControl.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

using fixtures::ControlCommand;
using fixtures::ControlFileRecord;
using fixtures::ControlParam;
using fixtures::ControlText;

void ResetAll() {
    engine::ResetEsoState();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
}

class BattleControlFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleViewState();
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        // Each test starts with the eso archive in place; the control archive, Info020.vosk, is
        // left to the test, so it can be damaged, incomplete or absent.
        WriteEso(fixtures::BattleEsoMembers());
    }
    void WriteControl(std::vector<fixtures::VoskMember> members) {
        fixtures::WriteFileBytes(dir_.File("Info020.vosk"),
                                 fixtures::BuildVoskArchive(members).bytes);
    }
    void WriteEso(std::vector<fixtures::VoskMember> members) {
        fixtures::WriteFileBytes(dir_.File("Info010.vosk"),
                                 fixtures::BuildVoskArchive(members).bytes);
    }
    // Reads the commands as "Info020\t.CD".
    int Read(const std::vector<ControlCommand>& commands) {
        ControlFileRecord r;
        r.commands = commands;
        WriteControl({{"t.CD", fixtures::ControlFileBytes(r)}});
        // Player and header are reused by later calls in the same test, so a repeated Read also
        // shows that a read replaces what the last one left.
        return ReadEsoControlFile("Info020\\t.CD", &play(), &header_);
    }
    engine::CTestESOPlay& play() { return *play_; }

    fixtures::ScopedReset reset_{&ResetAll};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // Owned by the fixture and declared after reset_, so the player is destroyed before the reset
    // object.
    std::unique_ptr<engine::CTestESOPlay> play_ = engine::CTestESOPlay::ConstructBody();
    SEsoControlHeader header_;
};

// Leaves count and offset at their defaults; the tests for damaged files overwrite those two
// fields to make the command lie about its block.
ControlCommand Block(std::int32_t id, std::vector<std::vector<ControlParam>> entries) {
    ControlCommand c;
    c.id = id;
    c.entries = std::move(entries);
    return c;
}

// Value commands carry their number in the command itself and need no block of entries.
ControlCommand Value(std::int32_t id, std::int32_t v) {
    ControlCommand c;
    c.id = id;
    c.argument = v;
    return c;
}

}  // namespace

TEST_F(BattleControlFileTest, ValueCommandsAloneGiveTwoRecordsAndNoRecordFails) {
    // Commands 2 and 3 each add a record and fill valueA and valueB. Commands 0, 1 and 16 add
    // none, and a file that ends with no record at all answers -1.
    ASSERT_EQ(Read({Value(2, 5), Value(3, 6)}), 0);
    ASSERT_EQ(header_.records.size(), 2u);
    EXPECT_EQ(header_.valueA, 5);
    EXPECT_EQ(header_.valueB, 6);
    EXPECT_EQ(Read({Value(0, 1), Value(1, 1), Value(16, 1)}), -1);
    EXPECT_EQ(Read({Block(6, {})}), -1) << "a count of 0 adds no record";
    // The 5 of the first read is gone: the header is put back to its defaults before reading, even
    // when the read then fails.
    EXPECT_EQ(header_.valueA, -1);
    // -2 means the file could not be read, as against -1 for one that was read but gave nothing to
    // play. LoadControlFile has a fallback for unreadable files.
    EXPECT_EQ(ReadEsoControlFile("Info020\\missing.CD", &play(), &header_), -2);
    EXPECT_EQ(ReadEsoControlFile("", &play(), &header_), -2);
}

TEST_F(BattleControlFileTest, EachCommandKeepsItsStartAndSpan) {
    ASSERT_EQ(
        Read({Block(5, {{3, ControlText{"se", {}}, 12}}), Block(6, {{1, 20}}), Block(7, {{30}}),
              Block(8, {{4, 1, 10, 20, 30, 40, 9}}), Block(9, {{5, 2, 3, 4, 11}}),
              Block(12, {{1, 8}}), Block(14, {{15}}), Block(11, {{2}})}),
        0);
    struct Expect {
        std::int32_t id, start, span;
    };
    // Which field counts depends on the command. Commands 5, 6 and 12 give their last number as
    // both start and span, so {1, 20} becomes 20 and 20; 8 and 9 take the first as start and the
    // last as span; 7 and 14 have a start alone, and 11 stays at 0 and 0.
    const Expect expected[] = {{5, 12, 12}, {6, 20, 20}, {7, 30, 0},  {8, 4, 9},
                               {9, 5, 11},  {12, 8, 8},  {14, 15, 0}, {11, 0, 0}};
    ASSERT_EQ(header_.records.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(header_.records[i].id, expected[i].id) << i;
        EXPECT_EQ(header_.records[i].start, expected[i].start) << i;
        EXPECT_EQ(header_.records[i].span, expected[i].span) << i;
    }
    // The first field is added to a base that depends on the command: 400 + 1 here for command 12,
    // and 200 + 2 for command 11 below.
    EXPECT_EQ(header_.records[5].values[0], 401) << "trigger flags of 12 from 400";
    EXPECT_EQ(header_.records[7].values[0], 202) << "and of 11 from 200";
    // The player's sequence: the sound, fade, shake, flags and the step.
    std::vector<int> kinds;
    for (const engine::EsoSequenceEntry& e : play().Entries())
        kinds.push_back(e.kind);
    // Commands 6 and 7 are kept in the header's records but put no entry into the player, so the
    // two lists must not be matched by index.
    EXPECT_EQ(kinds, (std::vector<int>{5, 8, 9, 12, 14, 11}));
    // Entry 1 is the fade, command 8; its four values 10, 20, 30 and 40 become the colour, the
    // last of them at index 3.
    EXPECT_EQ(play().Entries()[1].colour[3], 40);
}

TEST_F(BattleControlFileTest, DamagedBlocksEndTheirCommandWithoutRecords) {
    // The offset alone lies far outside the file; the entries themselves are sound, so it has to
    // be the bounds check that turns the block down.
    ControlCommand pastEnd = Block(6, {{1, 2}});
    pastEnd.offset = 1 << 20;
    ControlCommand oneOver = Block(6, {{1, 2}});
    oneOver.offset = 12;  // the block is 12 bytes: one past the section
    ControlCommand hugeCount = Block(6, {{1, 2}});
    // Multiplied by the size of an entry this count no longer fits 32 bits, so a wrapped product
    // could pass for a small block. The bounds check has to allow for that.
    hugeCount.count = 0x7FFFFFFF;
    // 256 characters are one more than the longest name taken; 255 are accepted in the test that
    // follows.
    ControlCommand longText = Block(4, {fixtures::ControlEso(std::string(256, 'e'), "c", 0)});
    // Two characters of text with a claimed length close to 2^32: added to a position in 32 bits
    // it would wrap round to a place before the text.
    ControlCommand lyingLength = Block(5, {{1, ControlText{"se", 0xFFFFFFF0u}, 2}});
    ControlCommand noText = Block(4, {fixtures::ControlEso("", text::Cp932("出力"), 0)});
    for (const ControlCommand& bad : {pastEnd, oneOver, hugeCount, longText, lyingLength, noText}) {
        // The value command behind each bad one shows that reading goes on after the damage. On
        // its own the bad command would leave no record, and the result would be -1.
        ASSERT_EQ(Read({bad, Value(2, 1)}), 0);
        EXPECT_EQ(header_.records.size(), 1u) << "only the value command";
        EXPECT_TRUE(play().Tracks().empty());
    }
}

TEST_F(BattleControlFileTest, EsoFilesBecomeTracksAtTheirPlace) {
    ASSERT_EQ(
        Read({Block(4, {fixtures::ControlEso("Dammy.eso", text::Cp932("02_奥"), 3, 10, 20, 30)})}),
        0);
    ASSERT_EQ(play().Tracks().size(), 1u);
    // A reference into the player's own list, so it is used up before the next Read replaces the
    // tracks.
    const engine::EsoTrack& t = play().Tracks()[0];
    ASSERT_NE(t.Selection(), nullptr);
    EXPECT_STREQ(t.Selection()->name, text::Cp932("02_奥"));
    // The first number after the composition's name is the start frame, 3, and the three after it
    // are x, y and z, so 20 is the height.
    EXPECT_EQ(t.basePosition.y, 20.0f);
    EXPECT_EQ(t.startFrame, 3);
    EXPECT_EQ(header_.esoCount, 1);
    // A name of 255 bytes is taken, the eso file then missing.
    capture_.QueueAnswer(dialog::IDABORT);
    // The length is fine this time, so the read gets as far as looking for the eso file. The
    // queued abort answers the question about it, and an abort fails the whole read.
    EXPECT_EQ(Read({Block(4, {fixtures::ControlEso(std::string(255, 'e'), "c", 0)})}), -1);
}

TEST_F(BattleControlFileTest, AMissingEsoAsksAndIgnorePlaysTheStandIn) {
    // Queued ahead of the read, because the question is asked and answered while the file is being
    // read.
    capture_.QueueAnswer(dialog::IDIGNORE);
    ASSERT_EQ(Read({Block(4, {fixtures::ControlEso("nothing.eso", "c", 7)})}), 0);
    ASSERT_EQ(capture_.Boxes().size(), 1u);
    ASSERT_EQ(play().Tracks().size(), 1u);
    ASSERT_NE(play().Tracks()[0].Selection(), nullptr);
    EXPECT_STREQ(play().Tracks()[0].Selection()->name, text::Cp932("出力"));
    EXPECT_EQ(play().Tracks()[0].startFrame, 7) << "at the record's time";
    // Asked once for the file: its later records take the stand-in at once.
    ASSERT_EQ(Read({Block(4, {fixtures::ControlEso("nothing.eso", "c", 0),
                              fixtures::ControlEso("nothing.eso", "c", 9)})}),
              0);
    // No further box for either record: the answer is remembered per eso file and carries over
    // from the read before.
    EXPECT_EQ(capture_.Boxes().size(), 1u);
    ASSERT_EQ(play().Tracks().size(), 2u);
    ASSERT_NE(play().Tracks()[1].Selection(), nullptr);
    EXPECT_STREQ(play().Tracks()[1].Selection()->name, text::Cp932("出力"));
    EXPECT_TRUE(capture_.Contains("file=\"Info010.vosk\", content=\"nothing.eso\""));
    // Retry asks about the same file again, so this one read uses up both answers and brings the
    // boxes from one to three. Abort is then remembered as ignore was, and the last read fails
    // without a question.
    capture_.QueueAnswer(dialog::IDRETRY);
    capture_.QueueAnswer(dialog::IDABORT);
    EXPECT_EQ(Read({Block(4, {fixtures::ControlEso("other.eso", "c", 0)})}), -1);
    EXPECT_EQ(capture_.Boxes().size(), 3u) << "retry asks again";
    EXPECT_EQ(Read({Block(4, {fixtures::ControlEso("other.eso", "c", 0)})}), -1);
    EXPECT_EQ(capture_.Boxes().size(), 3u) << "abort is taken for the file too";
}

TEST_F(BattleControlFileTest, AMissingCompositionWarnsOnceAndLeavesNone) {
    ASSERT_EQ(Read({Block(4, {fixtures::ControlEso("Dammy.eso", "none", 0)})}), 0);
    ASSERT_EQ(play().Tracks().size(), 1u);
    // The eso was found and just the composition is missing, so the track stays with a null
    // selection. Code that walks the tracks has to check Selection before using it.
    EXPECT_EQ(play().Tracks()[0].Selection(), nullptr);
    // Counted, so that a warning repeated for the same record would show.
    int warnings = 0;
    for (const auto& line : capture_.Lines())
        warnings += line.text.find(text::Cp932("存在しないコンポジション名")) != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(capture_.Boxes().empty()) << "no question";
}

TEST_F(BattleControlFileTest, AnUnreadableFileFallsBackOnceThenFails) {
    // Has a player of its own, apart from the fixture's, and that one is what LoadControlFile
    // fills.
    CBattleCharaPlay place;
    // The archive holds nothing but the last sample member, which serves as the fallback, so the
    // requested name is certain to be missing.
    WriteControl({{fixtures::BattleControlMembers().back()}});
    EXPECT_EQ(LoadControlFile("Info020\\001_none.CD", &place), S_OK);
    EXPECT_TRUE(capture_.Contains(text::Cp932("下記ファイルのロードに失敗しました。")));
    EXPECT_EQ(place.Player().Tracks().size(), 1u);
    // Now the fallback is missing as well. It is tried once and its failure is the final answer;
    // falling back from the fallback would not end.
    WriteControl({{"other.CD", fixtures::BattleControlFile()}});
    EXPECT_EQ(LoadControlFile("Info020\\001_none.CD", &place), E_FAIL) << "the fallback fails too";
    // The fallback is looked for in the folder of the requested path, so a bare file name leaves
    // nowhere to look.
    EXPECT_EQ(LoadControlFile("001_none.CD", &place), E_FAIL) << "no folder to fall back in";
}

// The sample's files: each fighter's animation plays its own figure, the
// idle loops (10), the fall lets its figure go, the rest keep theirs (11).
TEST_F(BattleControlFileTest, TheSampleFightersPlayTheirOwnFigures) {
    WriteControl(fixtures::BattleControlMembers());
    const struct {
        const char* animation;
        int flagKind;  // 0: none
    } cases[] = {{text::Cp932("待機"), 10},
                 {text::Cp932("ダメージ"), 11},
                 {text::Cp932("死亡"), 0},
                 {text::Cp932("セットアップ"), 11},
                 {"anim", 11}};
    // Every prefix is paired with every animation through one shared player, so a track left over
    // from the previous file would break the count of one below.
    for (const std::string prefix : fixtures::kFighterPrefixes)
        for (const auto& c : cases) {
            const std::string path = "Info020\\" + prefix + "_" + c.animation + ".CD";
            SCOPED_TRACE(path);
            ASSERT_EQ(ReadEsoControlFile(path.c_str(), &play(), &header_), 0);
            ASSERT_EQ(play().Tracks().size(), 1u);
            const engine::EsoComposition* comp = play().Tracks()[0].Selection();
            ASSERT_NE(comp, nullptr);
            std::vector<std::string> pictures;
            // Opcode 2 names a picture as its first text. Collecting all of them, and not just the
            // first, shows that no other fighter's figure is mixed in.
            for (const engine::EsoCommand& command : comp->commands)
                if (command.opcode == 2)
                    pictures.emplace_back(command.Text(0));
            EXPECT_EQ(pictures, std::vector<std::string>{"Fighter" + prefix});
            std::vector<int> flags;
            // Filters out the other sequence kinds, so the comparison below asks for exactly one
            // loop or keep flag, or for none where flagKind is 0.
            for (const engine::EsoSequenceEntry& e : play().Entries())
                if (e.kind == 10 || e.kind == 11)
                    flags.push_back(e.kind);
            EXPECT_EQ(flags, c.flagKind != 0 ? std::vector<int>{c.flagKind} : std::vector<int>{});
        }
    CBattleCharaPlay place;
    // The path ends in a small ".cd", unlike the names above. An empty report list means that the
    // file was found under the name given, since a fallback would have left a line, and that the
    // reads in the loop reported nothing either.
    EXPECT_EQ(LoadControlFile(text::Cp932("Info020\\001_攻撃1.cd"), &place), S_OK);
    EXPECT_TRUE(capture_.Lines().empty()) << "the fallback file is there";
}

}  // namespace talvenia::game::battle
