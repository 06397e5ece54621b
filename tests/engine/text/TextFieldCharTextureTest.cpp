#include "engine/text/TextFieldCharTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/GraphicsFixture.h"

namespace talvenia::engine {

namespace {

// A field that places fixed cells: planes of the given sizes filled with
// one coverage value each.
class CCellField : public CCharCacheClient {
public:
    struct Plane {
        std::uint32_t w, h;
        std::uint8_t value;
        std::vector<std::uint8_t> bytes = {};  // row by row in place of value
    };
    void Add(std::vector<Plane> planes) {
        auto& c = chars_.emplace_back();
        for (const Plane& p : planes) {
            auto& s = c.surfaces.emplace_back(std::make_unique<CAlphaSurface>());
            // Padding cleared, as the glyph planes have it.
            EXPECT_TRUE(s->Create(p.w, p.h, 4, false) && s->Clear());
            EXPECT_TRUE(s->Fill(p.value));
            for (std::size_t i = 0; i < p.bytes.size(); ++i)
                s->GetFirstRowAddress()[i / p.w * s->GetPitch() + i % p.w] = p.bytes[i];
            c.cell.planes[c.cell.planeCount++] = s.get();
            c.cell.width += p.w;
            c.cell.height = std::max(c.cell.height, p.h);
        }
    }
    void Shorten(std::size_t n) { chars_.resize(n); }
    void EraseFirst() { chars_.erase(chars_.begin()); }
    std::uint8_t& Coverage(std::size_t i, std::size_t plane, std::uint32_t x, std::uint32_t y) {
        CAlphaSurface& s = *chars_[i].surfaces[plane];
        return s.GetFirstRowAddress()[static_cast<std::ptrdiff_t>(y) * s.GetPitch() + x];
    }
    HRESULT RefreshForCache(bool) override {
        ++refreshes;
        for (Char& c : chars_) {
            std::uint32_t page = 0, x = 0, y = 0;
            const HRESULT hr = GetCharTextureBuffer()->AllocateCell(&c.cell, &page, &x, &y);
            if (Failed(hr))
                return hr;
        }
        return S_OK;
    }
    const STextCharCell& Cell(std::size_t i) const { return chars_[i].cell; }
    std::size_t Count() const { return chars_.size(); }

