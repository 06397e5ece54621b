#pragma once
// A block of laid-out text: characters with their own glyph images, in
// paragraphs split by line feeds, broken into lines inside an area,
// aligned, spaced, indented, with ruby over runs of base characters and
// colours resolved from indices by the field's owner. Text arrives already
// structured (no markup is parsed here); the field draws only through the
// glyph cache it is attached to, and lays out, colours and places its cells
// lazily, driven by its dirty bits. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/task/TaskWork.h"
#include "engine/text/TextCharaImage.h"
#include "engine/text/TextFieldCharTexture.h"
#include "lib/base/HResult.h"
#include "platform/font/Font.h"

namespace talvenia::engine {

namespace GsUIF {
class CItem;
class CControl;
}  // namespace GsUIF

class CGraphics;

struct STextBlock {
    const char* text = nullptr;  // CP932, zero-terminated
    std::uint32_t faceId = 0;
    std::uint16_t height = 0;
    std::uint16_t weight = 0;
    STextCharStyle style;
    std::uint32_t layoutFlags = 0;
};

struct STextParagraph {
    std::uint32_t first = 0;  // character list position
    std::uint32_t count = 0;  // line feeds not counted
};

struct STextLine {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct STextLinkInfo {
    std::uint16_t paragraph = 0, column = 0;
    std::uint32_t count = 0;
    const void* entry = nullptr;
};

// Ruby flags: bits 0-1 the spacing (0 start, 1 centre, 2 end, 3 spread);
// 0x10 the ruby takes its base character's decoration.
struct STextRubyInfo {
    std::uint16_t paragraph = 0, column = 0, count = 0;
    std::uint32_t flags = 0;
    const char* text = nullptr;
    std::uint32_t faceId = 0;
    std::uint16_t height = 0;
    std::uint16_t weight = 0;
    STextCharStyle style;
};

// Change mask bits of STextCharAttr.
namespace textattr {
constexpr std::uint32_t kFace = 0x0001;
constexpr std::uint32_t kHeight = 0x0002;
constexpr std::uint32_t kWeight = 0x0004;
constexpr std::uint32_t kColour = 0x0008;
constexpr std::uint32_t kShadowColour = 0x0010;
constexpr std::uint32_t kOutlineColour = 0x0020;
constexpr std::uint32_t kFlags = 0x0040;
constexpr std::uint32_t kShadowOffset = 0x0080;
constexpr std::uint32_t kOutlineExtent = 0x0100;
constexpr std::uint32_t kShadowAlpha = 0x0200;
constexpr std::uint32_t kOutlineAlpha = 0x0400;
constexpr std::uint32_t kLevel = 0x0800;
}  // namespace textattr

struct STextCharAttr {
    std::uint16_t paragraph = 0, column = 0;
    std::uint32_t count = 0;
    std::uint32_t faceId = 0;
    std::uint16_t height = 0;
    std::uint16_t weight = 0;
    STextCharStyle style;
    std::uint32_t mask = 0;
};

struct STextPlaneDraw {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t pageX = 0, pageY = 0;
    std::uint32_t colour = 0, alpha = 0;
};

struct STextCharDraw {
    std::uint32_t code = 0, page = 0;
    std::int32_t x = 0, y = 0, advance = 0, height = 0, ascentLeading = 0;
    STextPlaneDraw body, outline, shadow;
};

// (colour index, context) -> colour, or 0xFFFFFFFF for none.
using TextColorResolver = std::uint32_t (*)(std::uint32_t index, void* context);
std::uint32_t DefaultColorResolver(std::uint32_t index, void* context);

// Holds the font made for one operation.
class CPrivateFont {
public:
    void Reset(font::FontPtr font) { font_ = std::move(font); }
    const font::CFont* Get() const { return font_.get(); }
    explicit operator bool() const { return font_ != nullptr; }

private:
    font::FontPtr font_;
};

class CTextField : public CCharCacheClient, public virtual CDebugHierarchy {
public:
    // Dirty bits.
    static constexpr std::uint32_t kDirtyLayout = 0x01;
    static constexpr std::uint32_t kDirtyLinks = 0x02;
    static constexpr std::uint32_t kDirtyColours = 0x04;
    static constexpr std::uint32_t kDirtyCells = 0x08;
    static constexpr std::uint32_t kCellsRebuilt = 0x10;
    static constexpr std::uint32_t kDirtyBounds = 0x20;
    static constexpr std::uint32_t kNoColour = 0xFFFFFFFF;

