/*
 * Checks how a request for a face, height and weight becomes a font: which file is chosen, which
 * name is reported, what the metrics say and which pixels a text run covers. A face is found
 * through private registrations and the face map, and an unknown one gets a substitute. Both
 * tables outlive a single font, so tests take back the files they register and reset the map after
 * loading rows. Face names are passed in code page 932, while text runs and map files are UTF-8.
 */
#include "platform/font/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/FontFiles.h"
#include "fixtures/OddFiles.h"
#include "fixtures/TempDir.h"
#include "platform/font/FaceMap.h"
#include "platform/os/LastError.h"
#include "platform/text/Cp932.h"

namespace talvenia::font {

namespace {

// The face must already be in code page 932; plain ASCII names are the same bytes in either
// encoding.
font::FontPtr Make(const char* faceCp932, std::int32_t height, std::int32_t weight = 0) {
    font::FontRequest r;
    r.face = faceCp932;
    r.height = height;
    r.weight = weight;
    r.charSet = 128;
    return font::CreateFont(r);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The unnamed stream closes at the end of this statement, so the file is complete when a
    // caller registers it. Binary mode keeps the bytes as they are.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(Font, SystemFacesComeFromTheMappedFonts) {
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const font::FontPtr f = Make(text::Utf8ToCp932(c.face).c_str(), 10);
        ASSERT_NE(f, nullptr);
        // The family is that of the font really opened, whereas the text face below stays the name
        // that was asked for. The two differ for a mapped face.
        EXPECT_EQ(f->Family(), c.family) << f->FilePath();
        EXPECT_EQ(f->GetTextFace(), text::Utf8ToCp932(c.face));
    }
}

TEST(Font, UnknownFaceReportsTheSubstituteChosen) {
    const font::FontPtr f = Make("No Such Face 42", 12);
    ASSERT_NE(f, nullptr);
    // Unlike a mapped face, an unknown one does not have its name echoed back.
    EXPECT_NE(f->GetTextFace(), "No Such Face 42");
    EXPECT_FALSE(f->GetTextFace().empty());
}

TEST(Font, MetricsFollowTheHeightConvention) {
    // Positive: the cell height; negative: the em, the cell adding the
    // internal leading on top.
    const std::int32_t heights[] = {10, 16, 24, -16, -24};
    for (const std::int32_t h : heights) {
        SCOPED_TRACE(h);
        const font::FontPtr f = Make(text::Cp932("ＭＳ ゴシック"), h, 700);
        ASSERT_NE(f, nullptr);
        const font::TextMetrics& m = f->GetMetrics();
        EXPECT_EQ(m.ascent + m.descent, m.height);
        EXPECT_GT(m.ascent, m.descent);
        EXPECT_GE(m.internalLeading, 0);
        // A height of 24 gives a cell of exactly 24. For -16 the cell less its internal leading is
        // 16, so the whole cell may be taller than that.
        if (h > 0)
            EXPECT_EQ(m.height, h);
        else
            EXPECT_EQ(m.height - m.internalLeading, -h);
        EXPECT_EQ(m.weight, 700);
    }
    // One face scales linearly: the 24-pixel cell keeps the 16-pixel shape.
    const auto a = Make(text::Cp932("ＭＳ ゴシック"), 16)->GetMetrics();
    // Kept by value, as the font made here is released at the end of the statement. Going from 16
    // to 32 should double each figure, with one pixel allowed for rounding.
    const auto b = Make(text::Cp932("ＭＳ ゴシック"), 32)->GetMetrics();
    EXPECT_NEAR(b.ascent, 2 * a.ascent, 1);
    EXPECT_NEAR(b.internalLeading, 2 * a.internalLeading, 1);
}

TEST(Font, PrivateFontIsFoundByItsExactFaceWhileRegistered) {
    fixtures::TempDir dir;
    const std::string path = dir.File("eudc2.bin");
    // The copy carries a face name that nothing else has, and its extension is not that of a font,
    // so only the registration can lead to it.
    ASSERT_TRUE(fixtures::WriteRenamedFont(fixtures::kMinchoFontPath, path, "Talvenia文字"));
    const char* face = text::Cp932("Talvenia文字");
    // Taken before registering, to show that the file is not found by itself.
    EXPECT_NE(Make(face, 10)->FilePath(), path);

    ASSERT_EQ(font::AddPrivateFont(path.c_str()), 1);
    // Registering the same path again succeeds and raises its count to 2 instead of being turned
    // away.
    ASSERT_EQ(font::AddPrivateFont(path.c_str()), 1);
    EXPECT_EQ(font::PrivateFontRegistrations(path.c_str()), 2);
    font::FontPtr f = Make(face, 10);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FilePath(), path);
    EXPECT_EQ(f->GetTextFace(), face);
    // This is the beginning of the registered name, so a prefix match would wrongly find the file.
    EXPECT_NE(Make("Talvenia", 10)->FilePath(), path) << "exact names only";