    int refreshes = 0;

private:
    struct Char {
        STextCharCell cell;
        std::vector<std::unique_ptr<CAlphaSurface>> surfaces;
    };
    std::vector<Char> chars_;
};

// Level 0 of both textures of a page holds the same bytes.
bool VideoMatchesSystem(CTextFieldCharTexture& page) {
    gpu::Surface& sys = page.GetSystemTexture().GetD3DTexture()->LevelSurface(0);
    gpu::Surface& video = page.GetVideoTexture()->GetD3DTexture()->LevelSurface(0);
    for (std::uint32_t y = 0; y < page.Side(); ++y)
        if (std::memcmp(sys.Bits() + y * sys.Pitch(), video.Bits() + y * video.Pitch(),
                        4 * page.Side()) != 0) {
            ADD_FAILURE() << "row " << y << " differs";
            return false;
        }
    return true;
}

std::uint32_t Pixel32(CTexture& t, std::uint32_t x, std::uint32_t y) {
    gpu::Surface& s = t.GetD3DTexture()->LevelSurface(0);
    std::uint32_t v = 0;
    std::memcpy(&v, s.Bits() + y * s.Pitch() + 4 * x, 4);
    return v;
}

// Every cell of the field on page 0's video texture as the planes say:
// white with the coverage as alpha, planes side by side.
bool VideoHoldsCells(CTextFieldCharTexture& page, const CCellField& f) {
    for (std::size_t i = 0; i < f.Count(); ++i) {
        const STextCharCell& cell = f.Cell(i);
        std::uint32_t u = cell.x;
        for (std::uint32_t k = 0; k < cell.planeCount; ++k) {
            const CAlphaSurface& plane = *cell.planes[k];
            for (std::uint32_t y = 0; y < plane.GetHeight(); ++y)
                for (std::uint32_t x = 0; x < plane.GetWidth(); ++x) {
                    const std::uint32_t want =
                        std::uint32_t{plane.GetFirstRowAddress()[y * plane.GetPitch() + x]} << 24 |
                        0xFFFFFF;
                    if (Pixel32(*page.GetVideoTexture(), u + x, cell.y + y) != want) {
                        ADD_FAILURE() << "cell " << i << " plane " << k << " at " << x << ", " << y;
                        return false;
                    }
                }
            u += plane.GetWidth();
        }
    }
    return true;
}

}  // namespace

class TextFieldCharTexture : public GraphicsFixture {
protected:
    HRESULT Pages(std::vector<std::uint32_t> sides) {
        return cache_.CreateTextures(&graphics_, static_cast<std::uint32_t>(sides.size()),
                                     sides.data());
    }
    // A device whose default texture format is the given one.
    HRESULT GraphicsWithTextures(CGraphics* g, gpu::Format textureFormat) {
        gpu::PresentParams p;
        return g->Create(&runtime_, 0, gpu::DeviceType::Hal, window_,
                         gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::R5G6B5,
                         textureFormat, 1, 800, 600, 800, 600, false);
    }
    CTextFieldCharTextureBuffer cache_;
};

TEST_F(TextFieldCharTexture, FieldsBelongToOneCache) {
    ASSERT_EQ(Pages({128}), S_OK);
    CTextFieldCharTextureBuffer other;
    CCellField a, b;
    EXPECT_EQ(cache_.AddField(&a), S_OK);
    EXPECT_EQ(cache_.AddField(&a), S_FALSE);
    EXPECT_EQ(cache_.Fields().size(), 1u);
    EXPECT_EQ(a.GetCharTextureBuffer(), &cache_);
    EXPECT_EQ(other.AddField(&a), E_FAIL);
    EXPECT_EQ(other.RemoveField(&a), E_INVALIDARG);
    EXPECT_EQ(cache_.RemoveField(&b), S_OK);  // not attached
    EXPECT_EQ(cache_.AddField(nullptr), E_INVALIDARG);
    EXPECT_EQ(cache_.RemoveField(nullptr), S_OK);
    {
        CCellField brief;
        ASSERT_EQ(cache_.AddField(&brief), S_OK);
        EXPECT_EQ(cache_.Fields().size(), 2u);
    }  // a field leaves its cache when it goes
    EXPECT_EQ(cache_.Fields().size(), 1u);
    // Making the pages again detaches every field.
    ASSERT_EQ(Pages({128}), S_OK);
    EXPECT_TRUE(cache_.Fields().empty());
    EXPECT_EQ(a.GetCharTextureBuffer(), nullptr);
}

TEST_F(TextFieldCharTexture, RebuildPacksShelvesAndRecoversFromOverflow) {
    ASSERT_EQ(Pages({64, 64}), S_OK);
    CCellField f;
    ASSERT_EQ(cache_.AddField(&f), S_OK);
    f.Add({{20, 10, 50}, {10, 12, 60}});  // one cell, two planes: 30 x 12
    f.Add({{30, 5, 70}});
    f.Add({{10, 20, 80}});  // no room left on the row: a new row at 12
    f.Add({});              // no planes: nothing moves
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    EXPECT_FALSE(cache_.IsDirty());
    EXPECT_EQ(cache_.Rebuild(), S_FALSE);
    EXPECT_EQ(f.Cell(0).x, 0u);
    EXPECT_EQ(f.Cell(1).x, 30u);
    EXPECT_EQ(f.Cell(1).y, 0u);
    EXPECT_EQ(f.Cell(2).x, 0u);
    EXPECT_EQ(f.Cell(2).y, 12u);
    EXPECT_EQ(f.Cell(3).x, 10u);
    // The pixels: white with the coverage as alpha, planes side by side;
    // uploaded to the video texture.
    CVTexture* video = cache_.GetPageTexture(0);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(Pixel32(*video, 0, 0), 0x32FFFFFFu);
    EXPECT_EQ(Pixel32(*video, 25, 11), 0x3CFFFFFFu);
    EXPECT_EQ(Pixel32(*video, 59, 4), 0x46FFFFFFu);
    EXPECT_EQ(Pixel32(*video, 0, 31), 0x50FFFFFFu);
    EXPECT_EQ(cache_.GetPageTexture(2), nullptr);

    // Overflowing every page fails the rebuild and keeps the cache dirty.
    for (int i = 0; i < 8; ++i)
        f.Add({{60, 30, 1}});
    EXPECT_EQ(cache_.Invalidate(), S_OK);
    EXPECT_EQ(cache_.Rebuild(), HR_NO_MORE_ITEMS);
    EXPECT_TRUE(cache_.IsDirty());
    f.Shorten(6);
    EXPECT_EQ(cache_.Rebuild(), S_OK);
    EXPECT_EQ(f.Cell(4).page, 0u);  // a new row below the second
    EXPECT_EQ(f.Cell(4).y, 32u);
    EXPECT_EQ(f.Cell(5).page, 1u);  // the first page is full
    // A cell wider than every page never fits.
    f.Add({{65, 1, 1}});
    EXPECT_EQ(cache_.Invalidate(), S_OK);
    EXPECT_EQ(cache_.Rebuild(), HR_NO_MORE_ITEMS);
}

TEST_F(TextFieldCharTexture, UploadCopiesOnlyWhatWasWritten) {
    ASSERT_EQ(Pages({64}), S_OK);
    CCellField f;
    ASSERT_EQ(cache_.AddField(&f), S_OK);
    f.Add({{4, 4, 255}});
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    CTextFieldCharTexture* page = cache_.Page(0);
    // A texel changed behind the cache's back (no lock) is not uploaded.
    gpu::Surface& sys = page->GetSystemTexture().GetD3DTexture()->LevelSurface(0);
    const std::uint32_t stray = 0x12345678;
    std::memcpy(sys.Bits() + 40 * sys.Pitch() + 4 * 40, &stray, 4);
    f.Add({{4, 4, 128}});
    ASSERT_EQ(cache_.Invalidate(), S_OK);
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    EXPECT_EQ(Pixel32(*page->GetVideoTexture(), 4, 0), 0x80FFFFFFu);
    EXPECT_NE(Pixel32(*page->GetVideoTexture(), 40, 40), stray);

    // Released video memory comes back from the system copy.
    ASSERT_EQ(cache_.ReleasePagesVideoMemory(), S_OK);
    EXPECT_TRUE(page->GetVideoTexture()->IsTemporarilyReleased());
    ASSERT_EQ(cache_.RestorePages(), S_OK);
    EXPECT_EQ(Pixel32(*page->GetVideoTexture(), 4, 0), 0x80FFFFFFu);
    ASSERT_EQ(cache_.RequestPagesRelease(), S_OK);
    CTextFieldCharTextureBuffer empty;
    EXPECT_EQ(empty.RestorePages(), HR_NOT_READY);
    CTextFieldCharTexture bare;
    EXPECT_EQ(bare.Upload(), HR_NOT_READY);
}

// A rebuild writes its planes through one lock a page. Their rectangles
// still reach the upload: each its own while the texture keeps that many
// apart, their union beyond; and no page stays locked, even when the
// rebuild fails part way.
TEST_F(TextFieldCharTexture, PlanesWrittenUnderOneLockReachTheUpload) {
    ASSERT_EQ(Pages({64, 64}), S_OK);
    CTextFieldCharTexture& page = *cache_.Page(0);
    gpu::Surface& sys = page.GetSystemTexture().GetD3DTexture()->LevelSurface(0);
    const auto locked = [&] {
        return cache_.Page(0)->GetSystemTexture().GetD3DTexture()->IsLocked() ||
               cache_.Page(1)->GetSystemTexture().GetD3DTexture()->IsLocked();
    };
    const std::uint32_t stray = 0x12345678;
    const auto strayAt = [&](std::uint32_t x, std::uint32_t y) {
        std::memcpy(sys.Bits() + y * sys.Pitch() + 4 * x, &stray, 4);
    };
    CCellField f;
    ASSERT_EQ(cache_.AddField(&f), S_OK);
    ASSERT_EQ(cache_.Rebuild(), S_OK);  // the new pages' first, whole upload
    // Cells 3 wide, 2 to 4 high: (1, 2) lies under the first cell, inside
    // the union of the first two; (60, 60) is outside every union.
    for (const std::size_t cells : {2, 16, 17, 40}) {
        SCOPED_TRACE(testing::Message() << cells << " cells");
        f.Shorten(0);
        for (std::size_t i = 0; i < cells; ++i)
            f.Add(
                {{3, static_cast<std::uint32_t>(2 + i % 3), static_cast<std::uint8_t>(cells + i)}});
        strayAt(1, 2);
        strayAt(60, 60);
        ASSERT_EQ(cache_.Invalidate(), S_OK);
        ASSERT_EQ(cache_.Rebuild(), S_OK);
        EXPECT_FALSE(locked());
        EXPECT_TRUE(VideoHoldsCells(page, f));
        if (cells <= 16) {
            EXPECT_NE(Pixel32(*page.GetVideoTexture(), 1, 2), stray);
        }
        EXPECT_NE(Pixel32(*page.GetVideoTexture(), 60, 60), stray);
    }
    // A changed first cell, then two tall cells: one fills page 1, the
    // other has no room. The first cell's write is uploaded by the next
    // rebuild, which finds it already on the page.
    ++f.Coverage(0, 0, 1, 1);
    f.Add({{60, 60, 7}});
    f.Add({{60, 60, 8}});
    ASSERT_EQ(cache_.Invalidate(), S_OK);
    ASSERT_EQ(cache_.Rebuild(), HR_NO_MORE_ITEMS);
    EXPECT_FALSE(locked());
    f.Shorten(40);
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(VideoHoldsCells(page, f));
}

// A rebuild writes and uploads only the planes that changed; whatever
// changed, in whichever row or column of whichever cell, the video texture
// must end up holding the cells, as the system one does.
TEST_F(TextFieldCharTexture, RewrittenCellsReachTheVideoTexture) {
    ASSERT_EQ(Pages({64}), S_OK);
    CCellField f;
    ASSERT_EQ(cache_.AddField(&f), S_OK);
    f.Add({{5, 4, 10}});
    f.Add({{37, 3, 20}, {6, 5, 30}});  // the wide stores and their tail
    f.Add({{1, 1, 40}});
    f.Add({{20, 9, 50}});  // on the second row
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    CTextFieldCharTexture& page = *cache_.Page(0);
    ASSERT_TRUE(VideoMatchesSystem(page));
    ASSERT_TRUE(VideoHoldsCells(page, f));
    // A cell that changes and changes back to what the packing before
    // wrote there.
    for (const int step : {+1, -1}) {
        f.Coverage(1, 1, 2, 2) = static_cast<std::uint8_t>(f.Coverage(1, 1, 2, 2) + step);
        ASSERT_EQ(cache_.Invalidate(), S_OK);
        ASSERT_EQ(cache_.Rebuild(), S_OK);
        ASSERT_TRUE(VideoMatchesSystem(page));
        ASSERT_TRUE(VideoHoldsCells(page, f));
    }
    const struct Change {
        std::size_t cell, plane;
        std::uint32_t x, y;
    } changes[] = {
        {0, 0, 0, 0}, {0, 0, 4, 3}, {1, 0, 36, 1}, {1, 0, 32, 2}, {1, 1, 5, 4},
        {1, 1, 0, 2}, {2, 0, 0, 0}, {3, 0, 19, 8}, {3, 0, 7, 4},  {1, 0, 0, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message()
                     << "cell " << c.cell << " plane " << c.plane << " at " << c.x << ", " << c.y);
        ++f.Coverage(c.cell, c.plane, c.x, c.y);
        ASSERT_EQ(cache_.Invalidate(), S_OK);
        ASSERT_EQ(cache_.Rebuild(), S_OK);
        ASSERT_TRUE(VideoMatchesSystem(page));
        ASSERT_TRUE(VideoHoldsCells(page, f));
    }
    // Cells that move to where others were are all written again.
    f.EraseFirst();
    ASSERT_EQ(cache_.Invalidate(), S_OK);
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    EXPECT_EQ(f.Cell(0).x, 0u);
    EXPECT_TRUE(VideoMatchesSystem(page));
    EXPECT_TRUE(VideoHoldsCells(page, f));

    // The same cells again upload nothing: a texel changed in the video
    // texture alone stays, until its plane changes.
    gpu::Surface& video = page.GetVideoTexture()->GetD3DTexture()->LevelSurface(0);
    const std::uint32_t stray = 0x12345678;
    std::memcpy(video.Bits() + 1 * video.Pitch() + 4 * 2, &stray, 4);
    ASSERT_EQ(cache_.Invalidate(), S_OK);
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    EXPECT_EQ(Pixel32(*page.GetVideoTexture(), 2, 1), stray);
    ++f.Coverage(0, 0, 30, 1);
    ASSERT_EQ(cache_.Invalidate(), S_OK);
    ASSERT_EQ(cache_.Rebuild(), S_OK);
    EXPECT_TRUE(VideoMatchesSystem(page));
    EXPECT_TRUE(VideoHoldsCells(page, f));
}

// A plane is left as the previous packing wrote it only where that packing
// wrote the same plane: the same coverage in another place or another shape
// is written.
TEST_F(TextFieldCharTexture, PlanesAreKeptOnlyWhereTheyWere) {
    using Cells = std::vector<std::vector<CCellField::Plane>>;
    const struct Case {
        const char* name;
        Cells before, after;
    } cases[] = {
        // The second cell grows too wide for the row: its first plane, the
        // same as before, goes to the next row.
        {"next row", {{{30, 4, 1}}, {{30, 4, 2}}}, {{{30, 4, 1}}, {{30, 4, 2}, {10, 4, 3}}}},
        // One column wider, the new column empty: the same bytes as the
        // narrower plane with its padding.
        {"wider", {{{3, 2, 5}}}, {{{4, 2, 0, {5, 5, 5, 0, 5, 5, 5, 0}}}}},
    };
    ASSERT_EQ(Pages({64}), S_OK);
    // Nothing on the page that looks like a cell, before anything is packed.
    gpu::Surface& sys = cache_.Page(0)->GetSystemTexture().GetD3DTexture()->LevelSurface(0);
    for (std::uint32_t y = 0; y < 64; ++y)
        std::memset(sys.Bits() + y * sys.Pitch(), 0xEE, 64 * 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCellField before, after;
        for (const auto& planes : c.before)
            before.Add(planes);
        for (const auto& planes : c.after)
            after.Add(planes);
        ASSERT_EQ(cache_.AddField(&before), S_OK);
        ASSERT_EQ(cache_.Rebuild(), S_OK);
        ASSERT_EQ(cache_.RemoveField(&before), S_OK);
        ASSERT_EQ(cache_.AddField(&after), S_OK);
        ASSERT_EQ(cache_.Rebuild(), S_OK);
        EXPECT_TRUE(VideoMatchesSystem(*cache_.Page(0)));
        EXPECT_TRUE(VideoHoldsCells(*cache_.Page(0), after));
        ASSERT_EQ(cache_.RemoveField(&after), S_OK);
    }
}

// A page made again holds nothing of what it held before.
TEST_F(TextFieldCharTexture, PageMadeAgainIsWrittenAgain) {
    CTextFieldCharTexture page;
    CAlphaSurface plane;
    ASSERT_TRUE(plane.Create(3, 2, 4, false));
    ASSERT_TRUE(plane.Fill(0x40));
    STextCharCell cell;
    cell.width = 3;
    cell.height = 2;
    cell.planes[0] = &plane;
    cell.planeCount = 1;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(page.Create(&graphics_, 32), S_OK);
        std::uint32_t x = 1, y = 1;
        ASSERT_EQ(page.WriteCell(cell, &x, &y), S_OK);
        EXPECT_EQ(x, 0u);
        EXPECT_EQ(Pixel32(page.GetSystemTexture(), 2, 1), 0x40FFFFFFu) << "round " << round;
        page.Release();
    }
}