    class CRubyChar;

    class CChar : public CTextCharaImage {
    public:
        explicit CChar(CTextField* owner) : field(owner) {}
        ~CChar() override;

        // The glyph made again with the colour resolved.
        bool CreateGlyph(const font::CFont* font, const font::TextMetrics* metrics,
                         const STextCharStyle& style);
        // Restyles (none: the current style), the colour resolved; a style
        // given also becomes the default colour's source.
        bool ApplyStyle(const STextCharStyle* style);
        STextCharStyle GetBaseStyle() const;
        std::uint32_t ResolveColor(std::uint32_t index) const;

        CTextField* field;
        std::int16_t x = 0, y = 0;
        std::uint32_t faceId = 0;
        std::uint16_t fontHeight = 0, fontWeight = 0;
        std::uint32_t layoutFlags = 0;
        std::int16_t advanceX = 0;
        std::uint32_t colourIndex = kNoColour;
        std::uint32_t defaultColour = 0;
        STextCharCell cell;
        // The centre key during ruby placement, the drawn mark while drawing.
        std::uint32_t work = 0;

    private:
        std::uint32_t ResolvedColour(std::uint32_t styleColour) const;
    };

    class CRubyChar : public CTextCharaImage {
    public:
        ~CRubyChar() override;
        std::int16_t x = 0, y = 0;
        CChar* base = nullptr;
        std::uint32_t run = 0;
        STextCharCell cell;
    };

    struct SRubyRun {
        STextRubyInfo info;  // text cleared
        std::uint32_t baseStart = 0;
        std::uint32_t firstRuby = 0;
        std::uint32_t count = 0;
        std::int32_t totalWidth = 0;
    };

    CTextField();
    ~CTextField() override;

    // control may be null: the field then has no widget item.
    HRESULT Initialize(CGraphics* graphics, GsUIF::CControl* control, GsUIF::CItem* parent,
                       std::uint16_t rootId);
    void Release();

    HRESULT SetAreaSize(std::int32_t width, std::int32_t height);
    HRESULT SetPosition(std::int32_t x, std::int32_t y);
    HRESULT SetCharSpace(std::int32_t pixels);
    HRESULT SetLineSpace(std::int32_t pixels);
    HRESULT SetStyleFlags(std::uint32_t flags);
    HRESULT SetText(const STextBlock* block);
    HRESULT AppendText(const STextBlock* block);
    HRESULT ClearText();
    HRESULT SetIndent(std::uint16_t paragraph, std::uint16_t count);
    HRESULT ClearIndents();
    HRESULT AddLink(const STextLinkInfo* link);
    HRESULT ClearLinks();
    HRESULT SetLinksEnabled(bool enable);
    GsUIF::CItem* GetLinkRootItem() const { return rootItem_; }
    static std::int32_t LinkItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                     void* user);

    HRESULT AddRuby(const STextRubyInfo* info);
    HRESULT ClearRuby();
    HRESULT ApplyCharAttributes(const STextCharAttr* attr);
    HRESULT AddColorChange(std::uint16_t paragraph, std::uint16_t column, std::uint32_t index);
    HRESULT ClearColorChanges();
    void SetColorResolver(TextColorResolver resolver, void* context);
    std::uint32_t ResolveColor(std::uint32_t index) const;

    HRESULT DetachGlyphCache();
    HRESULT Refresh(bool force);
    HRESULT RefreshForCache(bool allCells) override;
    HRESULT Draw(std::uint16_t alpha);
    HRESULT DrawLinePart(std::uint32_t line, std::uint32_t count, std::uint16_t alpha);
    HRESULT GetLineDrawList(std::uint32_t line, std::uint32_t* charCount, STextCharDraw* chars,
                            std::uint32_t* rubyCount, STextCharDraw* rubies);
    HRESULT GetBoundingRect(gpu::Rect* out, bool addPosition);
    HRESULT GetCellBoundingRect(gpu::Rect* out, bool addPosition);
    HRESULT GetLastCharRect(gpu::Rect* out);

