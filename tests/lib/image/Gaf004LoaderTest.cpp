/*
 * Builds containers with a test writer, opens them through the loader and compares what it reports
 * about entries, tags and mosaic data with what was written. Opening checks the header block and
 * the table of entries; an entry's own chunks are read when its information is asked for, so a
 * damaged entry shows only then. Results are numeric codes with 0 for success, and the tests fix
 * the exact code for each refusal. The last tests cover how a key is built from a file name and
 * how scrambled bytes are restored. Names matter throughout, because a container opens with the
 * key of its own file name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/Gaf4Format.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::Gaf4Container;
using fixtures::Gaf4Entry;

Bytes SmallPng(std::uint32_t w, std::uint32_t h, int type = 6) {
    // PNG colour types: 0 is grey with one channel, 2 is RGB, 4 is grey with alpha and 6 is RGBA.
    // At 8 bits per channel, w * h * channels is the exact size of the pixel data; any type not
    // named here counts as 4 channels.
    const int channels = type == 0 ? 1 : type == 4 ? 2 : type == 2 ? 3 : 4;
    return fixtures::EncodePng(
        {w, h, type, 8, false, {}, {}, fixtures::PatternBytes(w * h * channels, w)});
}

// A container written to a file (after `prefix` bytes) and opened there.
class Gaf4File {
public:
    // A prefix puts the container at a later offset of the file, as if it were embedded in a
    // larger one.
    explicit Gaf4File(const Gaf4Container& c, std::size_t prefix = 0) {
        Bytes bytes = fixtures::PatternBytes(prefix, 3);
        const Bytes body = c.Build();
        bytes.insert(bytes.end(), body.begin(), body.end());
        // The file gets the container's own name, the one Open passes on for the key.
        path_ = dir_.File(c.fileName);
        fixtures::WriteFileBytes(path_, bytes);
        handle_ = os::CreateFile(path_.c_str(), os::kAccessRead, os::kShareRead,
                                 os::FileDisposition::OpenExisting);
        prefix_ = prefix;
        name_ = c.fileName;
    }
    // The body runs before the members are destroyed, so the file is closed before dir_ goes away.
    ~Gaf4File() { os::CloseFile(handle_); }
    // Opens at the container start, wherever earlier reads left the handle.
    std::uint32_t Open(CGaf004Loader& loader) {
        os::SetFilePointer(handle_, static_cast<std::int64_t>(prefix_), os::kSeekBegin, nullptr);
        return fixtures::OpenGaf4(loader, handle_, name_);
    }
    os::FileHandle handle() const { return handle_; }

private:
    fixtures::TempDir dir_;
    std::string path_;
    std::string name_;
    os::FileHandle handle_ = os::kInvalidFile;
    std::size_t prefix_ = 0;
};

// The loader checks the size field and answers 22 if it is too small, so each structure has to be
// prepared like this before the first call.
SGaf4EntryInfo EntryInfo() {
    SGaf4EntryInfo info = {};
    info.size = sizeof info;
    return info;
}

// The first entry carries a picture with an origin, a tag, a comment and a mosaic; the second has
// just a JPEG picture. The expected component numbers, sizes and codecs in the tests follow from
// this order and content.
Gaf4Container TwoEntries() {
    Gaf4Container c;
    c.fileName = "chara.4ag";
    Gaf4Entry first;
    first.chunks = {fixtures::Gaf4Picture("PICT", 0, SmallPng(5, 4), fixtures::Gaf4Origin{-7, 12}),
                    fixtures::Gaf4Text("FTAG", "chara\\Face01.PNG"),
                    fixtures::Gaf4Text("CMNT", "memo"),
                    fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 1, 2, 3, 4))};
    Gaf4Entry second;
    second.chunks = {fixtures::Gaf4Picture(
        "PICT", 1, fixtures::EncodeJpeg({9, 6, 3, 90, false, fixtures::GradientPixels(9, 6, 3)}))};
    c.entries = {first, second};
    return c;
}

TEST(Gaf004Loader, ReadsWhatTheWriterWrote) {
    Gaf4File file(TwoEntries());
    CGaf004Loader loader;
    ASSERT_EQ(file.Open(loader), 0u);
    EXPECT_EQ(loader.GetEntryCount(), 2u);
    SGaf4Info info = {};
    info.size = sizeof info;
    ASSERT_EQ(loader.GetInfo(&info), 0u);
    EXPECT_EQ(info.version, 0x0300);
    EXPECT_STREQ(info.header, "Talvenia");

    SGaf4EntryInfo e = EntryInfo();
    ASSERT_EQ(loader.GetEntryInfo(0, &e), 0u);
    EXPECT_EQ(e.picture.width, 5u);
    EXPECT_EQ(e.picture.height, 4u);
    EXPECT_EQ(e.picture.colour, 6u);
    EXPECT_EQ(e.picture.format, kGaf4FormatHasAlpha);
    // The size of the picture data includes the origin block stored with it, not just the PNG
    // stream.
    EXPECT_EQ(e.picture.dataSize, SmallPng(5, 4).size() + kGaf4OriginSize);
    EXPECT_EQ(e.alpha.width, 0u) << "no EXAL";
    EXPECT_EQ(e.map.ftagCount, 1u);
    // The picture is component 0 and the mosaic component 1, although a tag and a comment stand
    // between them: those two take no number. A kind that is absent gets -1.
    EXPECT_EQ(e.map.pictComponent, 0);
    EXPECT_EQ(e.map.mozComponent, 1);
    EXPECT_EQ(e.map.exalComponent, -1);
    // A text chunk is two bytes longer than its text, for the CRC at its end: "memo" gives 4 + 2.
    EXPECT_EQ(e.map.cmnt.size, 6u);

    char tag[64] = {};
    ASSERT_EQ(loader.ReadTag(0, 0, tag, sizeof tag), 0u);
    EXPECT_STREQ(tag, "chara\\Face01.PNG");
    const Bytes mosaic = fixtures::MosaicStream(0, 1, 2, 3, 4);
    Bytes read(mosaic.size());
    ASSERT_EQ(loader.ReadMosaicData(0, read.data(), static_cast<std::uint32_t>(read.size())), 0u);
    EXPECT_EQ(read, mosaic);

    // The structure is used again without being cleared, so the call must overwrite what entry 0
    // left in it.
    ASSERT_EQ(loader.GetEntryInfo(1, &e), 0u);
    EXPECT_EQ(e.index, 1u);
    EXPECT_EQ(e.picture.width, 9u);
    EXPECT_EQ(e.picture.height, 6u);
    // The colour uses the PNG numbering for JPEG pictures as well, so 2 stands for RGB.
    EXPECT_EQ(e.picture.colour, 2u) << "JPEG RGB";
    EXPECT_EQ(Gaf4CodecOf(e.picture.format), kGaf4CodecJpeg);
}

TEST(Gaf004Loader, AContainerInsideALargerFileReadsTheSame) {
    Gaf4File alone(TwoEntries());
    Gaf4File inside(TwoEntries(), 1000);
    CGaf004Loader a, b;
    ASSERT_EQ(alone.Open(a), 0u);
    ASSERT_EQ(inside.Open(b), 0u);
    // The container starts where the handle stood when it was opened.
    EXPECT_EQ(b.GetContainerStart(), 1000u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        SGaf4EntryInfo ea = EntryInfo(), eb = EntryInfo();
        ASSERT_EQ(a.GetEntryInfo(i, &ea), 0u);
        ASSERT_EQ(b.GetEntryInfo(i, &eb), 0u);
        // Positions in the map count from the start of the file and not of the container, so all
        // of them move by the 1000 bytes of the prefix.
        EXPECT_EQ(eb.map.pict.position, ea.map.pict.position + 1000);
        EXPECT_EQ(eb.picture.width, ea.picture.width);
        EXPECT_EQ(eb.picture.format, ea.picture.format);
    }
    char tag[64] = {};
    ASSERT_EQ(b.ReadTag(0, 0, tag, sizeof tag), 0u);
    EXPECT_STREQ(tag, "chara\\Face01.PNG");
}

TEST(Gaf004Loader, EmptyContainerOpens) {
    Gaf4File file(Gaf4Container{});
    CGaf004Loader loader;
    ASSERT_EQ(file.Open(loader), 0u);
    EXPECT_EQ(loader.GetEntryCount(), 0u);
    fixtures::ReportCapture capture;
    SGaf4EntryInfo e = EntryInfo();
    // With no entries, index 0 is already out of range.
    EXPECT_EQ(loader.GetEntryInfo(0, &e), 34u);
}

TEST(Gaf004Loader, HeaderBlockRefusals) {
    fixtures::ReportCapture capture;
    Gaf4Container base;
    base.entries = {Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, SmallPng(2, 2))}}};
    const Bytes good = base.Build();
    // Each case changes its own copy of the base before Build, so the rest of the container is
    // written to match. badMagic, badCrc and hugeCount are instead patched into the finished
    // bytes.
    auto with = [&](auto change) {
        Gaf4Container c = base;
        change(c);
        return c.Build();
    };
    Bytes badMagic = good;
    badMagic[3] = '5';
    Bytes badCrc = good;
    badCrc[80] ^= 1;         // inside the filler or table: covered by the header CRC
    Bytes hugeCount = good;  // refused before anything of the table is read
    hugeCount[73] = 0x40;
    // The codes show the order of the checks. Version 0x0301 gives 26 with or without a key, so it
    // is tested before the missing key, which gives 28. A wrong key gives the same 7 as damaged
    // data, because the table then fails its checks. A file that ends too early gives 10.
    const struct {
        const char* name;
        Bytes bytes;
        bool key;
        std::string keyName;
        std::uint32_t expected;
    } cases[] = {
        {"version 0x0301 without key", with([](Gaf4Container& c) { c.version = 0x0301; }), false,
         "", 26},
        {"version 0x0301", with([](Gaf4Container& c) { c.version = 0x0301; }), true, "test.4ag",
         26},
        {"no key", good, false, "", 28},
        {"wrong table key", good, true, "other.4ag", 7},
        {"bad magic", badMagic, true, "test.4ag", 7},
        {"header CRC", badCrc, true, "test.4ag", 7},
        {"identifier without NUL", with([](Gaf4Container& c) { c.header = Bytes(64, 'A'); }), true,
         "test.4ag", 7},
        {"entry count beyond 32-bit offsets", hugeCount, true, "test.4ag", 7},
        {"cut in the table", Bytes(good.begin(), good.begin() + 80), true, "test.4ag", 10},
        {"empty", {}, true, "test.4ag", 10},
    };
    fixtures::TempDir dir;
    for (const auto& c : cases) {
        fixtures::WriteFileBytes(dir.File("test.4ag"), c.bytes);
        const os::FileHandle h = os::CreateFile(dir.File("test.4ag").c_str(), os::kAccessRead,
                                                os::kShareRead, os::FileDisposition::OpenExisting);
        // Called with a null buffer the function returns the length needed; the second call fills
        // a buffer of that size.
        std::vector<std::uint8_t> key(Build4agKeyFromFileName(c.keyName.c_str(), nullptr));
        Build4agKeyFromFileName(c.keyName.c_str(), key.data());
        CGaf004Loader loader;
        // For the cases without a key a null pointer and length 0 are passed, whatever was built
        // above.
        EXPECT_EQ(loader.OpenHandle(h, c.key ? key.data() : nullptr,
                                    c.key ? static_cast<std::uint32_t>(key.size()) : 0),
                  c.expected)
            << c.name;
        // A failed open must not leave a half-open container behind.
        EXPECT_EQ(loader.GetEntryCount(), 0u) << c.name << ": closed again";
        os::CloseFile(h);
    }
    CGaf004Loader loader;
    EXPECT_EQ(loader.OpenHandle(os::kInvalidFile, nullptr, 0), 5u);
}

// The size of the header block: the same container without entries bodies.
std::size_t HeaderBlockSize(const Gaf4Container& c) {
    Gaf4Container empty = c;
    // The count is still declared though the entries are gone, so the table keeps the size it has
    // in the real container.
    empty.declaredCount = static_cast<std::uint32_t>(c.entries.size());
    empty.entries.clear();
    return empty.Build().size();
}

TEST(Gaf004Loader, DamagedEntriesGiveTheirCodes) {
    fixtures::ReportCapture capture;
    const Bytes png = SmallPng(3, 3);
    // A container with a single entry made of the given chunks.
    auto entry = [&](std::vector<fixtures::Gaf4Chunk> chunks) {
        Gaf4Container c;
        c.entries = {Gaf4Entry{std::move(chunks)}};
        return c;
    };
    // Makes the chunk header claim a size that differs from the bytes that follow.
    auto sized = [](fixtures::Gaf4Chunk c, std::uint32_t s) {
        c.declaredSize = s;
        return c;
    };
    Gaf4Container badTag = entry({fixtures::Gaf4Picture("PICT", 0, png)});
    badTag.entries[0].tag = "DSEX";
    Gaf4Container manyChunks = entry({fixtures::Gaf4Picture("PICT", 0, png)});
    manyChunks.entries[0].declaredCount = 0x80000001;
    // A malformed tag, count, format or chunk size mostly gives 9. An oversized chunk length gives
    // 7, an unknown codec 31, and data that ends too early 10. The cut PNG keeps 20 bytes: 8 of
    // signature, 8 of chunk header and 4 of width, so the height is missing.
    const struct {
        const char* name;
        Gaf4Container container;
        std::uint32_t expected;
    } cases[] = {
        {"DSET tag", badTag, 9},
        {"chunk count", manyChunks, 9},
        {"chunk size 0x80000001", entry({sized(fixtures::Gaf4Raw("ABCD", {1, 2}), 0x80000001)}), 7},
        {"PICT of 3 bytes", entry({fixtures::Gaf4Raw("PICT", {0, 0, 0})}), 9},
        {"EXAL of 5 bytes", entry({fixtures::Gaf4Raw("EXAL", {0, 0, 0, 0, 0})}), 9},
        {"FTAG of 1 byte", entry({fixtures::Gaf4Raw("FTAG", {0})}), 9},
        {"CMNT of 0 bytes", entry({fixtures::Gaf4Raw("CMNT", {})}), 9},
        {"format low bits", entry({fixtures::Gaf4Picture("PICT", 0, png, std::nullopt, 0x10)}), 9},
        {"codec 2", entry({fixtures::Gaf4Picture("PICT", 2, png)}), 31},
        {"PNG stream cut",
         entry({fixtures::Gaf4Picture("PICT", 0, Bytes(png.begin(), png.begin() + 20))}), 10},
        {"chunks beyond the file",
         entry({sized(fixtures::Gaf4Raw("ABCD", {1}), 5), fixtures::Gaf4Raw("PICT", {})}), 10},
    };
    for (const auto& c : cases) {
        Gaf4File file(c.container);
        CGaf004Loader loader;
        // The open must succeed in spite of the damage, since the header block is intact; the
        // entry fails when it is read.
        ASSERT_EQ(file.Open(loader), 0u) << c.name;
        SGaf4EntryInfo e = EntryInfo();
        EXPECT_EQ(loader.GetEntryInfo(0, &e), c.expected) << c.name;
    }

    // A flipped stored byte of the entry header or chunk header fails its CRC.
    const Gaf4Container good = entry({fixtures::Gaf4Picture("PICT", 0, png)});
    // The first entry begins right behind the header block, so this is the offset of its first
    // byte.
    const std::size_t at = HeaderBlockSize(good);
    for (std::size_t offset : {at + 1, at + 12}) {
        // Built anew for each offset, so that one byte is wrong at a time.
        Bytes bytes = good.Build();
        bytes[offset] ^= 0x40;
        fixtures::TempDir dir;
        fixtures::WriteFileBytes(dir.File("test.4ag"), bytes);
        const os::FileHandle h = os::CreateFile(dir.File("test.4ag").c_str(), os::kAccessRead,
                                                os::kShareRead, os::FileDisposition::OpenExisting);
        CGaf004Loader loader;
        // The header block's CRC does not cover the entries, so opening does not notice the
        // flipped byte.
        ASSERT_EQ(fixtures::OpenGaf4(loader, h, "test.4ag"), 0u);
        SGaf4EntryInfo e = EntryInfo();
        EXPECT_EQ(loader.GetEntryInfo(0, &e), 9u) << offset - at;
        os::CloseFile(h);
    }
}

TEST(Gaf004Loader, ChunkOrderNumbersComponentsAndNamesThePicture) {
    Gaf4Container c;
    // The order is the point here: the mosaic stands before the picture and so takes component 0.
    // The second PICT, the fourth FTAG and the unknown XTRA chunk must be passed over without an
    // error.
    c.entries = {Gaf4Entry{
        {fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 0, 0, 1, 1)),
         fixtures::Gaf4Picture("PICT", 0, SmallPng(2, 2)), fixtures::Gaf4Text("FTAG", "first"),
         fixtures::Gaf4Text("FTAG", "second"), fixtures::Gaf4Text("FTAG", "third"),
         fixtures::Gaf4Text("FTAG", "fourth"), fixtures::Gaf4Picture("PICT", 0, SmallPng(7, 7)),
         fixtures::Gaf4Raw("XTRA", {1, 2, 3})}}};
    Gaf4File file(c);
    CGaf004Loader loader;
    ASSERT_EQ(file.Open(loader), 0u);
    SGaf4EntryInfo e = EntryInfo();
    ASSERT_EQ(loader.GetEntryInfo(0, &e), 0u);
    EXPECT_EQ(e.map.mozComponent, 0);
    EXPECT_EQ(e.map.pictComponent, 1);
    EXPECT_EQ(e.picture.width, 2u) << "the second PICT is ignored";
    // Four tags are stored but three are kept, which is why index 3 is refused at the end of the
    // test.
    EXPECT_EQ(e.map.ftagCount, 3u);
    char name[16] = {};
    // Tags are matched to components by number. The picture is component 1, so its name is the
    // second tag, wherever the tags stand in the entry.
    ASSERT_EQ(loader.ReadTag(0, static_cast<std::uint32_t>(e.map.pictComponent), name, sizeof name),
              0u);
    EXPECT_STREQ(name, "second");
    fixtures::ReportCapture capture;
    EXPECT_EQ(loader.ReadTag(0, 3, name, sizeof name), 24u);
}

TEST(Gaf004Loader, TagsAndMosaicData) {
    Gaf4Container c;
    Gaf4Entry noPicture{{fixtures::Gaf4Text("FTAG", "12345678")}};  // S = 10
    // One byte above the limit, with a CRC-independent reason to be refused.
    Gaf4Entry bigMosaic{{fixtures::Gaf4Raw("MOZ_", Bytes(kGaf4MaxMosaicSize + 1, 0))}};
    fixtures::Gaf4Chunk badText = fixtures::Gaf4Text("FTAG", "abc");
    badText.segments[0].kind =
        fixtures::Gaf4Segment::Scrambled;  // no CRC: the last two bytes fail it
    badText.segments[0].bytes = {'a', 'b', 'c', 0, 0};
    c.entries = {noPicture, bigMosaic, Gaf4Entry{{badText}}};
    Gaf4File file(c);
    CGaf004Loader loader;
    ASSERT_EQ(file.Open(loader), 0u);
    fixtures::ReportCapture capture;
    SGaf4EntryInfo e = EntryInfo();
    ASSERT_EQ(loader.GetEntryInfo(0, &e), 0u);
    // An entry without a picture is valid: the call succeeds with zero size and component -1.
    EXPECT_EQ(e.picture.width, 0u);
    EXPECT_EQ(e.picture.dataSize, 0u);
    EXPECT_EQ(e.map.pictComponent, -1);
    char buffer[9] = {};
    // The text has 8 characters and needs a ninth byte for the terminating NUL, so 8 gives 12 and
    // 9 is enough.
    EXPECT_EQ(loader.ReadTag(0, 0, buffer, 8), 12u);
    ASSERT_EQ(loader.ReadTag(0, 0, buffer, 9), 0u);
    EXPECT_STREQ(buffer, "12345678");
    std::uint8_t mosaic[64];
    // This entry has no mosaic chunk, which gives the same code as an index out of range.
    EXPECT_EQ(loader.ReadMosaicData(0, mosaic, sizeof mosaic), 34u);
    // Larger than the stored stream, so the refusal cannot come from a short buffer.
    std::vector<std::uint8_t> big(kGaf4MaxMosaicSize + 8);
    EXPECT_EQ(loader.ReadMosaicData(1, big.data(), static_cast<std::uint32_t>(big.size())), 9u)
        << "no mosaic stream is that long";
    char text[8] = {};
    // The text is readable, but its CRC does not match, so the tag is refused.
    EXPECT_EQ(loader.ReadTag(2, 0, text, sizeof text), 9u);
}

TEST(Gaf004Loader, KeysStateAndArguments) {
    fixtures::ReportCapture capture;
    Gaf4File file(TwoEntries());
    CGaf004Loader loader;
    const std::uint8_t one = 1;
    // The last byte of a key is not used, so a key of one byte leaves nothing to unscramble with.
    EXPECT_EQ(loader.SetKey(&one, 1), 4u) << "a 1-byte key has no stream";
    EXPECT_EQ(loader.SetKey(nullptr, 8), 4u);
    SGaf4EntryInfo e = EntryInfo();
    // No container has been opened yet; this is a different code from a missing key.
    EXPECT_EQ(loader.GetEntryInfo(0, &e), 23u);
    ASSERT_EQ(file.Open(loader), 0u);
    loader.ClearKey();
    // The container is still open, but its entries cannot be read without the key. The code is the
    // one that opening without a key gives.
    EXPECT_EQ(loader.GetEntryInfo(0, &e), 28u);
    ASSERT_EQ(file.Open(loader), 0u);
    loader.Close();
    EXPECT_EQ(loader.GetEntryCount(), 0u);
    // Reopened with the key kept from before.
    std::vector<std::uint8_t> key(Build4agKeyFromFileName("chara.4ag", nullptr));
    Build4agKeyFromFileName("chara.4ag", key.data());
    // Opening starts at the handle's current position, and earlier reads have moved it, so it goes
    // back to the container's start.
    os::SetFilePointer(file.handle(), 0, os::kSeekBegin, nullptr);
    ASSERT_EQ(loader.OpenHandle(file.handle(), key.data(), static_cast<std::uint32_t>(key.size())),
              0u);
    EXPECT_EQ(loader.GetEntryInfo(1, &e), 0u);
    EXPECT_EQ(loader.GetEntryInfo(2, &e), 34u);
    e.size = 8;
    // Index 0 is valid, so the size field of 8 alone causes the refusal. Below, a size of 0 in
    // SGaf4Info has the same result.
    EXPECT_EQ(loader.GetEntryInfo(0, &e), 22u);
    EXPECT_EQ(loader.GetEntryInfo(0, nullptr), 4u);
    SGaf4Info info = {};
    EXPECT_EQ(loader.GetInfo(&info), 22u);
    EXPECT_EQ(loader.ReadTag(0, 0, nullptr, 10), 4u);
    EXPECT_EQ(loader.ReadMosaicData(0, nullptr, 10), 4u);
    std::uint8_t small[4];
    // The first entry does have a mosaic, so 12 comes from the buffer of 4 bytes being too short.
    EXPECT_EQ(loader.ReadMosaicData(0, small, sizeof small), 12u);
}

TEST(Gaf4Keys, FileNamePartLowerCased) {
    // Asks for the length first and then fills the buffer. With fromPath the directory part is cut
    // off and the name lower-cased before the key is built; otherwise the text is used as it
    // stands.
    auto key = [](const char* text, bool fromPath) {
        std::vector<std::uint8_t> k(fromPath ? Build4agKeyFromFileName(text, nullptr)
                                             : Build4agKey(text, nullptr));
        fromPath ? Build4agKeyFromFileName(text, k.data()) : Build4agKey(text, k.data());
        return k;
    };
    EXPECT_EQ(key("data\\BG0001.4AG", true), key("bg0001.4ag", false));
    EXPECT_EQ(key("a/b/Skin.4ag", true), key("skin.4ag", false));
    // Once a backslash is found, slashes no longer separate, so y/ stays part of the name.
    EXPECT_EQ(key("x\\y/Z.4ag", true), key("y/z.4ag", false)) << "a backslash wins over slashes";
    // 0x95 0x5C is one character whose trail byte looks like a backslash.
    EXPECT_EQ(key("pic\\\x95\x5C"
                  "A.4ag",
                  true),
              key("\x95\x5C"
                  "a.4ag",
                  false));
    // Names that differ in one digit must give different keys.
    EXPECT_NE(key("bg0001.4ag", false), key("bg0002.4ag", false));
    // The key length depends on the text but stays within 255 bytes of the minimum, and it holds
    // for an empty text too.
    for (const char* t : {"", "a", "{6F2A9C41-3B7E-4D18-A5C2-91E0D7B43F6A}", "Talvenia"}) {
        const auto k = key(t, false);
        EXPECT_GE(k.size(), format::kGaf4KeyMinLength);
        EXPECT_LE(k.size(), format::kGaf4KeyMinLength + 255);
        EXPECT_EQ(k.back(), 0) << "the last byte is never used";
    }
}

TEST(Gaf4Keys, UnscramblingIsIndexedByOffset) {
    const Bytes stream = fixtures::PatternBytes(37, 2);
    Bytes whole = fixtures::PatternBytes(500, 9);
    const Bytes original = whole;
    // The third argument is the offset of the first byte, and it picks the place in the 37-byte
    // stream.
    Gaf4Unscramble(whole.data(), 500, 1000, stream.data(), 37);
    Bytes part(original.begin() + 123, original.begin() + 300);
    // Byte 123 of a buffer that starts at offset 1000 lies at 1123. With that offset the part
    // comes out the same as within the whole, so a piece can be restored without the bytes before
    // it.
    Gaf4Unscramble(part.data(), static_cast<std::uint32_t>(part.size()), 1123, stream.data(), 37);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 123));
    // A second pass with the same offset and stream undoes the first, so the one function both
    // scrambles and restores.
    Gaf4Unscramble(whole.data(), 500, 1000, stream.data(), 37);
    EXPECT_EQ(whole, original);
    Bytes same = original;
    // The return value is the count passed in, even though a stream of one byte leaves the data as
    // it was.
    EXPECT_EQ(Gaf4Unscramble(same.data(), 10, 0, stream.data(), 1), 10u);
    EXPECT_EQ(same, original) << "a 1-byte stream changes nothing";
}

}  // namespace

}  // namespace talvenia::lib
