/*
 * Draws short texts as textured glyphs, in two ways. CKelTextRender splits a string into
 * characters, lays out each one alone in a temporary text field, and draws one quad per character,
 * spaced by the measured advances; this is the message box's default line text.
 * CKelTextRenderBasic keeps one text field and one glyph page for the whole text and lets the
 * field draw it; it needs Initialize before SetText. Both take their default style from
 * KelDefaultTextBlock.
 */
#include "engine/kelpori/KelTextRender.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kAlignStart = 56;
// The text area is the whole screen.
constexpr std::int32_t kAreaWidth = kVirtualScreenWidth, kAreaHeight = kVirtualScreenHeight;
// The largest page a basic text asks for: a longer text wraps onto it and
// what does not fit is refused by the glyph cache.
constexpr std::uint32_t kMaxPageSide = 1024;

// Rounds up to a power of two within 1 to 1024: 24 gives 32, 240 gives 256 and 2400 gives 1024.
// The clamp comes first, so zero is raised to 1 and the result fits 32 bits.
std::uint32_t PageSide(std::uint64_t pixels) {
    return static_cast<std::uint32_t>(
        std::bit_ceil(std::clamp<std::uint64_t>(pixels, 1, kMaxPageSide)));
}

}  // namespace

// The block keeps the caller's pointer, so text must outlive its use. The sizes are clamped
// because the fields hold 16 bits: a plain cast would turn 65552 into 16. A negative height
// becomes 0, which the height checks of the glyph and the basic text refuse.
STextBlock KelDefaultTextBlock(const char* text, std::int32_t height, std::int32_t weight) {
    STextBlock b;
    b.text = text;
    b.faceId = 3;
    b.height = static_cast<std::uint16_t>(std::clamp(height, 0, 0xFFFF));
    b.weight = static_cast<std::uint16_t>(std::clamp(weight, 0, 0xFFFF));
    b.style.colour = 0xFFFFFF;
    b.style.flags = 0;
    b.style.level = g_SystemInf.GetTextAntialias();
    b.style.shadowX = b.style.shadowY = 1;
    b.style.shadowColour = 0;
    b.style.shadowAlpha = 256;
    b.style.outlineX = b.style.outlineY = 1;
    b.style.outlineColour = 0;
    b.style.outlineAlpha = 256;
    b.style.heightOverride = 0;
    b.layoutFlags = kAlignStart;
    return b;
}

// ---- CKelCharTexResource

HRESULT CKelCharTexResource::Create(CGraphics* graphics, const char* character, std::size_t bytes,
                                    const STextBlock& block) {
    glyph_ = {};
    cache_.ReleaseTextures();
    if (!graphics || !character || bytes == 0 || bytes > 2 || block.height < 1 ||
        block.height > kKelMaxTextHeight) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The character lies inside the longer string that CKelStrTexResource walks, so it is copied
    // into a zeroed buffer that ends the text after it.
    std::memset(character_, 0, sizeof character_);
    std::memcpy(character_, character, bytes);
    STextBlock one = block;
    one.text = character_;
    // A glyph wider than its height (an outline, a wide face) gets a larger
    // page rather than none.
    HRESULT hr = E_FAIL;
    // Height 24 tries pages of 32, 64 and 128. Only a failure in the field steps moves on to the
    // next size; failing to make the page itself returns at once.
    for (std::uint32_t side = PageSide(block.height); side <= 4u * PageSide(block.height);
         side *= 2) {
        if (hr = cache_.CreateTextures(graphics, 1, &side); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        CTextField field;
        hr = field.Initialize(graphics, nullptr, nullptr, 0);
        if (Succeeded(hr))
            hr = cache_.AddField(&field);
        if (Succeeded(hr))
            hr = field.SetAreaSize(kAreaWidth, kAreaHeight);
        if (Succeeded(hr))
            hr = field.SetText(&one);
        if (Succeeded(hr))
            hr = field.Refresh(true);
        if (Succeeded(hr)) {
            if (field.CharCount() > 0) {
                const CTextField::CChar& c = field.Char(0);
                const STextCharQuad& body = c.cell.body;
                // Offsets are places in the texture page, origins places in the layout. ExtentX is
                // the origin plus the advance, so ExtentX - OriginX gives the advance back: body.x
                // 2 with c.x 0 and an advance of 12 gives 2 and 14. Measure and Render space the
                // characters by that difference.
                glyph_.OffsetX() = static_cast<std::int32_t>(c.cell.x) + body.u;
                glyph_.OffsetY() = static_cast<std::int32_t>(c.cell.y) + body.v;
                glyph_.Width() = std::max(body.width, 0);
                glyph_.Height() = std::max(body.height, 0);
                glyph_.OriginX() = c.x + body.x;
                glyph_.OriginY() = c.y + body.y;
                glyph_.ExtentX() = glyph_.OriginX() + c.Advance();
                glyph_.ExtentY() = c.Height();
            }
            field.Release();
            return S_OK;
        }
        field.Release();
    }
    cache_.ReleaseTextures();
    return ReportFailedCall(SRCLOC, hr);
}

// ---- CKelStrTexResource

HRESULT CKelStrTexResource::Create(CGraphics* graphics, const char* text, const STextBlock& block) {
    // All or nothing: a failure part way drops the characters already made.
    chars_.clear();
    text_ = text ? text : "";
    height_ = block.height;
    for (std::size_t i = 0; i < text_.size();) {
        // A lead byte at the very end has no partner and counts as a one-byte character, so the
        // copy stays within the string.
        const bool pair =
            text::IsLeadByte(static_cast<unsigned char>(text_[i])) && i + 1 < text_.size();
        const std::size_t bytes = pair ? 2 : 1;
        auto c = std::unique_ptr<CKelCharTexResource>(new (std::nothrow) CKelCharTexResource);
        if (!c) {
            chars_.clear();
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        }
        if (const HRESULT hr = c->Create(graphics, text_.data() + i, bytes, block); Failed(hr)) {
            chars_.clear();
            return ReportFailedCall(SRCLOC, hr);
        }
        chars_.push_back(std::move(c));
        i += bytes;
    }
    return S_OK;
}

// ---- CKelCharRender

void CKelCharRender::SetGlyph(CKelCharTexResource* resource) {
    glyph_ = resource ? resource->GetGlyph() : SKelGlyphRecord{};
    SetTexture(resource ? resource->GetTexture() : nullptr);
    SetSourceRect(glyph_.OffsetX(), glyph_.OffsetY(), glyph_.OffsetX() + glyph_.Width(),
                  glyph_.OffsetY() + glyph_.Height());
}

// ---- CKelTextRender

HRESULT CKelTextRender::SetText(const char* text, std::int32_t height, std::int32_t weight) {
    return SetTextOn(&g_Graphics, text, height, weight);
}

HRESULT CKelTextRender::SetTextOn(CGraphics* graphics, const char* text, std::int32_t height,
                                  std::int32_t weight) {
    Release();
    const STextBlock block = KelDefaultTextBlock(text, height, weight);
    resource_.reset(new (std::nothrow) CKelStrTexResource);
    if (!resource_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_OUTOFMEMORY;
    }
    if (const HRESULT hr = resource_->Create(graphics, text, block); Failed(hr)) {
        resource_.reset();
        return ReportFailedCall(SRCLOC, hr);
    }
    quads_.resize(resource_->Count());
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        quads_[i].SetGlyph(&resource_->At(i));
        // Release dropped the old quads, so the kept colour has to be given to the new ones.
        quads_[i].SetColour(colour_);
    }
    return S_OK;
}

