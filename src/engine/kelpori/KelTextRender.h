#pragma once
// Short texts of the screens drawn from the game's fonts.
//
// CKelTextRender lays out each character once, when the text is set, in a
// glyph page of its own and draws it as one quad, so a whole line scales and
// turns about one position like the digit rows. CKelTextRenderBasic is a
// text field over one glyph page, for lines drawn with outline and shadow.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelMsgBox.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CGraphics;

// The text block's defaults: face 3, white, start alignment, the settings'
// anti-alias level, shadow and outline one pixel, opaque.
STextBlock KelDefaultTextBlock(const char* text, std::int32_t height, std::int32_t weight);

inline constexpr std::int32_t kKelMaxTextHeight = 256;

// One character's glyph in a page of its own.
class CKelCharTexResource {
public:
    virtual ~CKelCharTexResource() = default;
    // The character's one or two bytes; a height outside 1-256 is refused.
    HRESULT Create(CGraphics* graphics, const char* character, std::size_t bytes,
                   const STextBlock& block);
    CVTexture* GetTexture() const { return cache_.GetPageTexture(0); }
    const SKelGlyphRecord& GetGlyph() const { return glyph_; }
    const char* GetCharacter() const { return character_; }

private:
    CTextFieldCharTextureBuffer cache_;
    SKelGlyphRecord glyph_{};
    char character_[3] = {};
};

class CKelStrTexResource {
public:
    virtual ~CKelStrTexResource() = default;
    // One resource per character: a lead byte takes its trail byte, a lead
    // byte at the end is a character of its own.
    HRESULT Create(CGraphics* graphics, const char* text, const STextBlock& block);
    std::size_t Count() const { return chars_.size(); }
    CKelCharTexResource& At(std::size_t i) { return *chars_[i]; }
    const std::string& Text() const { return text_; }

private:
    std::int32_t height_ = 0;
    std::vector<std::unique_ptr<CKelCharTexResource>> chars_;
    std::string text_;
};

// A quad bound to one character's glyph.
class CKelCharRender : public CKelTLSquareRender {
public:
    void SetGlyph(CKelCharTexResource* resource);
    const SKelGlyphRecord& GetGlyph() const { return glyph_; }

private:
    SKelGlyphRecord glyph_{};
};

class CKelTextRender : public IKelLineText {
public:
    CKelTextRender() = default;
    ~CKelTextRender() override { Release(); }
    CKelTextRender(const CKelTextRender&) = delete;
    CKelTextRender& operator=(const CKelTextRender&) = delete;

    // On the program's graphics object.
    HRESULT SetText(const char* text, std::int32_t height, std::int32_t weight) override;
    HRESULT SetTextOn(CGraphics* graphics, const char* text, std::int32_t height,
                      std::int32_t weight);
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetAnchor(std::int32_t dx, std::int32_t dy) {
        dx_ = dx;
        dy_ = dy;
    }
    void SetScaleX(float s) { scaleX_ = s; }
    void SetScaleY(float s) { scaleY_ = s; }
    void SetAngle(float degrees) { angle_ = degrees; }
    void SetColour(std::uint32_t argb);
    void SetAlpha(std::uint8_t alpha) {
        SetColour((colour_ & 0xFFFFFFu) | std::uint32_t{alpha} << 24);
    }
    // The total advance and the tallest character cell.
    void Measure(std::int32_t* width, std::int32_t* height) const override;
    HRESULT Render(gpu::Device* device);
    HRESULT Draw(CGraphics* graphics, std::int32_t x, std::int32_t y, float scaleX, float scaleY,
                 std::uint8_t alpha) override;
    void Release() override;

    std::size_t QuadCount() const { return quads_.size(); }
    const CKelCharRender& Quad(std::size_t i) const { return quads_[i]; }

private:
    std::vector<CKelCharRender> quads_;
    std::unique_ptr<CKelStrTexResource> resource_;
    std::int32_t x_ = 0, y_ = 0, dx_ = 0, dy_ = 0;
    float angle_ = 0, scaleX_ = 1.0f, scaleY_ = 1.0f;
    std::uint32_t colour_ = 0xFFFFFFFF;
};

// The line-text factory the message box and the screens use.
std::unique_ptr<IKelLineText> MakeKelTextRender();

class CKelTextRenderBasic {
public:
    static constexpr std::uint32_t kStyleOutline = 0x20000;
    static constexpr std::uint32_t kStyleShadow = 0x10000;

    CKelTextRenderBasic() = default;
    virtual ~CKelTextRenderBasic() { Release(); }
    CKelTextRenderBasic(const CKelTextRenderBasic&) = delete;
    CKelTextRenderBasic& operator=(const CKelTextRenderBasic&) = delete;

    HRESULT Initialize(CGraphics* graphics);
    // The block's text is copied.
    HRESULT SetText(const STextBlock& block);
    HRESULT SetTextStyled(const char* text, std::int32_t height, std::int32_t weight,
                          std::uint32_t faceId, std::uint32_t align, bool outline, bool shadow);
    void Release();

    HRESULT SetPosition(std::int32_t x, std::int32_t y) { return field_.SetPosition(x, y); }
    // ARGB: the text takes the colour, the draw the alpha.
    void SetColour(std::uint32_t argb);
    void SetAlpha(std::uint8_t alpha) {
        SetColour((colour_ & 0xFFFFFFu) | std::uint32_t{alpha} << 24);
    }
    std::uint32_t GetColour() const { return colour_; }
    // The text's ink rectangle on the screen.
    HRESULT GetRect(gpu::Rect* out) { return field_.GetBoundingRect(out, true); }
    bool IsMouseOver();
    HRESULT Draw();
    bool HasText() const { return hasText_; }
    CTextField& Field() { return field_; }

private:
    static std::uint32_t ResolveColour(std::uint32_t index, void* context);

    CGraphics* graphics_ = nullptr;
    CTextField field_;
    STextBlock block_{};
    std::string text_;
    std::unique_ptr<CTextFieldCharTextureBuffer> cache_;
    std::uint32_t colour_ = 0xFFFFFFFF;
    bool hasText_ = false;
};

}  // namespace talvenia::engine
