#pragma once
// A line of text a map screen shows with a few calls: one text field and,
// as a rule, a glyph cache of its own. The screens set the font size and
// weight in its text block before setting the text.
#include <cstdint>
#include <memory>

#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CGraphics;

class CTalvTextOut {
public:
    static constexpr std::uint32_t kTextBytes = 512;

    CTalvTextOut();
    virtual ~CTalvTextOut();
    CTalvTextOut(const CTalvTextOut&) = delete;
    CTalvTextOut& operator=(const CTalvTextOut&) = delete;

    // With pages, an own cache of pageCount pages (width and height pairs;
    // the pages are square, of the larger of the two); else the cache given,
    // shared. No cache: E_FAIL.
    HRESULT Startup(CGraphics* device, CTextFieldCharTextureBuffer* cache, std::uint32_t pageCount,
                    const std::uint32_t* pageSizes);
    HRESULT Startup(CGraphics* device, std::uint32_t pageCount, const std::uint32_t* pageSizes);
    void Release();
    // Before Startup: E_FAIL and nothing changes. Null keeps the text or the
    // colour; a text of 512 bytes or more keeps its first 511.
    HRESULT SetTextAndColour(const char* text, const std::uint32_t* colour);
    HRESULT SetText(const char* text) { return SetTextAndColour(text, nullptr); }
    struct STextWithColour {
        const char* text;
        std::uint32_t colour;
    };
    HRESULT SetTextWithColour(const STextWithColour& t) {
        return SetTextAndColour(t.text, &t.colour);
    }

    // Lays the text out again only when a given text or the colour differs
    // from the last laid out; then draws the field at (x, y) with the alpha
    // clamped to 0..255. Before Startup: E_FAIL.
    HRESULT DrawText(std::int32_t x, std::int32_t y, const char* text, std::int32_t alpha,
                     std::uint32_t colour);

    // The text block handed to the field; it points at the object's text.
    STextBlock& Header() { return header_; }
    const char* GetText() const { return text_; }
    bool IsStarted() const { return device_ != nullptr; }
    CTextField& Field() { return field_; }
    CTextFieldCharTextureBuffer* Cache() const { return cache_; }

private:
    CGraphics* device_ = nullptr;
    bool sharedCache_ = false;
    CTextFieldCharTextureBuffer* cache_ = nullptr;
    std::unique_ptr<CTextFieldCharTextureBuffer> ownCache_;
    CTextField field_;
    char text_[kTextBytes] = {};
    STextBlock header_;
};

}  // namespace talvenia::engine
