/*
 * Exercises a software-backed 3D device through its public calls: creation, textures and surfaces,
 * locks, uploads, state, clears, stretches, presentation, loss and reset. Google Test builds a new
 * fixture for each test, so a test starts from a fresh 800x600 windowed device with a D16 depth
 * buffer. Pixels are usually put in through a lock or straight through the surface's memory, moved
 * by one device call, and read back to compare with a value computed in the test. Refusals are
 * checked by result code, and several tests also check that a refused call left its outputs or
 * pixels alone. The small paint and read helpers encode a pixel's position in its value, so a
 * misplaced copy shows up as a wrong number.
 */
#include "platform/gpu/Device.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/gpu/PixelFormat.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::gpu {
namespace {

// The members' order matters: they are destroyed in reverse, so the test's device pointer is
// released before the runtime that made the device.
class DeviceTest : public ::testing::Test {
protected:
    // A fatal failure here makes Google Test skip the test body, so the tests can use device_
    // without checking it for null.
    void SetUp() override { ASSERT_EQ(Create(true), kOk); }

    // Starts from default parameters every time, because creation writes into params_ and a second
    // call must not inherit what the first one filled in. The back buffer format is left at its
    // default so that the device has to choose it. A test may call this again to replace the
    // device SetUp made.
    Result Create(bool autoDepth) {
        params_ = PresentParams{};
        params_.backBufferWidth = 800;
        params_.backBufferHeight = 600;
        params_.windowed = true;
        params_.enableAutoDepthStencil = autoDepth;
        params_.autoDepthStencilFormat = fmt::D16;
        params_.flags = kPresentFlagLockableBackBuffer;
        return runtime_.CreateDevice(
            0, DeviceType::Hal, nullptr,
            createflag::SoftwareVertexProcessing | createflag::Multithreaded, &params_, &device_);
    }

    // Makes a square texture of size by size. It uses EXPECT because the ASSERT macros need a
    // function returning void; after a failed creation the caller gets whatever the call left in
    // the pointer, which starts out null.
    TexturePtr MakeTexture(std::uint32_t size, Format format, Pool pool, std::uint32_t levels = 1,
                           std::uint32_t use = 0) {
        TexturePtr t;
        EXPECT_EQ(device_->CreateTexture(size, size, levels, use, format, pool, &t), kOk);
        return t;
    }

    Runtime runtime_{{MakeTestDisplay("Test")}};
    PresentParams params_;
    DevicePtr device_;
};

TEST_F(DeviceTest, WindowedUnknownFormatTakesTheDesktopFormat) {
    // params_ was passed by address, so the format the device settled on is visible here. Reset
    // calls in later tests pass the same filled-in structure.
    EXPECT_EQ(params_.backBufferFormat, fmt::X8R8G8B8);
    SurfacePtr bb;
    ASSERT_EQ(device_->GetBackBuffer(0, &bb), kOk);
    EXPECT_EQ(bb->Width(), 800u);
    EXPECT_EQ(bb->Height(), 600u);
    SurfacePtr ds;
    ASSERT_EQ(device_->GetDepthStencilSurface(&ds), kOk);
    EXPECT_EQ(ds->GetFormat(), fmt::D16);
}

// Each refused row breaks one condition. The last two rows are both full screen and differ only in
// width, 801 against 800, which pins the refusal on the size and not on the mode.
TEST_F(DeviceTest, CreationRefusals) {
    struct Case {
        const char* what;
        DeviceType type;
        std::uint32_t behaviour;
        bool windowed;
        std::uint32_t width;
        Result expected;
    };
    const Case cases[] = {
        {"reference device", DeviceType::Ref, createflag::SoftwareVertexProcessing, true, 800,
         kNotAvailable},
        {"hardware vertex processing", DeviceType::Hal, createflag::HardwareVertexProcessing, true,
         800, kInvalidCall},
        {"no vertex processing kind", DeviceType::Hal, 0, true, 800, kInvalidCall},
        {"zero width", DeviceType::Hal, createflag::SoftwareVertexProcessing, true, 0,
         kInvalidCall},
        {"full screen size not offered", DeviceType::Hal, createflag::SoftwareVertexProcessing,
         false, 801, kNotAvailable},
        {"full screen 800x600", DeviceType::Hal, createflag::SoftwareVertexProcessing, false, 800,
         kOk},
    };
    for (const Case& c : cases) {
        PresentParams p;
        p.backBufferWidth = c.width;
        p.backBufferHeight = 600;
        p.windowed = c.windowed;
        // A window may leave the format open and take the desktop's; the full screen rows name a
        // format of their own.
        p.backBufferFormat = c.windowed ? fmt::Unknown : fmt::R5G6B5;
        DevicePtr d;
        EXPECT_EQ(runtime_.CreateDevice(0, c.type, nullptr, c.behaviour, &p, &d), c.expected)
            << c.what;
        // The result and the pointer must agree: a refusal leaves the pointer null, and success
        // fills it.
        EXPECT_EQ(d != nullptr, c.expected == kOk) << c.what;
    }
}

TEST_F(DeviceTest, EveryFormatLocksWithAPitchOfAtLeastARow) {
    // Both pixel sizes are covered. With the odd width of 37 a row takes 74 bytes in the 16-bit
    // formats and 148 in the 32-bit ones, so a pitch rounded up for alignment is allowed but a
    // shorter one is not.
    const Format formats[] = {fmt::A8R8G8B8, fmt::X8R8G8B8, fmt::R5G6B5,
                              fmt::X1R5G5B5, fmt::A4R4G4B4, fmt::X4R4G4B4};
    for (Format f : formats) {
        for (Pool pool : {Pool::Default, Pool::SystemMem}) {
            TexturePtr t = MakeTexture(37, f, pool);
            ASSERT_NE(t, nullptr);
            LockedRect lr;
            ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk) << f;
            EXPECT_GE(static_cast<std::uint32_t>(lr.pitch), 37 * FindFormat(f)->bytes) << f;
            // A second lock of the same level is refused until unlocked.
            LockedRect again;
            EXPECT_EQ(t->LockRect(0, &again, nullptr, 0), kInvalidCall);
            EXPECT_EQ(t->UnlockRect(0), kOk);
            // Unlocking is not idempotent: a level that is not locked refuses it.
            EXPECT_EQ(t->UnlockRect(0), kInvalidCall);
            // Rectangles are left, top, right, bottom, with right and bottom exclusive. In order
            // these go one column past 37, start at -1, have no width (5 to 5), run backwards (3
            // to 2), and end one row past 37.
            const Rect outside[] = {
                {0, 0, 38, 1}, {-1, 0, 4, 4}, {5, 5, 5, 9}, {3, 4, 2, 8}, {0, 36, 1, 38}};
            for (const Rect& r : outside)
                EXPECT_EQ(t->LockRect(0, &lr, &r, 0), kInvalidCall) << f;
            // The very last pixel, with right and bottom equal to the size, is still inside. That
            // this lock succeeds also shows that the refused ones above did not leave the level
            // locked.
            const Rect inside{36, 36, 37, 37};
            ASSERT_EQ(t->LockRect(0, &lr, &inside, 0), kOk);
            EXPECT_EQ(t->UnlockRect(0), kOk);
        }
    }
}

TEST_F(DeviceTest, NewResourcesStartCleared) {
    TexturePtr t = MakeTexture(8, fmt::A8R8G8B8, Pool::Default);
    LockedRect lr;
    // The inner loop below covers 32 bytes, which is 8 pixels of 4 bytes. Any padding between
    // there and the pitch is not looked at, and stepping by lr.pitch keeps it out of the next row.
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, lockflag::ReadOnly), kOk);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(static_cast<std::uint8_t*>(lr.bits)[y * lr.pitch + x], 0);
    ASSERT_EQ(t->UnlockRect(0), gpu::kOk);
}

// Bytes of [p, p + n) in memory (mincore of the pages around it).
std::size_t ResidentBytes(const std::uint8_t* p, std::size_t n) {
    // mincore wants a page-aligned start, so the address is rounded down and the page count
    // rounded up to cover both ends. With 4096-byte pages, p = 0x1010 and n = 0x2000 give first =
    // 0x1000 and (0x2010 + 0xFFF) / 0x1000 = 3 pages.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p) / page * page;
    const std::size_t pages = (reinterpret_cast<std::uintptr_t>(p) + n - first + page - 1) / page;
    std::vector<unsigned char> in(pages);
    // If the query fails the whole range counts as resident, so a test that expects little memory
    // in use fails instead of passing on no evidence.
    if (::mincore(reinterpret_cast<void*>(first), pages * page, in.data()) != 0)
        return n;
    std::size_t resident = 0;
    // Only the low bit of each byte tells whether the page is resident. Whole pages are added up,
    // so the sum can exceed n when the range begins or ends inside a page.
    for (const unsigned char c : in)
        resident += (c & 1) != 0 ? page : 0;
    return resident;
}

