#include <gtest/gtest.h>

#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/base/FormatConstants.h"
#include "lib/image/Gaf4Contents.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

using fixtures::Bytes;
using fixtures::Gaf4Container;
using fixtures::Gaf4Entry;

Bytes Png(std::uint32_t w, std::uint32_t h) {
    return fixtures::EncodePng({w, h, 2, 8, false, {}, {}, fixtures::PatternBytes(w * h * 3, w)});
}

// Entry 0: named by its second FTAG (MOZ_ comes first), with an origin;
// entry 1: a JPEG without a name tag; entry 2: no picture.
Gaf4Container Faces() {
    Gaf4Container c;
    c.fileName = "faces.4ag";
    c.entries = {
        Gaf4Entry{{fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 0, 0, 1, 1)),
                   fixtures::Gaf4Picture("PICT", 0, Png(6, 5), fixtures::Gaf4Origin{-3, 40}),
                   fixtures::Gaf4Text("FTAG", "unused"),
                   fixtures::Gaf4Text("FTAG", "chara\\Face01.PNG")}},
        Gaf4Entry{{fixtures::Gaf4Picture(
            "PICT", 1,
            fixtures::EncodeJpeg({9, 4, 3, 90, false, fixtures::GradientPixels(9, 4, 3)}))}},
        Gaf4Entry{{fixtures::Gaf4Text("CMNT", "no picture")}},
    };
    return c;
}

// A container in a file, after `prefix` bytes; the handle stands at its start.
struct File {
    fixtures::TempDir dir;
    std::string path;
    os::FileHandle h = os::kInvalidFile;
    File(const Gaf4Container& c, std::size_t prefix = 0) {
        Bytes bytes(prefix, 0xEE);
        const Bytes body = c.Build();
        bytes.insert(bytes.end(), body.begin(), body.end());
        path = dir.File(c.fileName);
        fixtures::WriteFileBytes(path, bytes);
        h = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                           os::FileDisposition::OpenExisting);
        os::SetFilePointer(h, static_cast<std::int64_t>(prefix), os::kSeekBegin, nullptr);
    }
    ~File() { os::CloseFile(h); }
    void Rewind(std::size_t prefix = 0) {
        os::SetFilePointer(h, static_cast<std::int64_t>(prefix), os::kSeekBegin, nullptr);
    }
};

TEST(Gaf4Identifier, OnlyTheThreeAreAccepted) {
    fixtures::ReportCapture capture;
    EXPECT_TRUE(Is4agIdentifierAccepted(format::kGaf4IdentifierGuid));
    EXPECT_TRUE(Is4agIdentifierAccepted(format::kGaf4IdentifierTitle));
    EXPECT_TRUE(Is4agIdentifierAccepted(format::kGaf4IdentifierGeneral));
    EXPECT_FALSE(Is4agIdentifierAccepted("talvenia"));
    EXPECT_FALSE(Is4agIdentifierAccepted(nullptr));
    EXPECT_TRUE(capture.Contains("error"));

    Gaf4Container other = Faces();
    other.identifier = "Other";
    File file(other);
    CGaf004Loader loader;
    EXPECT_EQ(Open4agContainer(loader, file.h, "faces.4ag", nullptr, 0), E_FAIL);
    file.Rewind();
    EXPECT_EQ(Open4agContainer(loader, file.h, "faces.4ag", nullptr, 0, HR_INVALID_DATA),
              HR_INVALID_DATA);
}

TEST(C4agContentsInfo, ListsNamesAndSizes) {
    File file(Faces());
    C4agContentsInfo info;
    ASSERT_EQ(info.Load(file.h, "data\\Faces.4AG", nullptr, 0), S_OK)
        << "the key is built from the name";
    ASSERT_EQ(info.GetCount(), 3u);
    const struct {
        const char* name;
        std::uint32_t width, height;
    } expected[] = {{"chara\\Face01.PNG", 6, 5}, {"", 9, 4}, {"", 0, 0}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const auto* e = info.GetEntry(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->index, i);
        EXPECT_EQ(e->name, expected[i].name);
        EXPECT_EQ(e->width, expected[i].width);
        EXPECT_EQ(e->height, expected[i].height);
    }
    fixtures::ReportCapture capture;
    EXPECT_EQ(info.GetEntry(3), nullptr);
    info.Clear();
    info.Clear();
    EXPECT_EQ(info.GetCount(), 0u);
    ASSERT_EQ(info.LoadFromFile(file.path.c_str(), nullptr, 0), S_OK);
    EXPECT_EQ(info.GetCount(), 3u);
    EXPECT_EQ(info.LoadFromFile((file.path + "x").c_str(), nullptr, 0), HR_FILE_NOT_FOUND);
}

