/*
 * Lays out story text in a text field and reveals it over time. SetText fetches the defaults
 * through the owner's callbacks, AddLines appends the stream records as paragraphs and applies the
 * runs, and the character count of each resulting layout line is copied into lineTable_. After
 * that Update dispatches on state_, StepReveal moves currentLine_ and charsShown_ forward against
 * the table, and Draw reads them. Init must succeed before SetText. New text is appended to what
 * the field already holds, so Clear comes first when the old text has to go.
 */
#include "engine/text/AdvText.h"

#include <cstring>

#include "engine/text/TextFieldCharTexture.h"
#include "engine/text/TextUtil.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/script/RbtsStream.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kRubyWeight = 600;
constexpr std::uint32_t kBoxFlags = 16;

// Walks the records from the start, since their lengths vary: with lengths 5 and 3, index 2 lies 9
// + 7 = 16 bytes in. There is no end marker to stop at, so the caller must pass an index that the
// stream really has.
const std::uint8_t* LineAt(const std::uint8_t* lines, std::uint32_t index) {
    for (std::uint32_t i = 0; i < index; ++i)
        lines += 4 + static_cast<std::size_t>(lib::ReadU32LE(lines));
    return lines;
}

}  // namespace

// Indexed by state_, so the order must stay that of kStateIdle, kStateRevealing and
// kStateComplete.
const std::array<AdvTextState, 3> g_AdvTextStates = {&CAdvText::StateIdle, &CAdvText::StateReveal,
                                                     &CAdvText::StateDone};

void MakePlainStyle(STextCharStyle* style) {
    if (style == nullptr)
        return;
    style->level = 0;
    style->flags &= ~(0x10000u | 0x20000u | 0x40000u);
}

CAdvText::~CAdvText() {
    Release();
}