// A large surface nobody drew into holds no memory: its cleared pixels are
// pages the system has not handed out yet (a transition's textures, the
// screen copy before a copy).
TEST_F(DeviceTest, ALargeResourceHoldsNoMemoryUntilWritten) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators write what they hand out";
#endif
    TexturePtr t = MakeTexture(2048, fmt::A8R8G8B8, Pool::SystemMem);
    SurfacePtr s;
    ASSERT_EQ(t->GetSurfaceLevel(0, &s), kOk);
    ASSERT_EQ(s->SizeInBytes(), 2048u * 2048u * 4u);
    // The surface is 16 MiB. The limit is 64 KiB and not zero because pages at the ends may be in
    // use for something else next to the pixels.
    EXPECT_LT(ResidentBytes(s->Bits(), s->SizeInBytes()), 64u << 10);
    // 64 rows of 8192 bytes are 512 KiB. After the write the resident amount has to lie between
    // that and 64 KiB more, so touching some rows must not bring in the rest of the surface.
    const std::size_t rows = static_cast<std::size_t>(s->Pitch()) * 64;
    std::memset(s->Bits(), 0x5A, rows);
    EXPECT_GE(ResidentBytes(s->Bits(), s->SizeInBytes()), rows);
    EXPECT_LT(ResidentBytes(s->Bits(), s->SizeInBytes()), rows + (64u << 10));
}

// The two render targets differ only in the sixth argument, true against false, so that argument
// alone decides whether LockRect works. A D16 depth surface refuses the lock as well.
TEST_F(DeviceTest, LockRulesOfRenderTargetsAndDepth) {
    SurfacePtr locked, closed, depth;
    ASSERT_EQ(device_->CreateRenderTarget(16, 16, fmt::X8R8G8B8, 0, 0, true, &locked), kOk);
    ASSERT_EQ(device_->CreateRenderTarget(16, 16, fmt::X8R8G8B8, 0, 0, false, &closed), kOk);
    ASSERT_EQ(device_->CreateDepthStencilSurface(16, 16, fmt::D16, &depth), kOk);
    LockedRect lr;
    EXPECT_EQ(locked->LockRect(&lr, nullptr, 0), kOk);
    EXPECT_EQ(closed->LockRect(&lr, nullptr, 0), kInvalidCall);
    EXPECT_EQ(depth->LockRect(&lr, nullptr, 0), kInvalidCall);
}

// Writes a distinct value into every pixel of a 32-bit system texture.
void Paint(Texture& t, std::uint32_t base) {
    // A failed assertion in this helper returns from the helper only; the calling test goes on.
    LockedRect lr;
    // NoDirtyUpdate keeps the paint out of the dirty set, so the tests decide themselves which
    // part counts as changed.
    ASSERT_EQ(t.LockRect(0, &lr, nullptr, lockflag::NoDirtyUpdate), kOk);
    // Both loops run to Width(), so the texture has to be square, as those from MakeTexture are.
    for (std::uint32_t y = 0; y < t.Width(); ++y)
        for (std::uint32_t x = 0; x < t.Width(); ++x) {
            // Row and column fill the low 16 bits and the base the high ones: with base
            // 0x10000000, pixel (2, 3) holds 0x10000302. The values stay distinct as long as a
            // side is at most 256.
            const std::uint32_t v = base + y * 256 + x;
            std::memcpy(static_cast<std::uint8_t*>(lr.bits) + y * lr.pitch + 4 * x, &v, 4);
        }
    ASSERT_EQ(t.UnlockRect(0), gpu::kOk);
}

// Reads one pixel by locking just its 1x1 rectangle, so lr.bits already points at that pixel and
// needs no offset. Pixel (3, 3) locks {3, 3, 4, 4}. The lock is read-only so that looking at a
// texture does not mark anything dirty, and the level must not be locked by the caller at the
// time.
std::uint32_t Texel(Texture& t, std::uint32_t x, std::uint32_t y) {
    LockedRect lr;
    const Rect r{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                 static_cast<std::int32_t>(x + 1), static_cast<std::int32_t>(y + 1)};
    EXPECT_EQ(t.LockRect(0, &lr, &r, lockflag::ReadOnly), kOk);
    std::uint32_t v = 0;
    std::memcpy(&v, lr.bits, 4);
    EXPECT_EQ(t.UnlockRect(0), gpu::kOk);
    return v;
}

TEST_F(DeviceTest, UploadCopiesExactlyTheDirtyPart) {
    TexturePtr sys = MakeTexture(16, fmt::A8R8G8B8, Pool::SystemMem);
    TexturePtr vid = MakeTexture(16, fmt::A8R8G8B8, Pool::Default);
    Paint(*sys, 0x10000000);
    // Nothing dirty yet (the paint asked for no dirty update).
    ASSERT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kOk);
    EXPECT_EQ(Texel(*vid, 3, 3), 0u);

    // Three pixels of row 3, columns 2 to 4. The second rectangle, b, covers columns 10 and 11 of
    // rows 10 to 15, well apart from it.
    const Rect a{2, 3, 5, 4};
    LockedRect lr;
    ASSERT_EQ(sys->LockRect(0, &lr, &a, 0), kOk);  // a lock for writing marks its rectangle
    ASSERT_EQ(sys->UnlockRect(0), gpu::kOk);
    const Rect b{10, 10, 12, 16};
    ASSERT_EQ(sys->AddDirtyRect(&b), kOk);
    ASSERT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kOk);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            // The two dirty parts must stay separate. Merging them into one bounding box, columns
            // 2 to 11 and rows 3 to 15, would also copy pixels such as (6, 8), which have to
            // remain 0 here.
            const bool inA = x >= 2 && x < 5 && y == 3;
            const bool inB = x >= 10 && x < 12 && y >= 10;
            EXPECT_EQ(Texel(*vid, x, y), inA || inB ? 0x10000000 + y * 256 + x : 0u)
                << x << "," << y;
        }
    // An upload clears the dirty set; a read-only lock adds nothing.
    Paint(*sys, 0x20000000);
    ASSERT_EQ(sys->LockRect(0, &lr, nullptr, lockflag::ReadOnly), kOk);
    ASSERT_EQ(sys->UnlockRect(0), gpu::kOk);
    ASSERT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kOk);
    // The source now holds 0x20000302 at this pixel. Finding 0x10000302 in the destination shows
    // that the earlier rectangles were forgotten after their upload and that the read-only lock
    // did not bring them back.
    EXPECT_EQ(Texel(*vid, 2, 3), 0x10000000u + 3 * 256 + 2);

    // Whole rows go as one block: exactly those rows.
    const Rect rows{0, 6, 16, 9};
    ASSERT_EQ(sys->AddDirtyRect(&rows), kOk);
    ASSERT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kOk);
    // Rows 5 and 9 are the neighbours just outside the block. Neither earlier rectangle reached
    // rows 5 to 9, so their pixels are still 0, and the top four bits tell the second paint (2)
    // from untouched memory (0).
    for (std::uint32_t y = 5; y < 10; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            EXPECT_EQ(Texel(*vid, x, y) >> 28, y >= 6 && y < 9 ? 2u : 0u) << x << "," << y;
}