TEST(C4agContentsInfo, EmptyOrDamagedContainers) {
    fixtures::ReportCapture capture;
    File empty(Gaf4Container{});
    C4agContentsInfo info;
    EXPECT_EQ(info.Load(empty.h, "test.4ag", nullptr, 0), HR_DAMAGED_DATA);
    EXPECT_EQ(info.GetCount(), 0u);

    Gaf4Container c = Faces();
    c.entries[1].tag = "XXXX";  // entry 1 is damaged
    File damaged(c);
    EXPECT_EQ(info.Load(damaged.h, "faces.4ag", nullptr, 0), HR_DAMAGED_DATA);
    ASSERT_EQ(info.GetCount(), 1u) << "the entries before the failure stay";
    EXPECT_EQ(info.GetEntry(0)->name, "chara\\Face01.PNG");
}

TEST(Find4agEntryByName, FileNamePartOrWholeTag) {
    File file(Faces());
    const struct {
        const char* wanted;
        bool fullName;
        HRESULT expected;
    } cases[] = {
        {"face01.png", false, S_OK},        {"FACE01.PNG", false, S_OK},
        {"face01.png", true, HR_NOT_FOUND}, {"CHARA\\face01.png", true, S_OK},
        {"face01", false, HR_NOT_FOUND},    {"unused", false, HR_NOT_FOUND},
    };
    for (const auto& c : cases) {
        file.Rewind();
        std::uint32_t index = 99;
        EXPECT_EQ(Find4agEntryByName(&index, file.h, "faces.4ag", c.wanted, c.fullName, nullptr, 0),
                  c.expected)
            << c.wanted << " " << c.fullName;
        if (c.expected == S_OK) {
            EXPECT_EQ(index, 0u);
        }
    }
    fixtures::ReportCapture capture;
    EXPECT_EQ(Find4agEntryByName(nullptr, file.h, "faces.4ag", "x", false, nullptr, 0),
              E_INVALIDARG);
}

TEST(Get4agPictureSize, LeavesTheHandleWhereItWas) {
    File file(Faces(), 4096);
    SPictureSize size = {};
    ASSERT_EQ(Get4agPictureSize(file.h, "faces.4ag", 1, &size), S_OK);
    EXPECT_EQ(size.width, 9u);
    EXPECT_EQ(size.height, 4u);
    std::uint64_t position = 0;
    os::GetFilePointer(file.h, &position);
    EXPECT_EQ(position, 4096u);
}

TEST(Read4agOrigin, RecordOrRefusal) {
    Gaf4Container c = Faces();
    fixtures::Gaf4Chunk broken =
        fixtures::Gaf4Picture("PICT", 0, Png(2, 2), fixtures::Gaf4Origin{1, 2});
    broken.segments.back().kind = fixtures::Gaf4Segment::Scrambled;  // no CRC of its own
    broken.segments.back().bytes.resize(14, 0);
    c.entries.push_back(Gaf4Entry{{broken}});
    File file(c);
    SPictureOrigin origin = {};
    ASSERT_EQ(Read4agOrigin(&origin, file.h, "faces.4ag", 0, nullptr, 0), S_OK);
    EXPECT_EQ(origin.x, -3);
    EXPECT_EQ(origin.y, 40);
    fixtures::ReportCapture capture;
    for (std::uint32_t entry : {1u, 2u, 3u}) {
        file.Rewind();
        EXPECT_EQ(Read4agOrigin(&origin, file.h, "faces.4ag", entry, nullptr, 0), HR_DAMAGED_DATA)
            << entry;
    }
}

}  // namespace

}  // namespace talvenia::lib
