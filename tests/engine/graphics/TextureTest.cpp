/*
 * Checks video textures (CVTexture) and system memory textures (CSTexture), alone and as a pair.
 * In a pair, pixels are written to the system texture and UpdateFromSystemTexture carries them to
 * the video one; an upload that cannot run must not lose the changes. Other tests cover pixels
 * moved or copied between textures, the thread on which a paired texture may be locked, and what a
 * refused or failed call leaves behind. Most read single texels back through the fixture's Texel
 * helper.
 */
#include "engine/graphics/Texture.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <thread>

#include "GraphicsFixture.h"

namespace talvenia::engine {

namespace {

using TextureTest = GraphicsFixture;

TEST_F(TextureTest, SizeLevelsAndUsage) {
    CVTexture* t = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&t, 100, 1, 0, false, "odd"), S_OK);
    EXPECT_EQ(t->GetSize(), 100u);
    EXPECT_EQ(t->GetFormat(), gpu::fmt::A8R8G8B8) << "code 0 is the default texture format";
    // A level count of 0 asks for an automatic mipmap chain: usage gains AutoGenMipmap, and
    // GetLevels keeps reporting the requested 0 rather than a real count.
    ASSERT_EQ(graphics_.CreateTexture(&t, 64, 0, gpu::fmt::A4R4G4B4, true, "mip"), S_OK);
    EXPECT_EQ(t->GetUsage(), gpu::usage::RenderTarget | gpu::usage::AutoGenMipmap);
    EXPECT_EQ(t->GetLevels(), 0u);

    // With mipmaps disabled the same request for 0 levels becomes exactly one level, and the
    // AutoGenMipmap flag is not set.
    CGraphics flat;
    ASSERT_EQ(CreateGraphics(flat, false), S_OK);
    ASSERT_EQ(flat.CreateTexture(&t, 64, 0, 0, false, "flat"), S_OK);
    EXPECT_EQ(t->GetUsage(), 0u);
    EXPECT_EQ(t->GetLevels(), 1u);
    EXPECT_EQ(t->GetD3DTexture()->GetLevelCount(), 1u);
    EXPECT_EQ(flat.IsMipmapDisabled(), 1u);
}

TEST_F(TextureTest, PairingRules) {
    CVTexture* v = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&v, 16, 1, gpu::fmt::A8R8G8B8, false, "v"), S_OK);
    // other matches v in size but not in format, small matches in format but not in size, and
    // empty has no texture at all, so each refusal has a single cause.
    CSTexture other, small, good, empty;
    ASSERT_EQ(other.CreateSystemTexture(&graphics_, 16, gpu::fmt::A4R4G4B4), S_OK);
    ASSERT_EQ(small.CreateSystemTexture(&graphics_, 8, gpu::fmt::A8R8G8B8), S_OK);
    ASSERT_EQ(good.CreateSystemTexture(&graphics_, 16, gpu::fmt::A8R8G8B8), S_OK);
    struct Case {
        CSTexture* system;
        HRESULT expected;
    };
    // The matching texture comes last: the refused ones must leave v unpaired, and good stays
    // attached for the checks after the loop. Missing storage gives E_INVALIDARG, a mismatch
    // HR_INVALID_DATA.
    const Case cases[] = {{nullptr, E_INVALIDARG},
                          {&empty, E_INVALIDARG},
                          {&other, HR_INVALID_DATA},
                          {&small, HR_INVALID_DATA},
                          {&good, S_OK}};
    for (const Case& c : cases) {
        EXPECT_EQ(v->AttachSystemTexture(c.system), c.expected);
        if (c.system != nullptr) {
            EXPECT_EQ(c.system->GetPaired() != nullptr, c.expected == S_OK);
        }
    }
    EXPECT_EQ(v->GetPaired(), &good);
    // Destroying the system copy breaks the pairing on both sides.
    good.Term();
    EXPECT_EQ(v->GetPaired(), nullptr);
    // With no partner left there is nothing to upload, which is reported as S_FALSE and not as an
    // error.
    EXPECT_EQ(v->UpdateFromSystemTexture(true), S_FALSE);
}