// An upload skips what is empty in both textures: the destination ends as a
// plain copy would leave it (empty blocks over written ones included, whole
// rows and part rows, block ends inside a row), and the empty part of a
// large, sparsely drawn picture takes no memory in the destination.
TEST_F(DeviceTest, UploadLeavesWhatIsEmptyInBothUntakenAndCopiesTheRest) {
    TexturePtr sys = MakeTexture(256, fmt::A8R8G8B8, Pool::SystemMem);
    TexturePtr vid = MakeTexture(256, fmt::A8R8G8B8, Pool::Default);
    // Writing through the level's memory takes no lock and marks nothing dirty, so the dirty set
    // consists of exactly the rectangles added further down.
    Surface& from = sys->LevelSurface(0);
    Surface& to = vid->LevelSurface(0);
    // Rows 0-99 painted, 100-199 empty, 200-255 painted; the destination
    // painted differently in rows 50-149, so empty source blocks meet both
    // empty and written destination blocks.
    for (std::uint32_t y = 0; y < 256; ++y)
        for (std::uint32_t x = 0; x < 256; ++x) {
            // Painted pixels are never zero in either texture: the source has 0x01 in its top
            // byte, and x below 256 can change only the low byte of 0xFF00FF00. Zero therefore
            // means empty throughout.
            const std::uint32_t v = y < 100 || y >= 200 ? 0x01000000u + y * 256 + x : 0u;
            const std::uint32_t w = y >= 50 && y < 150 ? 0xFF00FF00u ^ x : 0u;
            std::memcpy(from.Bits() + y * from.Pitch() + 4 * x, &v, 4);
            std::memcpy(to.Bits() + y * to.Pitch() + 4 * x, &w, 4);
        }
    // The reference result starts as the destination's present bytes, and the loop below applies a
    // plain row-by-row copy of each rectangle to it.
    std::vector<std::uint8_t> expected(to.Bits(), to.Bits() + to.SizeInBytes());
    // The first rectangle takes whole rows 40 to 170, the second cuts columns 3 to 249 out of rows
    // 120 to 209, and the third is a single column of full height. They overlap, which does no
    // harm because the source stays the same, so copying a pixel twice gives the same value.
    const Rect parts[] = {{0, 40, 256, 171}, {3, 120, 250, 210}, {7, 0, 8, 256}};
    for (const Rect& r : parts) {
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            std::memcpy(expected.data() + y * to.Pitch() + 4 * r.left,
                        from.Bits() + y * from.Pitch() + 4 * r.left, 4 * r.Width());
        ASSERT_EQ(sys->AddDirtyRect(&r), kOk);
    }
    ASSERT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kOk);
    EXPECT_TRUE(std::memcmp(to.Bits(), expected.data(), expected.size()) == 0);

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    TexturePtr bigSys = MakeTexture(1024, fmt::A8R8G8B8, Pool::SystemMem);
    TexturePtr bigVid = MakeTexture(1024, fmt::A8R8G8B8, Pool::Default);
    Surface& big = bigSys->LevelSurface(0);
    // 16 rows of at least 4096 bytes are drawn, 64 KiB at the tightest pitch, while the whole
    // texture takes 4 MiB.
    const std::size_t drawn = static_cast<std::size_t>(big.Pitch()) * 16;
    std::memset(big.Bits(), 0x5A, drawn);
    // A null rectangle marks the whole texture, so the upload has to consider the empty rows too
    // and cannot skip them merely because they are not dirty.
    ASSERT_EQ(bigSys->AddDirtyRect(nullptr), kOk);
    // The process's resident set, not mincore: reading an untouched page
    // maps the system's shared zero page, which mincore counts and the
    // resident set does not.
    const auto resident = [] {
        // The second number in statm is the resident set counted in pages, hence the
        // multiplication by the page size.
        std::size_t size = 0, pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%zu %zu", &size, &pages) != 2)
                pages = 0;
            std::fclose(f);
        }
        return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    };
    const std::size_t before = resident();
    ASSERT_EQ(device_->UpdateTexture(bigSys.get(), bigVid.get()), kOk);
    const std::size_t after = resident();
    const Surface& bigTo = bigVid->LevelSurface(0);
    // The last drawn byte arrived and the one right after it is still zero, so the copy ends where
    // the drawing does.
    EXPECT_EQ(bigTo.Bits()[drawn - 1], 0x5A);
    EXPECT_EQ(bigTo.Bits()[drawn], 0);
    // Subtracting the smaller value keeps the unsigned difference at 0 if the resident set shrank
    // in between. The 1 MiB allowance absorbs other memory use by the process, yet stays far below
    // what a full copy would add.
    EXPECT_LT(after - std::min(after, before), drawn + (1u << 20)) << "of a 4 MiB texture";
#endif
}

// An upload goes from system memory to the default pool, with the same format and size on both
// sides. The first three calls each break one of these conditions: direction, format, size.
TEST_F(DeviceTest, UploadRefusals) {
    TexturePtr sys = MakeTexture(16, fmt::A8R8G8B8, Pool::SystemMem);
    TexturePtr vid = MakeTexture(16, fmt::A8R8G8B8, Pool::Default);
    TexturePtr other = MakeTexture(16, fmt::R5G6B5, Pool::Default);
    TexturePtr small = MakeTexture(8, fmt::A8R8G8B8, Pool::Default);
    EXPECT_EQ(device_->UpdateTexture(vid.get(), sys.get()), kInvalidCall);
    EXPECT_EQ(device_->UpdateTexture(sys.get(), other.get()), kInvalidCall);
    EXPECT_EQ(device_->UpdateTexture(sys.get(), small.get()), kInvalidCall);
    LockedRect lr;
    // This pair would be accepted otherwise, so the open lock on the source is the only reason for
    // the refusal.
    ASSERT_EQ(sys->LockRect(0, &lr, nullptr, 0), kOk);
    EXPECT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kInvalidCall);
    ASSERT_EQ(sys->UnlockRect(0), gpu::kOk);
}

TEST_F(DeviceTest, AutoMipmapRebuildsTheChainOnUpload) {
    TexturePtr sys = MakeTexture(4, fmt::A8R8G8B8, Pool::SystemMem);
    // Zero levels with automatic mipmaps makes the full chain of 4x4, 2x2 and 1x1. The texture
    // reports one level to its user while it stores three.
    TexturePtr vid = MakeTexture(4, fmt::A8R8G8B8, Pool::Default, 0, usage::AutoGenMipmap);
    EXPECT_EQ(vid->GetLevelCount(), 1u);
    ASSERT_EQ(vid->StoredLevels(), 3u);
    LockedRect lr;
    ASSERT_EQ(sys->LockRect(0, &lr, nullptr, 0), kOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // A checkerboard of opaque white and black: any 2x2 group averages (255 + 0 + 0 + 255)
            // / 4 = 127.5, which rounds up to 0x80. The 2x2 level is then an even grey, and the
            // single pixel of the last level is 0xFF808080.
            const std::uint32_t v = (x + y) % 2 == 0 ? 0xFFFFFFFF : 0xFF000000;
            std::memcpy(static_cast<std::uint8_t*>(lr.bits) + y * lr.pitch + 4 * x, &v, 4);
        }
    ASSERT_EQ(sys->UnlockRect(0), gpu::kOk);
    ASSERT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kOk);
    std::uint32_t last;
    // LevelSurface reaches level 2 even though GetLevelCount reports only one level.
    std::memcpy(&last, vid->LevelSurface(2).Bits(), 4);
    EXPECT_EQ(last, 0xFF808080u);
}

TEST_F(DeviceTest, DefaultStatesAfterCreationAndReset) {
    struct Case {
        std::uint32_t state;
        std::uint32_t value;
    };
    // States are plain 32-bit values, and those that mean a float hold its bit pattern, so 1.0f is
    // stored as 0x3F800000. The ZEnable row depends on the fixture having asked for an automatic
    // depth buffer.
    const Case render[] = {
        {rs::AlphaBlendEnable, 0},
        {rs::SrcBlend, rsv::BlendOne},
        {rs::DestBlend, rsv::BlendZero},
        {rs::ZEnable, rsv::ZTrue},
        {rs::ZWriteEnable, 1},
        {rs::ZFunc, rsv::CmpLessEqual},
        {rs::CullMode, rsv::CullCcw},
        {rs::Lighting, 1},
        {rs::AlphaTestEnable, 0},
        {rs::AlphaFunc, rsv::CmpAlways},
        {rs::FogEnable, 0},
        {rs::FogEnd, FloatBits(1.0f)},
        {rs::TextureFactor, 0xFFFFFFFF},
        {rs::ColorWriteEnable, 0xF},
        {rs::Clipping, 1},
        {rs::DiffuseMaterialSource, rsv::McsColor1},
        {rs::PointSizeMax, FloatBits(64.0f)},
    };
    // Stage, state and expected value. Stage 0 starts out modulating while stage 1 is disabled,
    // and stage 3 shows that the coordinate index defaults to the stage's own number, not to 0.
    const std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> stage[] = {
        {0, tss::ColorOp, top::Modulate}, {0, tss::AlphaOp, top::SelectArg1},
        {0, tss::ColorArg1, ta::Texture}, {0, tss::ColorArg2, ta::Current},
        {1, tss::ColorOp, top::Disable},  {1, tss::AlphaOp, top::Disable},
        {3, tss::TexCoordIndex, 3},       {0, tss::ResultArg, ta::Current},
    };
    const std::tuple<std::uint32_t, std::uint32_t> sampler[] = {
        {ss::AddressU, address::Wrap},  {ss::AddressV, address::Wrap},
        {ss::MagFilter, filter::Point}, {ss::MinFilter, filter::Point},
        {ss::MipFilter, filter::None},  {ss::MaxAnisotropy, 1},
    };
    // The assertions inside return from the lambda only, so a failed first check does not stop the
    // reset part below. The text passed in tells the two runs apart in the output.
    auto check = [&](const char* when) {
        std::uint32_t v = 0;
        for (const Case& c : render) {
            ASSERT_EQ(device_->GetRenderState(c.state, &v), kOk);
            EXPECT_EQ(v, c.value) << when << " render state " << c.state;
        }
        for (auto [s, t, want] : stage) {
            ASSERT_EQ(device_->GetTextureStageState(s, t, &v), kOk);
            EXPECT_EQ(v, want) << when << " stage " << s << " state " << t;
        }
        for (auto [t, want] : sampler) {
            // Sampler 5 is the one changed before the reset below, so the second run sees whether
            // Reset restores it.
            ASSERT_EQ(device_->GetSamplerState(5, t, &v), kOk);
            EXPECT_EQ(v, want) << when << " sampler state " << t;
        }
        Viewport vp;
        ASSERT_EQ(device_->GetViewport(&vp), gpu::kOk);
        EXPECT_EQ(vp, (Viewport{0, 0, 800, 600, 0.0f, 1.0f})) << when;
    };
    check("after creation");
    // One value from each of the three tables is moved off its default. Without this the check
    // after Reset would pass even if Reset left the states alone.
    device_->SetRenderState(rs::AlphaBlendEnable, 1);
    device_->SetTextureStageState(0, tss::ColorOp, top::SelectArg2);
    device_->SetSamplerState(5, ss::MinFilter, filter::Linear);
    ASSERT_EQ(device_->Reset(params_), kOk);
    check("after reset");
}