void CKelTextRender::SetColour(std::uint32_t argb) {
    colour_ = argb;
    for (CKelCharRender& q : quads_)
        q.SetColour(argb);
}

void CKelTextRender::Measure(std::int32_t* width, std::int32_t* height) const {
    // Summed in 64 bits and clamped at the end, so a very long text cannot overflow the width.
    std::int64_t w = 0;
    std::int32_t h = 0;
    for (const CKelCharRender& q : quads_) {
        SKelGlyphRecord g = q.GetGlyph();
        w += g.ExtentX() - g.OriginX();
        h = std::max(h, g.ExtentY());
    }
    if (width)
        *width = static_cast<std::int32_t>(std::clamp<std::int64_t>(w, INT32_MIN, INT32_MAX));
    if (height)
        *height = h;
}

HRESULT CKelTextRender::Render(gpu::Device* device) {
    std::int32_t sum = 0;
    HRESULT result = S_OK;
    for (CKelCharRender& q : quads_) {
        SKelGlyphRecord g = q.GetGlyph();
        q.SetPos(x_, y_);
        // Offsets go into the pivot, not the position, so scale and angle act on the line as a
        // whole. After advances of 12 and 10 the third character's pivot is dx_ - 22 - OriginX.
        q.SetPivot(dx_ - sum - g.OriginX(), dy_ - g.OriginY());
        q.SetScaleX(scaleX_);
        q.SetScaleY(scaleY_);
        q.SetAngle(angle_);
        if (q.GetTexture() && g.Width() > 0 && g.Height() > 0)
            if (const HRESULT hr = q.Render(device); Failed(hr))
                result = hr;
        // Outside the test above: a space draws nothing but still moves the next character on.
        sum += g.ExtentX() - g.OriginX();
    }
    return result;
}

HRESULT CKelTextRender::Draw(CGraphics* graphics, std::int32_t x, std::int32_t y, float scaleX,
                             float scaleY, std::uint8_t alpha) {
    if (!graphics)
        return S_OK;
    SetPosition(x, y);
    SetAnchor(0, 0);
    SetScaleX(scaleX);
    SetScaleY(scaleY);
    // The two alphas multiply: 128 with 128 gives 16384 / 255 = 64. The saved colour goes back
    // even when Render fails, so repeated draws do not fade the text further.
    const std::uint32_t own = colour_ >> 24;
    const std::uint32_t saved = colour_;
    SetAlpha(static_cast<std::uint8_t>(own * alpha / 255));
    const HRESULT hr = Render(graphics->GetDevicePointer());
    SetColour(saved);
    return hr;
}

