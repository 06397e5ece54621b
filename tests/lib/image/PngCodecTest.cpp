/*
 * Tests the PNG loader and writer, mostly against files built from known samples. For the loader,
 * a PngSpec is encoded, read through MemoryStream's Exact and Rewind callbacks and decoded into an
 * ARGB target; damaged, cut, cancelled and refused input must give fixed result numbers. For the
 * writer, a callback supplies the pixels of a rectangle and a sink collects the output. The writer
 * can encode through libpng or through its direct encoder, and the last tests hold the two to the
 * same bytes, the same sequence of write sizes and the same failures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include <zlib.h>

#include "fixtures/Bytes.h"
#include "fixtures/CodecStreams.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "lib/image/PixelTarget.h"
#include "lib/image/PngLoader.h"
#include "lib/image/PngWriter.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::MemoryStream;

using RgbaTarget = fixtures::ArgbPixels;

// Decodes `png` into one target with whatever the caller does not supply made here. A given
// `stream` replaces the one built from `png`. Without it, a loader passed in still refers to the
// local stream after the return, so the callers then ask it only for header values.
std::uint32_t Decode(const Bytes& png, RgbaTarget* target, CPngLoader* loader = nullptr,
                     CancelFn cancel = nullptr, void* cancelUser = nullptr,
                     MemoryStream* stream = nullptr) {
    MemoryStream own{png};
    MemoryStream* s = stream ? stream : &own;
    CPngLoader local;
    CPngLoader* l = loader ? loader : &local;
    EXPECT_EQ(l->SetReadCallbacks(MemoryStream::Exact, MemoryStream::Rewind, nullptr, nullptr, s),
              0u);
    return l->DecodeToTargets(&target->target, 1, cancel, cancelUser);
}

// The expected RGBA of every colour type at 8 bits.
Bytes ExpandTo8(const fixtures::PngSpec& s) {
    // Grey is repeated into red, green and blue, and types without alpha get 255. Palette
    // pictures, type 3, have no case and would add nothing, so this serves only types 0, 2, 4 and
    // 6.
    Bytes out;
    const std::size_t n = static_cast<std::size_t>(s.width) * s.height;
    for (std::size_t i = 0; i < n; ++i) {
        const auto* p = s.samples.data();
        switch (s.colourType) {
            case 0:
                out.insert(out.end(), {p[i], p[i], p[i], 255});
                break;
            case 4:
                out.insert(out.end(), {p[2 * i], p[2 * i], p[2 * i], p[2 * i + 1]});
                break;
            case 2:
                out.insert(out.end(), {p[3 * i], p[3 * i + 1], p[3 * i + 2], 255});
                break;
            case 6:
                out.insert(out.end(), {p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3]});
                break;
        }
    }
    return out;
}

TEST(PngLoader, EightBitColourTypesDecodeExactly) {
    fixtures::ReportCapture capture;
    for (int type : {0, 2, 4, 6}) {
        // Samples per pixel by PNG colour type: grey 1, grey with alpha 2, RGB 3, RGBA 4.
        const int channels = type == 0 ? 1 : type == 4 ? 2 : type == 2 ? 3 : 4;
        fixtures::PngSpec spec{37,    11, type, 8,
                               false, {}, {},   fixtures::PatternBytes(37 * 11 * channels, type)};
        const Bytes png = fixtures::EncodePng(spec);
        CPngLoader loader;
        RgbaTarget target(37, 11);
        ASSERT_EQ(Decode(png, &target, &loader), 0u) << type;
        EXPECT_EQ(target.Rgba(), ExpandTo8(spec)) << type;
        EXPECT_EQ(loader.GetWidth(), 37u);
        EXPECT_EQ(loader.GetHeight(), 11u);
        EXPECT_EQ(loader.GetColourType(), static_cast<std::uint32_t>(type));
    }
}

TEST(PngLoader, SixteenBitSamplesKeepTheirHighBytes) {
    // RGBA 16: big-endian samples; the high byte of each is what decodes.
    const Bytes samples = fixtures::PatternBytes(5 * 3 * 8, 3);
    fixtures::PngSpec spec{5, 3, 6, 16, false, {}, {}, samples};
    RgbaTarget target(5, 3);
    ASSERT_EQ(Decode(fixtures::EncodePng(spec), &target), 0u);
    // Every even offset holds a high byte. The low byte is dropped without rounding: the sample
    // 0x12FF becomes 0x12, although 0x13 would be nearer.
    Bytes high;
    for (std::size_t i = 0; i < samples.size(); i += 2)
        high.push_back(samples[i]);
    EXPECT_EQ(target.Rgba(), high);
}

TEST(PngLoader, LowBitDepthsExpandToEightBits) {
    // 3 pixels a row; grey 1/2/4 scale to 0..255, palette 1/2/4 index the palette.
    const struct {
        int type, depth;
        Bytes packed;                            // two rows
        // Grey samples are multiplied up so that the largest becomes 255: at 2 bits the factor is
        // 85, so 0b11100100 holds 3, 2, 1 and gives 255, 170, 85, with the last two bits unused.
        // For palettes this is the entry's value: 0x21 at 4 bits is indexes 2 and 1, or 30 and 20.
        std::vector<std::uint8_t> expectedGrey;  // per pixel
    } cases[] = {
        {0, 1, {0b10100000, 0b01000000}, {255, 0, 255, 0, 255, 0}},
        {0, 2, {0b11100100, 0b01100000}, {255, 170, 85, 85, 170, 0}},
        {0, 4, {0xF8, 0x10, 0x0F, 0x30}, {255, 136, 17, 0, 255, 51}},
        {3, 1, {0b10100000, 0b01000000}, {20, 10, 20, 10, 20, 10}},
        {3, 2, {0b10010000, 0b00100000}, {30, 20, 10, 10, 30, 10}},
        {3, 4, {0x21, 0x00, 0x12, 0x00}, {30, 20, 10, 20, 30, 10}},
    };
    // The entries are greys, so one expected byte per pixel is enough for palette cases too.
    const Bytes palette = {10, 10, 10, 20, 20, 20, 30, 30, 30};
    for (const auto& c : cases) {
        Bytes entries;  // a 1-bit palette holds two entries
        if (c.type == 3)
            entries.assign(palette.begin(), palette.begin() + (c.depth == 1 ? 6 : 9));
        fixtures::PngSpec spec{3, 2, c.type, c.depth, false, entries, {}, c.packed};
        RgbaTarget target(3, 2);
        ASSERT_EQ(Decode(fixtures::EncodePng(spec), &target), 0u) << c.type << "/" << c.depth;
        // Multiplying by 0x010101 copies the byte into all three channels: 170 gives 0xFFAAAAAA.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(target.pixels[i], 0xFF000000u | c.expectedGrey[i] * 0x010101u)
                << c.type << "/" << c.depth << " pixel " << i;
    }
}

TEST(PngLoader, PaletteWithTransparencyDecodesOpaque) {
    // The {0, 128} are alpha values for the two palette entries. The loader ignores them, so both
    // pixels come out with alpha 255.
    fixtures::PngSpec spec{2, 1, 3, 8, false, {1, 2, 3, 4, 5, 6}, {0, 128}, {0, 1}};
    RgbaTarget target(2, 1);
    ASSERT_EQ(Decode(fixtures::EncodePng(spec), &target), 0u);
    EXPECT_EQ(target.pixels, (std::vector<std::uint32_t>{0xFF010203, 0xFF040506}));
}

TEST(PngLoader, InterlacedReadsHeaderButDoesNotDecode) {
    fixtures::ReportCapture capture;
    fixtures::PngSpec spec{8, 8, 2, 8, true, {}, {}, fixtures::PatternBytes(8 * 8 * 3, 1)};
    const Bytes png = fixtures::EncodePng(spec);
    MemoryStream s{png};
    CPngLoader loader;
    ASSERT_EQ(
        loader.SetReadCallbacks(MemoryStream::Exact, MemoryStream::Rewind, nullptr, nullptr, &s),
        0u);
    ASSERT_EQ(loader.ReadHeader(), 0u);
    EXPECT_EQ(loader.GetWidth(), 8u);
    // 1 is PNG's number for Adam7 interlacing. The caller can learn this from the header; the
    // decode itself is refused with 8.
    EXPECT_EQ(loader.GetInterlace(), 1u);
    RgbaTarget target(8, 8);
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 8u);
}

TEST(PngLoader, CancelAtSecondQuestionStopsAfterTheHeader) {
    fixtures::ReportCapture capture;
    fixtures::PngSpec spec{4, 3, 2, 8, false, {}, {}, fixtures::PatternBytes(4 * 3 * 3, 2)};
    CPngLoader loader;
    RgbaTarget target(4, 3, 0x12345678);
    // The first question passes and the second stops the decode. By then the header has been read,
    // so the size is known, but the target still has its start value.
    fixtures::CancelAt cancel{2};
    EXPECT_EQ(Decode(fixtures::EncodePng(spec), &target, &loader, fixtures::CancelAt::Ask, &cancel),
              20u);
    EXPECT_EQ(loader.GetWidth(), 4u);
    EXPECT_EQ(loader.GetHeight(), 3u);
    EXPECT_EQ(target.pixels[0], 0x12345678u) << "no row written";
    bool cancelLevel = false;
    // The stop must also be reported, as a line of level Cancel that mentions it.
    for (const auto& l : capture.Lines())
        cancelLevel |= l.level == ReportLevel::Cancel && l.text.find("cancel") != std::string::npos;
    EXPECT_TRUE(cancelLevel);
}

TEST(PngLoader, DamagedStreamsGiveTheirCodes) {
    fixtures::ReportCapture capture;
    fixtures::PngSpec spec{16, 16, 6, 8, false, {}, {}, fixtures::PatternBytes(16 * 16 * 4, 9)};
    const Bytes png = fixtures::EncodePng(spec);
    Bytes notPng = png;
    // Changes the second byte of the signature, the 'P'.
    notPng[1] = 'X';
    Bytes badCrc = png;
    // The offset is 8 bytes of signature, 4 of length, 4 of chunk type and 13 of IHDR data, which
    // makes 29.
    badCrc[29] ^= 0xFF;  // the IHDR CRC
    const Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    const struct {
        const char* name;
        const Bytes* data;
        // Expected results of ReadHeader and of a decode on the same loader afterwards. A bad
        // start fails both with 9, while a cut file has a good header and fails only in the
        // decode, with 10.
        std::uint32_t header, decode;
    } cases[] = {
        {"not a PNG", &notPng, 9, 9},
        {"IHDR CRC", &badCrc, 9, 9},
        {"cut in the pixel data", &cut, 0, 10},
    };
    for (const auto& c : cases) {
        MemoryStream s{*c.data};
        CPngLoader loader;
        EXPECT_EQ(loader.SetReadCallbacks(MemoryStream::Exact, MemoryStream::Rewind, nullptr,
                                          nullptr, &s),
                  lib::kGrOk);
        EXPECT_EQ(loader.ReadHeader(), c.header) << c.name;
        RgbaTarget target(16, 16);
        EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), c.decode) << c.name;
    }
}

TEST(PngLoader, ReadFailureMidDataKeepsEarlierRows) {
    fixtures::ReportCapture capture;
    // Many small IDAT reads: a stored (incompressible) picture of 64 rows.
    fixtures::PngSpec spec{64, 64, 6, 8, false, {}, {}, fixtures::PatternBytes(64 * 64 * 4, 5)};
    const Bytes png = fixtures::EncodePng(spec);
    MemoryStream s{png};
    // Reads are counted from 0, so this lets twelve succeed: enough for the header and the first
    // rows, too few for the whole picture.
    s.failAtRead = 12;
    RgbaTarget target(64, 64, 0xDEADBEEF);
    EXPECT_EQ(Decode(png, &target, nullptr, nullptr, nullptr, &s), 10u);
    EXPECT_EQ(target.Rgba()[0], spec.samples[0]) << "first row written";
    // Rows go to the target as they are decoded, and a failure neither clears nor completes it.
    // The caller has to judge the picture by the result number.
    EXPECT_EQ(target.pixels.back(), 0xDEADBEEFu) << "last row not reached";
}

TEST(PngLoader, ArgumentsAndCallbacks) {
    fixtures::ReportCapture capture;
    CPngLoader loader;
    RgbaTarget target(1, 1);
    EXPECT_EQ(loader.SetReadCallbacks(nullptr, MemoryStream::Rewind, nullptr, nullptr, nullptr),
              4u);
    EXPECT_EQ(loader.ReadHeader(), 16u);
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 16u);
    // There are still no callbacks at this point, yet a null list or a count of 0 gives 4 and not
    // 16, so the arguments are checked first.
    EXPECT_EQ(loader.DecodeToTargets(nullptr, 1, nullptr, nullptr), 4u);
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 0, nullptr, nullptr), 4u);
    MemoryStream s{fixtures::EncodePng({1, 1, 0, 8, false, {}, {}, {7}})};
    EXPECT_EQ(
        loader.SetReadCallbacks(MemoryStream::Exact, MemoryStream::Rewind, nullptr, nullptr, &s),
        lib::kGrOk);
    // The same number that PreparePixelTarget gives for a wrong size; the loader passes it on.
    target.target.size = 56;
    EXPECT_EQ(loader.DecodeToTargets(&target.target, 1, nullptr, nullptr), 22u);
}

// Hands the writer one source pixel. x and y count from the rectangle's corner, so left and top
// are added: for the rectangle at 5, 7 the first pixel is at byte (7 * 40 + 5) * 4 = 1140.
void PatternPixel(SPixelRequest* r, void* user) {
    const auto* rgba = static_cast<const Bytes*>(user);
    // A 40-wide source picture; the rectangle's origin counts.
    const std::size_t at = (static_cast<std::size_t>(r->top + r->y) * 40 + r->left + r->x) * 4;
    for (int i = 0; i < 4; ++i)
        r->pixel[i] = (*rgba)[at + i];
}

TEST(PngWriter, RectangleRoundTripsThroughTheLoader) {
    const Bytes source = fixtures::PatternBytes(40 * 30 * 4, 4);
    fixtures::MemorySink sink;
    CPngWriter writer;
    ASSERT_EQ(writer.SetWriteCallbacks(fixtures::MemorySink::Write, fixtures::MemorySink::Flush,
                                       nullptr, nullptr, &sink),
              0u);
    // Right and bottom are exclusive, so this is 24 by 13 pixels, the size of the target below.
    const SRect rect = {5, 7, 29, 20};
    ASSERT_EQ(writer.Write(&rect, PatternPixel, const_cast<Bytes*>(&source), 6), 0u);
    RgbaTarget target(24, 13);
    ASSERT_EQ(Decode(sink.data, &target), 0u);
    Bytes expected;
    for (int y = 7; y < 20; ++y)
        for (int x = 5; x < 29; ++x)
            for (int i = 0; i < 4; ++i)
                expected.push_back(source[(static_cast<std::size_t>(y) * 40 + x) * 4 + i]);
    EXPECT_EQ(target.Rgba(), expected);
}

TEST(PngWriter, Refusals) {
    fixtures::ReportCapture capture;
    const Bytes source = fixtures::PatternBytes(40 * 30 * 4, 4);
    void* user = const_cast<Bytes*>(&source);
    CPngWriter writer;
    const SRect rect = {0, 0, 4, 4};
    // Nothing is set up yet, so the valid arguments do not help. Next, a missing flush callback is
    // refused, and only then is a complete set given.
    EXPECT_EQ(writer.Write(&rect, PatternPixel, user, 6), 16u);
    EXPECT_EQ(
        writer.SetWriteCallbacks(fixtures::MemorySink::Write, nullptr, nullptr, nullptr, nullptr),
        4u);
    fixtures::MemorySink sink;
    EXPECT_EQ(writer.SetWriteCallbacks(fixtures::MemorySink::Write, fixtures::MemorySink::Flush,
                                       nullptr, nullptr, &sink),
              lib::kGrOk);
    // Left equals right, so the rectangle has no width.
    const SRect empty = {10, 10, 10, 20};
    EXPECT_EQ(writer.Write(&empty, PatternPixel, user, 6), 17u);
    EXPECT_EQ(writer.Write(&rect, PatternPixel, user, 3), 8u);
    EXPECT_EQ(writer.Write(&rect, nullptr, user, 6), 4u);
    EXPECT_EQ(writer.Write(nullptr, PatternPixel, user, 6), 4u);
    // Comes last, since from here on the first write fails; the arguments are valid again, so 18
    // can only come from the sink.
    sink.failAtWrite = 0;
    EXPECT_EQ(writer.Write(&rect, PatternPixel, user, 6), 18u);
}

// Every call the writer makes, as libpng's hooks see them.
struct CallLog {
    Bytes data;
    std::vector<std::uint32_t> writes;  // sizes, in order
    int flushes = 0;
    int failAtWrite = -1;
    static std::uint32_t Write(const void* bytes, std::uint32_t count, std::uint32_t, void* user) {
        auto* s = static_cast<CallLog*>(user);
        // Fails at the write with this number, counted from 0. A failed call is not recorded, so
        // the count stays there and any further write fails too; -1 matches no count.
        if (static_cast<int>(s->writes.size()) == s->failAtWrite)
            return kGrWriteFailed;
        s->writes.push_back(count);
        const auto* b = static_cast<const std::uint8_t*>(bytes);
        s->data.insert(s->data.end(), b, b + count);
        return kGrOk;
    }
    static std::uint32_t Flush(void* user) {
        ++static_cast<CallLog*>(user)->flushes;
        return kGrOk;
    }
};

// Interleaved 8-bit samples. `width` is that of the whole picture, not of the rectangle written,
// because PicturePixel uses it to step from row to row.
struct Picture {
    std::uint32_t width;
    std::uint32_t channels;
    Bytes bytes;
};

void PicturePixel(SPixelRequest* r, void* user) {
    const auto* p = static_cast<const Picture*>(user);
    const std::size_t at =
        (static_cast<std::size_t>(r->top + r->y) * p->width + r->left + r->x) * p->channels;
    // Fills only as many values as the picture has channels, so grey sets just the first one, and
    // never more than four.
    for (std::uint32_t i = 0; i < p->channels && i < 4; ++i)
        r->pixel[i] = p->bytes[at + i];
}

std::uint32_t WriteLogged(const Picture& picture, const SRect& rect, std::uint32_t colourType,
                          bool direct, CallLog* log) {
    CPngWriter writer;
    // The only difference between a reference run and a direct one, so whatever differs in the log
    // comes from the encoder. It is set before Write, which does the encoding.
    writer.SetDirectEncoder(direct);
    EXPECT_EQ(writer.SetWriteCallbacks(CallLog::Write, CallLog::Flush, nullptr, nullptr, log), 0u);
    return writer.Write(&rect, PicturePixel, const_cast<Picture*>(&picture), colourType);
}

// Rows of different kinds, so that each of the five filters wins some: flat,
// noise, horizontal and vertical ramps, a diagonal blend, and rows of cost 1
// unfiltered but 0 against the row above.
Bytes MixedRows(std::uint32_t width, std::uint32_t height, std::uint32_t channels) {
    const Bytes noise =
        fixtures::PatternBytes(static_cast<std::size_t>(width) * height * channels, 9);
    Bytes out(noise.size());
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < channels; ++c) {
                const std::size_t at = (static_cast<std::size_t>(y) * width + x) * channels + c;
                std::uint32_t v = 0;
                // Bands of three rows that repeat after 18. Within a band, the second and third
                // rows have a row of their own kind above them, which the filters that look
                // upwards need.
                switch ((y / 3) % 6) {
                    case 0:
                        v = 40 + c;
                        break;
                    case 1:
                        v = noise[at];
                        break;
                    case 2:
                        // Neighbours differ by 7, so subtracting the pixel to the left leaves
                        // small values. The sum may pass 255 and wraps when it is stored.
                        v = x * 7 + c * 30;
                        break;
                    case 3:
                        // Constant along the row and 11 more than the row above, which suits the
                        // Up filter.
                        v = y * 11 + c;
                        break;
                    case 4:
                        v = (x * 3 + y * 5) ^ (noise[at] & 3);
                        break;
                    default:
                        // A single 1 at the start of the row and zeros after it. From the band's
                        // second row on, the row above is the same, so subtracting it leaves only
                        // zeros.
                        v = x == 0 && c == 0;
                        break;
                }
                out[at] = static_cast<std::uint8_t>(v);
            }
    return out;
}

// The filter type byte of every row, read back through the stream.
std::vector<int> RowFilters(const Bytes& png, std::size_t rowBytes, std::size_t rows) {
    Bytes idat;
    // Chunks start after the 8-byte signature. Each has 4 bytes of length, high byte first, 4 of
    // type, the data and a 4-byte CRC, hence the step of 12 + n.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t n =
            (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        // The compressed stream may be split over several IDAT chunks at any byte, so the pieces
        // are joined before inflating.
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + n);
        at += 12 + n;
    }
    // Each row is stored with its filter byte in front, so it takes rowBytes + 1.
    Bytes raw((rowBytes + 1) * rows);
    // Goes in as the room available and comes back as the size produced; a stream longer than the
    // expected rows fails the check below.
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &size, idat.data(), idat.size()), Z_OK);
    std::vector<int> filters;
    for (std::size_t y = 0; y < rows; ++y)
        filters.push_back(raw[y * (rowBytes + 1)]);
    return filters;
}

TEST(PngWriter, DirectEncoderWritesLibpngsBytesAndCalls) {
    const struct {
        const char* name;
        std::uint32_t width, height, channels, colourType;
        SRect rect;
        // The two narrow grey cases sit on either side of the limit: a row of 3 samples and its
        // filter byte make 4 bytes, so 4096 rows are exactly 16,384 and 4097 rows are 16,388.
        int content;  // 0 black, 1 mixed rows, 2 noise
    } cases[] = {
        {"frame capture size, black", 800, 600, 3, 2, {0, 0, 800, 600}, 0},
        {"RGB mixed rows", 130, 90, 3, 2, {0, 0, 130, 90}, 1},
        {"RGBA mixed rows, inner rectangle", 140, 100, 4, 6, {3, 5, 131, 97}, 1},
        {"grey mixed rows", 200, 100, 1, 0, {0, 0, 200, 100}, 1},
        {"grey and alpha mixed rows", 150, 80, 2, 4, {0, 0, 150, 80}, 1},
        {"RGBA noise: many IDAT chunks", 300, 200, 4, 6, {0, 0, 300, 200}, 2},
        // Up to 16,384 bytes of filtered rows libpng narrows the stream's window.
        {"just above libpng's narrow window", 3, 4097, 1, 0, {0, 0, 3, 4097}, 1},
        {"at it: libpng's own path", 3, 4096, 1, 0, {0, 0, 3, 4096}, 1},
        {"one column: libpng's own path", 1, 20000, 1, 0, {0, 0, 1, 20000}, 1},
    };
    std::set<int> chosen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture{c.width, c.channels, {}};
        const std::size_t size = static_cast<std::size_t>(c.width) * c.height * c.channels;
        picture.bytes = c.content == 0   ? Bytes(size, 0)
                        : c.content == 1 ? MixedRows(c.width, c.height, c.channels)
                                         : fixtures::PatternBytes(size, 3);
        CallLog reference, direct;
        // libpng's run is the reference; the direct encoder then gets the same picture and
        // rectangle.
        ASSERT_EQ(WriteLogged(picture, c.rect, c.colourType, false, &reference), 0u);
        ASSERT_EQ(WriteLogged(picture, c.rect, c.colourType, true, &direct), 0u);
        // Compared inside EXPECT_TRUE so that a mismatch does not print whole files.
        EXPECT_TRUE(direct.data == reference.data) << "the same bytes";
        // Sizes and order of the writes must agree as well, not just the joined bytes.
        EXPECT_EQ(direct.writes, reference.writes);
        EXPECT_EQ(direct.flushes, reference.flushes);
        // Rows in the file are as wide as the rectangle: 131 - 3 = 128 pixels in the inner one,
        // not 140.
        const auto w = static_cast<std::size_t>(c.rect.right - c.rect.left);
        const auto h = static_cast<std::size_t>(c.rect.bottom - c.rect.top);
        for (int f : RowFilters(direct.data, w * c.channels, h))
            chosen.insert(f);
    }
    // Without this, a picture set that never led to one of the filters would leave that filter's
    // code uncompared.
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2, 3, 4})) << "every filter was picked somewhere";
}

TEST(PngWriter, DirectEncoderFailsAtAWriteAsLibpngDoes) {
    const Picture picture{300, 4, fixtures::PatternBytes(300 * 200 * 4, 5)};
    const SRect rect = {0, 0, 300, 200};
    // A full run first, to learn how many writes there are and so the number of the last one.
    CallLog whole;
    ASSERT_EQ(WriteLogged(picture, rect, 6, true, &whole), 0u);
    const int last = static_cast<int>(whole.writes.size()) - 1;
    // The signature, IHDR's pieces, an IDAT's, the last call (IEND's CRC).
    for (int fail : {0, 2, 5, 9, last}) {
        SCOPED_TRACE(fail);
        fixtures::ReportCapture capture;
        CallLog reference, direct;
        reference.failAtWrite = direct.failAtWrite = fail;
        EXPECT_EQ(WriteLogged(picture, rect, 6, false, &reference), 18u);
        EXPECT_EQ(WriteLogged(picture, rect, 6, true, &direct), 18u);
        // The failing call adds nothing to either log, so equal data means that both encoders had
        // written the same bytes when they stopped.
        EXPECT_TRUE(direct.data == reference.data) << "the same bytes up to the failure";
    }
}

}  // namespace

}  // namespace talvenia::lib