TEST_F(DeviceTest, ZIsOffWithoutAutoDepth) {
    // Replaces the device from SetUp with one that has no depth buffer.
    ASSERT_EQ(Create(false), kOk);
    // Starts at 1 so that a getter that succeeds without writing its output would be noticed.
    std::uint32_t z = 1;
    ASSERT_EQ(device_->GetRenderState(rs::ZEnable, &z), gpu::kOk);
    EXPECT_EQ(z, rsv::ZFalse);
    // Without a depth surface, asking to clear one is an error and is not silently ignored.
    EXPECT_EQ(device_->Clear(0, nullptr, clearflag::ZBuffer, 0, 1.0f, 0), kInvalidCall);
}

TEST_F(DeviceTest, StateBlockRoundTripsStatesViewportAndTransforms) {
    const Matrix view = MatrixTranslation(1, 2, 3);
    // Every field differs from the default viewport, so a field lost on the way through the block
    // would show.
    const Viewport vp{10, 20, 100, 200, 0.25f, 0.75f};
    device_->SetRenderState(rs::AlphaBlendEnable, 1);
    device_->SetTextureStageState(1, tss::ColorOp, top::Modulate);
    device_->SetSamplerState(0, ss::MagFilter, filter::Linear);
    device_->SetTransform(ts::View, view);
    ASSERT_EQ(device_->SetViewport(vp), gpu::kOk);
    StateBlockPtr block;
    // The block takes the device's values at the moment it is created; no separate Capture call is
    // needed before the first Apply.
    ASSERT_EQ(device_->CreateStateBlock(StateBlockType::All, &block), kOk);

    // Moves everything set above to other values, so that Apply has real work to do in each of the
    // five kinds of state.
    device_->SetRenderState(rs::AlphaBlendEnable, 0);
    device_->SetTextureStageState(1, tss::ColorOp, top::Disable);
    device_->SetSamplerState(0, ss::MagFilter, filter::Point);
    device_->SetTransform(ts::View, MatrixIdentity());
    ASSERT_EQ(device_->SetViewport({0, 0, 800, 600, 0, 1}), gpu::kOk);
    ASSERT_EQ(block->Apply(), kOk);

    std::uint32_t v;
    ASSERT_EQ(device_->GetRenderState(rs::AlphaBlendEnable, &v), gpu::kOk);
    EXPECT_EQ(v, 1u);
    ASSERT_EQ(device_->GetTextureStageState(1, tss::ColorOp, &v), gpu::kOk);
    EXPECT_EQ(v, top::Modulate);
    ASSERT_EQ(device_->GetSamplerState(0, ss::MagFilter, &v), gpu::kOk);
    EXPECT_EQ(v, filter::Linear);
    Matrix m;
    ASSERT_EQ(device_->GetTransform(ts::View, &m), gpu::kOk);
    EXPECT_EQ(m, view);
    Viewport got;
    ASSERT_EQ(device_->GetViewport(&got), gpu::kOk);
    EXPECT_EQ(got, vp);

    // Capture takes the device's current values into the block.
    device_->SetRenderState(rs::AlphaBlendEnable, 0);
    ASSERT_EQ(block->Capture(), kOk);
    // The captured value is 0 and the device now holds 1, so reading 0 after Apply can only come
    // from the refreshed block. The value from the block's creation was 1 and would be caught too.
    device_->SetRenderState(rs::AlphaBlendEnable, 1);
    ASSERT_EQ(block->Apply(), gpu::kOk);
    ASSERT_EQ(device_->GetRenderState(rs::AlphaBlendEnable, &v), gpu::kOk);
    EXPECT_EQ(v, 0u);
}

TEST_F(DeviceTest, RecordedBlockHoldsOnlyWhatWasSet) {
    ASSERT_EQ(device_->BeginStateBlock(), kOk);
    // Between BeginStateBlock and EndStateBlock a set call goes into the block being recorded,
    // which is why the getter still reports the default.
    device_->SetRenderState(rs::SrcBlend, rsv::BlendSrcAlpha);
    std::uint32_t v;
    ASSERT_EQ(device_->GetRenderState(rs::SrcBlend, &v), gpu::kOk);
    EXPECT_EQ(v, rsv::BlendOne) << "recording does not change the device";
    StateBlockPtr block;
    ASSERT_EQ(device_->EndStateBlock(&block), kOk);
    // This state is changed after recording ended. It must survive Apply, because the block knows
    // only SrcBlend; a block holding all states would put the old DestBlend back.
    device_->SetRenderState(rs::DestBlend, rsv::BlendInvSrcAlpha);
    ASSERT_EQ(block->Apply(), gpu::kOk);
    ASSERT_EQ(device_->GetRenderState(rs::SrcBlend, &v), gpu::kOk);
    EXPECT_EQ(v, rsv::BlendSrcAlpha);
    ASSERT_EQ(device_->GetRenderState(rs::DestBlend, &v), gpu::kOk);
    EXPECT_EQ(v, rsv::BlendInvSrcAlpha);
}

TEST_F(DeviceTest, ScriptedLossAndResetRefusedWhileDefaultPoolLives) {
    EXPECT_EQ(device_->TestCooperativeLevel(), kOk);
    // The number says how many cooperative-level queries report the loss: the queries below answer
    // lost, lost, then not reset. The Reset attempt in between does not use one up.
    device_->LoseDevice(2);
    EXPECT_EQ(device_->TestCooperativeLevel(), kDeviceLost);
    EXPECT_EQ(device_->Reset(params_), kDeviceLost) << "cannot reset while still lost";
    EXPECT_EQ(device_->TestCooperativeLevel(), kDeviceLost);
    EXPECT_EQ(device_->TestCooperativeLevel(), kDeviceNotReset);
    // Even once a reset would be possible, presenting keeps reporting the loss until Reset has
    // succeeded.
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr), kDeviceLost);

    TexturePtr vid = MakeTexture(16, fmt::A8R8G8B8, Pool::Default);
    TexturePtr sys = MakeTexture(16, fmt::A8R8G8B8, Pool::SystemMem);
    // Binds the texture to a stage as well, so the device has a use for it besides the test's own
    // pointer.
    ASSERT_EQ(device_->SetTexture(0, vid), gpu::kOk);
    EXPECT_EQ(device_->Reset(params_), kInvalidCall);
    // A refused reset changes nothing: the device still waits for one.
    EXPECT_EQ(device_->TestCooperativeLevel(), kDeviceNotReset);
    // Only the test's pointer is dropped and the texture is never unbound. Since Reset then
    // succeeds, a texture that is merely bound does not block it.
    vid.reset();
    EXPECT_EQ(device_->Reset(params_), kOk) << "system-memory textures may stay";
    EXPECT_EQ(device_->TestCooperativeLevel(), kOk);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr), kOk);
}

// Queued results are used up first, one for each Reset call, and afterwards Reset does its normal
// work. The attempt counter includes the calls that failed: two scripted losses and one success
// make 3.
TEST_F(DeviceTest, QueuedResetResultsAreReturnedInOrder) {
    device_->QueueResetResults({kDeviceLost, kDeviceLost});
    EXPECT_EQ(device_->Reset(params_), kDeviceLost);
    EXPECT_EQ(device_->Reset(params_), kDeviceLost);
    EXPECT_EQ(device_->Reset(params_), kOk);
    EXPECT_EQ(device_->ResetAttempts(), 3u);
}

TEST_F(DeviceTest, VideoMemoryBudget) {
    // 64 x 64 pixels of 4 bytes are 16384 bytes, so the budget of 16484 fits one such texture and
    // leaves 100 bytes. The back buffer made earlier is far larger and is evidently not charged
    // against this amount.
    device_->SetVideoMemory(64 * 64 * 4 + 100);
    TexturePtr a;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, 0, fmt::A8R8G8B8, Pool::Default, &a), kOk);
    TexturePtr b;
    EXPECT_EQ(device_->CreateTexture(64, 64, 1, 0, fmt::A8R8G8B8, Pool::Default, &b),
              kOutOfVideoMemory);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(device_->GetAvailableTextureMem(), 100u);
    // Releasing the texture returns its bytes to the budget at once, so the creation that just
    // failed now succeeds.
    a.reset();
    EXPECT_EQ(device_->CreateTexture(64, 64, 1, 0, fmt::A8R8G8B8, Pool::Default, &b), kOk);
    TexturePtr sys;
    EXPECT_EQ(device_->CreateTexture(64, 64, 1, 0, fmt::A8R8G8B8, Pool::SystemMem, &sys), kOk)
        << "system memory is not budgeted";
}