// A picture handed on without a copy: the same pixels, the giver left
// empty; a paired texture on either side or an empty giver is refused and
// left as it was.
TEST_F(TextureTest, TakingAPictureMovesItsPixelsAndRefusesPairedTextures) {
    CSTexture from, to, empty, paired;
    ASSERT_EQ(from.CreateSystemTexture(&graphics_, 16, gpu::fmt::A8R8G8B8), S_OK);
    ASSERT_EQ(from.FillColorARGB(0x80112233), S_OK);
    // Given another size and format on purpose, so the 16 and A8R8G8B8 seen later can only have
    // come from the giver.
    ASSERT_EQ(to.CreateSystemTexture(&graphics_, 8, gpu::fmt::A4R4G4B4), S_OK);
    // Kept to prove that the texture object itself changes hands; equal texels alone would also
    // fit a copy.
    const gpu::Texture* pixels = from.GetD3DTexture();
    ASSERT_EQ(to.TakePixelsOf(&from), S_OK);
    EXPECT_EQ(to.GetD3DTexture(), pixels);
    EXPECT_EQ(to.GetSize(), 16u);
    EXPECT_EQ(to.GetFormat(), gpu::fmt::A8R8G8B8);
    EXPECT_EQ(Texel(to, 15, 15), 0x80112233u);
    EXPECT_EQ(from.GetD3DTexture(), nullptr);
    EXPECT_EQ(from.GetSize(), 0u);

    CVTexture* v = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&v, 16, 1, gpu::fmt::A8R8G8B8, false, "v"), S_OK);
    ASSERT_EQ(paired.CreateSystemTexture(&graphics_, 16, gpu::fmt::A8R8G8B8), S_OK);
    ASSERT_EQ(v->AttachSystemTexture(&paired), S_OK);
    // A pair has to match in size and format and point both ways, so swapping the pixels of either
    // side is refused. Taking from itself is refused too, as the giver would end up empty.
    EXPECT_EQ(to.TakePixelsOf(&paired), E_INVALIDARG);
    EXPECT_EQ(paired.TakePixelsOf(&to), E_INVALIDARG);
    EXPECT_EQ(to.TakePixelsOf(&empty), E_INVALIDARG);
    EXPECT_EQ(to.TakePixelsOf(nullptr), E_INVALIDARG);
    EXPECT_EQ(to.TakePixelsOf(&to), E_INVALIDARG);
    // After five refused calls, to must still hold the same texture and the pair must still be
    // joined.
    EXPECT_EQ(to.GetD3DTexture(), pixels);
    EXPECT_EQ(v->GetPaired(), &paired);
}

// A decoded picture copied into a managed texture: the same pixels, and the
// copy's pages behind empty rows of the picture never taken.
TEST_F(TextureTest, AManagedCopyHoldsThePixelsAndLeavesEmptyPagesUntaken) {
    // As the program runs (app's ConfigureHeap): a texture of this size is a
    // fresh mapping of its own, whatever the tests before freed.
    (void)mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    constexpr std::uint32_t kEdge = 1024;  // a row is one page
    CSTexture picture;
    ASSERT_EQ(picture.CreateSystemTexture(&graphics_, kEdge, gpu::fmt::A8R8G8B8), S_OK);
    // Only rows 10 and 700 receive data; the other 1,022 rows stay empty, and their pages are the
    // ones the copy should leave alone.
    const std::pair<std::int32_t, std::int32_t> drawn[] = {{3, 10}, {1023, 700}};
    // Packs the position into the texel, so a misplaced pixel shows up as a wrong value: (3, 10)
    // gives 0x8000A003. x needs 10 bits here and fits below the shift of 12.
    const auto value = [](std::int32_t x, std::int32_t y) {
        return 0x80000000u | static_cast<std::uint32_t>(y << 12 | x);
    };
    {
        void* bits = nullptr;
        std::int32_t pitch = 0;
        ASSERT_EQ(picture.LockRect(0, nullptr, 0, &bits, &pitch), S_OK);
        for (const auto& [x, y] : drawn) {
            const std::uint32_t texel = value(x, y);
            // The pitch is in bytes and a texel takes 4, so with a pitch of 4096 the point (3, 10)
            // lies at 10 * 4096 + 12 = 40972.
            std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch + 4 * x, &texel, 4);
        }
        ASSERT_EQ(picture.Unlock(0), S_OK);
    }
    CVTexture* copy = nullptr;
    ASSERT_EQ(CreateManagedCopy(&graphics_, &picture, &copy, "copy"), S_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsManaged());
    EXPECT_EQ(copy->GetPaired(), nullptr);
    EXPECT_EQ(copy->GetSize(), kEdge);
    EXPECT_EQ(copy->GetFormat(), gpu::fmt::A8R8G8B8);

    void* bits = nullptr;
    std::int32_t pitch = 0;
    // Locked only to learn the address; the memory must not be read until mincore has counted the
    // pages.
    ASSERT_EQ(copy->LockRect(0, nullptr, gpu::lockflag::ReadOnly, &bits, &pitch), S_OK);
    // Before anything reads the copy (a read would map the zero page). The
    // sanitizers' allocators write the blocks they hand out, so only the
    // plain build can see the untouched pages.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // mincore accepts only a page-aligned address, so the start is rounded down and the length
    // grows by the bytes skipped.
    const auto begin = reinterpret_cast<std::uintptr_t>(bits) / page * page;
    const std::size_t length =
        reinterpret_cast<std::uintptr_t>(bits) - begin + static_cast<std::size_t>(pitch) * kEdge;
    // One entry per page, rounded up. Pixels starting 16 bytes into a page span 16 + 4,194,304
    // bytes, which touches 1,025 pages of 4096 bytes.
    std::vector<unsigned char> resident((length + page - 1) / page);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(begin), length, resident.data()), 0);
    // Only the lowest bit of each entry tells whether the page is resident, so the rest is masked
    // off.
    const auto taken = std::count_if(resident.begin(), resident.end(),
                                     [](unsigned char r) { return (r & 1) != 0; });
    // Two drawn rows, each on at most two pages, and the allocator's header
    // on the first: out of 1,025.
    EXPECT_LE(taken, 5);