void CKelTextRender::Release() {
    // The quads refer to textures that resource_ owns, so they go first.
    quads_.clear();
    resource_.reset();
}

std::unique_ptr<IKelLineText> MakeKelTextRender() {
    return std::unique_ptr<IKelLineText>(new (std::nothrow) CKelTextRender);
}

// ---- CKelTextRenderBasic

HRESULT CKelTextRenderBasic::Initialize(CGraphics* graphics) {
    if (!graphics) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (const HRESULT hr = field_.Initialize(graphics, nullptr, nullptr, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Set only after the field is ready, as SetText takes a null graphics_ for not initialised.
    graphics_ = graphics;
    field_.SetColorResolver(&CKelTextRenderBasic::ResolveColour, this);
    return S_OK;
}

// Swaps red and blue and drops alpha, which Draw passes separately: 0xFF112233 becomes 0x332211.
std::uint32_t CKelTextRenderBasic::ResolveColour(std::uint32_t, void* context) {
    // The text field's colours are 0x00BBGGRR.
    const std::uint32_t c = static_cast<const CKelTextRenderBasic*>(context)->colour_;
    return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

HRESULT CKelTextRenderBasic::SetText(const STextBlock& block) {
    // Cleared first, so after a failure Draw and IsMouseOver act as if there were no text.
    hasText_ = false;
    if (!graphics_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    if (block.height < 1 || block.height > kKelMaxTextHeight) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    text_ = block.text ? block.text : "";
    block_ = block;
    // The copied block still points at the caller's text; it must point at the kept copy.
    block_.text = text_.c_str();
    std::uint64_t characters = 0;
    for (std::size_t i = 0; i < text_.size(); ++characters)
        i += text::IsLeadByte(static_cast<unsigned char>(text_[i])) && i + 1 < text_.size() ? 2 : 1;
    // Room for the characters side by side: ten at height 24 need 240, so 256. The maximum gives
    // an empty text a page one glyph high.
    const std::uint32_t side =
        PageSide(std::max<std::uint64_t>(block.height * characters, block.height));
    if (!cache_) {
        cache_.reset(new (std::nothrow) CTextFieldCharTextureBuffer);
        if (!cache_) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_OUTOFMEMORY;
        }
    }
    // Making the page frees the old one and detaches the field.
    HRESULT hr = cache_->CreateTextures(graphics_, 1, &side);
    if (Succeeded(hr))
        hr = cache_->AddField(&field_);
    if (Succeeded(hr))
        hr = field_.SetText(&block_);
    if (Succeeded(hr))
        hr = field_.SetAreaSize(kAreaWidth, kAreaHeight);
    if (Succeeded(hr))
        hr = field_.ClearColorChanges();
    // Only a text with characters gets the change that brings in ResolveColour; SetColour makes
    // the same test.
    if (Succeeded(hr) && !text_.empty())
        hr = field_.AddColorChange(0, 0, 0);
    if (Succeeded(hr))
        hr = field_.Refresh(true);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hasText_ = true;
    return S_OK;
}

HRESULT CKelTextRenderBasic::SetTextStyled(const char* text, std::int32_t height,
                                           std::int32_t weight, std::uint32_t faceId,
                                           std::uint32_t align, bool outline, bool shadow) {
    STextBlock b = KelDefaultTextBlock(text, height, weight);
    b.faceId = faceId;
    b.layoutFlags = align;
    b.style.colour = 0xFFFFFF;
    b.style.flags = (outline ? kStyleOutline : 0) | (shadow ? kStyleShadow : 0);
    return SetText(b);
}

void CKelTextRenderBasic::SetColour(std::uint32_t argb) {
    // Alpha is left out of the test because Draw passes it each time; a fade from 0xFFFFFFFF to
    // 0x80FFFFFF costs no recolouring.
    const bool recolour = (argb & 0xFFFFFFu) != (colour_ & 0xFFFFFFu);
    colour_ = argb;
    if (recolour && hasText_ && !text_.empty()) {
        // The resolver reads the new colour when the colours are applied.
        (void)field_.ClearColorChanges();      // cannot fail
        (void)field_.AddColorChange(0, 0, 0);  // paragraph 0 exists
    }
}

bool CKelTextRenderBasic::IsMouseOver() {
    gpu::Rect r{};
    if (!hasText_ || Failed(GetRect(&r)))
        return false;
    const lib::CInputPlus& in = lib::GlobalInput();
    return CVFS::HitTest(g_ScreenFit, in.MouseX(), in.MouseY(), r.left, r.top, r.right - r.left,
                         r.bottom - r.top);
}

HRESULT CKelTextRenderBasic::Draw() {
    if (!hasText_)
        return S_OK;
    return field_.Draw(static_cast<std::uint16_t>(colour_ >> 24));
}

void CKelTextRenderBasic::Release() {
    // The field stays initialised: a later SetText draws again.
    (void)field_.DetachGlyphCache();  // its own cache: cannot fail
    (void)field_.ClearText();         // cannot fail
    // Freed only after the field has let go of it.
    cache_.reset();
    text_.clear();
    hasText_ = false;
}

}  // namespace talvenia::engine