TEST_F(DeviceTest, ClearThenPresentShowsTheColour) {
    ASSERT_EQ(device_->BeginScene(), kOk);
    // Scenes do not nest, and likewise an EndScene without an open scene is refused further down.
    EXPECT_EQ(device_->BeginScene(), kInvalidCall);
    ASSERT_EQ(
        device_->Clear(0, nullptr, clearflag::Target | clearflag::ZBuffer, 0x00336699, 1.0f, 0),
        kOk);
    ASSERT_EQ(device_->EndScene(), kOk);
    EXPECT_EQ(device_->EndScene(), kInvalidCall);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr), kOk);
    const PresentedImage img = device_->LastPresented();
    ASSERT_EQ(img.width, 800u);
    ASSERT_EQ(img.height, 600u);
    EXPECT_EQ(img.frame, 1u);
    // The clear colour had an alpha of 0, but presented pixels come out opaque. ASSERT stops at
    // the first wrong pixel instead of printing up to 480000 failures.
    for (std::uint32_t p : img.pixels)
        ASSERT_EQ(p, 0xFF336699u);
    SurfacePtr ds;
    ASSERT_EQ(device_->GetDepthStencilSurface(&ds), gpu::kOk);
    // A depth of 1.0 is stored as the largest 16-bit value.
    EXPECT_EQ(LoadPixel(ds->Bits(), 2), 0xFFFFu);
}

// A sink still showing a frame keeps it as it was while the device
// presents the next one; the last presented image is the newer frame.
TEST_F(DeviceTest, AFrameBeingShownStaysWhileTheNextIsPresented) {
    class Sink : public PresentSink {
    public:
        explicit Sink(Device* d) : device(d) {}
        // Runs inside Present. The first call clears and presents again on the same device, which
        // enters Show a second time; by then the counter is 2, so the nested call returns at once
        // and the recursion ends.
        Result Show(WindowId, const PresentedImage& image, bool) override {
            if (++calls == 1) {
                EXPECT_EQ(device->Clear(0, nullptr, clearflag::Target, 0xFF0000FF, 1.0f, 0), kOk);
                EXPECT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
                // Read only after the nested Present: the image handed to the outer call has to
                // hold its red pixels and its frame number still, though a blue frame has been
                // produced meanwhile.
                firstAfter = image.pixels.front();
                firstFrame = image.frame;
                EXPECT_EQ(device->LastPresented().pixels.front(), 0xFF0000FFu);
            }
            return kOk;
        }
        Device* device;
        int calls = 0;
        std::uint32_t firstAfter = 0;
        std::uint64_t firstFrame = 0;
    };
    auto sink = std::make_shared<Sink>(device_.get());
    device_->SetPresentSink(sink);
    ASSERT_EQ(device_->Clear(0, nullptr, clearflag::Target, 0xFFFF0000, 1.0f, 0), kOk);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(sink->calls, 2);
    EXPECT_EQ(sink->firstAfter, 0xFFFF0000u);
    EXPECT_EQ(sink->firstFrame, 1u);
    // The outer Present returns last but carried frame 1. It must not put the older image back as
    // the last one presented.
    EXPECT_EQ(device_->LastPresented().frame, 2u);
    // Both images are free again: presenting reuses them and counts on.
    ASSERT_EQ(device_->Clear(0, nullptr, clearflag::Target, 0xFF00FF00, 1.0f, 0), kOk);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr), kOk);
    const PresentedImage last = device_->LastPresented();
    EXPECT_EQ(last.frame, 3u);
    EXPECT_EQ(last.pixels.back(), 0xFF00FF00u);
}

// Each presented image names the rows that differ from the frame before:
// none for the same picture, the band that changed, all of them when the
// frame before is not at hand (a sink still holds it) or had another size.
TEST_F(DeviceTest, APresentedImageNamesTheRowsThatChanged) {
    // The rows run in order and each is compared with the picture the row before it left, so
    // moving, adding or removing one changes what the following rows should expect. The source
    // rectangle sets the size of the presented picture; bottom is exclusive, and equal top and
    // bottom mean that nothing changed.
    struct Case {
        const char* name;
        std::function<Result()> draw;
        Rect source;
        std::uint32_t top, bottom;
    };
    const Rect whole{0, 0, 800, 600};
    const Rect band{0, 200, 800, 203};
    const Rect dot{799, 599, 800, 600};
    // 790 columns are 49 blocks of sixteen, which reach column 783, and six more. Column 789 is
    // the last of those six, so a comparison that stops at whole blocks would miss it.
    const Rect tail{789, 10, 790, 11};
    const Case cases[] = {
        {"the first frame", [] { return kOk; }, whole, 0, 600},
        {"the same picture", [] { return kOk; }, whole, 0, 0},
        {"a band", [&] { return device_->Clear(1, &band, clearflag::Target, 0xFF123456, 1.0f, 0); },
         whole, 200, 203},
        {"the last pixel",
         [&] { return device_->Clear(1, &dot, clearflag::Target, 0xFF654321, 1.0f, 0); }, whole,
         599, 600},
        {"another size", [] { return kOk; }, Rect{0, 0, 400, 300}, 0, 300},
        {"a width not in blocks of sixteen", [] { return kOk; }, Rect{0, 0, 790, 600}, 0, 600},
        {"a pixel past its last whole block",
         [&] { return device_->Clear(1, &tail, clearflag::Target, 0xFF00FF00, 1.0f, 0); },
         Rect{0, 0, 790, 600}, 10, 11},
        {"the same size again, a frame that had another", [] { return kOk; }, whole, 0, 600},
        {"a colour the X8R8G8B8 buffer cannot keep apart (alpha)",
         [&] { return device_->Clear(1, &band, clearflag::Target, 0x00123456, 1.0f, 0); }, whole, 0,
         0},
    };
    // Gives the first frame known contents; the later rows draw over this black.
    ASSERT_EQ(device_->Clear(0, nullptr, clearflag::Target, 0xFF000000, 1.0f, 0), kOk);
    for (const Case& c : cases) {
        ASSERT_EQ(c.draw(), kOk) << c.name;
        ASSERT_EQ(device_->Present(&c.source, nullptr, nullptr), kOk) << c.name;
        // LastPresented is read after each Present, so the changed range belongs to the frame just
        // shown.
        const PresentedImage img = device_->LastPresented();
        EXPECT_EQ(img.changedTop, c.top) << c.name;
        EXPECT_EQ(img.changedBottom, c.bottom) << c.name;
    }
    const PresentedImage last = device_->LastPresented();
    // Row 200, column 5, inside the band. The frames in between named only a few rows as changed,
    // yet the final image has to hold everything drawn so far, including pixels that did not
    // change lately.
    EXPECT_EQ(last.pixels[200 * 800 + 5], 0xFF123456u);
    EXPECT_EQ(last.pixels.back(), 0xFF654321u);
    EXPECT_EQ(last.pixels[5], 0xFF000000u);

    // A moving picture, one pixel of every row changed at another column
    // each frame, then held: every frame is compared, each names just the
    // rows that changed and holds every pixel of its back buffer.
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const bool moving = frame < 3;
        if (moving)
            for (int y = 0; y < 600; ++y) {
                // The column moves along with the row and the frame: row 100 gives 1300 % 800 =
                // 500 in frame 0 and 541 in frame 1. Changes therefore fall at many positions
                // across a row.
                const int x = (y * 13 + frame * 41) % 800;
                // The colour product wraps in 32 bits, 0xFF000100 times 2 being 0xFE000200, but
                // only the alpha byte suffers and the back buffer does not store it. The green
                // byte becomes 1, 2 and 3, so a moving frame really changes its pixels.
                const Rect pixel{x, y, x + 1, y + 1};
                ASSERT_EQ(
                    device_->Clear(1, &pixel, clearflag::Target,
                                   0xFF000100u * static_cast<std::uint32_t>(frame + 1), 1.0f, 0),
                    kOk);
            }
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr), kOk);
        const PresentedImage img = device_->LastPresented();
        EXPECT_EQ(img.changedBottom - img.changedTop, moving ? 600u : 0u);
        SurfacePtr back;
        ASSERT_EQ(device_->GetBackBuffer(0, &back), kOk);
        // Mismatches are counted and checked once per frame, which keeps a broken copy from
        // printing a message for each pixel.
        std::size_t wrong = 0;
        for (std::uint32_t y = 0; y < 600; ++y)
            for (std::uint32_t x = 0; x < 800; ++x) {
                std::uint32_t v;
                std::memcpy(&v, back->Bits() + y * back->Pitch() + 4 * x, 4);
                // The back buffer keeps no alpha while the presented image is opaque, so the alpha
                // bits are set before comparing.
                wrong += img.pixels[y * 800 + x] != (v | 0xFF000000u);
            }
        EXPECT_EQ(wrong, 0u);
    }

    // A sink holding the last image while the next frame is presented: that
    // frame goes into the other image, which holds an older frame.
    struct Keeper : PresentSink {
        Device* device = nullptr;
        bool showing = false;
        PresentedImage nested;
        // The flag is set before the nested Present and stays set, so the inner Show and any later
        // one return without presenting again. The nested image is copied while the outer one is
        // still being held.
        Result Show(WindowId, const PresentedImage&, bool) override {
            if (!showing) {
                showing = true;
                EXPECT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
                nested = device->LastPresented();
            }
            return kOk;
        }
    };
    auto keeper = std::make_shared<Keeper>();
    keeper->device = device_.get();
    device_->SetPresentSink(keeper);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr), kOk);
    // Nothing was drawn between the two frames, so a comparison would have found no changed row.
    // All 600 are named because the frame before is the one the sink still holds.
    EXPECT_EQ(keeper->nested.changedTop, 0u);
    EXPECT_EQ(keeper->nested.changedBottom, 600u) << "compared with no frame at hand";
    device_->SetPresentSink(nullptr);
}