#endif
    ASSERT_EQ(copy->Unlock(0), S_OK);
    for (const auto& [x, y] : drawn)
        EXPECT_EQ(Texel(*copy, x, y), value(x, y));
    // The right neighbour of the first drawn texel lies on a row that was copied, and must still
    // read as 0.
    EXPECT_EQ(Texel(*copy, 4, 10), 0u);

    CSTexture empty;
    EXPECT_EQ(CreateManagedCopy(&graphics_, &empty, &copy, ""), E_INVALIDARG);
    EXPECT_EQ(CreateManagedCopy(nullptr, &picture, &copy, ""), E_INVALIDARG);
}

TEST_F(TextureTest, SkippedUploadSendsEverythingNextTime) {
    CSTexture sys;
    ASSERT_EQ(sys.CreateSystemTexture(&graphics_, 8, gpu::fmt::A8R8G8B8), S_OK);
    CVTexture* v = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&v, 8, 1, gpu::fmt::A8R8G8B8, false, "v"), S_OK);
    ASSERT_EQ(v->AttachSystemTexture(&sys), S_OK);
    // This first upload uses up the dirty state left by creation; otherwise the next one might
    // send the whole texture anyway and prove nothing.
    ASSERT_EQ(v->UpdateFromSystemTexture(false), S_OK);

    // Write without marking anything dirty, then upload while locked.
    void* bits = nullptr;
    std::int32_t pitch = 0;
    // NoDirtyUpdate keeps the write out of the dirty region, so an upload limited to that region
    // would miss it.
    ASSERT_EQ(sys.Lock(0, nullptr, gpu::lockflag::NoDirtyUpdate, &bits, &pitch), S_OK);
    const std::uint32_t value = 0xFF010203;
    // Row 5, byte 20: at 4 bytes per texel this is texel (5, 5), the one read back below.
    std::memcpy(static_cast<std::uint8_t*>(bits) + 5 * pitch + 20, &value, 4);
    capture_.Clear();
    // A locked source makes the upload skip with S_FALSE and a report, and the video texture keeps
    // its old 0.
    EXPECT_EQ(v->UpdateFromSystemTexture(false), S_FALSE);
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_EQ(Texel(*v, 5, 5), 0u);
    ASSERT_EQ(sys.Unlock(0), S_OK);
    // The value arrives although it was never marked dirty, so the skipped call must have made
    // this one send everything.
    ASSERT_EQ(v->UpdateFromSystemTexture(false), S_OK);
    EXPECT_EQ(Texel(*v, 5, 5), value);

    // Off the device thread the same holds.
    ASSERT_EQ(sys.GetD3DTexture()->LockRect(0, nullptr, nullptr, 0), HR_INVALID_CALL);
    gpu::LockedRect lr;
    // Locks the underlying texture directly, again without marking it dirty, so only the skipped
    // upload can cause the new texel to be sent.
    ASSERT_EQ(sys.GetD3DTexture()->LockRect(0, &lr, nullptr, gpu::lockflag::NoDirtyUpdate), S_OK);
    const std::uint32_t later = 0xFF0A0B0C;
    std::memcpy(static_cast<std::uint8_t*>(lr.bits), &later, 4);
    ASSERT_EQ(sys.GetD3DTexture()->UnlockRect(0), S_OK);
    HRESULT hr = S_OK;
    // The join ends the thread within this statement, so hr can be read on the next line without a
    // race.
    std::thread([&] { hr = v->UpdateFromSystemTexture(false); }).join();
    EXPECT_EQ(hr, S_FALSE);
    ASSERT_EQ(v->UpdateFromSystemTexture(false), S_OK);
    EXPECT_EQ(Texel(*v, 0, 0), later);
}

