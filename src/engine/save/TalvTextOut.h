#pragma once
// A line of text a map screen shows with a few calls: one laid-out text
// block and, as a rule, a glyph texture cache of its own. The text block
// and the cache belong to the text code; this object reaches them through
// the two narrow interfaces below, which the text code implements.
#include <cstdint>
#include <functional>
#include <memory>

#include "lib/base/HResult.h"

namespace talvenia::engine {

class CGraphics;
class ITextOutField;

// The text block header handed to the text block, in the text code's
// order; it points at the object's text.
struct STextOutHeader {
    std::uint32_t kind = 2;
    std::uint16_t size = 18;
    std::uint16_t weight = 400;
    std::uint32_t colour = 0xFFFFFF;
    std::uint32_t style = 0x30000;
    std::uint8_t antialias = 0;
    std::uint16_t charScaleX = 1;
    std::uint16_t charScaleY = 1;
    std::uint32_t reserved0 = 0;
    std::uint16_t lineScale = 256;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t reserved3 = 0;
    std::uint16_t reserved4 = 0;
    std::uint16_t reserved5 = 0;
    std::uint32_t alignment = 56;  // start
    const char* text = nullptr;
};

// A laid-out text block.
class ITextOutField {
public:
    virtual ~ITextOutField() = default;
    virtual HRESULT Initialize(CGraphics* device) = 0;
    virtual void SetPosition(std::int32_t x, std::int32_t y) = 0;
    virtual void SetAreaSize(std::uint32_t width, std::uint32_t height) = 0;
    virtual HRESULT SetText(const STextOutHeader& header) = 0;
    virtual HRESULT Refresh(bool force) = 0;
    virtual void Release() = 0;
};

// A glyph texture cache.
class ITextOutGlyphCache {
public:
    virtual ~ITextOutGlyphCache() = default;
    virtual HRESULT CreateTextures(CGraphics* device, std::uint32_t pageCount,
                                   const std::uint32_t* pageSizes) = 0;
    virtual void ReleaseTextures() = 0;
    virtual HRESULT AddField(ITextOutField* field) = 0;
    virtual void RemoveField(ITextOutField* field) = 0;
};

// How the text code makes its objects (null: none can be made).
struct STextOutFactory {
    std::function<std::unique_ptr<ITextOutField>()> field;
    std::function<std::unique_ptr<ITextOutGlyphCache>()> cache;
};
void SetTextOutFactory(STextOutFactory factory);

class CTalvTextOut {
public:
    static constexpr std::uint32_t kTextBytes = 512;

    CTalvTextOut();
    virtual ~CTalvTextOut();
    CTalvTextOut(const CTalvTextOut&) = delete;
    CTalvTextOut& operator=(const CTalvTextOut&) = delete;

    // With pages, an own cache of pageCount pages (width and height pairs);
    // else the cache given, shared. No cache: E_FAIL.
    HRESULT Startup(CGraphics* device, ITextOutGlyphCache* cache, std::uint32_t pageCount,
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

    STextOutHeader& Header() { return header_; }
    const char* GetText() const { return text_; }
    bool IsStarted() const { return device_ != nullptr; }

private:
    CGraphics* device_ = nullptr;
    bool sharedCache_ = false;
    ITextOutGlyphCache* cache_ = nullptr;
    std::unique_ptr<ITextOutGlyphCache> ownCache_;
    std::unique_ptr<ITextOutField> field_;
    char text_[kTextBytes] = {};
    STextOutHeader header_;
};

}  // namespace talvenia::engine
