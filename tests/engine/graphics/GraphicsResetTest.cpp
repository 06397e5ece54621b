/*
 * Checks what survives a device reset, and in what order things come back. Textures and surfaces
 * made through the graphics object are registered with it; a reset re-creates them, refills those
 * paired with a system copy, clears the unpaired ones and leaves managed ones alone. The same
 * tests follow the neighbouring paths: retries while the device stays lost, the two-step recovery,
 * callbacks that can veto a reset, and textures released for a time on request. Results are read
 * from the pixels and from the flags the graphics object keeps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GraphicsFixture.h"
#include "engine/graphics/Graphics.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using GraphicsResetTest = GraphicsFixture;

// Creates a paired system texture filled with value.
void FillSystem(CSTexture& sys, CGraphics& g, std::uint32_t value) {
    // A failing ASSERT here leaves this helper but not the test that called it; the test is marked
    // failed and runs on.
    ASSERT_EQ(sys.CreateSystemTexture(&g, 8, gpu::fmt::A8R8G8B8), S_OK);
    void* bits = nullptr;
    std::int32_t pitch = 0;
    ASSERT_EQ(sys.Lock(0, nullptr, 0, &bits, &pitch), S_OK);
    // Rows are found through the pitch, which may be larger than the 32 bytes that eight pixels
    // take.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch + 4 * x, &value, 4);
    ASSERT_EQ(sys.Unlock(0), S_OK);
}

TEST_F(GraphicsResetTest, ResetRestoresPairedTexturesFromTheirCopiesAndClearsTheRest) {
    CSTexture sys;
    FillSystem(sys, graphics_, 0x80112233);
    CVTexture *paired = nullptr, *single = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&paired, 8, 1, gpu::fmt::A8R8G8B8, false, "paired"), S_OK);
    ASSERT_EQ(graphics_.CreateTexture(&single, 8, 1, gpu::fmt::A8R8G8B8, false, "single"), S_OK);
    ASSERT_EQ(paired->AttachSystemTexture(&sys), S_OK);
    ASSERT_EQ(paired->UpdateFromSystemTexture(false), S_OK);
    // White makes the later check meaningful: a texel of 0 after the reset can then only come from
    // clearing, not from old content.
    ASSERT_EQ(single->FillColorARGB(0xFFFFFFFF), S_OK);
    // The texture stays bound to stage 0 when the reset begins, so the reset has to succeed with a
    // resource still in use by the device.
    ASSERT_EQ(Device().SetTexture(0, paired->GetD3DTexturePtr()), S_OK);

    ASSERT_EQ(graphics_.Reset(0, true), S_OK);
    EXPECT_TRUE(graphics_.IsResetCompleted());
    EXPECT_FALSE(graphics_.IsResetting());
    EXPECT_EQ(Texel(*paired, 7, 7), 0x80112233u);
    EXPECT_EQ(Texel(*single, 0, 0), 0u);
    EXPECT_NE(graphics_.GetDefaultStateBlock(), nullptr);
    // The completion notice stays up until it is cleared by hand. A caller that does not clear it
    // can't tell the next reset from this one.
    graphics_.ClearResetNotice();
    EXPECT_FALSE(graphics_.IsResetCompleted());
}

// Drawn into directly and never given a copy, a managed texture is kept by
// the device: a reset and a mode switch leave its pixels, and a temporary
// release, which would have nothing to restore it from, is refused.
TEST_F(GraphicsResetTest, ManagedTexturesKeepTheirPixelsAndAreNeverReleased) {
    CVTexture* t = nullptr;
    ASSERT_EQ(graphics_.CreateManagedTexture(&t, 8, gpu::fmt::A8R8G8B8, "page"), S_OK);
    ASSERT_TRUE(t->IsManaged());
    ASSERT_EQ(t->FillColorARGB(0x80112233), S_OK);
    ASSERT_EQ(Device().SetTexture(0, t->GetD3DTexturePtr()), S_OK);
    const gpu::Texture* before = t->GetD3DTexture();
    // S_FALSE marks a refusal that is not an error, and the pending flag stays down, so no later
    // processing pass picks the texture up.
    EXPECT_EQ(t->RequestTemporaryRelease(), S_FALSE);
    EXPECT_FALSE(graphics_.IsTemporaryReleasePending());
    EXPECT_EQ(t->TemporaryRelease(), S_FALSE);
    EXPECT_FALSE(t->IsTemporarilyReleased());
    for (const std::uint32_t mode : {0u, 1u}) {
        ASSERT_EQ(graphics_.Reset(mode, true), S_OK);
        // The same object pointer after both resets shows the texture was kept, not released and
        // built again with equal pixels.
        EXPECT_EQ(t->GetD3DTexture(), before) << mode;
        EXPECT_EQ(Texel(*t, 7, 7), 0x80112233u) << mode;
        EXPECT_EQ(t->CheckDrawable(), S_OK);
    }
}

TEST_F(GraphicsResetTest, RestoresRunInCreationOrderWhateverTheAddresses) {
    // Look for two textures where the one made first sits higher in memory,
    // so that address order and creation order differ (deleting the oldest
    // frees a low address for the next one). An allocator that never reuses
    // memory gives none; the last two made then still show creation order.
    std::vector<CVTexture*> made;
    CVTexture *first = nullptr, *second = nullptr;
    for (int i = 0; i < 64 && second == nullptr; ++i) {
        CVTexture* t = nullptr;
        ASSERT_EQ(graphics_.CreateTexture(&t, 64, 1, gpu::fmt::A8R8G8B8, false, "t"), S_OK);
        // A hit means an earlier texture lies at a higher address than the new one. Restoring by
        // address would then bring back `second` before `first`.
        for (CVTexture* earlier : made)
            if (earlier > t) {
                first = earlier;
                second = t;
            }
        made.push_back(t);
        // Trimming starts once three textures are live, so two remain after each round without a
        // hit. The fallback below can therefore index `made.size() - 2` without a further check.
        if (second == nullptr && made.size() > 2) {
            graphics_.DeleteTexture(made.front());
            made.erase(made.begin());
        }
    }
    if (second == nullptr) {
        first = made[made.size() - 2];
        second = made.back();
    }
    // Leftover textures would compete for the video memory set below and blur which restore came
    // first.
    for (CVTexture* t : made)
        if (t != first && t != second)
            graphics_.DeleteTexture(t);
    // Room for exactly one 64x64 texture: the first restored wins.
    Device().SetVideoMemory(64 * 64 * 4);
    EXPECT_EQ(graphics_.Reset(0, true), E_FAIL);
    EXPECT_NE(first->GetD3DTexture(), nullptr);
    EXPECT_EQ(second->GetD3DTexture(), nullptr);
    EXPECT_FALSE(graphics_.IsResetting()) << "a failed reset leaves no resetting flag";
}

TEST_F(GraphicsResetTest, ResetThatStaysLostIsTriedTenTimes) {
    // Twelve failures are queued but ten attempts are expected, so the count is bounded by the
    // retry limit and not by the queue running dry.
    Device().QueueResetResults(std::vector<gpu::Result>(12, HR_DEVICE_LOST));
    const std::uint32_t before = Device().ResetAttempts();
    EXPECT_EQ(graphics_.Reset(0, true), HR_DEVICE_LOST);
    EXPECT_EQ(Device().ResetAttempts() - before, 10u);
    EXPECT_TRUE(capture_.Contains("[D3DERR_DEVICELOST]"));
    EXPECT_FALSE(graphics_.IsResetting());
    // The failure is not masked afterwards: a loss test still asks the device.
    Device().LoseDevice(1);
    EXPECT_EQ(graphics_.TestDeviceLost(), HR_DEVICE_LOST);
    EXPECT_TRUE(graphics_.IsDeviceLost());
}

TEST_F(GraphicsResetTest, RecoveryWaitsWhileLostThenResets) {
    CVTexture* t = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&t, 16, 1, 0, false, "t"), S_OK);
    EXPECT_EQ(graphics_.RecoverDevice(false), S_OK) << "windowed without force: not tested";
    // The lost flag is a remembered answer: it stays false until a test asks the device. The first
    // forced recovery sees the loss, records it and returns S_OK without resetting; the second
    // finds the device ready to reset and does it.
    Device().LoseDevice(1);
    EXPECT_FALSE(graphics_.IsDeviceLost());
    EXPECT_EQ(graphics_.RecoverDevice(true), S_OK);
    EXPECT_TRUE(graphics_.IsDeviceLost());
    EXPECT_FALSE(graphics_.IsResetCompleted());
    EXPECT_EQ(graphics_.RecoverDevice(true), S_OK);
    EXPECT_FALSE(graphics_.IsDeviceLost());
    EXPECT_TRUE(graphics_.IsResetCompleted());
    EXPECT_NE(t->GetD3DTexture(), nullptr);
    EXPECT_EQ(graphics_.TestDeviceLost(), S_OK);
}

TEST_F(GraphicsResetTest, CallbacksRunAroundTheResetAndCanStopIt) {
    struct Log {
        int before = 0, after = 0;
        bool refuse = false;
    } log;
    graphics_.SetResetCallbacks(
        [](CGraphics*, void* u) {
            auto* l = static_cast<Log*>(u);
            ++l->before;
            return !l->refuse;
        },
        [](CGraphics*, void* u) {
            ++static_cast<Log*>(u)->after;
            return true;
        },
        &log);
    ASSERT_EQ(graphics_.Reset(0, true), S_OK);
    EXPECT_EQ(log.before, 1);
    EXPECT_EQ(log.after, 1);
    // A veto from the first callback ends the reset with E_FAIL. The second callback is not run,
    // so its count stays at 1, and the resetting flag must be down again.
    log.refuse = true;
    EXPECT_EQ(graphics_.Reset(0, true), E_FAIL);
    EXPECT_EQ(log.after, 1);
    EXPECT_FALSE(graphics_.IsResetting());
}

TEST_F(GraphicsResetTest, ModeSwitchRecreatesBackBufferFormatTextures) {
    CVTexture* t = nullptr;
    // A format of -1 stands for the back buffer's format and is resolved again on re-creation:
    // X8R8G8B8 in mode 0, R5G6B5 after the switch to mode 1.
    ASSERT_EQ(graphics_.CreateTexture(&t, 16, 1, -1, true, "screen"), S_OK);
    EXPECT_EQ(t->GetFormat(), gpu::fmt::X8R8G8B8);
    CVSurface* s = nullptr;
    ASSERT_EQ(graphics_.CreateSurface(&s, 20, 10, 0, true, true, "s"), S_OK);
    ASSERT_EQ(s->Fill(0xFFFFFFFF), S_OK);
    ASSERT_EQ(graphics_.Reset(1, true), S_OK);
    EXPECT_EQ(graphics_.GetBackBufferFormat(), gpu::fmt::R5G6B5);
    EXPECT_EQ(t->GetFormat(), gpu::fmt::R5G6B5);
    EXPECT_EQ(s->GetFormat(), gpu::fmt::R5G6B5);
    EXPECT_EQ(s->GetWidth(), 20u);
    // In R5G6B5 a row of 20 pixels is 40 bytes, which is the inner bound. The surface was white
    // before the switch, so leftover content would show as non-zero bytes.
    gpu::Surface* d = s->GetD3DSurface();
    for (std::uint32_t y = 0; y < 10; ++y)
        for (std::uint32_t x = 0; x < 40; ++x)
            ASSERT_EQ(d->Bits()[y * d->Pitch() + x], 0) << "a re-created surface is cleared";
}

TEST_F(GraphicsResetTest, TemporaryRelease) {
    CSTexture sys;
    FillSystem(sys, graphics_, 0xFF445566);
    CVTexture* t = nullptr;
    ASSERT_EQ(graphics_.CreateTexture(&t, 8, 1, gpu::fmt::A8R8G8B8, false, "bust-up"), S_OK);
    ASSERT_EQ(t->AttachSystemTexture(&sys), S_OK);
    EXPECT_EQ(t->CheckDrawable(), S_OK);

    // A request just marks the texture. Its device texture goes away when
    // `ProcessTemporaryReleases` runs, so between the two calls it is pending but not yet
    // released.
    ASSERT_EQ(t->RequestTemporaryRelease(), S_OK);
    EXPECT_TRUE(graphics_.IsTemporaryReleasePending());
    EXPECT_FALSE(t->IsTemporarilyReleased());
    ASSERT_EQ(graphics_.ProcessTemporaryReleases(), S_OK);
    EXPECT_FALSE(graphics_.IsTemporaryReleasePending());
    EXPECT_TRUE(t->IsTemporarilyReleased());
    EXPECT_EQ(t->GetD3DTexture(), nullptr);

    char want[128];
    // `%08x` takes 32 bits, so the address is cut to its low half; the report being matched has to
    // shorten it the same way.
    std::snprintf(want, sizeof want, text::Cp932("テクスチャ 0x%08x \"%s\" は一時開放中です。"),
                  static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(t)), "bust-up");
    EXPECT_EQ(t->CheckDrawable(), HR_REFUSED);
    EXPECT_TRUE(capture_.Contains(want));

    // Asking again for a texture already released changes nothing and must not raise the pending
    // flag.
    EXPECT_EQ(t->RequestTemporaryRelease(), S_FALSE);
    EXPECT_FALSE(graphics_.IsTemporaryReleasePending());
    ASSERT_EQ(graphics_.Reset(0, true), S_OK);
    EXPECT_TRUE(t->IsTemporarilyReleased()) << "a reset does not bring it back";
    EXPECT_EQ(t->GetD3DTexture(), nullptr);
    // The release dropped the device texture, so the colour read below has to come from the
    // attached system copy.
    ASSERT_EQ(t->Restore(), S_OK);
    EXPECT_FALSE(t->IsTemporarilyReleased());
    EXPECT_EQ(Texel(*t, 3, 3), 0xFF445566u);
}

TEST_F(GraphicsResetTest, DeleteAllLeavesNothingRegistered) {
    for (int i = 0; i < 3; ++i) {
        CVSurface* s = nullptr;
        ASSERT_EQ(graphics_.CreateSurface(&s, 8, 8, 0, false, true, "s"), S_OK);
        CVTexture* t = nullptr;
        ASSERT_EQ(graphics_.CreateTexture(&t, 8, 1, 0, false, "t"), S_OK);
    }
    // Surfaces and textures share one registry: three rounds of one each make six entries.
    // Deleting the surfaces leaves three, and `Release` removes those along with the device.
    EXPECT_EQ(graphics_.RegistrySize(), 6u);
    graphics_.DeleteAllSurfaces();
    EXPECT_EQ(graphics_.SurfaceCount(), 0u);
    EXPECT_EQ(graphics_.RegistrySize(), 3u);
    graphics_.Release();
    EXPECT_EQ(graphics_.TextureCount(), 0u);
    EXPECT_EQ(graphics_.RegistrySize(), 0u);
    EXPECT_EQ(graphics_.GetDevicePointer(), nullptr);
}

}  // namespace

}  // namespace talvenia::engine
