/*
 * Checks the message text pack in two ways: as bytes in a file and as state in memory. For the
 * file tests, Load and Save go through one temporary path and the results are compared with chunks
 * the fixture writer builds from plain records, which pins the layout byte by byte. The other
 * tests cover name limits, what clearing and committing touch, how the text mode is read, and the
 * global pack chosen by the current scene window. That global state is shared between tests, so
 * the fixture holds a reset for it.
 */
#include "engine/text/AdvTextInfoPack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/text/GlyphSource.h"
#include "engine/text/TextState.h"
#include "fixtures/Bytes.h"
#include "fixtures/MessageTextWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;

// Reports one fixed window; -1 stands for no current window. SetSceneWindowParam receives its
// address, so an instance has to live as long as it is installed.
class FixedWindow : public ISceneWindowParam {
public:
    explicit FixedWindow(std::int32_t window) : window_(window) {}
    std::int32_t GetCurrentWindow() const override { return window_; }

private:
    std::int32_t window_;
};

class AdvTextInfoPack : public ::testing::Test {
protected:
    // Returns the result instead of asserting it, because many callers expect a refusal. Opening
    // is checked with EXPECT, as ASSERT cannot be used in a function that returns a value.
    HRESULT Load(CAdvTextInfoPack& pack, const Bytes& bytes) {
        fixtures::WriteFileBytes(path_, bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(path_.c_str(), true, false, false), S_OK);
        return pack.LoadChunk(&file);
    }
    // The inner block destroys the file object before the bytes are read back. Each call replaces
    // what the previous Load or Save left at the path.
    Bytes Save(const CAdvTextInfoPack& pack) {
        {
            CRWFile file;
            EXPECT_EQ(file.Open(path_.c_str(), true, true, true), S_OK);
            EXPECT_EQ(pack.SaveChunk(&file), S_OK);
        }
        return fixtures::ReadFileBytes(path_);
    }

    // Declared first, so it is destroyed after the other members.
    const fixtures::ScopedReset reset_{ResetTextState};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // Built from dir_, so it must stay declared below it.
    std::string path_ = dir_.File("atxi.bin");
};

// A page with a value in nearly every field. The tests take it as a valid chunk and then change
// one thing at a time, so it has to keep loading with S_OK.
fixtures::AdvTextRecord Page() {
    fixtures::AdvTextRecord r;
    r.nameFlags = 1;
    r.voiceId = 12;
    r.textNumber = 34;
    r.scenario = "chapter1.cd3";
    // Mode 2 with option 0x40: a name is allowed, but the text does not wait for input.
    r.textMode = 2 | 0x40;
    r.revealMode = 2;
    r.colour = 5;
    r.font = 3;
    r.x = 10;
    r.y = 400;
    r.width = 780;
    r.height = 180;
    r.skin = "plain";
    r.stream = fixtures::RbtsChunk({"name", "first line", "sec"}, 3, 3);
    r.ruby0 = {{1, 0, 5, 1, 2, "ruby", {}}};
    r.ruby1 = {{0, 0, 0, 0, 0, "", {}}};
    r.link0 = {{7, 1, 2, 3, 4, 5, "x", {}}};
    r.font1 = {{2, 2, 0, 3, 0xFFFE, 0xFF000001, 0xFF000000}};
    r.indents = {{1, 1}};
    r.colours = {{2, 1, 9}};
    return r;
}

TEST_F(AdvTextInfoPack, AFreshPackRoundTrips) {
    CAdvTextInfoPack pack;
    const Bytes saved = Save(pack);
    const Bytes expected = fixtures::AdvTextChunk({});
    EXPECT_EQ(saved, expected);
    // The checksum covers the 239 bytes in front of it and is stored high byte first at offsets
    // 239 and 240.
    EXPECT_EQ(lib::LoadBigEndian16(saved.data() + 239),
              lib::Crc16Update(saved.data(), 239, nullptr));

    CAdvTextInfoPack back;
    // Moved off its default, so that the 67 below must come from the file and not from the
    // constructor.
    back.windowX = 1;
    ASSERT_EQ(Load(back, saved), S_OK);
    EXPECT_EQ(back.windowX, 67);
    EXPECT_EQ(back.windowY, 50);
    EXPECT_EQ(back.windowWidth, -1);
    EXPECT_EQ(back.windowHeight, -1);
    EXPECT_EQ(back.colourOverride, -1);
    EXPECT_EQ(back.fontOverride, -1);
    EXPECT_EQ(back.stream.LineCount(), 0u);
    EXPECT_TRUE(back.ruby[0].Entries().empty());
}

