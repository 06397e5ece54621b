/*
 * Holds a text as characters with glyph images, breaks it into lines in a fixed area, sets ruby
 * above its base characters and draws both through a glyph cache. AppendText and AddRuby make the
 * characters, while many setters just set bits in dirty_. The work follows later in a chain where
 * each step first calls the one before it: layout, links, bounds, cells. RefreshForCache runs that
 * chain, and the drawing and measuring calls go through Refresh and the cache's Rebuild first.
 * Character positions are relative to the field, whose own position is added when drawing.
 */
#include "engine/text/TextField.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "engine/font/FontTable.h"
#include "engine/text/GlyphRaster.h"
#include "engine/text/GlyphSource.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {
namespace {

constexpr std::uint32_t kLineFeed = 10;

HRESULT Refuse(const CSourceLocation& where, HRESULT hr) {
    Report(where, ReportLevel::Error, "error");
    return hr;
}

// The next code of a CP932 text: a lead byte and the byte after it, or one
// byte; a lead byte right before the terminator is a code of its own.
std::uint32_t NextCode(const char*& p) {
    // Taken as unsigned, since a lead byte would be negative where char is signed. The bytes 0x82
    // 0xA0 give 0x82 * 256 + 0xA0 = 33440 and move p by 2.
    const auto lead = static_cast<unsigned char>(p[0]);
    if (text::IsLeadByte(lead) && p[1] != '\0') {
        const auto trail = static_cast<unsigned char>(p[1]);
        p += 2;
        return lead * 256u + trail;
    }
    p += 1;
    return lead;
}

HRESULT GetFontTextMetrics(const font::CFont* font, font::TextMetrics* out) {
    IGlyphSource& dc = GlyphSource();
    const font::CFont* previous = dc.SelectFont(font);
    const bool ok = dc.GetTextMetrics(out);
    dc.RestoreFont(previous);
    if (!ok)
        return ReportFailedCall(SRCLOC, HResultFromLastError());
    return S_OK;
}

bool IsControlChar(std::uint32_t code) {
    // iscntrl is defined only for byte values, so two-byte codes must be ruled out first.
    return code < 128 && std::iscntrl(static_cast<int>(code));
}

gpu::Rect Moved(const gpu::Rect& r, std::int32_t x, std::int32_t y) {
    return {r.left + x, r.top + y, r.right + x, r.bottom + y};
}

void Widen(gpu::Rect* into, const gpu::Rect& r, bool first) {
    if (first) {
        *into = r;
        return;
    }
    into->left = std::min(into->left, r.left);
    into->top = std::min(into->top, r.top);
    into->right = std::max(into->right, r.right);
    into->bottom = std::max(into->bottom, r.bottom);
}

// Copies src's field over dst's when selected; true when its bytes differ.
template <class T>
bool Take(T& dst, const T& src, std::uint32_t mask, std::uint32_t bit) {
    // False both for a field not selected and for one that already has the value, so the caller
    // redoes glyph work only for real changes.
    if ((mask & bit) == 0 || std::memcmp(&dst, &src, sizeof(T)) == 0)
        return false;
    dst = src;
    return true;
}

STextPlaneDraw MakePlaneDraw(std::int32_t x, std::int32_t y, std::uint32_t pageX,
                             std::uint32_t pageY, const STextCharQuad& q, std::uint32_t colour,
                             std::uint32_t alpha) {
    // An absent plane comes out as an all-zero entry. A style alpha may be 256, which the entry
    // below caps at 255.
    if (q.width <= 0 || q.height <= 0)
        return {};
    return {x + q.x,
            y + q.y,
            q.width,
            q.height,
            static_cast<std::int32_t>(pageX) + q.u,
            static_cast<std::int32_t>(pageY) + q.v,
            colour,
            std::min<std::uint32_t>(alpha, 255)};
}

STextCharDraw BuildCharDrawList(std::int32_t x, std::int32_t y, const CTextCharaImage& c,
                                const STextCharCell& cell) {
    STextCharDraw d;
    d.code = c.Code();
    d.page = cell.page;
    d.x = x;
    d.y = y;
    d.advance = c.Advance();
    d.height = c.Height();
    d.ascentLeading = c.Ascent() + c.InternalLeading();
    const STextCharStyle& s = c.Style();
    d.body = MakePlaneDraw(x, y, cell.x, cell.y, cell.body, s.colour, 255);
    d.outline = MakePlaneDraw(x, y, cell.x, cell.y, cell.outline, s.outlineColour, s.outlineAlpha);
    d.shadow = MakePlaneDraw(x, y, cell.x, cell.y, cell.shadow, s.shadowColour, s.shadowAlpha);
    return d;
}

}  // namespace

// Knowing no index, it sends ResolvedColour back to the character's default colour.
std::uint32_t DefaultColorResolver(std::uint32_t, void*) {
    return CTextField::kNoColour;
}

// ---- characters

CTextField::CChar::~CChar() = default;
CTextField::CRubyChar::~CRubyChar() = default;

std::uint32_t CTextField::CChar::ResolveColor(std::uint32_t index) const {
    return field->ResolveColor(index);
}

// Three cases: no index keeps the style's colour, a known index gives the resolver's colour, and
// an index the resolver does not know gives defaultColour.
std::uint32_t CTextField::CChar::ResolvedColour(std::uint32_t styleColour) const {
    if (colourIndex == kNoColour)
        return styleColour;
    const std::uint32_t c = ResolveColor(colourIndex);
    return c == kNoColour ? defaultColour : c;
}

bool CTextField::CChar::CreateGlyph(const font::CFont* font, const font::TextMetrics* metrics,
                                    const STextCharStyle& style) {
    STextCharStyle s = style;
    s.colour = ResolvedColour(style.colour);
    return Create(font, metrics, s);
}

// A given style also becomes the new base colour. Null keeps the current style and only resolves
// the colour again, which is what ApplyColors needs after it has changed colourIndex.
bool CTextField::CChar::ApplyStyle(const STextCharStyle* style) {
    if (style)
        defaultColour = style->colour;
    STextCharStyle s = style ? *style : Style();
    s.colour = ResolvedColour(s.colour);
    return SetStyle(&s, nullptr);
}

