// The sample data as the program reads it: every file goes through the
// program's own readers.
#include "fixtures/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "engine/font/FontTable.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SystemSe.h"
#include "game/data/GameTables.h"
#include "game/data/GrowthInfo.h"
#include "game/data/MissionRankTable.h"
#include "game/data/SkillBullet.h"
#include "game/data/TrainerTables.h"
#include "fixtures/Bytes.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SampleArt.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/SampleSounds.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/cursor/CursorTable.h"
#include "lib/base/ProductInfo.h"
#include "lib/deffile/EudcDatabase.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/PixelTarget.h"
#include "lib/sound/OV.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Cursor.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/Win32Error.h"
#include "fixtures/ScopedReset.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

using fixtures::SheetRegion;

// One sample data folder for the suite: the font copies make it slow to write.
class SampleDataTest : public ::testing::Test {
protected:
    // Declared before capture_, so it is built first and destroyed last. Both members live through
    // SetUp, the test body and TearDown, since a fixture object is made anew for each test.
    const fixtures::ScopedReset reset_{ResetArchiveState};
    // Runs once before the first test of the suite. The trailing slash in folder_ matters: the
    // tests append file names to it directly, as in folder_ + "silent.bin", and the install config
    // test compares a stored value with it character by character.
    static void SetUpTestSuite() {
        dir_ = new fixtures::TempDir;
        folder_ = dir_->File("data") + "/";
        std::filesystem::create_directories(folder_);
        fixtures::WriteSampleData(folder_);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Set again for each test, not once for the suite, because the archive state is reset per
    // test. The tests that open archives name them without a path and rely on this call.
    void SetUp() override { SetHdDataFolder(folder_.c_str()); }
    // Placed here and not at the end of the font test, because a failed ASSERT returns from the
    // test body at once while TearDown still runs.
    void TearDown() override { ReleaseFonts(); }

    fixtures::ReportCapture capture_;
    // Static because every test gets its own fixture object but all share one folder. A pointer,
    // so that the folder is made and removed by the suite hooks and not during static
    // initialisation.
    static inline fixtures::TempDir* dir_ = nullptr;
    static inline std::string folder_;
};

TEST_F(SampleDataTest, ArchivesHoldTheirMembers) {
    // The last two rows spell the archive wnd.arc and Wnd.arc, and the member must be found under
    // both spellings.
    const struct {
        const char* archive;
        const char* member;
    } members[] = {{"CDFiles.arc", "Talvenia.vr3"}, {"gd.arc", "logo.png"},
                   {"gd.arc", "WaitScreen.4ag"},    {"gd.arc", "ApxCommon.4ag"},
                   {"gd.arc", "ApxCg.4ag"},         {"gd.arc", "ApxCgThumb.4ag"},
                   {"gd.arc", "ApxRm.4ag"},         {"gd.arc", "ApxBgm.4ag"},
                   {"gd.arc", "ApxBgmTitle.4ag"},   {"wnd.arc", "MenuBase.png"},
                   {"Wnd.arc", "SystemTray.4ag"}};
    for (const auto& m : members) {
        SCOPED_TRACE(m.member);
        // Starts at 0, so the 1 expected below can only have been written by the call. S_OK alone
        // would not show that the member came out of the archive.
        int fromArchive = 0;
        EXPECT_EQ(ArchiveMemberExists(m.archive, m.member, &fromArchive), S_OK);
        EXPECT_EQ(fromArchive, 1);
    }
}

// Every title button and system menu entry carries its word: glyphs give
// many differently shaped columns of ink where a row of marks gives one
// shape, and no two buttons read alike.
TEST(SampleArtWords, TitleButtonsAndMenuEntriesCarryDistinctWords) {
    // Works on pixels drawn in memory, so it needs no data folder and is a plain TEST. Each cell
    // gives name, left, top, right and bottom, with right and bottom exclusive.
    const struct {
        fixtures::Bytes rgb;
        std::uint32_t width;
        std::vector<SheetRegion> cells;
    } sheets[] = {
        {fixtures::TitleSheetRgb(),
         fixtures::kTitleSheetSide,
         {{"new game", 20, 373, 306, 415},
          {"load", 308, 373, 594, 415},
          {"extras", 596, 373, 882, 415},
          {"quit", 20, 549, 306, 591},
          {"gallery", 308, 549, 594, 591},
          {"recollection", 596, 549, 882, 591},
          {"music room", 20, 725, 306, 767},
          {"part selection", 308, 725, 594, 767},
          {"back", 596, 725, 882, 767}}},
        {fixtures::TitleMenuSheetRgb(),
         fixtures::kTitleMenuSheetWidth,
         {{"music", 111, 64, 222, 80},
          {"sound effects", 111, 80, 222, 96},
          {"voices", 111, 96, 222, 112},
          {"system sounds", 111, 112, 222, 128},
          {"settings", 111, 128, 222, 144},
          {"screen mode", 111, 160, 222, 176}}},
    };
    for (const auto& sheet : sheets) {
        // Made anew for each sheet: a cell is compared only with the others on its own sheet,
        // where all cells have the same size.
        std::set<std::vector<std::vector<bool>>> looks;
        for (const SheetRegion& r : sheet.cells) {
            SCOPED_TRACE(r.name);
            // The cell's inside, clear of its rim, as columns of ink bits.
            std::vector<std::vector<bool>> columns;
            // Six pixels are left out at the sides and three at top and bottom. For "new game"
            // that keeps x 26 to 299 and y 376 to 411, so 274 columns of 36 bits. The margin is
            // added to x, not taken from the right edge, so the unsigned arithmetic cannot wrap
            // below zero.
            for (std::uint32_t x = r.left + 6; x + 6 < r.right; ++x) {
                std::vector<bool> column;
                for (std::uint32_t y = r.top + 3; y + 3 < r.bottom; ++y) {
                    const std::uint8_t* p = &sheet.rgb[(std::size_t{y} * sheet.width + x) * 3];
                    // The darkest channel decides, so only near-white counts as ink: 200,190,185
                    // does, while a strong colour such as 255,200,100 does not.
                    column.push_back(std::min({p[0], p[1], p[2]}) >= 180);
                }
                columns.push_back(std::move(column));
            }
            std::set<std::vector<bool>> shapes(columns.begin(), columns.end());
            // Blank columns between letters are no shape of their own. Erasing by key does nothing
            // when the cell has no blank column.
            shapes.erase(std::vector<bool>(columns.front().size(), false));
            EXPECT_GE(shapes.size(), 8u);
            // The insert fails only when another cell has exactly the same bits, so this catches a
            // word drawn twice in the same position, not one shifted by a pixel.
            EXPECT_TRUE(looks.insert(columns).second) << "reads like another cell";
        }
    }
}

// The sheet decodes at its full size, every part the wait screen cuts has
// something in it, the parts added onto the band fade to black at their
// edges, the band wraps without a seam and nothing lies between the parts.
TEST_F(SampleDataTest, WaitScreenSheetFitsTheScreensCuts) {
    // Declared before the loader, which is given its handle, so the loader is destroyed first.
    CArchiveReader file;
    ASSERT_EQ(OpenArchiveMember(&file, "gd.arc", "WaitScreen.4ag", nullptr), S_OK);
    CGaf004Loader loader;
    ASSERT_EQ(fixtures::OpenGaf4(loader, file.GetHandle(), "WaitScreen.4ag"), 0u);
    SGaf4EntryInfo info = {};
    info.size = sizeof info;
    ASSERT_EQ(loader.GetEntryInfo(0, &info), 0u);
    constexpr std::uint32_t side = fixtures::kWaitSheetSide;
    // Must hold before decoding, because the buffer and the pitch below are sized from this side
    // and not from the picture.
    ASSERT_EQ(info.picture.width, side);
    ASSERT_EQ(info.picture.height, side);
    std::vector<std::uint32_t> px(side * side);
    // Describes px to the decoder: four bytes a pixel, rows of side * 4 bytes, red in bits 16 to
    // 23, green in 8 to 15 and blue in 0 to 7. No mask covers the top byte, so the at helper
    // strips it before comparing.
    SGaf4Target t = {};
    t.size = sizeof t;
    t.kind = kPixelKindMasked;
    t.pitch = side * 4;
    t.redMask = 0xFF0000;
    t.greenMask = 0xFF00;
    t.blueMask = 0xFF;
    t.bytesPerPixel = 4;
    t.pixels = px.data();
    ASSERT_EQ(loader.Decode(0, &t, 1, nullptr, nullptr), 0u);

    auto at = [&](std::uint32_t x, std::uint32_t y) { return px[y * side + x] & 0xFFFFFF; };
    auto brightest = [](std::uint32_t c) { return std::max({c >> 16, (c >> 8) & 0xFF, c & 0xFF}); };
    auto inside = [](const SheetRegion& r, std::uint32_t x, std::uint32_t y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    const SheetRegion& band = fixtures::kWaitSheetBand;
    const SheetRegion added[] = {fixtures::kWaitSheetPicture, fixtures::kWaitSheetCaption,
                                 fixtures::kWaitSheetStrip, fixtures::kWaitSheetItem};
    for (const SheetRegion& r : added) {
        SCOPED_TRACE(r.name);
        // The peak shows that something is drawn in the region, and the edge shows the fade. The
        // edge is the outermost ring of pixels, with x + 1 == r.right as its last column because
        // right is exclusive.
        std::uint32_t peak = 0, edge = 0;
        for (std::uint32_t y = r.top; y < r.bottom; ++y)
            for (std::uint32_t x = r.left; x < r.right; ++x) {
                peak = std::max(peak, brightest(at(x, y)));
                if (x == r.left || y == r.top || x + 1 == r.right || y + 1 == r.bottom)
                    edge = std::max(edge, brightest(at(x, y)));
            }
        EXPECT_GE(peak, 0xA0u);
        EXPECT_LE(edge, 2u);
    }
    // Columns 0 and 800 must match in every band row, so a copy of the band laid 800 pixels
    // further on continues without a jump.
    for (std::uint32_t y = band.top; y < band.bottom; ++y)
        ASSERT_EQ(at(0, y), at(800, y)) << "band row " << y;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            bool used = inside(band, x, y);
            for (const SheetRegion& r : added)
                used = used || inside(r, x, y);
            // An ASSERT, so that the first stray pixel ends the test instead of reporting one
            // failure for each pixel of a bad sheet.
            if (!used) {
                ASSERT_EQ(at(x, y), 0u) << x << "," << y;
            }
        }
}

TEST_F(SampleDataTest, CursorsPassTheirDigestsAndLoad) {
    input::CNullCursorSystem system;
    CCursorTable table;
    ASSERT_EQ(table.Load(folder_.c_str(), &system), S_OK);
    // Shape 0 is the reference: the shapes below must have ids different from it, so none of them
    // passes by merely sharing the arrow.
    const input::CursorId arrow = table.Get(0);
    const struct {
        std::uint32_t shape;
        std::uint32_t stepMs;  // 0: a still cursor
    } cursors[] = {{2, 0}, {3, 510}, {4, 140}};
    for (const auto& c : cursors) {
        SCOPED_TRACE(c.shape);
        const input::CursorImage* image = system.Image(table.Get(c.shape));
        ASSERT_NE(image, nullptr);
        ASSERT_NE(table.Get(c.shape), arrow);
        EXPECT_EQ(image->width, 32u);
        EXPECT_EQ(image->hotX, 0u);
        EXPECT_EQ(image->hotY, 0u);
        // Alpha is the top byte. The front pixel is the top left one, which is also the hot spot
        // at 0,0; the back pixel is the bottom right one.
        EXPECT_EQ(image->argb.front() >> 24, 0xFFu) << "the tip is drawn";
        EXPECT_EQ(image->argb.back() >> 24, 0u) << "the corner is clear";
        // An animated shape must report a change after its own step, 510 ms for shape 3 and 140 ms
        // for shape 4. The still shape 2 is given 5000 ms and must report none.
        EXPECT_EQ(table.Advance(c.shape, c.stepMs ? c.stepMs : 5000), c.stepMs != 0);
    }
}

TEST_F(SampleDataTest, FontTableRegistersBothPrivateFonts) {
    char path[300];
    // Starts at 1, so the 0 expected below proves that the lookup wrote it.
    int binary = 1;
    ASSERT_EQ(FindDefinitionFile(path, sizeof path, (folder_ + "eudd").c_str(), &binary), S_OK);
    EXPECT_EQ(binary, 0);
    CEudcDatabase eudc;
    ASSERT_EQ(eudc.LoadFile(path, false), S_OK);
    ASSERT_EQ(BuildFontTable(folder_.c_str(), &eudc), S_OK);
    EXPECT_EQ(TheFontTable().Count(), 6u);
    for (const char* file : {"eudc1.bin", "eudc2.bin"})
        EXPECT_EQ(font::PrivateFontRegistrations((folder_ + file).c_str()), 1) << file;
}

// The silence streams (three seconds) and every system sound is a short
// sound at 44.1 kHz; sound starts on them without a warning.
TEST_F(SampleDataTest, SoundsStartOnTheSilenceAndTheSystemSounds) {
    using namespace talvenia;
    // Chosen before the sound system starts, so the test needs no audio device.
    audio::SelectBackend(audio::Backend::Null);
    ASSERT_TRUE(engine::InitSoundSystem(nullptr));
    EXPECT_TRUE(engine::SoundOutputAvailable);
    EXPECT_TRUE(engine::LoadStaticSeSet());
    // The literals are converted to code page 932 to match the bytes of the captured reports. The
    // two negative checks would also pass on an empty capture; the expected message after them
    // shows that reports do arrive.
    EXPECT_FALSE(capture_.Contains(text::Cp932("警告")));
    EXPECT_FALSE(capture_.Contains("load failed"));
    EXPECT_TRUE(capture_.Contains(text::Cp932("サウンドの再生が可能です。")));

    const std::string silence = folder_ + "silent.bin", system = folder_ + "k0000.bin";
    lib::COV voice;
    ASSERT_EQ(voice.Open(silence.c_str(), 0), 0);
    // The silence must not count as a whole sound, while each system sound below must. One voice
    // object serves all the files and is released before each new open.
    EXPECT_FALSE(voice.IsWholeSound());
    voice.Release();
    for (std::uint32_t i = 0; i < engine::kStaticSeCount; ++i) {
        ASSERT_EQ(voice.Open(system.c_str(), i), 0) << i;
        EXPECT_TRUE(voice.IsWholeSound()) << i;
        EXPECT_EQ(voice.Format().samplesPerSec, 44100u) << i;
        voice.Release();
    }
    // Indices start at 0, so the count itself is the first one past the end. Its refusal, after
    // every lower index has opened, pins the number of sounds exactly. The music and gallery
    // checks end the same way.
    EXPECT_EQ(voice.Open(system.c_str(), engine::kStaticSeCount), -1);
    // The music: pieces that stream and loop.
    const std::string music = folder_ + "BM0000.bin";
    for (std::uint32_t i = 0; i < fixtures::kSampleMusicPieces; ++i) {
        // Set before Open and read back after it, so opening a piece must not clear the flag.
        // Setting it on each pass avoids relying on it surviving Release.
        voice.SetLoop(true);
        ASSERT_EQ(voice.Open(music.c_str(), i), 0) << i;
        EXPECT_FALSE(voice.IsWholeSound()) << i;
        EXPECT_TRUE(voice.Loop()) << i;
        voice.Release();
    }
    EXPECT_EQ(voice.Open(music.c_str(), fixtures::kSampleMusicPieces), -1);
    // The gallery's voices, one for every voice number of the catalogue.
    const std::string voices = folder_ + "bv9999";
    for (std::uint32_t i = 0; i < fixtures::kSampleGalleryVoices; ++i) {
        ASSERT_EQ(voice.Open(voices.c_str(), i), 0) << i;
        voice.Release();
    }
    EXPECT_EQ(voice.Open(voices.c_str(), fixtures::kSampleGalleryVoices), -1);
    // The set is released while the sound system is still up, in reverse order of the start.
    engine::ReleaseStaticSeSet();
    engine::ShutdownSoundSystem();
}

TEST_F(SampleDataTest, InstallConfigNamesTheDataFolderForEveryValue) {
    const std::string config = dir_->File("config");
    // Without its final separator: the file still holds the folder with one.
    fixtures::WriteSampleInstallConfig(config, dir_->File("data"));
    // Removed so that none of these variables can influence the values queried below.
    for (const char* v : {kInstallEnv, kHdEnv, kCdEnv})
        ::unsetenv(v);
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv. After that, saved is only
    // tested for null, which tells an unset variable from an empty one.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    os::CInstallConfig install;
    // The result is kept and asserted only once the environment is restored, since a failed ASSERT
    // here would leave the test folder set for later tests.
    const std::uint32_t opened = install.Open(product::kInstallKey, {});
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(opened, os::ERROR_SUCCESS);
    for (const char* name : {"Install", "HD", "CD"}) {
        SCOPED_TRACE(name);
        std::string value;
        EXPECT_EQ(install.QueryFolder(name, nullptr, 260, &value), os::ERROR_SUCCESS);
        // The fixture was given the folder without its slash, yet the value must equal folder_,
        // which has one.
        EXPECT_EQ(value, folder_);
    }
    // Reads the raw file as well, to show that the separator is stored there and not added by the
    // reader.
    const fixtures::Bytes bytes =
        fixtures::ReadFileBytes(config + "/" + product::kInstallKey + "/install.conf");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("HD=" + folder_ + "\n"), std::string::npos);
}

