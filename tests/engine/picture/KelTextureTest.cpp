/*
 * Loads single members of a .vosk archive into textures and checks how large the textures are
 * made. A member is picked by name or number, a loose file of the same name takes its place if
 * there is one, and the picture goes into a square system texture and, with some loaders, also
 * into a video texture held by an entry. Some loaders fill a system texture that belongs to the
 * caller, others make one that the entry owns, and the tests release or detach accordingly. The
 * last test covers the rule for the side and the sizes that are refused.
 */
#include "engine/picture/KelTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PictureFixture.h"
#include "fixtures/VoskWriter.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::engine {

namespace {

// "SG.vosk" holds a 200 x 120 picture (0), an 8 x 8 one (1) and bytes that
// are no picture (2); the loose "SG/one.png" (16 x 40) wins over member 1.
class KelTextureTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        fixtures::WriteFileBytes(dir_.File("SG.vosk"), fixtures::BuildVoskArchive(
                                                           {{"zero.png", RgbPng(200, 120)},
                                                            {"one.png", RgbPng(8, 8)},
                                                            {"two.png", fixtures::Bytes(64, 0x5A)}})
                                                           .bytes);
        // Loose files lie in a folder named like the archive without its extension. The sizes tell
        // which source was read: 16 x 40 gives a side of 64, where the 8 x 8 member would give 8.
        std::filesystem::create_directories(dir_.path() / "SG");
        fixtures::WriteFileBytes((dir_.path() / "SG" / "one.png").string(), RgbPng(16, 40));
    }
    // The entry is emptied first, while everything the base fixture has set up is still in place.
    void TearDown() override {
        KelReleaseTextureEntry(&entry_);
        SetHdDataFolder("");
        PictureFixture::TearDown();
    }
    SKelTextureEntry entry_;
};