TEST_F(TextFieldCharTexture, PageFormatsAndRefusals) {
    struct Case {
        gpu::Format textureFormat;
        gpu::Format pageFormat;
        std::uint8_t coverage;
        std::uint32_t pixel;  // little-endian bytes of the format
    } cases[] = {
        {gpu::fmt::A8R8G8B8, gpu::fmt::A8R8G8B8, 0x9A, 0x9AFFFFFF},
        {gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 0x9A, 0x9AFFFFFF},  // needs alpha
        {gpu::fmt::R5G6B5, gpu::fmt::A8R8G8B8, 0x9A, 0x9AFFFFFF},
        {gpu::fmt::A4R4G4B4, gpu::fmt::A4R4G4B4, 0x9A, 0x9FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textureFormat);
        CGraphics g;
        ASSERT_EQ(GraphicsWithTextures(&g, c.textureFormat), S_OK);
        CTextFieldCharTexture page;
        ASSERT_EQ(page.Create(&g, 32), S_OK);
        EXPECT_EQ(page.GetSystemTexture().GetFormat(), c.pageFormat);
        CAlphaSurface plane;
        ASSERT_TRUE(plane.Create(2, 1, 4, false));
        ASSERT_TRUE(plane.Fill(c.coverage));
        ASSERT_EQ(WriteCoveragePlane(page.GetSystemTexture(), 3, 2, plane), S_OK);
        gpu::Surface& s = page.GetSystemTexture().GetD3DTexture()->LevelSurface(0);
        const std::uint32_t bytes = c.pageFormat == gpu::fmt::A4R4G4B4 ? 2 : 4;
        std::uint32_t v = 0;
        std::memcpy(&v, s.Bits() + 2 * s.Pitch() + bytes * 4, bytes);
        EXPECT_EQ(v, c.pixel);
        page.Release();
    }
    CTextFieldCharTexture page;
    EXPECT_EQ(page.Create(nullptr, 32), E_INVALIDARG);
    EXPECT_EQ(page.Create(&graphics_, 0), E_INVALIDARG);
    EXPECT_EQ(cache_.CreateTextures(&graphics_, 0, nullptr), E_INVALIDARG);
    STextCharCell cell;
    std::uint32_t i = 0, x = 0;
    EXPECT_EQ(cache_.AllocateCell(&cell, &i, &x, nullptr), E_INVALIDARG);
}