// Can be called again on a live object, because it releases the earlier set-up first. Position,
// mode, layout flags and alpha set before the call survive it, but flags_ starts from 0, so
// SetPlainText has to come after Init.
HRESULT CAdvText::Init(std::uint32_t lineCapacity, bool textFlag, CGraphics* graphics,
                       GsUIF::CControl* control, GsUIF::CItem* parent, std::uint16_t itemId,
                       CTextFieldCharTextureBuffer* cache, AdvTextDefaultsCallback defaults,
                       AdvTextStyleCallback style, TextColorResolver colour, void* user) {
    if (lineCapacity == 0 || defaults == nullptr || style == nullptr || cache == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    Release();
    cache_ = cache;
    HRESULT hr = field_.Initialize(graphics, control, parent, itemId);
    if (Succeeded(hr))
        hr = cache->AddField(&field_);
    if (Failed(hr)) {
        // Forgetting the cache keeps the next Release from detaching a field that was not
        // attached.
        cache_ = nullptr;
        return lib::ReportFailedCall(SRCLOC, hr);
    }
    (void)field_.SetPosition(x_, y_);  // a position never fails
    lineTable_.assign(lineCapacity, 0);
    lineCount_ = 0;
    flags_ = 0;
    startDelay_ = 0;
    progress_ = 0;
    hr = field_.ClearText();
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (textFlag)
        flags_ |= kTextFlag;
    defaults_ = defaults;
    style_ = style;
    user_ = user;
    // The resolver gets the same user pointer as the two callbacks, and so does the default one.
    field_.SetColorResolver(colour != nullptr ? colour : &DefaultColorResolver, user);
    // Set last, so that SetText keeps answering HR_NOT_READY after any failure above.
    flags_ |= kInitialised;
    return S_OK;
}

// Detaches the field from the cache before releasing it, while the cache still knows it by
// address. Repeated calls do no harm: cache_ is null after the first one, and the destructor
// relies on this.
void CAdvText::Release() {
    if (cache_ != nullptr)
        (void)cache_->RemoveField(&field_);  // 1 when it was not attached
    cache_ = nullptr;
    field_.Release();
    lineTable_.clear();
    lineCount_ = 0;
    flags_ &= ~kInitialised;
}

// Resets the reveal position together with the text. currentLine_ must not stay above lineCount_,
// or Draw would fail. The counters are reset even when the field reports an error.
HRESULT CAdvText::Clear() {
    const HRESULT hr = field_.ClearText();
    currentLine_ = 0;
    charsShown_ = 0;
    remainder_ = 0;
    progress_ = 0;
    lineCount_ = 0;
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Stores the position without moving the field; Init, SetText and Restyle pass it on.
void CAdvText::SetPosition(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
}

HRESULT CAdvText::SetAreaSize(std::int32_t width, std::int32_t height) {
    const HRESULT hr = field_.SetAreaSize(width, height);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Checks and stores the low byte alone: 0x102 is accepted as mode 2, 0x103 is refused.
HRESULT CAdvText::SetMode(std::uint32_t mode) {
    if ((mode & 0xFF) > 2)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    mode_ = static_cast<std::uint8_t>(mode);
    return S_OK;
}

// Accepts the low six bits. The value is read when the next text is laid out, so text already in
// the field keeps its layout.
HRESULT CAdvText::SetLayoutFlags(std::uint32_t flags) {
    if ((flags & ~0x3Fu) != 0)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    layoutFlags_ = static_cast<std::uint16_t>(flags);
    return S_OK;
}

// Clamps instead of failing: 300 becomes 256, the full value.
HRESULT CAdvText::SetAlpha(std::uint32_t alpha) {
    alpha_ = alpha > 256 ? 256 : alpha;
    return S_OK;
}

// Records the wish; the next SetText, or a Restyle of a field that holds text, carries it out and
// then updates kPlainLayout.
void CAdvText::SetPlainText(bool on) {
    if (on)
        flags_ |= kPlainOption;
    else
        flags_ &= ~kPlainOption;
}

// Both records are zeroed before the callback runs, so a field it leaves alone reads as 0 and not
// as stack contents. Success codes other than S_OK pass through.
HRESULT CAdvText::GetDefaults(SAdvTextFont* font, SAdvTextDefaults* defaults) const {
    if (defaults_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, HR_NOT_READY);
    *font = {};
    *defaults = {};
    const HRESULT hr = defaults_(font, defaults, user_);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : hr;
}

HRESULT CAdvText::MakeCharStyle(STextCharStyle* style, const SAdvTextFont& font,
                                const SAdvTextDefaults& defaults) const {
    if (style_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, HR_NOT_READY);
    const HRESULT hr = style_(style, &font, &defaults, user_);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : hr;
}

// lineEnd is an index one past the last record, not a count: lineStart 2 and lineEnd 5 add records
// 2, 3 and 4. The reveal goes on from the current position, which is the start only after Clear.
// The tag is stored for Tag() and plays no part in the layout.
HRESULT CAdvText::SetText(std::uint32_t tag, std::uint32_t lineEnd, const std::uint8_t* lines,
                          std::uint32_t lineStart, std::uint32_t byteOffset,
                          std::uint32_t msPerChar, const SAdvTextRuns& runs) {
    if (lines == nullptr || lineEnd == 0)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if ((flags_ & kInitialised) == 0)
        return lib::ReportErrorHr(SRCLOC, HR_NOT_READY);
    (void)field_.SetPosition(x_, y_);  // a position never fails
    tag_ = tag;
    SAdvTextFont font;
    SAdvTextDefaults defaults;
    HRESULT hr = GetDefaults(&font, &defaults);
    if (Failed(hr))
        return hr;
    hr = AddLines(lines, lineStart, lineEnd, byteOffset, font, defaults, runs);
    if (Failed(hr))
        return hr;
    // A message may wrap to more lines than its window was made for: the
    // table follows the layout rather than failing the text.
    const std::uint32_t count = field_.GetLineCount();
    if (count > lineTable_.size())
        lineTable_.resize(count);
    // The table is rebuilt for the whole field, including lines from earlier calls. A negative
    // count is stored as 0 so that it cannot turn into a huge unsigned length.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t chars = field_.GetLineCharCount(i);
        lineTable_[i] = chars > 0 ? static_cast<std::uint32_t>(chars) : 0;
    }
    lineCount_ = count;
    msPerChar_ = msPerChar;
    state_ = kStateRevealing;
    // Without a time per character the text is complete at once. currentLine_ then equals
    // lineCount_, one past the last line, which Draw accepts.
    if (msPerChar == 0) {
        currentLine_ = count;
        charsShown_ = count != 0 ? static_cast<std::int32_t>(lineTable_[count - 1]) : 0;
        flags_ |= kComplete;
        state_ = kStateComplete;
    }
    startDelay_ = kStartDelay;
    // Links stay off until ShowAll turns them on, even for a text that was completed just above.
    return EnableLinks(false);
}

// Equal lineStart and lineEnd are allowed: no text is added, but the runs are still applied and
// the field refreshed. A failure part-way leaves the paragraphs appended so far in the field and
// progress_ without them.
HRESULT CAdvText::AddLines(const std::uint8_t* lines, std::uint32_t lineStart,
                           std::uint32_t lineEnd, std::uint32_t byteOffset,
                           const SAdvTextFont& font, const SAdvTextDefaults& defaults,
                           const SAdvTextRuns& runs) {
    if (lineEnd < lineStart) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        (void)lib::ReportBox(SRCLOC, nullptr, kBoxFlags, "",
                             text::Cp932("追加オフセットが範囲外です。\n:line=%u, offset=%u\n"),
                             lineEnd,
                             lineStart);  // always the OK answer
        return E_INVALIDARG;
    }
    // Text added after a finished one starts a new count, while text added during a reveal extends
    // it: with 12 counted before and 5 new characters, progress_ becomes 5 in the first case and
    // 17 in the second.
    if ((flags_ & kComplete) != 0) {
        flags_ &= ~kComplete;
        progress_ = 0;
    }
    STextBlock block;
    HRESULT hr = ApplyDefaults(&block, font, defaults);
    if (Failed(hr))
        return hr;
    if ((flags_ & kPlainOption) != 0) {
        MakePlainStyle(&block.style);
        flags_ |= kPlainLayout;
    } else {
        flags_ &= ~kPlainLayout;
    }
    std::uint16_t column = 0;
    std::int32_t added = 0;
    const std::uint8_t* line = LineAt(lines, lineStart);
    for (std::uint32_t i = lineStart; i < lineEnd; ++i) {
        std::uint32_t length = lib::ReadU32LE(line);
        const char* bytes = reinterpret_cast<const char*>(line + 4);
        line += 4 + static_cast<std::size_t>(length);
        // The offset applies to the first record alone. An offset equal to the length is valid and
        // leaves an empty paragraph.
        if (i == lineStart && byteOffset != 0) {
            if (length < byteOffset) {
                lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
                (void)lib::ReportBox(
                    SRCLOC, nullptr, kBoxFlags, "",
                    text::Cp932("追加オフセットが範囲外です。\n:char=%u, offset=%u\n"), length,
                    byteOffset);  // always the OK answer
                return E_FAIL;
            }
            const std::int32_t chars =
                lib::RbtsCountCharacters(reinterpret_cast<const std::uint8_t*>(bytes), byteOffset);
            // The runs are told how many characters were skipped, not how many bytes, as the two
            // differ for multi-byte text.
            column = static_cast<std::uint16_t>(chars > 0 ? chars : 0);
            bytes += byteOffset;
            length -= byteOffset;
        }
        // Stream lines are not terminated; the copy reads up to a terminator.
        char terminated[kNameTextBytes];
        // Longer records are cut to kNameTextBytes - 1 bytes, which leaves room for the
        // terminator.
        const std::uint32_t kept = length < kNameTextBytes - 1 ? length : kNameTextBytes - 1;
        std::memcpy(terminated, bytes, kept);
        terminated[kept] = '\0';
        // One byte more than a line keeps, for the line feed.
        char text[kNameTextBytes + 1];
        ReplaceNamePlaceholders(text, terminated, static_cast<std::int32_t>(kept));
        // Records are joined by line feeds and the last one goes without: of records 1 to 3, the
        // first two get one.
        if (i + 1 != lineEnd) {
            const std::size_t end = std::strlen(text);
            text[end] = '\n';
            text[end + 1] = '\0';
        }
        block.text = text;
        hr = field_.AppendText(&block);
        if (Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        // Counted after the placeholders are replaced, so progress_ follows the text as shown,
        // line feeds included.
        added += CountMbChars(text, static_cast<std::int32_t>(std::strlen(text)));
    }
    // The pointer led into a buffer of the loop body, which no longer exists here.
    block.text = nullptr;
    hr = ApplyInfoBuffers(block, static_cast<std::uint16_t>(lineStart), column, font, defaults,
                          runs);
    if (Failed(hr))
        return hr;
    progress_ += added;
    return S_OK;
}

HRESULT CAdvText::ApplyDefaults(STextBlock* block, const SAdvTextFont& font,
                                const SAdvTextDefaults& defaults) {
    (void)field_.SetCharSpace(defaults.charSpacing);  // spacings and flags never fail
    (void)field_.SetLineSpace(defaults.lineSpacing);  // as above
    (void)field_.SetStyleFlags(0);                    // as above
    std::uint32_t layout = layoutFlags_ & 0x3Fu;
    // The callback's bits win over layoutFlags_ when 0x10 is set: with the default 0x38 and flags
    // 0x11, 0x38 loses its 0x10 and becomes 0x28, and the result is 0x39.
    if ((defaults.flags & 0x10) != 0)
        layout = (layout & ~0x13u) | (defaults.flags & 0x13u);
    block->layoutFlags = layout;
    const HRESULT hr = MakeCharStyle(&block->style, font, defaults);
    if (Failed(hr))
        return hr;
    block->faceId = defaults.fontId;
    block->height = defaults.height;
    block->weight = defaults.weight;
    return S_OK;
}

// Applies the runs to paragraphs that must already be in the field. The first failure skips the
// remaining runs and the refresh. The single refresh comes last, so SetText reads line counts that
// take all the runs into account.
HRESULT CAdvText::ApplyInfoBuffers(const STextBlock& block, std::uint16_t paragraph,
                                   std::uint16_t column, const SAdvTextFont& font,
                                   const SAdvTextDefaults& defaults, const SAdvTextRuns& runs) {
    HRESULT hr = S_OK;
    if (runs.fonts != nullptr) {
        // Filled by position: defaults.height and font.height have the same type, so the compiler
        // would not notice a swap.
        const STextFontRunContext context{
            defaults.level,      defaults.height,           font.height,
            defaults.textColour, defaults.decorationColour, font.colour};
        hr = runs.fonts->Apply(&field_, paragraph, column, context);
    }
    if (Succeeded(hr) && runs.ruby != nullptr) {
        // The ruby gets a copy of the text's style, already made plain if that was asked for, with
        // its own height on top.
        STextCharStyle style = block.style;
        style.heightOverride = static_cast<std::int16_t>(defaults.rubyHeight);
        hr = runs.ruby->Apply(&field_, paragraph, column, defaults.fontId, defaults.rubyHeight,
                              kRubyWeight, style);
    }
    if (Succeeded(hr) && runs.links != nullptr)
        hr = runs.links->Apply(&field_, paragraph, column);
    if (Succeeded(hr) && runs.indents != nullptr)
        hr = runs.indents->Apply(&field_, paragraph, column);
    if (Succeeded(hr) && runs.colours != nullptr)
        hr = runs.colours->Apply(&field_, paragraph, column);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    hr = field_.Refresh(false);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Gives text already in the field a new style without laying out its records again. lineTable_ and
// the reveal position stay as they are. An empty field returns early, before the callbacks run and
// before kPlainLayout changes.
HRESULT CAdvText::Restyle(bool refresh) {
    (void)field_.SetPosition(x_, y_);  // a position never fails
    if (field_.GetLineCount() == 0 && field_.CharCount() == 0)
        return S_OK;
    SAdvTextFont font;
    SAdvTextDefaults defaults;
    HRESULT hr = GetDefaults(&font, &defaults);
    if (Failed(hr))
        return hr;
    STextCharAttr attr;
    attr.count = 0xFFFFFFFF;
    // Limits the change to flags and level, the two members that MakePlainStyle alters.
    attr.mask = textattr::kFlags | textattr::kLevel;
    hr = MakeCharStyle(&attr.style, font, defaults);
    if (Failed(hr))
        return hr;
    if ((flags_ & kPlainOption) != 0) {
        MakePlainStyle(&attr.style);
        flags_ |= kPlainLayout;
    } else {
        flags_ &= ~kPlainLayout;
    }
    hr = field_.ApplyCharAttributes(&attr);
    if (Succeeded(hr) && refresh)
        hr = field_.Refresh(true);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CAdvText::Update(std::uint32_t elapsed) {
    // An index outside the table falls back to the idle state instead of reading past its end.
    const AdvTextState state = g_AdvTextStates[state_ < g_AdvTextStates.size() ? state_ : 0];
    const HRESULT hr = (this->*state)(elapsed);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : hr;
}

HRESULT CAdvText::StateIdle(std::uint32_t) {
    return S_OK;
}

HRESULT CAdvText::StateReveal(std::uint32_t elapsed) {
    const HRESULT hr = StepReveal(elapsed);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : hr;
}

HRESULT CAdvText::StateDone(std::uint32_t) {
    return S_OK;
}

// Turns elapsed time into characters and keeps the rest: at 30 ms per character, 50 ms show one
// and leave 20, and the next 50 ms make 70, which show two and leave 10.
HRESULT CAdvText::StepReveal(std::uint32_t elapsed) {
    if (state_ != kStateRevealing)
        return S_OK;
    // Comes before the delay, so these texts appear on the first update. It also keeps a zero
    // msPerChar_ out of the loop below, which would never end.
    if (mode_ == 1 || msPerChar_ == 0) {
        (void)ShowAll();  // 0 while revealing
        return S_OK;
    }
    // Time that passes during the delay is dropped, not saved in remainder_.
    if (startDelay_ != 0) {
        --startDelay_;
        return S_OK;
    }
    std::uint32_t t = elapsed + remainder_;
    const std::uint32_t d = msPerChar_;
    while (t >= d) {
        t -= d;
        ++charsShown_;
        // All lines grow together until the count exceeds the longest: lines of 3 and 5 characters
        // are complete at step 6.
        if (mode_ == 2) {
            std::uint32_t below = 0;
            for (std::uint32_t i = 0; i < lineCount_; ++i)
                below += lineTable_[i] < static_cast<std::uint32_t>(charsShown_) ? 1 : 0;
            if (below >= lineCount_) {
                (void)ShowAll();  // 0 while revealing
                break;
            }
        } else if (currentLine_ >= lineCount_ ||
                   static_cast<std::uint32_t>(charsShown_) > lineTable_[currentLine_]) {
            // Being past the last line also ends the reveal, which covers a text without lines.
            if (currentLine_ + 1 >= lineCount_) {
                (void)ShowAll();  // 0 while revealing
                break;
            }
            // The step that overran the old line counts as the first character of the new one.
            // Lines of 3 and 2 characters thus take 5 steps, and a sixth completes the text.
            ++currentLine_;
            charsShown_ = 1;
        }
    }
    remainder_ = t;
    return S_OK;
}

// Turns the links on before testing the state, so a call on a text that is already complete still
// enables them, though it returns S_FALSE.
HRESULT CAdvText::ShowAll() {
    (void)EnableLinks(true);  // reported where it fails
    if (state_ != kStateRevealing)
        return S_FALSE;
    if (lineCount_ != 0) {
        currentLine_ = lineCount_ - 1;
        // In mode 2 one count serves all lines, so -1 stands for each line in full.
        charsShown_ = mode_ == 2 ? -1 : static_cast<std::int32_t>(lineTable_[currentLine_]);
    } else {
        currentLine_ = 0;
        charsShown_ = 0;
    }
    state_ = kStateComplete;
    flags_ |= kComplete;
    return S_OK;
}

// Equality passes the check, since SetText leaves currentLine_ there for text shown at once.
// Drawing stops at the first line that fails.
HRESULT CAdvText::Draw() {
    if (currentLine_ > lineCount_)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    const auto alpha = static_cast<std::uint16_t>(alpha_);
    HRESULT hr = S_OK;
    if (mode_ == 2) {
        if (charsShown_ == 0)
            return S_OK;
        for (std::uint32_t i = 0; i < lineCount_ && Succeeded(hr); ++i) {
            const std::uint32_t n =
                charsShown_ < 0 ? lineTable_[i]
                                : std::min<std::uint32_t>(lineTable_[i],
                                                          static_cast<std::uint32_t>(charsShown_));
            hr = field_.DrawLinePart(i, n, alpha);
        }
    } else {
        // Lines before the current one are drawn whole, and the current one up to charsShown_.
        for (std::uint32_t i = 0; i < currentLine_ && i < lineCount_ && Succeeded(hr); ++i)
            hr = field_.DrawLinePart(i, lineTable_[i], alpha);
        if (Succeeded(hr) && charsShown_ > 0 && currentLine_ < lineCount_)
            hr = field_.DrawLinePart(currentLine_, static_cast<std::uint32_t>(charsShown_), alpha);
    }
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Shifts the rectangle by the field's own position, not by x_ and y_, which may hold a newer one
// not yet passed on.
HRESULT CAdvText::GetTextRect(gpu::Rect* out) {
    if (out == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    const HRESULT hr = field_.GetLastCharRect(out);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    out->left += field_.GetX();
    out->right += field_.GetX();
    out->top += field_.GetY();
    out->bottom += field_.GetY();
    return S_OK;
}

HRESULT CAdvText::EnableLinks(bool on) {
    return SetLinkItemEnable(on);
}

// A text without a link root item has nothing to switch, which counts as success.
HRESULT CAdvText::SetLinkItemEnable(bool on) {
    if (field_.GetLinkRootItem() == nullptr)
        return S_OK;
    const HRESULT hr = field_.SetLinksEnabled(on);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace talvenia::engine