    // Removal lowers the count from 2 to 1 and the face is still found. The second removal takes
    // it to 0, after which the face falls to a substitute and a third removal has nothing to take.
    EXPECT_TRUE(font::RemovePrivateFont(path.c_str()));
    EXPECT_EQ(Make(face, 10)->FilePath(), path);
    EXPECT_TRUE(font::RemovePrivateFont(path.c_str()));
    f = Make(face, 10);
    EXPECT_NE(f->FilePath(), path);
    EXPECT_NE(f->GetTextFace(), face);
    EXPECT_FALSE(font::RemovePrivateFont(path.c_str()));
}

TEST(Font, TinyWrittenFontRegistersAndDrawsItsSquare) {
    fixtures::TempDir dir;
    const std::string path = dir.File("tiny.ttf");
    WriteBytes(path, fixtures::TinyFontBytes("Tiny Square"));
    ASSERT_EQ(font::AddPrivateFont(path.c_str()), 1);
    // A negative height sets the em, so 1,000 font units are 20 pixels here and the square's 800
    // units come to 16, with no partly covered edge.
    const font::FontPtr f = Make("Tiny Square", -20);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FilePath(), path);
    // "A" and "あ" are the square, 800 of 1000 units wide; "B" has no glyph.
    std::int32_t covered = 0;
    // The callback runs once for each covered pixel, so counting the calls measures the drawn
    // area.
    const auto plot = [&](std::int32_t, std::int32_t, std::uint8_t) { ++covered; };
    EXPECT_EQ(font::RenderTextRun(*f, "A", 0, 20, plot), 20);
    EXPECT_EQ(covered, 16 * 14);
    covered = 0;
    // The literal is split because a B straight after the last escape would be read as another hex
    // digit of it. The count stays that of one square, so B adds no pixels.
    font::RenderTextRun(*f,
                        "\xE3\x81\x82"
                        "B",
                        0, 20, plot);
    EXPECT_EQ(covered, 16 * 14);
    EXPECT_TRUE(font::RemovePrivateFont(path.c_str()));
}