// The fields video and name choose one of three loaders. Looking up number 1 gives the loose file
// too, so a number is first turned into the member's name and the loose file is then preferred as
// usual.
TEST_F(KelTextureTest, OneMemberAtOnceByNameOrNumber) {
    struct Case {
        const char* label;
        const char* name;  // null: by number
        std::uint32_t number;
        bool video;  // the loader that makes the video copy
        bool loads;
        std::uint32_t width, height, side;
    };
    const Case cases[] = {
        {"by name", "zero.png", 0, true, true, 200, 120, 256},
        {"by number", nullptr, 0, true, true, 200, 120, 256},
        {"the loose file by name", "one.png", 0, true, true, 16, 40, 64},
        {"the loose file by number", nullptr, 1, true, true, 16, 40, 64},
        {"into the system texture only", nullptr, 0, false, true, 200, 120, 256},
        {"no picture", "two.png", 0, true, false, 0, 0, 0},
        {"no member of that name", "three.png", 0, true, false, 0, 0, 0},
        {"no member of that number", nullptr, 7, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The entry is shared by all cases. A video texture left from the case before would break
        // the null checks of a case that fails or that makes no video copy.
        KelReleaseTextureEntry(&entry_);
        CSTexture system;
        // The size starts at 1 x 1, which no picture here has, so a failed load that wrote to it
        // would be noticed.
        SPictureSize size{1, 1};
        HRESULT hr;
        if (!c.video)
            hr = KelLoadTextureByIndex(&system, "SG.vosk", c.number, &size);
        else if (c.name)
            hr = KelLoadArchiveTexture(&entry_, &system, "SG.vosk", c.name, &size);
        else
            hr = KelLoadArchiveTextureByIndex(&entry_, &system, "SG.vosk", c.number, &size);
        EXPECT_EQ(Succeeded(hr), c.loads) << c.label;
        if (!c.loads) {
            EXPECT_EQ(entry_.video, nullptr) << c.label;
            EXPECT_EQ(size.width, 1u) << c.label << ": the size is written only on success";
            continue;
        }
        EXPECT_EQ(size.width, c.width) << c.label;
        EXPECT_EQ(size.height, c.height) << c.label;
        EXPECT_EQ(system.GetSize(), c.side) << c.label;
        if (c.video) {
            ASSERT_NE(entry_.video, nullptr) << c.label;
            EXPECT_EQ(entry_.video->GetSize(), c.side) << c.label;
            // The video texture refers to the system texture, which ends with this round, while
            // the entry lives on until the next round or TearDown. Without the detach it would be
            // left pointing at a dead object.
            entry_.video->DetachSystemTexture();  // the system texture is this case's own
        } else {
            EXPECT_EQ(entry_.video, nullptr) << c.label;
        }
    }
    EXPECT_EQ(KelLoadArchiveTexture(&entry_, nullptr, "SG.vosk", "zero.png", nullptr),
              E_INVALIDARG);
    EXPECT_EQ(KelLoadArchiveTextureByIndex(nullptr, nullptr, "SG.vosk", 0, nullptr), E_INVALIDARG);
}

// Here the entry owns both textures, so nothing is detached and releasing the entry is enough.
TEST_F(KelTextureTest, TheEntryLoaderOwnsWhatItMakesAndKeepsNothingOnFailure) {
    ASSERT_EQ(KelLoadArchiveTextureEntry(&entry_, "SG.vosk", 1), S_OK);
    ASSERT_NE(entry_.system, nullptr);
    ASSERT_NE(entry_.video, nullptr);
    EXPECT_EQ(entry_.size.width, 16u) << "the loose file";
    // The entry is still full from the first load. A failure must not leave those older textures
    // behind, or a caller could take them for the picture it asked for.
    EXPECT_TRUE(Failed(KelLoadArchiveTextureEntry(&entry_, "SG.vosk", 2)));
    EXPECT_EQ(entry_.system, nullptr);
    EXPECT_EQ(entry_.video, nullptr);
}

// The longer edge is rounded up to a power of two: 300 gives 512, 129 gives 256, and 64 is one
// already and stays. An edge of zero or less is refused whichever one it is, and so is 40000,
// which would need 65536. KelTextureSide signals a refusal with 0, and both create calls turn it
// into E_INVALIDARG.
TEST_F(KelTextureTest, MadeTexturesAreSquareAtThePowerOfTwoOfTheLongerSide) {
    struct Case {
        std::int32_t width, height;
        std::uint32_t side;  // 0: refused
    };
    for (const Case& c : {Case{300, 100, 512}, Case{64, 64, 64}, Case{1, 129, 256}, Case{0, 8, 0},
                          Case{8, -1, 0}, Case{40000, 8, 0}}) {
        EXPECT_EQ(KelTextureSide(c.width, c.height), c.side) << c.width << "x" << c.height;
        CSTexture system;
        SKelTextureEntry entry;
        const HRESULT made = KelCreateSystemTexture(&system, c.width, c.height, gpu::fmt::A8R8G8B8);
        const HRESULT video =
            KelCreateVideoTexture(&entry, c.width, c.height, gpu::fmt::A8R8G8B8, "UnKnown");
        if (c.side == 0) {
            EXPECT_EQ(made, E_INVALIDARG) << c.width << "x" << c.height;
            EXPECT_EQ(video, E_INVALIDARG) << c.width << "x" << c.height;
            EXPECT_EQ(entry.video, nullptr);
            continue;
        }
        ASSERT_EQ(made, S_OK) << c.width << "x" << c.height;
        ASSERT_EQ(video, S_OK) << c.width << "x" << c.height;
        EXPECT_EQ(system.GetSize(), c.side);
        EXPECT_EQ(system.GetFormat(), gpu::fmt::A8R8G8B8);
        ASSERT_NE(entry.video, nullptr);
        EXPECT_EQ(entry.video->GetSize(), c.side);
        EXPECT_EQ(entry.video->GetLevels(), 1u);
        // The entry belongs to this round only, so its texture is released here. A refused size
        // has left the round above with nothing to release.
        KelReleaseTextureEntry(&entry);
    }
}

}  // namespace

}  // namespace talvenia::engine