// Style() holds the colour as resolved. Handing out the base colour instead keeps an index's
// colour from being written into the base when the style is edited and applied again.
STextCharStyle CTextField::CChar::GetBaseStyle() const {
    STextCharStyle s = Style();
    s.colour = defaultColour;
    return s;
}

// ---- life cycle

CTextField::CTextField() = default;

CTextField::~CTextField() {
    Release();
}

HRESULT CTextField::Initialize(CGraphics* graphics, GsUIF::CControl* control, GsUIF::CItem* parent,
                               std::uint16_t rootId) {
    if (!graphics)
        return Refuse(SRCLOC, E_INVALIDARG);
    // Starts over from an empty field. Release leaves position and area size alone, so the item
    // below is made with the values set so far.
    Release();
    control_ = control;
    parentItem_ = parent;
    rootId_ = rootId;
    if (control) {
        GsUIFItemDesc desc{};
        desc.id = rootId;
        desc.flags = 0;
        desc.x = x_;
        desc.y = y_;
        desc.width = width_;
        desc.height = height_;
        // The image cells: ready, select, hold, disable.
        desc.linkUp = 0x20001;
        desc.linkDown = 0x20000;
        desc.linkLeft = 0x20001;
        desc.linkRight = 0x20000;
        desc.ownerData = this;
        desc.creator = this;
        rootItem_ = control->CreateItem(parent, "Item", &desc, nullptr);
        if (!rootItem_)
            return Refuse(SRCLOC, E_FAIL);
        rootItem_->SetProc(&CTextField::LinkItemProc);
        rootItem_->SetLayer(0);
    }
    const HRESULT hr = render_.Init(1024, 30);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    graphics_ = graphics;
    return S_OK;
}

// Leaves the cache first, so that it no longer holds a field whose characters are going. The root
// item is destroyed after ClearText, which still clears its children.
void CTextField::Release() {
    (void)DetachGlyphCache();  // this field's own cache: cannot fail
    (void)ClearText();         // nothing in it can fail
    render_.Release();
    if (rootItem_ && control_)
        (void)control_->DestroyItem(rootItem_);  // gone with the tree when false
    rootItem_ = nullptr;
    parentItem_ = nullptr;
    control_ = nullptr;
}

std::int32_t CTextField::LinkItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                      void* user) {
    if (message == GsUIF::kMsgFocusLost || message == GsUIF::kMsgFocusGot)
        return 0;
    return GsUIF::ItemFormProc(item, message, payload, user);
}

void CTextField::Invalidate() {
    if (GetCharTextureBuffer())
        (void)GetCharTextureBuffer()->Invalidate();  // always 0
}

// ---- settings

HRESULT CTextField::SetAreaSize(std::int32_t width, std::int32_t height) {
    if (width < 1 || height < 1)
        return Refuse(SRCLOC, E_INVALIDARG);
    width_ = width;
    height_ = height;
    if (rootItem_)
        (void)rootItem_->SetSize(width, height);  // a plain item takes any size
    dirty_ |= kDirtyLayout;
    return S_OK;
}

HRESULT CTextField::SetPosition(std::int32_t x, std::int32_t y) {
    // Marks nothing dirty: x_ and y_ are added only when drawing or reporting, so a field can move
    // at each frame without a new layout.
    x_ = x;
    y_ = y;
    if (rootItem_ && !rootItem_->SetPosition(x, y))
        return Refuse(SRCLOC, E_FAIL);
    return S_OK;
}

HRESULT CTextField::SetCharSpace(std::int32_t pixels) {
    // Sets no dirty bit, and neither does the line space: the next layout that another change
    // calls for reads the value.
    charSpace_ = pixels;
    return S_OK;
}

HRESULT CTextField::SetLineSpace(std::int32_t pixels) {
    lineSpace_ = pixels;
    return S_OK;
}

HRESULT CTextField::SetStyleFlags(std::uint32_t flags) {
    styleFlags_ = flags;
    return S_OK;
}

// ---- text