// A raw resource fork holding one 'sfnt' resource: the font as a fork
// beside a file would carry it.
std::vector<std::uint8_t> ResourceForkWith(const std::vector<std::uint8_t>& sfnt) {
    std::vector<std::uint8_t> out;
    // Writes the highest byte first: be(50, 2) appends 0x00 and then 0x32.
    const auto be = [&out](std::uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The data part is the font with its own four-byte length in front.
    const auto dataLength = static_cast<std::uint32_t>(4 + sfnt.size());
    // Where the data starts, where the map starts, and the length of each. The map's 50 bytes are
    // 28 up to the type list, 10 for that list and 12 for the single reference.
    const std::uint32_t header[] = {16, 16 + dataLength, dataLength, 50};
    for (const std::uint32_t v : header)
        be(v, 4);
    be(static_cast<std::uint32_t>(sfnt.size()), 4);
    out.insert(out.end(), sfnt.begin(), sfnt.end());
    for (const std::uint32_t v : header)  // the map repeats the header
        be(v, 4);
    be(0, 4);           // next map
    be(0, 2);           // file reference
    be(0, 2);           // attributes
    be(28, 2);          // type list, from the map
    be(50, 2);          // name list, from the map
    // Counts in the map are stored less one, so zero stands for one entry here and for the
    // resource below.
    be(0, 2);           // one type
    be(0x73666E74, 4);  // 'sfnt'
    be(0, 2);           // one resource
    // Two bytes of count and eight of type entry come before the reference, which makes 10.
    be(10, 2);          // its reference, from the type list
    be(128, 2);         // id
    be(0xFFFF, 2);      // no name
    be(0, 4);           // attributes and data offset
    be(0, 4);
    return out;
}

TEST(Font, TextRunLeavesOutGlyphsPastTheGlyphEdge) {
    fixtures::TempDir dir;
    const std::string path = dir.File("tiny.ttf");
    WriteBytes(path, fixtures::TinyFontBytes("Tiny Square"));
    ASSERT_EQ(font::AddPrivateFont(path.c_str()), 1);
    // The square is 800 of 1000 units wide: 1,600 pixels at an em of 2,000,
    // inside the glyph cache's edge; 3,277 at 4,096, past it.
    struct Case {
        std::int32_t height;
        std::int32_t advance;
        std::int64_t covered;
    } cases[] = {{-2000, 2000, 1600 * 1400}, {-4096, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const font::FontPtr f = Make("Tiny Square", c.height);
        ASSERT_NE(f, nullptr);
        std::int64_t covered = 0;
        EXPECT_EQ(font::RenderTextRun(*f, "A", 0, 0,
                                      [&](std::int32_t, std::int32_t, std::uint8_t) { ++covered; }),
                  c.advance);
        EXPECT_EQ(covered, c.covered);
    }
    EXPECT_TRUE(font::RemovePrivateFont(path.c_str()));
}

TEST(Font, PrivateFontRefusals) {
    fixtures::TempDir dir;
    std::ofstream(dir.File("junk.bin")) << "not a font at all";
    std::ofstream(dir.File("empty.bin")).flush();
    // Only the named file's own bytes count (its digest was made of them),
    // not a font in a resource fork beside it.
    std::ofstream(dir.File("forked.bin")) << "not a font either";
    std::filesystem::create_directories(dir.File("resource.frk"));
    // This is a loadable font under the same file name, so a loader that looked into the fork
    // would accept forked.bin and fail the test.
    const std::vector<std::uint8_t> fork = ResourceForkWith(fixtures::TinyFontBytes("Forked"));
    WriteBytes(dir.File("resource.frk/forked.bin"), fork);
    struct Case {
        std::string path;
        // The expected code is 2 for a path that is no file, be it missing or a folder, and 13 for
        // a file that exists but holds no font.
        std::uint32_t error;
    } cases[] = {{dir.File("missing.bin"), 2},
                 {dir.File("junk.bin"), 13},
                 {dir.File("empty.bin"), 13},
                 {dir.File("forked.bin"), 13},
                 {dir.File("resource.frk"), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so that a code left by the one before cannot satisfy the check.
        os::SetLastError(0);
        EXPECT_EQ(font::AddPrivateFont(c.path.c_str()), 0);
        EXPECT_EQ(os::GetLastError(), c.error);
        EXPECT_EQ(font::PrivateFontRegistrations(c.path.c_str()), 0);
    }
    // The fork is a font file of its own.
    const std::string forkPath = dir.File("resource.frk/forked.bin");
    // Shows that the fork itself loads, so the refusal above came from looking at forked.bin alone
    // and not from a malformed fork.
    ASSERT_EQ(font::AddPrivateFont(forkPath.c_str()), 1);
    const font::FontPtr f = Make("Forked", 16);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsPrivate());
    EXPECT_TRUE(font::RemovePrivateFont(forkPath.c_str()));
}

TEST(FaceMap, MapFileAddsAndReplacesRows) {
    fixtures::TempDir dir;
    const std::string map = dir.File("fonts.map");
    // Blanks around the equals sign and a trailing comment are dropped. The line without an equals
    // sign is passed over and does not make the load fail.
    std::ofstream(map) << "# test map\n"
                          "Story Face = IPAMincho   # a comment\n"
                          "ＭＳ ゴシック=IPAPMincho\n"
                          "no equals sign here\n";
    ASSERT_TRUE(font::LoadFaceMapFile(map.c_str()));
    font::FontPtr f = Make("Story Face", 10);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Family(), "IPAMincho");
    EXPECT_EQ(f->GetTextFace(), "Story Face");
    EXPECT_EQ(Make(text::Cp932("ＭＳ ゴシック"), 10)->Family(), "IPAPMincho");

    // Drops the added row and brings back the built-in one that the file had replaced.
    font::ResetFaceMap();
    EXPECT_EQ(Make(text::Cp932("ＭＳ ゴシック"), 10)->Family(), "IPAGothic");
    EXPECT_FALSE(font::MappedFamily("Story Face"));
    EXPECT_FALSE(font::LoadFaceMapFile(dir.File("none.map").c_str()));
    for (const fixtures::OddFile kind : fixtures::kOddFiles) {
        fixtures::MakeOddFile(dir.File("odd.map"), kind);
        EXPECT_FALSE(font::LoadFaceMapFile(dir.File("odd.map").c_str()))
            << fixtures::OddFileName(kind);
    }
}

}  // namespace

namespace {

TEST(Font, TextRunCoversItsCellAndAdvances) {
    const font::FontPtr f = Make(text::Cp932("ＭＳ ゴシック"), 24);
    ASSERT_NE(f, nullptr);
    const auto& m = f->GetMetrics();
    std::int32_t minY = 1000, maxY = -1000, maxX = -1000;
    int covered = 0;
    // The run starts at x 10 with its baseline on y 50, as the bounds below show.
    const std::int32_t advance =
        font::RenderTextRun(*f, "Aあ", 10, 50, [&](std::int32_t x, std::int32_t y, std::uint8_t) {
            ++covered;
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            maxX = std::max(maxX, x);
        });
    // Checked first, because with no pixels drawn the starting values of the limits would satisfy
    // the bounds below.
    EXPECT_GT(covered, 20);
    EXPECT_GE(minY, 50 - m.ascent);
    EXPECT_LE(maxY, 50 + m.descent);
    // A fixed-pitch face: half width for the Latin letter, full for the kana.
    EXPECT_EQ(advance, 24 - m.internalLeading + (24 - m.internalLeading) / 2);
    EXPECT_LT(maxX, 10 + advance);
}

}  // namespace

}  // namespace talvenia::font