TEST_F(TextureTest, PairedSystemTextureLocksOnlyOnTheDeviceThread) {
    CSTexture sys;
    ASSERT_EQ(sys.CreateSystemTexture(&graphics_, 8, gpu::fmt::A8R8G8B8), S_OK);
    void* bits = nullptr;
    std::int32_t pitch = 0;
    // Starts as a failure, so the S_OK checked below must come from the lock made on the other
    // thread.
    HRESULT hr = E_FAIL;
    std::thread([&] {
        hr = sys.Lock(0, nullptr, 0, &bits, &pitch);
        // Unlocked on the same thread, and needed before the texture is paired and locked again.
        ASSERT_EQ(sys.Unlock(0), S_OK);
    }).join();
    EXPECT_EQ(hr, S_OK) << "an unpaired system texture locks anywhere";
    CVTexture* v = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&v, 8, 1, gpu::fmt::A8R8G8B8, false, "v"), S_OK);
    ASSERT_EQ(v->AttachSystemTexture(&sys), S_OK);
    // The same call as before, now refused because of the pairing alone. No Unlock follows, since
    // no lock was taken.
    std::thread([&] { hr = sys.Lock(0, nullptr, 0, &bits, &pitch); }).join();
    EXPECT_EQ(hr, HR_INVALID_CALL);
}

TEST_F(TextureTest, ArgumentFailures) {
    CSTexture orphan;
    // A failed creation leaves the object empty, so the calls below see the same state as on a
    // texture that was never created.
    EXPECT_EQ(orphan.CreateSystemTexture(nullptr, 8, 0), E_INVALIDARG);
    EXPECT_EQ(orphan.GetD3DTexture(), nullptr);
    void* bits = nullptr;
    std::int32_t pitch = 0;
    EXPECT_EQ(orphan.LockRect(0, nullptr, 0, &bits, &pitch), E_FAIL);
    EXPECT_EQ(orphan.Unlock(0), E_FAIL);
    gpu::SurfaceDesc desc;
    EXPECT_EQ(orphan.GetLevelDesc(&desc), HR_INVALID_DATA);

    CSTexture sys;
    ASSERT_EQ(sys.CreateSystemTexture(&graphics_, 8, 0), S_OK);
    // Either missing output pointer has to be caught before the level is locked; IsLocked below
    // confirms that no lock stays behind.
    EXPECT_EQ(sys.LockRect(0, nullptr, 0, nullptr, &pitch), E_INVALIDARG);
    EXPECT_EQ(sys.LockRect(0, nullptr, 0, &bits, nullptr), E_INVALIDARG);
    EXPECT_FALSE(sys.IsLocked());
    EXPECT_EQ(sys.GetLevelDesc(nullptr), E_INVALIDARG);
    EXPECT_EQ(graphics_.DeleteTexture(nullptr), false);
    // Never created through graphics_, so it is not in its registry and deletion is refused like
    // the null pointer above.
    CVTexture stranger;
    EXPECT_FALSE(graphics_.DeleteTexture(&stranger));
}

TEST_F(TextureTest, OutOfVideoMemoryLeavesNothingBehind) {
    // 64 x 64 texels of 4 bytes need 16,384 bytes, so creation fails; the output pointer, the
    // texture count and the registry must all look as if it had never been tried.
    Device().SetVideoMemory(1000);
    CVTexture* t = nullptr;
    EXPECT_EQ(graphics_.CreateTexture(&t, 64, 1, 0, true, "big"), HR_OUT_OF_VIDEO_MEMORY);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(graphics_.TextureCount(), 0u);
    EXPECT_EQ(graphics_.RegistrySize(), 0u);
    // The request is reported with format 0 as passed, the device call with the resolved format
    // 21, so both stages can be told apart in the report.
    EXPECT_TRUE(capture_.Contains(
        "Param : left=1000byte, size=64, levels=1, format=0, render=yes, name=\"big\""));
    EXPECT_TRUE(
        capture_.Contains("w=64, h=64, lv=1, us=0x00000001, f=21(32 bit (A8R8G8B8)), "
                          "p=0(Default)"));
}

TEST_F(TextureTest, FillColourWritesEveryLevel) {
    CVTexture* t = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&t, 8, 0, gpu::fmt::A4R4G4B4, false, "mip"), S_OK);
    ASSERT_EQ(t->FillColorRGB(0x0000FF, 0x80), S_OK);
    gpu::Texture* d = t->GetD3DTexture();
    // Counts the levels really stored, because GetLevels reports 0 for an automatic chain and the
    // loop would check nothing.
    for (std::uint32_t l = 0; l < d->StoredLevels(); ++l) {
        gpu::Surface& s = d->LevelSurface(l);
        std::uint16_t p;
        // Reads the first texel of the last row, which a fill that stopped early would have
        // missed.
        std::memcpy(&p, s.Bits() + (s.Height() - 1) * s.Pitch(), 2);
        // Red is the low byte of the colour: alpha 0x80 shrinks to 8, red 0xFF to F, green and
        // blue are 0, giving 0x8F00.
        EXPECT_EQ(p, 0x8F00u) << "level " << l;
    }
}

}  // namespace

}  // namespace talvenia::engine