TEST_F(AdvTextInfoPack, APageRoundTripsAndLoadsWithoutContinuation) {
    const Bytes page = fixtures::AdvTextChunk(Page());
    CAdvTextInfoPack pack;
    // Set to non-zero values because loading has to put them back to zero.
    pack.continuationParagraph = 3;
    pack.continuationColumn = 4;
    pack.continuationByte = 5;
    ASSERT_EQ(Load(pack, page), S_OK);
    EXPECT_EQ(pack.continuationParagraph, 0);
    EXPECT_EQ(pack.continuationColumn, 0);
    EXPECT_EQ(pack.continuationByte, 0u);
    EXPECT_STREQ(pack.scenarioName, "chapter1.cd3");
    EXPECT_STREQ(pack.skinName, "plain");
    EXPECT_EQ(pack.GetRevealMode(), 2);
    EXPECT_EQ(pack.stream.LineCount(), 3u);
    EXPECT_EQ(pack.ruby[1].CountCommitted(), 1u);
    // Saving the loaded pack must give the same bytes again, so nothing of the page is lost or
    // normalised on the way.
    EXPECT_EQ(Save(pack), page);

    // The position is worked out from the stream: the last of the three lines has index 2, and
    // "sec" ends at column 3, byte 3.
    pack.UpdateContinuation();
    EXPECT_EQ(pack.continuationParagraph, 2);
    EXPECT_EQ(pack.continuationColumn, 3);
    EXPECT_EQ(pack.continuationByte, 3u);
}

TEST_F(AdvTextInfoPack, DamagedHeadersAreRefused) {
    const Bytes page = fixtures::AdvTextChunk(Page());
    // One flipped bit in any header byte is enough for a refusal. The damage is made on a copy, so
    // the errors do not add up.
    for (std::size_t i = 0; i < CAdvTextInfoPack::kHeaderBytes; ++i) {
        Bytes damaged = page;
        damaged[i] ^= 0x01;
        CAdvTextInfoPack pack;
        EXPECT_EQ(Load(pack, damaged), HR_DAMAGED_DATA) << "byte " << i;
    }
    // With a correct CRC: names that fill their fields and modes beyond 2.
    struct Case {
        const char* what;
        void (*change)(fixtures::AdvTextRecord&);
    };
    // The first cases probe limits: 128 characters fit in the scenario name and 64 in the skin
    // name, so 129 and 65 leave no room for the terminator. 0x2F is option 0x20 on top of mode 15,
    // which shows that an option does not hide a bad mode.
    const Case cases[] = {
        {"scenario name", [](fixtures::AdvTextRecord& r) { r.scenario.assign(129, 's'); }},
        {"skin name", [](fixtures::AdvTextRecord& r) { r.skin.assign(65, 'k'); }},
        {"text mode 3", [](fixtures::AdvTextRecord& r) { r.textMode = 3; }},
        {"text mode 0x2F", [](fixtures::AdvTextRecord& r) { r.textMode = 0x2F; }},
        {"reveal mode 3", [](fixtures::AdvTextRecord& r) { r.revealMode = 3; }},
        {"run section", [](fixtures::AdvTextRecord& r) { r.ruby0[0].textLength = 1025; }},
        {"stream", [](fixtures::AdvTextRecord& r) { r.stream[0] = 'X'; }},
        {"colour section tag",
         [](fixtures::AdvTextRecord& r) {
             // An empty colour section under a foreign tag: the tag has to match the section's
             // place.
             fixtures::SectionOverrides o;
             o.tag = "INDT";
             r.sectionBytes[7] = fixtures::ColourSection({}, o);
         }},
        {"font section count",
         [](fixtures::AdvTextRecord& r) {
             fixtures::SectionOverrides o;
             // The section claims one record but holds none.
             o.count = 1;
             r.sectionBytes[4] = fixtures::FontSection({}, o);
         }},
    };
    for (const Case& c : cases) {
        // A new page for each case, since the change works on it in place.
        fixtures::AdvTextRecord r = Page();
        c.change(r);
        CAdvTextInfoPack pack;
        EXPECT_EQ(Load(pack, fixtures::AdvTextChunk(r)), HR_DAMAGED_DATA) << c.what;
        // Even a refused load must leave the name terminated, or later readers would run past the
        // field.
        EXPECT_LT(std::strlen(pack.scenarioName), sizeof pack.scenarioName) << c.what;
    }
    fixtures::AdvTextRecord options = Page();
    // 0x62 is mode 2 with the options 0x20 and 0x40, both legal.
    options.textMode = 0x62;
    CAdvTextInfoPack pack;
    EXPECT_EQ(Load(pack, fixtures::AdvTextChunk(options)), S_OK) << "options above the mode";
    Bytes cut = fixtures::AdvTextChunk(Page());
    // The cut falls inside the header, ahead of the checksum at 239, so the result is an end of
    // file and not damaged data.
    cut.resize(100);
    EXPECT_EQ(Load(pack, cut), HR_HANDLE_EOF);
}