// The game-data archives through the table classes the program reads them
// with.
TEST_F(SampleDataTest, GameDataTablesLoadThroughTheirClasses) {
    // Declared first, so it is destroyed after the table objects below it.
    const fixtures::ScopedReset tables{game::ReleaseGameTables};
    game::CCharaInfo chara;
    // The record index starts at 0, so index 2 is "character 3".
    ASSERT_EQ(chara.LoadTableFromArchive("CharaInfo.bin", 2), S_OK);
    EXPECT_STREQ(chara.GetName(), "character 3");
    // Fills the beast info held inside chara, using the record number chara has just loaded. The
    // growth below is applied to the completed character.
    ASSERT_EQ(
        game::TUtilityGodBreastData(*chara.GetBeastInfoAddress(),
                                    static_cast<std::int32_t>(chara.GetGodBeastRecordNumber())),
        S_OK);
    EXPECT_EQ(chara.GetBeastNumber(), 3u);
    ASSERT_EQ(game::ApplyGrowth(chara, 99, false), S_OK);
    EXPECT_EQ(chara.GetMaxHp(), 100 + 990 + 3);
    game::CGodBeastInfo last;
    // Beast numbers start at 1, so the count itself is a valid number and names the last record.
    EXPECT_EQ(game::TUtilityGodBreastData(last, fixtures::kSampleGodBeasts), S_OK);
    EXPECT_EQ(last.GetNumber(), fixtures::kSampleGodBeasts);

    for (std::uint32_t b = 0; b < game::kPlayerBeasts; ++b) {
        // The sets are numbered from marker + 1. Beast 0 loads marker + 1 and its first skill has
        // id 101; beast 1 loads marker + 2 and starts at 201.
        ASSERT_EQ(game::SkillSet(b).LoadTableFromArchiveByNumber(
                      fixtures::kSamplePlayerSetMarker + 1 + b, 0),
                  S_OK);
        EXPECT_EQ(game::SkillSet(b).GetAt(0)->GetGlobalId(),
                  static_cast<std::int32_t>(100 * (b + 1) + 1));
        ASSERT_EQ(game::SkillSorvaneList(b).LoadTableFromArchiveByNumber(b, 0), S_OK);
    }
    EXPECT_STREQ(game::SkillSet(0).GetAt(0)->GetName(), "skill 101");
    for (std::uint32_t d = 0; d < 3; ++d)
        for (std::uint32_t k = 1; k <= 43; k += 42) {
            game::CSkillArray set;
            ASSERT_EQ(set.LoadTableFromArchiveByNumber(fixtures::SampleEnemySetMarker(d) + k, 0),
                      S_OK);
            // The step of 42 visits only k = 1 and k = 43, which must give beast ids 16 and 58 for
            // each of the three values of d.
            EXPECT_EQ(set.GetAt(0)->GetBeastId(), static_cast<std::int32_t>(15 + k));
        }
    ASSERT_EQ(game::TUtilityLearningSkill(chara, 2, 0), S_OK);
    // The cell index starts at 0 while the skill's local id starts at 1, so skill 2 is found in
    // cell 1.
    EXPECT_EQ(chara.GetBeastCell(1, 0)->GetSkill()->GetLocalId(), 2);
    EXPECT_EQ(game::SkillBullet().Create(), S_OK);
    EXPECT_EQ(game::SkillBullet().GetRunLength(15), fixtures::kSampleSkillsPerSet);
    game::SkillBullet().Release();

    ASSERT_EQ(game::LoadMissonEMPartyInfo(1), S_OK);
    // Three entries for each unit, which is also the size of the entries array filled below.
    EXPECT_EQ(game::PartyArray().GetCount(), 3 * fixtures::kSampleEnemyUnits);
    for (std::int32_t unit = 1; unit <= static_cast<std::int32_t>(fixtures::kSampleEnemyUnits);
         ++unit) {
        const game::CPartyInfo* entries[3] = {};
        ASSERT_EQ(game::GetEnemyParty(unit, entries, nullptr, nullptr), S_OK) << unit;
        game::CCharaInfo enemy;
        // The party entry names the file that holds its character, so this follows the link from
        // one table to the other.
        const std::string member = std::string("EMCharaInfo") + entries[0]->GetDataName() + ".bin";
        // Record numbers in the party entry start at 1 and the table index at 0, hence the minus
        // one.
        EXPECT_EQ(
            enemy.LoadTableFromArchive(
                member.c_str(), static_cast<std::uint32_t>(entries[0]->GetRecordNumber(2) - 1)),
            S_OK);
        EXPECT_EQ(enemy.GetHp(), 120);
    }

    game::CTrainerInfoLoader trainer;
    ASSERT_EQ(trainer.LoadTrainerRecord("Info000.vosk", "Training01.bin",
                                        game::TrainerRecordNumber(5, 2)),
              S_OK);
    EXPECT_EQ(trainer.GetRecordNumber(), 15);
    game::CMissionResultLoader ranks;
    // Set before loading, because the load call names only the member and not the archive.
    ranks.SetArchiveName("MRBin.arc");
    ASSERT_EQ(ranks.LoadTableFromArchive(game::MissionResultMember(1), 0), S_OK);
    EXPECT_EQ(ranks.GetCount(), fixtures::kSampleMissions);
    // A value of 20 is past the bound 11 but short of 21, which gives rank 1.
    EXPECT_EQ(game::RankMission(ranks, 2, 20).rank, 1) << "bounds 11, 21, 31";
}

}  // namespace

}  // namespace talvenia::app