TEST_F(DeviceTest, ClearHonoursRectanglesAndTheViewport) {
    // The viewport covers columns and rows 100 to 149 and cuts both rectangles: the first leaves
    // 100 to 119, the second 140 to 149.
    ASSERT_EQ(device_->SetViewport({100, 100, 50, 50, 0, 1}), gpu::kOk);
    const Rect rects[] = {{0, 0, 120, 120}, {140, 140, 400, 400}};
    ASSERT_EQ(device_->Clear(2, rects, clearflag::Target, 0xFFFFFFFF, 1.0f, 0), kOk);
    SurfacePtr bb;
    ASSERT_EQ(device_->GetBackBuffer(0, &bb), gpu::kOk);
    auto at = [&](int x, int y) { return LoadPixel(bb->Bits() + y * bb->Pitch() + 4 * x, 4); };
    // X8R8G8B8 stores no alpha.
    EXPECT_EQ(at(100, 100), 0xFFFFFFu);
    EXPECT_EQ(at(119, 119), 0xFFFFFFu);
    // Lies in the gap between the two rectangles. Pixel (150, 150) below is inside the second
    // rectangle and (99, 99) inside the first, but both are outside the viewport, so they stay at
    // 0.
    EXPECT_EQ(at(120, 120), 0u);
    EXPECT_EQ(at(149, 149), 0xFFFFFFu);
    EXPECT_EQ(at(150, 150), 0u);
    EXPECT_EQ(at(99, 99), 0u);
    // A count of one with no rectangle array is refused, whereas a count of zero with null clears
    // the whole viewport.
    EXPECT_EQ(device_->Clear(1, nullptr, clearflag::Target, 0, 1.0f, 0), kInvalidCall);
}

// Every depth format and flag set, over a rectangle that starts and ends
// off the 16-byte grid: each pixel is what the per-pixel rule gives and
// nothing outside the rectangle changes.
TEST_F(DeviceTest, DepthClearsReplaceOnlyTheirPartInsideTheRectangle) {
    struct Case {
        Format format;
        std::uint32_t flags;
        float z;
        std::uint32_t stencil;
    };
    // The stencil-only row passes a depth of 0.0 that must be ignored, and its stencil value 0x1A5
    // does not fit eight bits, so 0xA5 is what gets stored.
    const Case cases[] = {
        {fmt::D16, clearflag::ZBuffer, 0.25f, 0},
        {fmt::D32, clearflag::ZBuffer, 0.7f, 0},
        {fmt::D24X8, clearflag::ZBuffer, 0.5f, 0},
        {fmt::D24S8, clearflag::ZBuffer, 0.3f, 0},
        {fmt::D24S8, clearflag::Stencil, 0.0f, 0x1A5},
        {fmt::D24S8, clearflag::ZBuffer | clearflag::Stencil, 1.0f, 0x7F},
        {fmt::D24S8, clearflag::Target | clearflag::ZBuffer | clearflag::Stencil, 0.0f, 3},
    };
    for (const Case& c : cases) {
        SurfacePtr ds;
        ASSERT_EQ(device_->CreateDepthStencilSurface(800, 600, c.format, &ds), kOk);
        const std::uint32_t bytes = FindFormat(c.format)->bytes;
        // Fills the surface with a wrapping pseudo-random sequence. Neighbouring pixels differ, so
        // a write outside the rectangle, or into the wrong bits of a pixel, is very unlikely to go
        // unseen.
        std::uint32_t seed = 7;
        for (std::uint32_t y = 0; y < 600; ++y)
            for (std::uint32_t x = 0; x < 800; ++x) {
                seed = seed * 1103515245 + 12345;
                StorePixel(ds->Bits() + y * ds->Pitch() + x * bytes, bytes, seed);
            }
        std::vector<std::uint8_t> before(ds->Bits(), ds->Bits() + 600 * ds->Pitch());
        ASSERT_EQ(device_->SetDepthStencilSurface(ds), kOk);
        // With 2-byte pixels a row of the rectangle runs from byte 6 to byte 1588, with 4-byte
        // pixels from 12 to 3176. None of these is a multiple of 16, so both ends need handling
        // apart from whole 16-byte blocks.
        const Rect r{3, 5, 794, 9};
        ASSERT_EQ(device_->Clear(1, &r, c.flags, 0, c.z, c.stencil), kOk);
        for (std::int32_t y = 0; y < 600; ++y)
            for (std::int32_t x = 0; x < 800; ++x) {
                const std::size_t at = y * ds->Pitch() + x * bytes;
                const std::uint32_t old = LoadPixel(before.data() + at, bytes);
                // The expectation starts as the old pixel and only the cleared parts are replaced,
                // so pixels outside the rectangle have to match the snapshot exactly.
                std::uint32_t want = old;
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                const bool z = inside && (c.flags & clearflag::ZBuffer) != 0;
                const bool st = inside && (c.flags & clearflag::Stencil) != 0;
                // Depth is scaled to the full integer range and rounded: 0.25 * 65535 = 16383.75
                // becomes 16384. The D32 branch works in double because a float cannot represent
                // 4294967295.
                if (c.format == fmt::D16 && z)
                    want = static_cast<std::uint32_t>(std::lround(c.z * 65535.0f));
                else if (c.format == fmt::D32 && z)
                    want = static_cast<std::uint32_t>(
                        std::llround(static_cast<double>(c.z) * 4294967295.0));
                else if (bytes == 4 && c.format != fmt::D32) {
                    // Depth sits in the upper 24 bits and the low byte is kept, also for D24X8. A
                    // depth of 0.5 gives 8388607.5, which rounds to 0x800000 and is stored as
                    // 0x80000000 plus the old low byte.
                    if (z)
                        want = (want & 0xFF) |
                               (static_cast<std::uint32_t>(std::lround(c.z * 16777215.0f)) << 8);
                    // Replaces only the low byte. When both flags are set this works on the value
                    // the depth step just produced, so the two parts combine.
                    if (st)
                        want = (want & 0xFFFFFF00u) | (c.stencil & 0xFF);
                }
                ASSERT_EQ(LoadPixel(ds->Bits() + at, bytes), want)
                    << c.format << " flags " << c.flags << " at " << x << "," << y;
                // 1.0 is the far plane: every depth bit set (a float sum of
                // +0.5 carried 24-bit depth over to 0, the nearest value).
                if (z && c.z == 1.0f && bytes == 4 && c.format != fmt::D32) {
                    ASSERT_EQ(LoadPixel(ds->Bits() + at, bytes) >> 8, 0xFFFFFFu);
                }
            }
    }
}