HRESULT CTextField::SetText(const STextBlock* block) {
    (void)ClearText();  // nothing in it can fail
    // ClearText above dropped ruby, indents and colour changes along with the text, so all of
    // these are to be set after SetText.
    const HRESULT hr = AppendText(block);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Adds the block to the last paragraph, or starts the first. On an empty field "ab", a line feed
// and "cd" give the paragraphs {0, 2} and {3, 2} as first index and count: the feed is character 2
// but is counted in neither. A block "ef" appended then makes the second {3, 4}. A character that
// fails ends the loop, but what came before it stays.
HRESULT CTextField::AppendText(const STextBlock* block) {
    if (!block || !block->text)
        return Refuse(SRCLOC, E_INVALIDARG);
    CPrivateFont blockFont;
    blockFont.Reset(CreateTableFont(block->faceId, block->height, false, block->weight));
    if (!blockFont)
        return Refuse(SRCLOC, E_FAIL);
    font::TextMetrics tm;
    HRESULT hr = GetFontTextMetrics(blockFont.Get(), &tm);
    if (Failed(hr))
        return hr;

    const bool continuing = !paragraphs_.empty();
    STextParagraph current = continuing
                                 ? paragraphs_.back()
                                 : STextParagraph{static_cast<std::uint32_t>(chars_.size()), 0};
    // Tells whether current already has its entry in paragraphs_, so that write replaces the last
    // entry instead of pushing the same paragraph twice.
    bool written = continuing;
    const auto write = [&] {
        if (written) {
            paragraphs_.back() = current;
        } else {
            paragraphs_.push_back(current);
            written = true;
        }
    };
    hr = S_OK;
    std::unordered_map<std::uint32_t, const CChar*> madeInBlock;
    for (const char* p = block->text; *p != '\0';) {
        const std::uint32_t code = NextCode(p);
        CChar* c = new (std::nothrow) CChar(this);
        if (!c) {
            hr = Refuse(SRCLOC, E_OUTOFMEMORY);
            break;
        }
        chars_.emplace_back(c);
        if (current.count == 0)
            current.first = static_cast<std::uint32_t>(chars_.size() - 1);
        c->layoutFlags = block->layoutFlags;
        c->faceId = block->faceId;
        c->fontHeight = block->height;
        c->fontWeight = block->weight;
        c->colourIndex = kNoColour;
        c->defaultColour = block->style.colour;
        // The feed stays in chars_ without a glyph image. Its cell takes the font height, which
        // gives an empty line its height.
        if (code == kLineFeed) {
            c->SetCode(code);
            c->SetCellWidth(static_cast<std::int16_t>(block->height));
            c->SetCellHeight(static_cast<std::int16_t>(block->height));
            write();
            // The next paragraph is entered at once, even when nothing follows, so a text that
            // ends in a feed has a last paragraph of count 0.
            current = {static_cast<std::uint32_t>(chars_.size()), 0};
            paragraphs_.push_back(current);
            continue;
        }
        std::uint32_t drawn = code, externalFace = 0;
        CPrivateFont externalFont;
        const font::CFont* glyphFont = blockFont.Get();
        // The lookup may replace both code and face. The face is kept in the character, so that a
        // later change of attributes uses it again.
        if (IsExternalCharCode(code) && LookupExternalChar(&drawn, &externalFace)) {
            externalFont.Reset(CreateTableFont(externalFace, block->height, false, block->weight));
            if (!externalFont)
                Report(SRCLOC, ReportLevel::Error, "error");
            glyphFont = externalFont.Get();  // none: the context keeps its font
            c->faceId = externalFace;
        }
        // A code the block already drew in its own font is the same image:
        // copied, not rasterised again.
        const bool blockGlyph = glyphFont == blockFont.Get();
        // The map holds pointers to the characters themselves; chars_ owns them one by one, so its
        // growth does not move them. Glyphs from an external face stay out, as the same code can
        // mean another image there.
        const auto made = blockGlyph ? madeInBlock.find(drawn) : madeInBlock.end();
        const bool ok = made != madeInBlock.end()
                            ? c->CopyFrom(*made->second)
                            : c->SetCodeAndCreate(drawn, glyphFont, &tm, block->style);
        if (!ok) {
            hr = Refuse(SRCLOC, E_FAIL);
            break;
        }
        if (blockGlyph && made == madeInBlock.end())
            madeInBlock.emplace(drawn, c);
        ++current.count;
    }
    if (current.count > 0)
        write();
    dirty_ |= kDirtyLayout;
    Invalidate();
    return hr;
}

HRESULT CTextField::ClearText() {
    chars_.clear();
    paragraphs_.clear();
    (void)ClearRuby();          // cannot fail
    (void)ClearLinks();         // cannot fail
    (void)ClearIndents();       // cannot fail
    (void)ClearColorChanges();  // cannot fail
    dirty_ |= kDirtyLayout;
    Invalidate();
    return S_OK;
}

HRESULT CTextField::SetIndent(std::uint16_t paragraph, std::uint16_t count) {
    // The count is the number of leading characters whose width the wrapped lines of this
    // paragraph are indented by; see BreakLines.
    indents_[paragraph] = count;
    dirty_ |= kDirtyLayout;
    return S_OK;
}

HRESULT CTextField::ClearIndents() {
    indents_.clear();
    dirty_ |= kDirtyLayout;
    return S_OK;
}

std::uint16_t CTextField::GetIndentCount(std::uint32_t paragraph) const {
    const auto it = indents_.find(static_cast<std::uint16_t>(paragraph));
    // Keys have 16 bits: without the range test paragraph 65536 would be cut to 0 and find the
    // indent of paragraph 0.
    return paragraph <= 0xFFFF && it != indents_.end() ? it->second : 0;
}

HRESULT CTextField::AddLink(const STextLinkInfo*) {
    return S_OK;
}

HRESULT CTextField::ClearLinks() {
    if (rootItem_)
        rootItem_->DestroyChildren();
    dirty_ |= kDirtyLinks;
    return S_OK;
}

HRESULT CTextField::SetLinksEnabled(bool enable) {
    if (rootItem_)
        rootItem_->SetEnable(enable);
    return S_OK;
}

std::int32_t CTextField::GetLineCharCount(std::uint32_t line) const {
    if (line >= lines_.size()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return -1;
    }
    return static_cast<std::int32_t>(lines_[line].count);
}

// ---- layout

HRESULT CTextField::Layout() {
    if ((dirty_ & kDirtyLayout) == 0)
        return S_FALSE;
    std::vector<STextLayoutLine> lines;
    lines.reserve(10);
    (void)BreakLines(&lines);  // the total height is not needed here
    // The order matters: characters are placed inside their line first, lines are then moved down,
    // and ruby comes last because it reads the final places of its bases.
    for (const STextLayoutLine& l : lines)
        PlaceLineChars(l);
    StackLines(lines);
    lines_.clear();
    for (const STextLayoutLine& l : lines)
        lines_.push_back({l.first, l.count, l.width, l.height});
    PlaceRubyH();
    dirty_ &= ~kDirtyLayout;
    // New places make links, bounds and cells stale in turn, and kCellsRebuilt makes
    // RefreshForCache report the change.
    dirty_ |= kDirtyLinks | kDirtyBounds | kDirtyCells | kCellsRebuilt;
    return S_OK;
}

// Splits the characters into lines and returns the sum of the line heights without line space.
// Example: area width 100, cells 20 wide, char space 2, indent count 1. Four characters bring x to
// 88, and a fifth would reach 110, so it wraps. The pen after the first character, 22, is the
// indent, so the next line starts there and holds three.
std::int32_t CTextField::BreakLines(std::vector<STextLayoutLine>* out) {
    const auto n = static_cast<std::uint32_t>(chars_.size());
    std::uint32_t paragraph = 0, placed = 0;
    std::uint32_t indentCount = GetIndentCount(0);
    std::int32_t indentX = 0, total = 0;
    bool continues = false;
    std::uint32_t align = defaultAlign_;
    std::uint32_t i = 0;
    for (;;) {
        STextLayoutLine line;
        line.first = i;
        line.paragraph = paragraph;
        const std::int32_t startX = indentX;
        std::int32_t x = indentX;
        bool feed = false;
        while (i < n) {
            CChar& c = *chars_[i];
            c.x = c.y = 0;
            // A feed ends the line and gives it height, but is in neither its count nor its width.
            // The counters for the next paragraph are reset further down, after the line is
            // stored.
            if (c.Code() == kLineFeed) {
                line.height = std::max<std::int32_t>(line.height, c.CellHeight());
                line.end = i;
                ++i;
                ++paragraph;
                feed = true;
                break;
            }
            const std::int32_t advance = c.CellWidth() + charSpace_;
            // The count test lets a character wider than the area have a line of its own; without
            // it the loop would never get past it.
            if (x + advance > width_ && line.count > 0)
                break;
            x += advance;
            line.height = std::max<std::int32_t>(line.height, c.CellHeight());
            c.advanceX = c.CellWidth();
            // Follows the pen through the first indentCount characters of the paragraph and then
            // stays put.
            if (placed < indentCount)
                indentX = x;
            // Two separate groups: 0x13 places along the line, 0x2C across it, and 0x10 or 0x20
            // says that the character sets the group. The last one to do so in a line decides, and
            // the value carries on into later lines.
            if (c.layoutFlags & 0x10)
                align = (align & ~0x13u) | (c.layoutFlags & 0x13u);
            if (c.layoutFlags & 0x20)
                align = (align & ~0x2Cu) | (c.layoutFlags & 0x2Cu);
            ++line.count;
            ++placed;
            ++i;
        }
        // Nothing left and nothing placed: a text that ends in a feed gets no extra empty line.
        if (i >= n && !feed && line.count == 0)
            break;
        if (!feed)
            line.end = i;
        // Counts from 0, so it includes a wrapped line's indent, and also the char space after the
        // last character.
        line.width = x;
        line.align = align;
        line.indent = continues ? startX : 0;
        out->push_back(line);
        total += line.height;
        if (feed) {
            placed = 0;
            indentCount = GetIndentCount(paragraph);
            indentX = 0;
            continues = false;
        } else {
            continues = true;
        }
    }
    return total;
}

void CTextField::AlignCharInLine(CChar& c, std::int32_t x, std::int32_t lineHeight) {
    c.x = static_cast<std::int16_t>(x);
    // Without 0x20 the character keeps the y of 0 from BreakLines, at the top of its line. For a
    // cell of 18 in a line of 24, 0x20 alone gives 0, 0x28 gives 6 and the remaining values give
    // 3.
    if ((c.layoutFlags & 0x20) == 0)
        return;
    const std::uint32_t across = c.layoutFlags & 0x2C;
    if (across == 0x20)
        c.y = 0;
    else if (across == 0x28)
        c.y = static_cast<std::int16_t>(lineHeight - c.CellHeight());
    else
        c.y = static_cast<std::int16_t>((lineHeight - c.CellHeight()) >> 1);
}

void CTextField::PlaceLineChars(const STextLayoutLine& line) {
    const std::uint32_t mode = line.align & 0x13;
    const std::uint32_t end = line.first + line.count;
    if (mode == 0x13 && line.count > 1) {
        // Justified: the free space is shared over the gaps in 1/1024 pixel, so that rounding does
        // not pile up. With 10 pixels over 3 gaps the step is 3413, and the later characters move
        // right by 3, 6 and 9 pixels more. One character has no gap, hence the count test above.
        const std::int64_t step =
            (static_cast<std::int64_t>(width_ - line.width) * 1024) / (line.count - 1);
        std::int64_t pen = static_cast<std::int64_t>(line.indent) * 1024;
        for (std::uint32_t i = line.first; i < end; ++i) {
            CChar& c = *chars_[i];
            AlignCharInLine(c, static_cast<std::int32_t>(pen >> 10), line.height);
            pen += static_cast<std::int64_t>(c.advanceX + charSpace_) * 1024 + step;
        }
        return;
    }
    // Centred and end-aligned lines do not add the indent, as line.width already contains it.
    std::int32_t pen = line.indent;
    if (mode == 0x11)
        pen = (width_ - line.width) >> 1;
    else if (mode == 0x12)
        pen = width_ - line.width;
    for (std::uint32_t i = line.first; i < end; ++i) {
        CChar& c = *chars_[i];
        AlignCharInLine(c, pen, line.height);
        pen += c.advanceX + charSpace_;
    }
}

void CTextField::StackLines(const std::vector<STextLayoutLine>& lines) {
    // Runs after PlaceLineChars, since it adds to the y set there. Heights of 24 with line space 4
    // give offsets of 0, 28 and 56.
    std::int32_t offset = 0;
    for (const STextLayoutLine& l : lines) {
        ShiftCharsY(l, offset);
        offset += lineSpace_ + l.height;
    }
}

void CTextField::ShiftCharsY(const STextLayoutLine& line, std::int32_t offset) {
    for (std::uint32_t i = line.first; i < line.first + line.count; ++i)
        chars_[i]->y = static_cast<std::int16_t>(chars_[i]->y + offset);
}

// ---- ruby

HRESULT CTextField::AddRuby(const STextRubyInfo* info) {
    if (!info || !info->text)
        return Refuse(SRCLOC, E_INVALIDARG);
    SRubyRun run;
    run.info = *info;
    // The caller's text is read only during this call, so the stored copy must not keep the
    // pointer.
    run.info.text = nullptr;
    run.baseStart = static_cast<std::uint32_t>(chars_.size());
    run.firstRuby = static_cast<std::uint32_t>(rubies_.size());
    // The run is entered before its font is made. Should that fail, its count stays 0 and
    // PlaceRubyH skips it.
    runs_.push_back(run);
    const auto runIndex = static_cast<std::uint32_t>(runs_.size() - 1);
    CPrivateFont rubyFont;
    rubyFont.Reset(CreateTableFont(info->faceId, info->height, false, info->weight));
    if (!rubyFont)
        return Refuse(SRCLOC, E_FAIL);
    font::TextMetrics tm;
    HRESULT hr = GetFontTextMetrics(rubyFont.Get(), &tm);
    if (Failed(hr))
        return hr;
    std::int32_t total = 0, carry = 0;
    hr = S_OK;
    for (const char* p = info->text; *p != '\0';) {
        const std::uint32_t code = NextCode(p);
        CRubyChar* r = new (std::nothrow) CRubyChar;
        if (!r) {
            hr = Refuse(SRCLOC, E_OUTOFMEMORY);
            break;
        }
        rubies_.emplace_back(r);
        r->run = runIndex;
        if (!r->SetCodeAndCreate(code, rubyFont.Get(), &tm, info->style)) {
            hr = Refuse(SRCLOC, E_FAIL);
            break;
        }
        ++runs_[runIndex].count;
        // The pen moves by each cell increment; the last adds its width.
        total += carry + r->CellWidth();
        // Three cells 8 wide with an increment of 10 total 8 + 2 + 8 + 2 + 8 = 28.
        carry = r->CellIncX() - r->CellWidth();
    }
    runs_[runIndex].totalWidth = total;
    dirty_ |= kDirtyLayout;
    Invalidate();
    return hr;
}

HRESULT CTextField::ClearRuby() {
    rubies_.clear();
    runs_.clear();
    dirty_ |= kDirtyLayout;
    return S_OK;
}

// Returns the index of the first base character. A paragraph too short for the column is passed
// over for the next one that has it; the number of characters means that there is no base.
std::uint32_t CTextField::FindRubyBaseH(const SRubyRun& run) const {
    for (std::size_t p = run.info.paragraph; p < paragraphs_.size(); ++p)
        if (paragraphs_[p].count > run.info.column)
            return paragraphs_[p].first + run.info.column;
    return static_cast<std::uint32_t>(chars_.size());
}

// Measures the base as one strip, even where it wraps, and stores the centre of each character in
// work, in 1/256 pixel. Two cells 20 wide without spacing give the centres 2560 and 7680 and an
// extent of 40. Line feeds are passed over without being counted. The drawing calls use work for
// their marks, so the centres are to be relied on only within PlaceRubyH.
std::int32_t CTextField::MeasureRubyBaseH(const SRubyRun& run) {
    std::int32_t d = 0, extent = 0;
    std::uint32_t counted = 0;
    for (std::size_t i = run.baseStart; i < chars_.size() && counted < run.info.count; ++i) {
        CChar& c = *chars_[i];
        if (c.Code() == kLineFeed) {
            c.work = 0;
            continue;
        }
        c.work = static_cast<std::uint32_t>(d * 256 + c.CellWidth() * 128);
        extent = d + c.CellWidth();
        d += c.advanceX + charSpace_;
        ++counted;
    }
    return extent;
}

// Start and step are fixed point with 32 fraction bits, so a factor of 1 << 31 is half the free
// width: mode 1 centres, 2 moves to the end, 3 spreads, and 0 begins at 0. In mode 3 a base of 40
// and two ruby characters of 20 in total leave 20, so the step is 10 and the start 5: half a gap
// at each end.
CTextField::SRubySpacing CTextField::ComputeRubySpacing(std::uint32_t mode, std::int32_t baseExtent,
                                                        std::int32_t rubyExtent,
                                                        std::uint32_t rubyCount) {
    const std::int64_t free = static_cast<std::int64_t>(baseExtent) - rubyExtent;
    const std::int64_t centred = free * (std::int64_t{1} << 31);
    switch (mode & 3) {
        case 1:
            return {centred, 0};
        case 2:
            return {free * (std::int64_t{1} << 32), 0};
        case 3:
            if (free < 0 || rubyCount == 0)
                return {centred, 0};  // a base narrower than its ruby: centred
            {
                const std::int64_t step = free * (std::int64_t{1} << 32) / rubyCount;
                return {step >> 1, step};
            }
        default:
            return {0, 0};
    }
}

// Ties a ruby character to the base whose centre is nearest and places it relative to that base,
// so ruby follows its base through wrapping and justification. With a base 20 wide centred at 2560
// and a ruby 10 wide at p = 1280 (5 pixels), both centres are 2560, and x becomes the base's x
// plus (10 * 128) >> 8 = 5.
void CTextField::PlaceRubyCharH(const SRubyRun& run, CRubyChar& r, std::int32_t p) {
    const std::int32_t centre = p + r.CellWidth() * 128;
    r.base = nullptr;
    r.x = r.y = 0;
    if (run.baseStart >= chars_.size())
        return;  // no base: never drawn
    CChar* best = nullptr;
    std::int64_t bestDistance = 0;
    std::uint32_t counted = 0;
    for (std::size_t i = run.baseStart; i < chars_.size() && counted < run.info.count; ++i) {
        CChar& c = *chars_[i];
        if (c.Code() == kLineFeed)
            continue;
        ++counted;
        const std::int64_t distance =
            std::abs(static_cast<std::int64_t>(centre) - static_cast<std::int32_t>(c.work));
        // On equal distance the earlier base stays.
        if (!best || distance < bestDistance) {
            best = &c;
            bestDistance = distance;
        }
    }
    if (!best)
        return;
    r.base = best;
    r.x = static_cast<std::int16_t>(best->x + (((best->CellWidth() - r.CellWidth()) * 128 +
                                                (centre - static_cast<std::int32_t>(best->work))) >>
                                               8));
    // Ruby sits directly on top of its base's cell. Line heights do not count it, so its room has
    // to come from the line space.
    r.y = static_cast<std::int16_t>(best->y - r.CellHeight());
}

void CTextField::PlaceRubyH() {
    for (SRubyRun& run : runs_) {
        // Looked up anew in each layout, since text may have been added after the ruby.
        run.baseStart = FindRubyBaseH(run);
        const std::int32_t base = MeasureRubyBaseH(run);
        if (run.count == 0)
            continue;
        const SRubySpacing spacing =
            ComputeRubySpacing(run.info.flags, base, run.totalWidth, run.count);
        std::int64_t position = spacing.start;
        for (std::uint32_t k = 0; k < run.count; ++k) {
            CRubyChar& r = *rubies_[run.firstRuby + k];
            if (r.Code() == kLineFeed)
                continue;
            // From 32 fraction bits to 8, the unit of work.
            PlaceRubyCharH(run, r, static_cast<std::int32_t>(position >> 24));
            // With flag 0x10 the ruby takes over its base's style; SetStyle still keeps the ruby's
            // own level and low flags.
            if ((run.info.flags & 0x10) && r.base) {
                const STextCharStyle s = r.base->GetBaseStyle();
                if (!r.SetStyle(&s, nullptr))
                    Report(SRCLOC, ReportLevel::Error, "error");
            }
            position +=
                static_cast<std::int64_t>(r.CellIncX()) * (std::int64_t{1} << 32) + spacing.step;
        }
    }
}

// ---- attributes and colours

std::uint32_t CTextField::FindCharAt(std::uint32_t paragraph, std::uint32_t column) const {
    if (paragraph >= paragraphs_.size())
        return static_cast<std::uint32_t>(chars_.size());
    const STextParagraph& p = paragraphs_[paragraph];
    // A column past the end gives the index just after the paragraph, which is its feed or the end
    // of the text.
    return p.first + std::min(column, p.count);
}

HRESULT CTextField::ApplyCharAttributes(const STextCharAttr* attr) {
    if (!attr)
        return Refuse(SRCLOC, E_INVALIDARG);
    std::size_t i = FindCharAt(attr->paragraph, attr->column);
    if (i >= chars_.size())
        return S_OK;
    using namespace textattr;
    const std::uint32_t m = attr->mask;
    const STextCharStyle& a = attr->style;
    CPrivateFont font;
    std::uint32_t madeFace = 0, madeHeight = 0, madeWeight = 0;
    bool made = false, glyphsChanged = false;
    HRESULT hr = S_OK;
    // Feeds do not use up the count, so a range can run on into later paragraphs.
    for (std::uint32_t left = attr->count; left > 0 && i < chars_.size(); ++i) {
        CChar& c = *chars_[i];
        if (c.Code() == kLineFeed)
            continue;
        --left;
        STextCharStyle s = c.GetBaseStyle();
        std::uint32_t face = c.faceId;
        std::uint16_t height = c.fontHeight, weight = c.fontWeight;
        bool style = false;
        style |= Take(s.colour, a.colour, m, kColour);
        style |= Take(s.shadowColour, a.shadowColour, m, kShadowColour);
        style |= Take(s.outlineColour, a.outlineColour, m, kOutlineColour);
        style |= Take(s.shadowAlpha, a.shadowAlpha, m, kShadowAlpha);
        style |= Take(s.outlineAlpha, a.outlineAlpha, m, kOutlineAlpha);
        style |= Take(s.shadowX, a.shadowX, m, kShadowOffset);
        style |= Take(s.shadowY, a.shadowY, m, kShadowOffset);
        style |= Take(s.outlineX, a.outlineX, m, kOutlineExtent);
        style |= Take(s.outlineY, a.outlineY, m, kOutlineExtent);
        style |= Take(s.flags, a.flags, m, kFlags);
        bool fontChanged = false;
        fontChanged |= Take(face, attr->faceId, m, kFace);
        fontChanged |= Take(height, attr->height, m, kHeight);
        fontChanged |= Take(weight, attr->weight, m, kWeight);
        // The level belongs here, since it alters the rasterised plane and SetStyle would not take
        // it over.
        fontChanged |= Take(s.level, a.level, m, kLevel);
        if (fontChanged) {
            if (m & kHeight)
                s.heightOverride = a.heightOverride;
            // The font made last is used again while face, height and weight agree, so a uniform
            // range makes one font.
            if (!made || face != madeFace || height != madeHeight || weight != madeWeight) {
                font.Reset(CreateTableFont(face, height, false, weight));
                made = true;
                madeFace = face;
                madeHeight = height;
                madeWeight = weight;
            }
            if (!font) {
                Report(SRCLOC, ReportLevel::Error, "error");
            } else {
                font::TextMetrics tm;
                hr = GetFontTextMetrics(font.Get(), &tm);
                if (Failed(hr))
                    break;
                if (!c.CreateGlyph(font.Get(), &tm, s)) {
                    hr = Refuse(SRCLOC, E_FAIL);
                    break;
                }
                glyphsChanged = true;
            }
        } else if (style) {
            if (!c.ApplyStyle(&s)) {
                hr = Refuse(SRCLOC, E_FAIL);
                break;
            }
            glyphsChanged = true;
        }
        c.faceId = face;
        c.fontHeight = height;
        c.fontWeight = weight;
    }
    // Also reached after a break: characters changed before the failure need a new layout and new
    // cells.
    dirty_ |= kDirtyLayout;
    if (glyphsChanged)
        Invalidate();
    return hr;
}

HRESULT CTextField::AddColorChange(std::uint16_t paragraph, std::uint16_t column,
                                   std::uint32_t index) {
    colourChanges_[{paragraph, column}] = index;
    dirty_ |= kDirtyColours;
    return S_OK;
}

HRESULT CTextField::ClearColorChanges() {
    colourChanges_.clear();
    dirty_ |= kDirtyLayout;
    return S_OK;
}

void CTextField::SetColorResolver(TextColorResolver resolver, void* context) {
    resolver_ = resolver ? resolver : &DefaultColorResolver;
    resolverContext_ = context;
}

std::uint32_t CTextField::ResolveColor(std::uint32_t index) const {
    return resolver_(index, resolverContext_);
}

// Walks the text and the ordered colour changes side by side. An index holds until the next
// change, across paragraphs too; before the first change there is none. Ruby is found by its base,
// so the layout must have run, which UpdateLayoutAndColors sees to.
HRESULT CTextField::ApplyColors() {
    auto next = colourChanges_.begin();
    std::uint32_t index = kNoColour;
    for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
        const STextParagraph& para = paragraphs_[p];
        for (std::uint32_t col = 0; col < para.count; ++col) {
            const std::size_t at = para.first + col;
            if (at >= chars_.size())
                break;
            // A loop, as several changes may fall due at once: one at column 10 of a paragraph
            // with 5 characters takes effect at the start of the next.
            while (next != colourChanges_.end() &&
                   next->first <= std::make_pair(static_cast<std::uint16_t>(p),
                                                 static_cast<std::uint16_t>(col))) {
                index = next->second;
                ++next;
            }
            CChar& c = *chars_[at];
            c.colourIndex = index;
            if (!c.ApplyStyle(nullptr))
                return Refuse(SRCLOC, E_FAIL);
            std::uint32_t colour = ResolveColor(index);
            if (colour == kNoColour)
                colour = c.defaultColour;
            for (const auto& r : rubies_)
                if (r->base == &c) {
                    STextCharStyle s = r->Style();
                    s.colour = colour;
                    if (!r->SetStyle(&s, nullptr))
                        return Refuse(SRCLOC, E_FAIL);
                }
        }
    }
    return S_OK;
}

