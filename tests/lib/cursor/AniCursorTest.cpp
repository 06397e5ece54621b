/*
 * Builds animated cursor files in memory, parses them and compares frames and steps with what went
 * in; damaged copies must be refused with HR_INVALID_DATA. A parse replaces what the cursor object
 * held, and a refused one leaves it without frames. A step names a frame by index and its display
 * time in jiffies, so one frame can be shown more than once. One test feeds a single icon image to
 * the decoder directly, and the last goes through a file on disk.
 */
#include "lib/cursor/AniCursor.h"

#include <gtest/gtest.h>

#include <functional>

#include "fixtures/AniWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"

namespace talvenia::lib {

namespace {

using fixtures::AniFile;
using fixtures::AniFrame;
using fixtures::Bytes;

// A frame with several colours, a transparent column and a hot spot.
AniFrame Pattern(std::uint32_t w, std::uint32_t h, std::uint16_t bits) {
    AniFrame f;
    f.width = w;
    f.height = h;
    // The last column is the farthest right a hot spot may lie.
    f.hotX = w - 1;
    f.hotY = 1;
    f.bits = bits;
    // One bit has room for the transparent black and one colour.
    const std::uint32_t colours[2] = {bits == 1 ? 0xFF000000 : 0xFF102030, 0xFFF0E0D0};
    // Column 0 is fully transparent and the others alternate by (x + y) % 2; at width 1 the whole
    // frame is transparent.
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            f.argb.push_back(x == 0 ? 0 : colours[(x + y) % 2]);
    return f;
}

HRESULT Parse(CAniCursor& c, const Bytes& b) {
    return c.Parse(b.data(), b.size());
}

TEST(AniCursor, RoundTripsEveryBitCount) {
    for (std::uint16_t bits : {1, 4, 8, 24, 32}) {
        // DIB rows are padded to four bytes: at one bit per pixel, width 33 needs eight bytes a
        // row, while 1 and 7 fit in four.
        for (std::uint32_t w : {1u, 7u, 33u}) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, width " << w);
            AniFile a;
            a.frames = {Pattern(w, 5, bits), fixtures::SolidAniFrame(w, 3, 0x00FF00, bits)};
            CAniCursor c;
            ASSERT_EQ(Parse(c, fixtures::AniBytes(a)), S_OK);
            ASSERT_EQ(c.frames().size(), 2u);
            for (std::size_t i = 0; i < 2; ++i) {
                const input::CursorImage& img = c.frames()[i];
                EXPECT_EQ(img.width, a.frames[i].width);
                EXPECT_EQ(img.height, a.frames[i].height);
                EXPECT_EQ(img.hotX, a.frames[i].hotX);
                EXPECT_EQ(img.hotY, a.frames[i].hotY);
                EXPECT_EQ(img.argb, a.frames[i].argb);
            }
        }
    }
}

TEST(AniCursor, RatesAndSequence) {
    AniFile a;
    a.frames = {fixtures::SolidAniFrame(4, 4, 1), fixtures::SolidAniFrame(4, 4, 2)};
    a.defaultRate = 7;
    CAniCursor c;
    ASSERT_EQ(Parse(c, fixtures::AniBytes(a)), S_OK);
    // With neither sequence nor rates there is one step per frame, in order, each at the default
    // rate.
    ASSERT_EQ(c.steps().size(), 2u);
    EXPECT_EQ(c.steps()[1].frame, 1u);
    EXPECT_EQ(c.steps()[1].jiffies, 7u);

    a.sequence = {1, 0, 1};
    a.rates = {3, 4, 5};
    a.infoList = false;
    // The same object is parsed again: three steps from two frames, so the step count follows the
    // sequence and not the frames.
    ASSERT_EQ(Parse(c, fixtures::AniBytes(a)), S_OK);
    ASSERT_EQ(c.steps().size(), 3u);
    const std::uint32_t frames[] = {1, 0, 1}, rates[] = {3, 4, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.steps()[i].frame, frames[i]);
        EXPECT_EQ(c.steps()[i].jiffies, rates[i]);
    }
}

// Gives the offset of the first chunk with this id; its size field is at + 4 and its body at + 8.
// A missing id fails the test, and the returned 0 only lets it run on.
std::size_t Find(const Bytes& b, const char* id) {
    for (std::size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::equal(id, id + 4, b.begin() + std::ptrdiff_t(i)))
            return i;
    ADD_FAILURE() << id;
    return 0;
}