// A plane wide enough for the wide stores and their tail, every byte its
// own value: each texel holds its own coverage and nothing beside the plane
// is touched.
TEST_F(TextFieldCharTexture, EveryCoverageByteLandsOnItsTexel) {
    constexpr std::uint32_t kW = 37, kH = 3, kX = 3, kY = 2;
    CAlphaSurface plane;
    ASSERT_TRUE(plane.Create(kW, kH, 4, false));
    const auto coverage = [](std::uint32_t x, std::uint32_t y) {
        return static_cast<std::uint8_t>(x * 7 + y * 50 + 1);
    };
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = 0; x < kW; ++x)
            plane.GetFirstRowAddress()[y * plane.GetPitch() + x] = coverage(x, y);
    struct Case {
        gpu::Format format;
        std::uint32_t bytes;
        std::uint32_t (*texel)(std::uint8_t);
    } cases[] = {
        {gpu::fmt::A8R8G8B8, 4, [](std::uint8_t v) { return std::uint32_t{v} << 24 | 0xFFFFFF; }},
        {gpu::fmt::A4R4G4B4, 2, [](std::uint8_t v) { return std::uint32_t{v} >> 4 << 12 | 0xFFF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CGraphics g;
        ASSERT_EQ(GraphicsWithTextures(&g, c.format), S_OK);
        CTextFieldCharTexture page;
        ASSERT_EQ(page.Create(&g, 64), S_OK);
        gpu::Surface& s = page.GetSystemTexture().GetD3DTexture()->LevelSurface(0);
        for (int y = 0; y < 64; ++y)
            std::memset(s.Bits() + y * s.Pitch(), 0, 64 * c.bytes);
        ASSERT_EQ(WriteCoveragePlane(page.GetSystemTexture(), kX, kY, plane), S_OK);
        for (std::uint32_t y = kY - 1; y <= kY + kH; ++y)
            for (std::uint32_t x = kX - 1; x <= kX + kW; ++x) {
                std::uint32_t v = 0;
                std::memcpy(&v, s.Bits() + y * s.Pitch() + c.bytes * x, c.bytes);
                const bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
                ASSERT_EQ(v, inside ? c.texel(coverage(x - kX, y - kY)) : 0u)
                    << "at " << x << ", " << y;
            }
        page.Release();
    }
}

class TextFieldCharRender : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        ASSERT_EQ(graphics_.CreateTexture(&pageA_, 256, 1, 0, false, ""), S_OK);
        ASSERT_EQ(graphics_.CreateTexture(&pageB_, 256, 1, 0, false, ""), S_OK);
    }
    CVTexture* pageA_ = nullptr;
    CVTexture* pageB_ = nullptr;
    CTextFieldCharRender render_;
};