TEST_F(DeviceTest, StretchRectAndColorFillRules) {
    SurfacePtr rt, plainSys;
    ASSERT_EQ(device_->CreateRenderTarget(4, 4, fmt::R5G6B5, 0, 0, true, &rt), kOk);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, fmt::X8R8G8B8, Pool::SystemMem, &plainSys),
              kOk);
    SurfacePtr bb;
    ASSERT_EQ(device_->GetBackBuffer(0, &bb), gpu::kOk);
    ASSERT_EQ(device_->ColorFill(bb.get(), nullptr, 0xFFFF0000), kOk);
    // Filling works on the back buffer but not on a plain surface in system memory. The rectangle
    // below is refused because it ends at column 801 of 800.
    EXPECT_EQ(device_->ColorFill(plainSys.get(), nullptr, 0), kInvalidCall);
    const Rect outside{0, 0, 801, 1};
    EXPECT_EQ(device_->ColorFill(bb.get(), &outside, 0), kInvalidCall);
    // 800x600 red into 4x4 R5G6B5.
    ASSERT_EQ(device_->StretchRect(bb.get(), nullptr, rt.get(), nullptr, filter::Linear), kOk);
    // Row 3 and byte 6 address the last of the 4x4 two-byte pixels. Full red is five set bits at
    // the top, 0xF800.
    EXPECT_EQ(LoadPixel(rt->Bits() + 3 * rt->Pitch() + 6, 2), 0xF800u);
    EXPECT_EQ(device_->StretchRect(bb.get(), nullptr, plainSys.get(), nullptr, filter::None),
              kInvalidCall);
    // Source and destination may not be the same surface.
    EXPECT_EQ(device_->StretchRect(rt.get(), nullptr, rt.get(), nullptr, filter::None),
              kInvalidCall);
    // Same size and format as the source and in the default pool, so what rules it out as a
    // destination is that it was not created as a render target.
    TexturePtr notTarget = MakeTexture(4, fmt::R5G6B5, Pool::Default);
    SurfacePtr level;
    ASSERT_EQ(notTarget->GetSurfaceLevel(0, &level), kOk);
    EXPECT_EQ(device_->StretchRect(rt.get(), nullptr, level.get(), nullptr, filter::None),
              kInvalidCall);
}

TEST_F(DeviceTest, StretchRectFilters) {
    SurfacePtr src, dst;
    ASSERT_EQ(device_->CreateRenderTarget(2, 1, fmt::X8R8G8B8, 0, 0, true, &src), kOk);
    ASSERT_EQ(device_->CreateRenderTarget(4, 1, fmt::X8R8G8B8, 0, 0, true, &dst), kOk);
    // Only the right pixel is written; the left one is still black from creation.
    StorePixel(src->Bits() + 4, 4, 0xFFFFFF);
    struct Case {
        std::uint32_t filter;
        std::uint32_t want[4];
    };
    // The destination centres fall at 0.25, 0.75, 1.25 and 1.75 in source pixels, whose own
    // centres are 0.5 and 1.5. Point sampling picks pixels 0, 0, 1, 1. Linear weights white with
    // 0, 0.25, 0.75 and 1, the ends clamped: 63.75 rounds to 0x40 and 191.25 to 0xBF.
    const Case cases[] = {
        {filter::Point, {0, 0, 0xFFFFFF, 0xFFFFFF}},
        {filter::Linear, {0, 0x404040, 0xBFBFBF, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(device_->StretchRect(src.get(), nullptr, dst.get(), nullptr, c.filter), kOk);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(LoadPixel(dst->Bits() + 4 * x, 4), c.want[x]) << c.filter << " " << x;
    }
    EXPECT_EQ(device_->StretchRect(src.get(), nullptr, dst.get(), nullptr, filter::Anisotropic),
              kInvalidCall);
}

// An unfiltered stretch between rectangles of two formats: each pixel is
// its source pixel converted (a missing alpha read as opaque, an alpha the
// destination cannot hold dropped), rows and columns picked at the pixel
// centres, nothing outside the rectangle touched.
TEST_F(DeviceTest, PointStretchPicksAndConvertsBetweenRectangles) {
    struct Case {
        Format from, to;
        std::uint32_t keep, set;  // converted = (source & keep) | set
    };
    // For the 32-bit pairs the masks describe the whole conversion: an absent source alpha is set
    // to 0xFF, and an alpha the destination lacks becomes 0. The last row's masks are not used,
    // since its expected value is computed separately below.
    const Case cases[] = {
        {fmt::X8R8G8B8, fmt::A8R8G8B8, 0x00FFFFFF, 0xFF000000},
        {fmt::A8R8G8B8, fmt::X8R8G8B8, 0x00FFFFFF, 0},
        {fmt::A8R8G8B8, fmt::A8R8G8B8, 0xFFFFFFFF, 0},
        {fmt::X8R8G8B8, fmt::X8R8G8B8, 0x00FFFFFF, 0},
        // Through the formats' layouts: five bits a channel, widened.
        {fmt::R5G6B5, fmt::A8R8G8B8, 0, 0},
    };
    for (const Case& k : cases) {
        SurfacePtr src, dst;
        ASSERT_EQ(device_->CreateRenderTarget(6, 2, k.from, 0, 0, true, &src), kOk);
        ASSERT_EQ(device_->CreateRenderTarget(8, 4, k.to, 0, 0, true, &dst), kOk);
        const std::uint32_t bytes = k.from == fmt::R5G6B5 ? 2 : 4;
        // Encodes the row in the red byte and the column in the green one, so pixel (3, 1) is
        // 0x12010334. The alpha of 0x12 is neither 0 nor 0xFF, which makes a kept, dropped or
        // filled alpha distinguishable.
        auto source = [](int c, int r) {
            return 0x12000000u | static_cast<std::uint32_t>(r) << 16 |
                   static_cast<std::uint32_t>(c) << 8 | 0x34u;
        };
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c)
                StorePixel(src->Bits() + r * src->Pitch() + bytes * c, bytes,
                           bytes == 2 ? 0xF800u | static_cast<std::uint32_t>(c) : source(c, r));
        // A background value that no converted pixel equals, so anything written outside the
        // target rectangle is seen.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c)
                StorePixel(dst->Bits() + r * dst->Pitch() + 4 * c, 4, 0x01020304u);
        // Three columns and two rows onto six columns and one row: each
        // column twice, the lower row (its centre at 1.0).
        const Rect from{1, 0, 4, 2}, to{2, 1, 8, 2};
        ASSERT_EQ(device_->StretchRect(src.get(), &from, dst.get(), &to, filter::None), kOk);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c) {
                // Columns 2 and 3 give 1, columns 4 and 5 give 2, columns 6 and 7 give 3. To the
                // left of the rectangle the result has no meaning and is not used, because the
                // background is expected there.
                const int column = 1 + (c - 2) / 2;
                // 0xF800 | column: red full, blue column / 31 widened.
                const std::uint32_t converted =
                    bytes == 2 ? 0xFFFF0000u | static_cast<std::uint32_t>(column * 255 / 31)
                               : (source(column, 1) & k.keep) | k.set;
                const std::uint32_t want = r == 1 && c >= 2 ? converted : 0x01020304u;
                EXPECT_EQ(LoadPixel(dst->Bits() + r * dst->Pitch() + 4 * c, 4), want)
                    << k.from << " to " << k.to << " at " << c << ", " << r;
            }
    }
}

// Every pixel of a 32-bit surface: base + its position.
void PaintSurface(Surface& s, std::uint32_t base) {
    // Writes straight into the surface's memory without a lock, so it also works on surfaces that
    // refuse one. The caller has to pass a 32-bit format.
    for (std::uint32_t y = 0; y < s.Height(); ++y)
        for (std::uint32_t x = 0; x < s.Width(); ++x)
            StorePixel(s.Bits() + y * s.Pitch() + 4 * x, 4, base + y * 256 + x);
}

// Reads the stored four bytes without a lock or a bounds check, so the position must lie inside
// the surface. The unused byte of an X8R8G8B8 pixel is returned as well; callers mask it off where
// it does not matter.
std::uint32_t PixelOf(const Surface& s, std::uint32_t x, std::uint32_t y) {
    return LoadPixel(s.Bits() + y * s.Pitch() + 4 * x, 4);
}

TEST_F(DeviceTest, UpdateSurfaceCopiesASystemRectangleIntoTheDefaultPool) {
    SurfacePtr sys, target;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, fmt::X8R8G8B8, Pool::SystemMem, &sys),
              kOk);
    ASSERT_EQ(device_->CreateRenderTarget(16, 16, fmt::X8R8G8B8, 0, 0, true, &target), kOk);
    PaintSurface(*sys, 0xAA000000);
    PaintSurface(*target, 0x11000000);
    // Four columns by two rows, placed at (12, 14) of a 16x16 target, so the copy ends exactly at
    // the right and bottom edges.
    const Rect part{2, 3, 6, 5};
    ASSERT_EQ(device_->UpdateSurface(sys.get(), &part, target.get(), 12, 14), kOk);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            // Lower bounds are enough because the copied part reaches the corner. Target pixel
            // (12, 14) comes from source pixel (2, 3), hence the offsets 10 and 11 below and the
            // value 0xAA000302.
            const bool inside = x >= 12 && y >= 14;
            ASSERT_EQ(PixelOf(*target, x, y),
                      inside ? 0xAA000000 + (y - 11) * 256 + (x - 10) : 0x11000000 + y * 256 + x)
                << x << "," << y;
        }
    // No rectangle means the whole 8x8 source, so column 7 is the last one copied and column 8
    // keeps its first paint.
    ASSERT_EQ(device_->UpdateSurface(sys.get(), nullptr, target.get(), 0, 0), kOk);
    EXPECT_EQ(PixelOf(*target, 7, 7), 0xAA000707u);
    EXPECT_EQ(PixelOf(*target, 8, 7), 0x11000708u);
}