// Stores v low byte first, as RIFF files do: 257 becomes 01 01 00 00.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(AniCursor, DamagedCopiesAreRefused) {
    fixtures::ReportCapture capture;
    AniFile a;
    a.frames = {fixtures::SolidAniFrame(8, 8, 0x123456, 8), fixtures::SolidAniFrame(8, 8, 0x1)};
    a.rates = {5, 5};
    a.sequence = {0, 1};
    const Bytes good = fixtures::AniBytes(a);
    // Offsets of an icon's DIB header: icon chunk body + 6 + 16.
    const std::size_t dib = Find(good, "icon") + 8 + 22;
    // Each case damages one spot. The riff size counts what follows its 8-byte header, so the
    // whole file size is 8 too many. A height of 15 cannot be split evenly into colour rows and
    // mask rows, and a width of 200 asks for more pixel bytes than the image holds. Hot spot 8 is
    // one past the last column of a frame 8 wide.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"form type", [](Bytes& b) { b[8] = 'X'; }},
        {"riff size past end", [](Bytes& b) { Put32(b, 4, std::uint32_t(b.size())); }},
        {"truncated", [](Bytes& b) { b.resize(b.size() - 3); }},
        {"header size", [&](Bytes& b) { Put32(b, Find(good, "anih") + 8, 40); }},
        {"no frames", [&](Bytes& b) { Put32(b, Find(good, "anih") + 12, 0); }},
        {"frame count over icons", [&](Bytes& b) { Put32(b, Find(good, "anih") + 12, 3); }},
        {"huge step count", [&](Bytes& b) { Put32(b, Find(good, "anih") + 16, 0x40000000); }},
        {"not icon frames", [&](Bytes& b) { Put32(b, Find(good, "anih") + 40, 2); }},
        {"sequence past frames", [&](Bytes& b) { Put32(b, Find(good, "seq ") + 12, 2); }},
        {"rate chunk size", [&](Bytes& b) { Put32(b, Find(good, "rate") + 4, 4); }},
        {"chunk size past list", [&](Bytes& b) { Put32(b, Find(good, "icon") + 4, 0x7FFFFFF0); }},
        {"icon type", [&](Bytes& b) { b[Find(good, "icon") + 10] = 3; }},
        {"image offset", [&](Bytes& b) { Put32(b, Find(good, "icon") + 8 + 18, 0xFFFFFF00); }},
        {"image width", [&](Bytes& b) { Put32(b, dib + 4, 257); }},
        {"negative height", [&](Bytes& b) { Put32(b, dib + 8, 0xFFFFFFF0); }},
        {"odd height", [&](Bytes& b) { Put32(b, dib + 8, 15); }},
        {"bit count", [&](Bytes& b) { b[dib + 14] = 16; }},
        {"compressed", [&](Bytes& b) { Put32(b, dib + 16, 1); }},
        {"palette over bit count", [&](Bytes& b) { Put32(b, dib + 32, 300); }},
        {"pixels past image", [&](Bytes& b) { Put32(b, dib + 4, 200); }},
        {"hot spot outside", [&](Bytes& b) { b[Find(good, "icon") + 8 + 10] = 8; }},
    };
    CAniCursor c;
    ASSERT_EQ(Parse(c, good), S_OK);
    for (const Case& k : cases) {
        // A fresh copy, so damages do not add up. At the first case c still has the frames of the
        // good file, which the refused parse must drop.
        Bytes bad = good;
        k.damage(bad);
        EXPECT_EQ(Parse(c, bad), HR_INVALID_DATA) << k.what;
        EXPECT_TRUE(c.frames().empty()) << k.what;
    }
}

TEST(AniCursor, PaletteIndexBeyondUsedColoursIsRefused) {
    fixtures::ReportCapture capture;
    AniFrame f = fixtures::SolidAniFrame(8, 2, 0x00FF00, 4);  // two colours of sixteen
    Bytes icon = fixtures::CursorFileBytes(f);
    // Directory with entry, DIB header, then two palette entries of four bytes: the first pixel
    // byte is at 70.
    const std::size_t pixels = 22 + 40 + 2 * 4;
    // At four bits the high half of the byte is the left pixel, and the palette has only the
    // entries 0 and 1.
    icon[pixels] = 0xF0;  // index 15
    input::CursorImage img;
    EXPECT_EQ(DecodeIconImage(icon.data(), icon.size(), &img), HR_INVALID_DATA);
}

TEST(AniCursor, LoadsFromFile) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    AniFile a;
    a.frames = {fixtures::SolidAniFrame(16, 16, 0xABCDEF)};
    fixtures::WriteFileBytes(dir.File("a.ani"), fixtures::AniBytes(a));
    CAniCursor c;
    EXPECT_EQ(c.LoadFromFile(dir.File("a.ani").c_str()), S_OK);
    EXPECT_EQ(c.frames().size(), 1u);
    // Only failure is required here, not a particular code.
    EXPECT_TRUE(Failed(c.LoadFromFile(dir.File("missing.ani").c_str())));
}

}  // namespace

}  // namespace talvenia::lib