TEST_F(TextFieldCharRender, QuadsComeInShadowOutlineBodyOrder) {
    ASSERT_EQ(render_.Init(1024, 30), S_OK);
    STextCharStyle style;
    style.colour = 0x00332211;  // 0x00BBGGRR
    style.shadowColour = 0x000000FF;
    style.shadowAlpha = 200;
    style.outlineColour = 0x00FF0000;
    style.outlineAlpha = 300;  // counts as 255
    STextCharCell cell;
    cell.body = {2, 3, 0, 0, 10, 12};
    cell.shadow = {4, 5, 0, 0, 10, 12};
    cell.outline = {1, 2, 10, 0, 12, 14};
    ASSERT_EQ(render_.AddChar(100.5f, 50.0f, &style, &cell, pageA_, 64, 32, 128), S_OK);
    ASSERT_EQ(render_.VertexCount(), 18u);
    ASSERT_EQ(render_.BatchCount(), 1u);
    const CTransformVertex* v = render_.Vertices();
    // Shadow: floor(100.5 + 4) = 104.
    EXPECT_FLOAT_EQ(v[0].x, 103.5f);
    EXPECT_FLOAT_EQ(v[0].y, 54.5f);
    EXPECT_FLOAT_EQ(v[1].x, 113.5f);
    EXPECT_FLOAT_EQ(v[2].y, 66.5f);
    EXPECT_EQ(v[0].diffuse, (200u * 128 / 255) << 24 | 0xFF0000u);
    EXPECT_FLOAT_EQ(v[0].tu, 64.0f / 256);
    EXPECT_FLOAT_EQ(v[4].tv, 44.0f / 256);
    EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.0f);
    // Outline, then the body on top.
    EXPECT_EQ(v[6].diffuse, (255u * 128 / 255) << 24 | 0x0000FFu);
    EXPECT_FLOAT_EQ(v[6].tu, 74.0f / 256);
    EXPECT_EQ(v[12].diffuse, (255u * 128 / 255) << 24 | 0x112233u);
    EXPECT_FLOAT_EQ(v[12].x, 101.5f);

    // A draw alpha of 0 still emits every quad; width 0 is skipped.
    cell.outline.width = 0;
    ASSERT_EQ(render_.AddChar(0, 0, &style, &cell, pageA_, 0, 0, 0), S_OK);
    EXPECT_EQ(render_.VertexCount(), 30u);
    EXPECT_EQ(render_.Vertices()[18].diffuse >> 24, 0u);
    EXPECT_EQ(render_.Batches()[0].end, 30u);

    ASSERT_EQ(Device().BeginScene(), S_OK);
    EXPECT_EQ(render_.Flush(&graphics_, nullptr), S_OK);
    const gpu::Rect clip{0, 0, 400, 300};
    EXPECT_EQ(render_.Flush(&graphics_, &clip), S_OK);
    ASSERT_EQ(Device().EndScene(), S_OK);
    EXPECT_EQ(render_.Flush(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(render_.AddChar(0, 0, nullptr, &cell, pageA_, 0, 0, 255), E_INVALIDARG);
}

TEST_F(TextFieldCharRender, PagesOpenBatchesAndLimitsRefuse) {
    EXPECT_EQ(render_.Init(0, 30), E_INVALIDARG);
    EXPECT_EQ(render_.Init(2048, 30), E_INVALIDARG);
    EXPECT_EQ(render_.Init(4, 0), E_INVALIDARG);
    ASSERT_EQ(render_.Init(2047, 30), S_OK);
    ASSERT_EQ(render_.Init(4, 3), S_OK);
    STextCharStyle style;
    STextCharCell cell;
    cell.body = {0, 0, 0, 0, 1, 1};
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageA_, 0, 0, 255), S_OK);
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageA_, 0, 0, 255), S_OK);
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageB_, 0, 0, 255), S_OK);
    EXPECT_EQ(render_.BatchCount(), 2u);
    EXPECT_EQ(render_.Batches()[1].first, 12u);
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageA_, 0, 0, 255), S_OK);
    EXPECT_EQ(render_.BatchCount(), 3u);
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageA_, 0, 0, 255), E_FAIL);  // capacity
    render_.Reset();
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageA_, 0, 0, 255), S_OK);
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageB_, 0, 0, 255), S_OK);
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageA_, 0, 0, 255), S_OK);
    EXPECT_EQ(render_.AddChar(0, 0, &style, &cell, pageB_, 0, 0, 255), E_FAIL);  // batches
}

}  // namespace talvenia::engine