// ---- refresh

HRESULT CTextField::DetachGlyphCache() {
    if (GetCharTextureBuffer())
        return GetCharTextureBuffer()->RemoveField(this);
    return S_OK;
}

HRESULT CTextField::Refresh(bool force) {
    CTextFieldCharTextureBuffer* cache = GetCharTextureBuffer();
    if (!cache)
        return Refuse(SRCLOC, HR_NOT_READY);
    if (force)
        dirty_ |= 0x3F;
    // A field with pending work makes its cache rebuild: an area, indent or
    // colour change alone does not touch the glyphs.
    if (force ||
        (dirty_ & (kDirtyLayout | kDirtyColours | kDirtyCells | kDirtyLinks | kDirtyBounds)) != 0)
        (void)cache->Invalidate();  // always 0
    const HRESULT hr = cache->Rebuild();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTextField::RefreshForCache(bool allCells) {
    if (allCells)
        dirty_ |= kDirtyCells | kCellsRebuilt;
    HRESULT hr = UpdateLayoutAndColors();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = UpdateCells();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The bit is taken down as it is reported, so S_OK is answered once per rebuild and S_FALSE
    // means that the cells are as before.
    if (dirty_ & kCellsRebuilt) {
        dirty_ &= ~kCellsRebuilt;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CTextField::UpdateLayoutAndColors() {
    (void)Layout();  // answers only whether it ran
    if ((dirty_ & kDirtyColours) == 0)
        return S_FALSE;
    if (!colourChanges_.empty()) {
        const HRESULT hr = ApplyColors();
        if (Failed(hr))
            return hr;
    }
    dirty_ &= ~kDirtyColours;
    dirty_ |= kDirtyCells;
    Invalidate();
    return S_OK;
}

HRESULT CTextField::UpdateLinks() {
    (void)Layout();  // answers only whether it ran
    if ((dirty_ & kDirtyLinks) == 0)
        return S_FALSE;
    if (rootItem_)
        rootItem_->DestroyChildren();
    dirty_ &= ~kDirtyLinks;
    return S_OK;
}

HRESULT CTextField::UpdateBounds() {
    (void)UpdateLinks();  // cannot fail
    if ((dirty_ & kDirtyBounds) == 0)
        return S_FALSE;
    bool first = true;
    inkBounds_ = cellBounds_ = {};
    const auto add = [&](const CTextCharaImage& c, std::int32_t x, std::int32_t y) {
        gpu::Rect ink, cell;
        (void)c.GetImageRect(&ink);  // non-null outputs
        (void)c.GetCellRect(&cell);  // as above
        Widen(&inkBounds_, Moved(ink, x, y), first);
        Widen(&cellBounds_, Moved(cell, x, y), first);
        first = false;
    };
    for (const auto& c : chars_)
        if (!IsControlChar(c->Code()))
            add(*c, c->x, c->y);
    for (const auto& r : rubies_)
        if (r->base && !IsControlChar(r->Code()))
            add(*r, r->x, r->y);
    dirty_ &= ~kDirtyBounds;
    return S_OK;
}

HRESULT CTextField::UpdateCells() {
    (void)UpdateBounds();  // cannot fail
    if ((dirty_ & kDirtyCells) == 0)
        return S_FALSE;
    if (!GetCharTextureBuffer())
        return Refuse(SRCLOC, HR_NOT_READY);
    for (const auto& c : chars_) {
        const HRESULT hr = AllocateCharCell(c.get(), &c->cell);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Ruby without a base is never drawn, so it takes no room in the cache.
    for (const auto& r : rubies_)
        if (r->base) {
            const HRESULT hr = AllocateCharCell(r.get(), &r->cell);
            if (Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
        }
    // Cleared only when all went well; after a failure the bit stays and the cells are still due.
    dirty_ &= ~kDirtyCells;
    dirty_ |= kCellsRebuilt;
    return S_OK;
}

HRESULT CTextField::AllocateCharCell(const CTextCharaImage* image, STextCharCell* out) {
    if (!image || !out)
        return Refuse(SRCLOC, E_INVALIDARG);
    CTextFieldCharTextureBuffer* cache = GetCharTextureBuffer();
    if (!cache)
        return Refuse(SRCLOC, HR_NOT_READY);
    STextCharCell cell;
    if (!image->BuildCell(&cell))
        return Refuse(SRCLOC, E_FAIL);
    std::uint32_t page = 0, x = 0, y = 0;
    const HRESULT hr = cache->AllocateCell(&cell, &page, &x, &y);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *out = cell;
    return S_OK;
}

// ---- drawing

HRESULT CTextField::PrepareDraw() {
    if (!GetCharTextureBuffer())
        return Refuse(SRCLOC, HR_NOT_READY);
    const HRESULT hr = Refresh(false);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

void CTextField::AddToBatch(const CTextCharaImage& image, std::int32_t x, std::int32_t y,
                            const STextCharCell& cell, std::uint16_t alpha) {
    CVTexture* page = GetCharTextureBuffer()->GetPageTexture(cell.page);
    if (!page)
        return;
    // A character the batcher refuses is not drawn.
    (void)render_.AddChar(static_cast<float>(x + x_), static_cast<float>(y + y_), &image.Style(),
                          &cell, page, cell.x, cell.y, alpha);
}

void CTextField::AddRubiesOfDrawnBases(std::uint16_t alpha) {
    for (const auto& r : rubies_)
        if (r->base && r->base->work != 0)
            AddToBatch(*r, r->x, r->y, r->cell, alpha);
}

void CTextField::ClearDrawnMarks() {
    // work still holds ruby centres after a layout; uncleared, they would pass for drawn marks.
    for (const auto& c : chars_)
        c->work = 0;
}

HRESULT CTextField::Draw(std::uint16_t alpha) {
    const HRESULT hr = PrepareDraw();
    if (Failed(hr))
        return hr;
    render_.Reset();
    for (const auto& c : chars_)
        AddToBatch(*c, c->x, c->y, c->cell, alpha);
    for (const auto& r : rubies_)
        if (r->base)
            AddToBatch(*r, r->x, r->y, r->cell, alpha);
    (void)render_.Flush(graphics_, nullptr);  // reported there
    return S_OK;
}

HRESULT CTextField::DrawLinePart(std::uint32_t line, std::uint32_t count, std::uint16_t alpha) {
    const HRESULT hr = PrepareDraw();
    if (Failed(hr))
        return hr;
    if (line >= lines_.size())
        return S_OK;
    render_.Reset();
    ClearDrawnMarks();
    const STextLine& l = lines_[line];
    // With count 3 on a line of 10, three characters appear with the ruby tied to them, and the
    // rest of the ruby stays away. Raising the count reveals the line step by step.
    const std::uint32_t n = std::min(count, l.count);
    for (std::uint32_t i = l.first; i < l.first + n && i < chars_.size(); ++i) {
        CChar& c = *chars_[i];
        AddToBatch(c, c.x, c.y, c.cell, alpha);
        c.work = 1;
    }
    AddRubiesOfDrawnBases(alpha);
    (void)render_.Flush(graphics_, nullptr);  // reported there
    return S_OK;
}

HRESULT CTextField::GetLineDrawList(std::uint32_t line, std::uint32_t* charCount,
                                    STextCharDraw* chars, std::uint32_t* rubyCount,
                                    STextCharDraw* rubies) {
    // Each count is the capacity on entry and the total on return, so an array needs its count;
    // with null arrays the call just counts. A capacity of 4 on a line of 10 gets 4 entries and
    // the total 10. For a line that does not exist the counts are left as they were.
    if ((chars && !charCount) || (rubies && !rubyCount) ||
        (!charCount && !chars && !rubyCount && !rubies))
        return Refuse(SRCLOC, E_INVALIDARG);
    const HRESULT hr = PrepareDraw();
    if (Failed(hr))
        return hr;
    if (line >= lines_.size())
        return S_OK;
    ClearDrawnMarks();
    const STextLine& l = lines_[line];
    std::uint32_t ci = 0, ri = 0;
    for (std::uint32_t i = l.first; i < l.first + l.count && i < chars_.size(); ++i) {
        CChar& c = *chars_[i];
        if (charCount) {
            if (chars && ci < *charCount)
                chars[ci] = BuildCharDrawList(c.x + x_, c.y + y_, c, c.cell);
            ++ci;
        }
        c.work = 1;
    }
    for (const auto& r : rubies_)
        if (r->base && r->base->work != 0 && rubyCount) {
            if (rubies && ri < *rubyCount)
                rubies[ri] = BuildCharDrawList(r->x + x_, r->y + y_, *r, r->cell);
            ++ri;
        }
    if (charCount)
        *charCount = ci;
    if (rubyCount)
        *rubyCount = ri;
    return S_OK;
}

// bounds must stay a reference: it names the field's own member, and Refresh below may recompute
// that before it is read. Passed by value it would be stale.
HRESULT CTextField::CopyBounds(const gpu::Rect& bounds, gpu::Rect* out, bool addPosition) {
    if (!out)
        return Refuse(SRCLOC, E_INVALIDARG);
    const HRESULT hr = Refresh(false);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *out = addPosition ? Moved(bounds, x_, y_) : bounds;
    return S_OK;
}

HRESULT CTextField::GetBoundingRect(gpu::Rect* out, bool addPosition) {
    return CopyBounds(inkBounds_, out, addPosition);
}

HRESULT CTextField::GetCellBoundingRect(gpu::Rect* out, bool addPosition) {
    return CopyBounds(cellBounds_, out, addPosition);
}

HRESULT CTextField::GetLastCharRect(gpu::Rect* out) {
    if (!out)
        return Refuse(SRCLOC, E_INVALIDARG);
    const HRESULT hr = Refresh(false);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *out = {};
    // The result is empty, too, when the last line holds just a feed.
    if (lines_.empty() || lines_.back().count == 0)
        return S_OK;
    const std::uint32_t last = lines_.back().first + lines_.back().count - 1;
    if (last >= chars_.size())
        return S_OK;
    const CChar& c = *chars_[last];
    // Relative to the field, without x_ and y_. The size is the advance and the font height, not
    // the ink, so a character without ink can still have a width.
    const std::int32_t px = c.CellShiftX() + c.x, py = c.CellShiftY() + c.y;
    *out = {px, py, px + c.Advance(), py + c.Height()};
    return S_OK;
}

}  // namespace talvenia::engine
