/*
 * Loads containers of PNG pictures into an array with one texture per entry, each sized for its
 * own picture. A container is built in memory, written to the temporary folder and read back
 * through the fixture's file object. Loading is all or nothing: a bad entry or a cancel leaves the
 * array empty.
 */
#include "engine/picture/TextureArray.h"

#include <gtest/gtest.h>

#include "PictureFixture.h"
#include "fixtures/CodecStreams.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace {

using fixtures::Gaf4Container;
using fixtures::Gaf4Entry;

class TextureArrayTest : public PictureFixture {
protected:
    // The returned pointer is to the shared member, so a later call makes it refer to the newer
    // file.
    CRWFile* OpenFile(const Gaf4Container& c) {
        fixtures::WriteFileBytes(dir_.File(c.fileName), c.Build());
        EXPECT_EQ(file_.Open(dir_.File(c.fileName).c_str(), true, false, false), S_OK);
        return &file_;
    }
    CRWFile file_;
};

TEST_F(TextureArrayTest, EveryEntryAtItsOwnEdge) {
    Gaf4Container c;
    c.fileName = "parts.4ag";
    c.entries = {Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(20, 3))}},
                 Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(100, 130))}}};
    CSTextureArray array;
    ASSERT_EQ(array.Load4agContents(OpenFile(c), "parts.4ag", nullptr, nullptr), S_OK);
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.GetTexture(0)->GetSize(), 32u);
    // The height decides here: 130 is the longer side and rounds up to 256.
    EXPECT_EQ(array.GetTexture(1)->GetSize(), 256u);
    const fixtures::Bytes rgb = fixtures::PatternBytes(100 * 130 * 3, 230);
    EXPECT_EQ(Texel(*array.GetTexture(1), 0, 0), 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    EXPECT_EQ(array.GetTexture(2), nullptr);
}

TEST_F(TextureArrayTest, EmptyContainerFailedEntryAndCancel) {
    CSTextureArray array;
    Gaf4Container empty;
    EXPECT_EQ(array.Load4agContents(OpenFile(empty), "test.4ag", nullptr, nullptr), S_OK);
    EXPECT_EQ(array.GetCount(), 0u);

    Gaf4Container c;
    c.fileName = "parts.4ag";
    // The first entry is good, so the count of 0 below shows that textures already loaded are
    // dropped too.
    c.entries = {Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(4, 4))}},
                 Gaf4Entry{{fixtures::Gaf4Picture("PICT", 5, RgbPng(4, 4))}}};  // no such codec
    EXPECT_EQ(array.Load4agContents(OpenFile(c), "parts.4ag", nullptr, nullptr), HR_DAMAGED_DATA);
    EXPECT_EQ(array.GetCount(), 0u) << "a failed entry empties the array";

    // With the bad entry gone, the cancel is the only thing left to stop the load.
    c.entries.pop_back();
    fixtures::CancelAt first{1};
    EXPECT_EQ(array.Load4agContents(OpenFile(c), "parts.4ag", fixtures::CancelAt::Ask, &first),
              HR_CANCELLED);
    EXPECT_EQ(array.GetCount(), 0u);
    // Allocating zero textures is an error, whereas loading an empty container above succeeds.
    EXPECT_EQ(array.Allocate(0), E_INVALIDARG);
    EXPECT_EQ(array.Load4agContents(static_cast<CRWFile*>(nullptr), "x", nullptr, nullptr),
              E_INVALIDARG);
}

}  // namespace

}  // namespace talvenia::engine