TEST_F(DeviceTest, UpdateSurfaceRefusals) {
    SurfacePtr sys, sys565, sysDefault, target, depth;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, fmt::X8R8G8B8, Pool::SystemMem, &sys),
              kOk);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, fmt::R5G6B5, Pool::SystemMem, &sys565),
              kOk);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, fmt::X8R8G8B8, Pool::Default, &sysDefault),
              kOk);
    ASSERT_EQ(device_->CreateRenderTarget(16, 16, fmt::X8R8G8B8, 0, 0, true, &target), kOk);
    ASSERT_EQ(device_->CreateDepthStencilSurface(16, 16, fmt::D16, &depth), kOk);
    PaintSurface(*target, 0x11000000);
    const Rect part{0, 0, 4, 4};
    const Rect pastSource{6, 6, 9, 8};
    const Rect inverted{4, 4, 2, 6};
    // Adding the rectangle's width of 4 to this overflows a signed 32-bit integer. A bounds check
    // that let the sum wrap to a negative number would take the position for one inside the
    // target.
    constexpr std::int32_t kFar = 0x7FFFFFFE;
    // In the position rows only the placement is at fault: 13 + 4 = 17 goes past the 16 columns,
    // and -1 starts before them. The depth row passes one surface as both source and destination,
    // so there the formats and sizes agree.
    const struct {
        const char* what;
        Surface* source;
        const Rect* rect;
        Surface* destination;
        std::int32_t x, y;
    } cases[] = {
        {"no source", nullptr, nullptr, target.get(), 0, 0},
        {"no destination", sys.get(), nullptr, nullptr, 0, 0},
        {"source in the default pool", sysDefault.get(), nullptr, target.get(), 0, 0},
        {"destination in system memory", sys.get(), nullptr, sys.get(), 0, 0},
        {"other format", sys565.get(), nullptr, target.get(), 0, 0},
        {"depth", depth.get(), nullptr, depth.get(), 0, 0},
        {"past the source", sys.get(), &pastSource, target.get(), 0, 0},
        {"inverted rectangle", sys.get(), &inverted, target.get(), 0, 0},
        {"past the destination", sys.get(), &part, target.get(), 13, 0},
        {"left of the destination", sys.get(), &part, target.get(), -1, 0},
        {"far past the destination", sys.get(), &part, target.get(), kFar, kFar},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device_->UpdateSurface(c.source, c.rect, c.destination, c.x, c.y), kInvalidCall)
            << c.what;
    }
    // After all the refusals the target must still hold its paint: a refused call may not copy
    // even the part that would have fitted.
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(PixelOf(*target, x, y), 0x11000000 + y * 256 + x) << x << "," << y;
}

TEST_F(DeviceTest, GetRenderTargetDataCopiesTheWholeTarget) {
    SurfacePtr target, sys;
    ASSERT_EQ(device_->CreateRenderTarget(16, 8, fmt::X8R8G8B8, 0, 0, false, &target), kOk);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(16, 8, fmt::X8R8G8B8, Pool::SystemMem, &sys),
              kOk);
    ASSERT_EQ(device_->ColorFill(target.get(), nullptr, 0xFF102030), kOk);
    // A corner of another colour, so a copy that is shifted or cut short does not look right by
    // chance.
    const Rect corner{12, 6, 16, 8};
    ASSERT_EQ(device_->ColorFill(target.get(), &corner, 0xFFA0B0C0), kOk);
    // Gives the destination contents of its own, so that pixels the copy missed would be noticed.
    PaintSurface(*sys, 0x55000000);
    // A target that cannot be locked still gives its pixels this way.
    ASSERT_EQ(device_->GetRenderTargetData(target.get(), sys.get()), kOk);
    // The comparison leaves out the top byte, which the format does not use.
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(PixelOf(*sys, x, y) & 0xFFFFFF, x >= 12 && y >= 6 ? 0xA0B0C0u : 0x102030u)
                << x << "," << y;

    SurfacePtr bb, screen;
    ASSERT_EQ(device_->GetBackBuffer(0, &bb), kOk);
    ASSERT_EQ(device_->Clear(0, nullptr, clearflag::Target, 0xFF336699, 1.0f, 0), kOk);
    // The destination has to match the target in size and format, so the format is taken from the
    // back buffer itself.
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(800, 600, bb->GetFormat(), Pool::SystemMem, &screen),
        kOk);
    ASSERT_EQ(device_->GetRenderTargetData(bb.get(), screen.get()), kOk);
    EXPECT_EQ(PixelOf(*screen, 799, 599) & 0xFFFFFF, 0x336699u);
}

TEST_F(DeviceTest, GetRenderTargetDataRefusals) {
    SurfacePtr target, sys, sysSmall, sys565, plainDefault;
    ASSERT_EQ(device_->CreateRenderTarget(16, 8, fmt::X8R8G8B8, 0, 0, true, &target), kOk);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(16, 8, fmt::X8R8G8B8, Pool::SystemMem, &sys),
              kOk);
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(16, 4, fmt::X8R8G8B8, Pool::SystemMem, &sysSmall),
        kOk);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(16, 8, fmt::R5G6B5, Pool::SystemMem, &sys565),
              kOk);
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(16, 8, fmt::X8R8G8B8, Pool::Default, &plainDefault),
        kOk);
    PaintSurface(*sys, 0x55000000);
    // Each row departs from a valid call in one respect. The sizes differ only in height, 8
    // against 4, so a check of the width alone would not be enough.
    const struct {
        const char* what;
        Surface* target;
        Surface* destination;
    } cases[] = {
        {"no target", nullptr, sys.get()},
        {"no destination", target.get(), nullptr},
        {"not a render target", plainDefault.get(), sys.get()},
        {"destination in the default pool", target.get(), plainDefault.get()},
        {"other size", target.get(), sysSmall.get()},
        {"other format", target.get(), sys565.get()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device_->GetRenderTargetData(c.target, c.destination), kInvalidCall) << c.what;
    // The last pixel still has its paint, 0x5500070F, after all the refused calls.
    EXPECT_EQ(PixelOf(*sys, 15, 7), 0x55000000u + 7 * 256 + 15);
}

TEST_F(DeviceTest, SurfaceLevelKeepsItsTextureAlive) {
    SurfacePtr level;
    {
        // The texture pointer ends with this block, leaving the level surface as the only thing
        // the test holds. Reaching the container and its width afterwards requires the surface to
        // keep its texture alive.
        TexturePtr t = MakeTexture(8, fmt::A8R8G8B8, Pool::SystemMem);
        ASSERT_EQ(t->GetSurfaceLevel(0, &level), kOk);
    }
    ASSERT_NE(level->Container(), nullptr);
    EXPECT_EQ(level->Container()->Width(), 8u);
}

TEST_F(DeviceTest, SystemMemoryLocksFromAnotherThreadWhileTheDeviceWorks) {
    TexturePtr sys = MakeTexture(64, fmt::A8R8G8B8, Pool::SystemMem);
    TexturePtr vid = MakeTexture(64, fmt::A8R8G8B8, Pool::Default);
    // The worker touches only textures it makes itself, while the main thread clears and uploads.
    // What they share is the device, which the fixture creates with the Multithreaded flag. An
    // assertion that fails in here ends the worker's function, not the test.
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            TexturePtr t;
            ASSERT_EQ(device_->CreateTexture(32, 32, 1, 0, fmt::A4R4G4B4, Pool::SystemMem, &t),
                      kOk);
            LockedRect lr;
            ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
            // Writes the first row only: 32 pixels of 2 bytes.
            std::memset(lr.bits, i, 32 * 2);
            ASSERT_EQ(t->UnlockRect(0), gpu::kOk);
        }
    });
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(
            device_->Clear(0, nullptr, clearflag::Target, static_cast<std::uint32_t>(i), 1.0f, 0),
            gpu::kOk);
        // An upload empties the dirty set, so the whole texture is marked again in each round to
        // give the next upload something to copy.
        ASSERT_EQ(sys->AddDirtyRect(nullptr), gpu::kOk);
        EXPECT_EQ(device_->UpdateTexture(sys.get(), vid.get()), kOk);
    }
    // The lambda refers to the fixture's device, so the thread has to finish before the test ends
    // and the fixture is destroyed.
    worker.join();
}

// The same call is refused before BeginScene and accepted after it, so only the open scene makes
// the difference.
TEST_F(DeviceTest, DrawCallsNeedAScene) {
    const float v[4] = {};
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleList, 1, v, 16), kInvalidCall);
    ASSERT_EQ(device_->BeginScene(), gpu::kOk);
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleList, 1, v, 16), kOk);
    // The scene is open here, so the refusal is due to the null vertex pointer alone.
    EXPECT_EQ(device_->DrawPrimitiveUP(Primitive::TriangleList, 1, nullptr, 16), kInvalidCall);
    ASSERT_EQ(device_->EndScene(), gpu::kOk);
}

}  // namespace
}  // namespace talvenia::gpu