TEST_F(AdvTextInfoPack, AFailedWriteIsReturned) {
    // The file must exist for the read-only open to succeed. The pack, its stream and one of its
    // lists are then tried separately, as each has to pass the write error on.
    fixtures::WriteFileBytes(path_, {});
    CRWFile file;
    ASSERT_EQ(file.Open(path_.c_str(), true, false, false), S_OK);
    CAdvTextInfoPack pack;
    EXPECT_TRUE(Failed(pack.SaveChunk(&file))) << "a file opened for reading only";
    EXPECT_TRUE(Failed(pack.stream.Write(&file)));
    EXPECT_TRUE(Failed(pack.indents.Save(&file, nullptr)));
}

TEST_F(AdvTextInfoPack, NamesAndClear) {
    CAdvTextInfoPack pack;
    EXPECT_EQ(pack.SetTextOrigin(3, std::string(128, 'a').c_str()), S_OK);
    EXPECT_EQ(std::strlen(pack.scenarioName), 128u);
    // A name that is too long is cut to 128 characters and still stored, together with the new
    // text number; the error tells the caller about the cut. SetSkinName differs: it refuses and
    // keeps the old name.
    EXPECT_EQ(pack.SetTextOrigin(4, std::string(129, 'b').c_str()), HR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(pack.scenarioName), std::string(128, 'b'));
    EXPECT_EQ(pack.textNumber, 4u);
    EXPECT_EQ(pack.SetTextOrigin(4, nullptr), E_INVALIDARG);

    EXPECT_EQ(pack.SetSkinName(std::string(64, 'k').c_str()), S_OK);
    EXPECT_EQ(pack.SetSkinName(std::string(65, 'x').c_str()), E_INVALIDARG);
    EXPECT_EQ(std::string(pack.skinName), std::string(64, 'k'));
    EXPECT_EQ(pack.SetSkinName(nullptr), E_INVALIDARG);

    pack.windowX = 5;
    pack.windowWidth = 600;
    pack.textMode = 2;
    pack.nameFlags = 1;
    pack.voiceId = 8;
    pack.colourOverride = 2;
    ASSERT_EQ(pack.stream.AppendText("ab\ncd"), S_OK);
    ASSERT_EQ(pack.indents.Add(1, 1), S_OK);
    pack.UpdateContinuation();
    EXPECT_EQ(pack.continuationParagraph, 1);
    // Clearing resets what belongs to one message (flags, voice, overrides, stream, runs,
    // continuation) and keeps the window's set-up: skin, position, size and text mode.
    pack.Clear();
    EXPECT_EQ(std::string(pack.skinName), std::string(64, 'k'));
    EXPECT_EQ(pack.windowX, 5);
    EXPECT_EQ(pack.windowWidth, 600);
    EXPECT_EQ(pack.textMode, 2u);
    EXPECT_EQ(pack.nameFlags, 0u);
    EXPECT_EQ(pack.voiceId, 0u);
    EXPECT_EQ(pack.colourOverride, -1);
    EXPECT_EQ(pack.stream.LineCount(), 0u);
    EXPECT_TRUE(pack.indents.Entries().empty());
    EXPECT_EQ(pack.continuationParagraph, 0);
}

TEST_F(AdvTextInfoPack, CommitMarksTheTextAndItsRuns) {
    CAdvTextInfoPack pack;
    // Every list gets exactly one entry, so a committed count of 1 or 0 tells whether Commit
    // reached it.
    ASSERT_EQ(pack.stream.AppendText("ab"), S_OK);
    ASSERT_EQ(pack.colours.Add(0, 1, 2), S_OK);
    const STextRubyRecord r{0, 0, 1, 1, 0, "x", 1};
    ASSERT_EQ(pack.ruby[0].AddRuby(&r), S_OK);
    ASSERT_EQ(pack.ruby[1].AddRuby(&r), S_OK);
    ASSERT_EQ(pack.Commit(), S_OK);
    EXPECT_EQ(pack.stream.MarkLineCount(), 1u);
    EXPECT_EQ(pack.colours.CountCommitted(), 1u);
    EXPECT_EQ(pack.ruby[1].CountCommitted(), 1u);
    EXPECT_EQ(pack.ruby[0].CountCommitted(), 0u) << "the ruby commands commit their own";
}