    std::uint32_t GetLineCount() const { return static_cast<std::uint32_t>(lines_.size()); }
    std::int32_t GetLineCharCount(std::uint32_t line) const;
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::uint32_t Dirty() const { return dirty_; }
    std::size_t CharCount() const { return chars_.size(); }
    const CChar& Char(std::size_t i) const { return *chars_[i]; }
    std::size_t RubyCount() const { return rubies_.size(); }
    const CRubyChar& Ruby(std::size_t i) const { return *rubies_[i]; }
    const std::vector<STextParagraph>& Paragraphs() const { return paragraphs_; }
    const std::vector<STextLine>& Lines() const { return lines_; }
    const CTextFieldCharRender& Render() const { return render_; }

private:
    // The working record of one line while laying out.
    struct STextLayoutLine {
        std::uint32_t first = 0, end = 0;
        std::int32_t width = 0, height = 0;
        std::uint32_t align = 0;
        std::uint32_t count = 0;
        std::uint32_t paragraph = 0;
        std::int32_t indent = 0;
    };

    HRESULT Layout();
    std::int32_t BreakLines(std::vector<STextLayoutLine>* out);
    void PlaceLineChars(const STextLayoutLine& line);
    void AlignCharInLine(CChar& c, std::int32_t x, std::int32_t lineHeight);
    void StackLines(const std::vector<STextLayoutLine>& lines);
    void ShiftCharsY(const STextLayoutLine& line, std::int32_t offset);
    std::uint16_t GetIndentCount(std::uint32_t paragraph) const;
    void PlaceRubyH();
    // Where a run's ruby starts and how far apart they stand, in 32.32 fixed
    // point, from the spacing mode and the base and ruby widths.
    struct SRubySpacing {
        std::int64_t start = 0, step = 0;
    };
    static SRubySpacing ComputeRubySpacing(std::uint32_t mode, std::int32_t baseExtent,
                                           std::int32_t rubyExtent, std::uint32_t rubyCount);
    // Attaches the ruby character with pen value p (1/256 pixel) to the base
    // character nearest its centre.
    void PlaceRubyCharH(const SRubyRun& run, CRubyChar& r, std::int32_t p);
    std::uint32_t FindRubyBaseH(const SRubyRun& run) const;
    std::int32_t MeasureRubyBaseH(const SRubyRun& run);
    std::uint32_t FindCharAt(std::uint32_t paragraph, std::uint32_t column) const;
    HRESULT ApplyColors();
    HRESULT UpdateLayoutAndColors();
    HRESULT UpdateLinks();
    HRESULT UpdateBounds();
    HRESULT UpdateCells();
    HRESULT AllocateCharCell(const CTextCharaImage* image, STextCharCell* out);
    HRESULT PrepareDraw();
    // Refreshes, then copies bounds (which the refresh brings up to date).
    HRESULT CopyBounds(const gpu::Rect& bounds, gpu::Rect* out, bool addPosition);
    void AddToBatch(const CTextCharaImage& image, std::int32_t x, std::int32_t y,
                    const STextCharCell& cell, std::uint16_t alpha);
    void AddRubiesOfDrawnBases(std::uint16_t alpha);
    void ClearDrawnMarks();
    void Invalidate();

    CGraphics* graphics_ = nullptr;
    std::vector<std::unique_ptr<CChar>> chars_;
    std::vector<std::unique_ptr<CRubyChar>> rubies_;
    std::vector<SRubyRun> runs_;
    std::map<std::uint16_t, std::uint16_t> indents_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t> colourChanges_;
    std::uint32_t dirty_ = 0;
    std::uint32_t styleFlags_ = 0;
    std::int32_t lineSpace_ = 0;
    std::int32_t charSpace_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t x_ = 0, y_ = 0;
    std::uint32_t defaultAlign_ = 0x38;
    std::vector<STextLine> lines_;
    std::vector<STextParagraph> paragraphs_;
    GsUIF::CControl* control_ = nullptr;
    std::uint16_t rootId_ = 0;
    GsUIF::CItem* parentItem_ = nullptr;
    GsUIF::CItem* rootItem_ = nullptr;
    gpu::Rect inkBounds_;
    gpu::Rect cellBounds_;
    TextColorResolver resolver_ = &DefaultColorResolver;
    void* resolverContext_ = nullptr;
    CTextFieldCharRender render_;
};

}  // namespace talvenia::engine