TEST_F(AdvTextInfoPack, ModesAnswerNameAndWait) {
    struct Case {
        std::uint32_t mode;
        bool name, wait;
    };
    // Mode 0 allows both and mode 1 neither, whatever options are set (0x40 and 0x41). In mode 2
    // the options decide: 0x40 allows the name, 0x20 the wait, so 0x62 gives both.
    const Case cases[] = {{0, true, true},      {1, false, false},   {2, false, false},
                          {0x42, true, false},  {0x22, false, true}, {0x62, true, true},
                          {0x41, false, false}, {0x40, true, true},  {3, false, false}};
    for (const Case& c : cases) {
        CAdvTextInfoPack pack;
        pack.textMode = c.mode;
        EXPECT_EQ(pack.AllowsName(), c.name) << c.mode;
        EXPECT_EQ(pack.WaitsForInput(), c.wait) << c.mode;
    }
}

TEST_F(AdvTextInfoPack, TheGlobalPackOfTheCurrentWindow) {
    EXPECT_EQ(GetCurrentAdvTextInfo(), nullptr) << "before start-up";
    CreateAdvTextInfoPacks();
    CAdvTextInfoPack* pack = GetCurrentAdvTextInfo();
    ASSERT_NE(pack, nullptr);
    pack->voiceId = 3;
    // Both 0 and -1 clear this pack, while 1 is refused with an error and leaves the 3 in place.
    // The value is set again before each call, so that every clear has something to remove.
    ClearAdvTextInfo(0);
    EXPECT_EQ(pack->voiceId, 0u);
    pack->voiceId = 3;
    ClearAdvTextInfo(-1);
    EXPECT_EQ(pack->voiceId, 0u);
    pack->voiceId = 3;
    capture_.Clear();
    ClearAdvTextInfo(1);
    EXPECT_EQ(pack->voiceId, 3u);
    EXPECT_TRUE(capture_.Contains("error"));

    const FixedWindow none(-1);
    SetSceneWindowParam(&none);
    // Drops the error of the refused clear, which would otherwise satisfy the check below.
    capture_.Clear();
    EXPECT_EQ(GetCurrentAdvTextInfo(), nullptr);
    EXPECT_TRUE(capture_.Contains("error"));
    // Without a scene window object the lookup falls back to window 0.
    SetSceneWindowParam(nullptr);
    EXPECT_EQ(GetCurrentAdvTextInfo(), pack);
}

// The pack, the scene window and an installed glyph source go with one call.
TEST_F(AdvTextInfoPack, ResetDropsThePackTheSceneWindowAndTheGlyphSource) {
    CreateAdvTextInfoPacks();
    const FixedWindow none(-1);
    SetSceneWindowParam(&none);
    IGlyphSource& main = GlyphSource();
    // A source that fails every request; the test compares its address and nothing else.
    struct Installed : IGlyphSource {
        const font::CFont* SelectFont(const font::CFont*) override { return nullptr; }
        void RestoreFont(const font::CFont*) override {}
        bool GetTextMetrics(font::TextMetrics*) override { return false; }
        std::uint32_t GetGlyphOutline(std::uint32_t, std::uint32_t, font::GlyphMetrics*,
                                      std::uint32_t, void*, const font::GlyphMatrix&) override {
            return 0;
        }
        bool GetCharABCWidths(std::uint32_t, std::uint32_t, font::AbcWidths*) override {
            return false;
        }
    } installed;
    SetGlyphSource(&installed);
    ASSERT_EQ(&GlyphSource(), &installed);

    ResetTextState();
    EXPECT_EQ(&GlyphSource(), &main);
    EXPECT_EQ(GetCurrentAdvTextInfo(), nullptr) << "no pack";
    // The null above could also come from a window object still answering -1. With the pack back,
    // a non-null result proves that this object was dropped too.
    CreateAdvTextInfoPacks();
    EXPECT_NE(GetCurrentAdvTextInfo(), nullptr) << "window 0 again";
}

}  // namespace

}  // namespace talvenia::engine
