/*
 * Declares the text block, the two records its owner fills through callbacks, and the optional
 * runs that come with a text. Init stores the callbacks and attaches the field to the character
 * cache; SetText and Restyle then ask the callbacks for current values instead of keeping a copy.
 * The layout itself lives in field_, while the line table, current line, character count and state
 * describe how much of it is visible. Update advances that position and Draw shows it.
 */
#pragma once
// One block of story text as the message window shows it: a text field
// filled from the lines of a text stream, decorated with the page's
// attribute runs and revealed a few characters at a time. Mode 0 reveals
// line by line, 1 all at once, 2 all lines together; every new text waits
// two updates before the first character. Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/task/TaskWork.h"
#include "engine/text/TextField.h"
#include "engine/text/TextInfoBuffers.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

namespace GsUIF {
class CItem;
class CControl;
}  // namespace GsUIF

class CGraphics;
class CTextFieldCharTextureBuffer;

#pragma pack(push, 1)
// Packed to 18 bytes, with colour at offset 10; natural alignment would make it 20. The class
// itself reads height and colour, and the style callback receives the whole record.
struct SAdvTextFont {
    std::uint32_t fontId = 0;
    std::uint16_t height = 0;
    std::uint16_t charSpacing = 0;
    std::uint16_t lineSpacing = 0;
    std::uint32_t colour = 0;  // 0x00BBGGRR
    std::uint32_t reserved = 0;
};

// Packed to 32 bytes, with flags at offset 18. Spacing, face, height and weight of the text are
// taken from here and not from SAdvTextFont.
struct SAdvTextDefaults {
    std::uint32_t fontId = 0;
    std::uint16_t height = 0;
    std::uint16_t rubyHeight = 0;
    std::uint16_t weight = 0;
    std::uint16_t skinValue1 = 0;  // passed on unread
    std::int16_t charSpacing = 0;
    std::int16_t lineSpacing = 0;
    std::uint16_t skinValue2 = 0;  // passed on unread
    std::uint32_t flags = 0;       // 0x10: bits 0x13 replace the layout flags
    std::uint32_t textColour = 0;
    std::uint32_t decorationColour = 0;
    std::uint8_t level = 0;
    std::uint8_t shadow = 0;
};
#pragma pack(pop)

using AdvTextDefaultsCallback = HRESULT (*)(SAdvTextFont* font, SAdvTextDefaults* defaults,
                                            void* user);
using AdvTextStyleCallback = HRESULT (*)(STextCharStyle* style, const SAdvTextFont* font,
                                         const SAdvTextDefaults* defaults, void* user);

// Anti-aliasing off; shadow, outline and ring cleared.
void MakePlainStyle(STextCharStyle* style);

// The runs a text brings; each may be null.
struct SAdvTextRuns {
    // Applied in the order of these members, after the paragraphs have been added.
    const CTextFontInfoBuffer* fonts = nullptr;
    const CTextRubyInfoBuffer* ruby = nullptr;
    const CTextHyperlinkInfoBuffer* links = nullptr;
    const CTextIndentInfoBuffer* indents = nullptr;
    const CTextCharDefColorInfoBuffer* colours = nullptr;
};

class CAdvText : public virtual CDebugHierarchy {
public:
    // Set at the end of a successful Init and cleared by Release; SetText requires it.
    static constexpr std::uint32_t kInitialised = 0x1;
    // Set when the whole text is visible and cleared when more text is added.
    static constexpr std::uint32_t kComplete = 0x2;
    static constexpr std::uint32_t kTextFlag = 0x10;
    // The option is what the caller asked for; kPlainLayout is what the latest layout or restyle
    // used. They differ between SetPlainText and the next of these.
    static constexpr std::uint32_t kPlainOption = 0x100;
    static constexpr std::uint32_t kPlainLayout = 0x200;
    static constexpr std::uint32_t kStateIdle = 0, kStateRevealing = 1, kStateComplete = 2;
    // Counted in calls of Update, not in milliseconds.
    static constexpr std::int32_t kStartDelay = 2;

    CAdvText() = default;
    ~CAdvText() override;
    // The cache is given the address of field_, so the object must neither be copied nor move
    // between Init and Release.
    CAdvText(const CAdvText&) = delete;
    CAdvText& operator=(const CAdvText&) = delete;

    HRESULT Init(std::uint32_t lineCapacity, bool textFlag, CGraphics* graphics,
                 GsUIF::CControl* control, GsUIF::CItem* parent, std::uint16_t itemId,
                 CTextFieldCharTextureBuffer* cache, AdvTextDefaultsCallback defaults,
                 AdvTextStyleCallback style, TextColorResolver colour, void* user);
    void Release();
    HRESULT Clear();
    void SetPosition(std::int32_t x, std::int32_t y);
    HRESULT SetAreaSize(std::int32_t width, std::int32_t height);
    HRESULT SetMode(std::uint32_t mode);
    HRESULT SetLayoutFlags(std::uint32_t flags);
    HRESULT SetAlpha(std::uint32_t alpha);
    void SetPlainText(bool on);
    // Tells how the present text was styled, not what SetPlainText last asked for.
    bool IsPlainLayout() const { return (flags_ & kPlainLayout) != 0; }
    // lines: consecutive records {u32 length; bytes}; [lineStart, lineEnd)
    // become paragraphs, the first from byteOffset on.
    HRESULT SetText(std::uint32_t tag, std::uint32_t lineEnd, const std::uint8_t* lines,
                    std::uint32_t lineStart, std::uint32_t byteOffset, std::uint32_t msPerChar,
                    const SAdvTextRuns& runs);
    HRESULT Restyle(bool refresh);
    HRESULT Update(std::uint32_t elapsed);
    // S_OK when it ended a reveal, S_FALSE when none was running.
    HRESULT ShowAll();
    bool IsRevealing() const { return state_ == kStateRevealing; }
    HRESULT Draw();
    HRESULT GetTextRect(gpu::Rect* out);
    HRESULT EnableLinks(bool on);
    HRESULT SetLinkItemEnable(bool on);

    HRESULT StateIdle(std::uint32_t elapsed);
    HRESULT StateReveal(std::uint32_t elapsed);
    HRESULT StateDone(std::uint32_t elapsed);
    HRESULT StepReveal(std::uint32_t elapsed);

    std::uint32_t Flags() const { return flags_; }
    std::uint32_t State() const { return state_; }
    std::uint32_t CurrentLine() const { return currentLine_; }
    // May be -1 in mode 2, which means all characters of all lines, so test the sign before using
    // it as a length.
    std::int32_t CharsShown() const { return charsShown_; }
    std::uint32_t TimeRemainder() const { return remainder_; }
    std::int32_t Progress() const { return progress_; }
    std::uint32_t Alpha() const { return alpha_; }
    std::uint32_t Tag() const { return tag_; }
    std::uint32_t LineCount() const { return lineCount_; }
    const std::vector<std::uint32_t>& LineTable() const { return lineTable_; }
    CTextField& Field() { return field_; }

private:
    HRESULT GetDefaults(SAdvTextFont* font, SAdvTextDefaults* defaults) const;
    HRESULT MakeCharStyle(STextCharStyle* style, const SAdvTextFont& font,
                          const SAdvTextDefaults& defaults) const;
    HRESULT AddLines(const std::uint8_t* lines, std::uint32_t lineStart, std::uint32_t lineEnd,
                     std::uint32_t byteOffset, const SAdvTextFont& font,
                     const SAdvTextDefaults& defaults, const SAdvTextRuns& runs);
    HRESULT ApplyDefaults(STextBlock* block, const SAdvTextFont& font,
                          const SAdvTextDefaults& defaults);
    HRESULT ApplyInfoBuffers(const STextBlock& block, std::uint16_t paragraph, std::uint16_t column,
                             const SAdvTextFont& font, const SAdvTextDefaults& defaults,
                             const SAdvTextRuns& runs);
    void Complete();

    std::uint32_t flags_ = 0;
    std::int32_t x_ = 0, y_ = 0;
    // Characters per layout line. Entries from lineCount_ on are left over or zero and carry no
    // meaning, as the table grows but does not shrink with the text.
    std::vector<std::uint32_t> lineTable_;
    std::uint32_t lineCount_ = 0;
    // The line being revealed in mode 0; lines before it are fully visible. It may equal
    // lineCount_ but not exceed it when Draw runs.
    std::uint32_t currentLine_ = 0;
    // Characters visible in the current line, or in each line in mode 2.
    std::int32_t charsShown_ = 0;
    // Time left over from the last update, added to the next one so that uneven frames do not slow
    // the reveal.
    std::uint32_t remainder_ = 0;
    std::uint32_t msPerChar_ = 0;
    std::int32_t startDelay_ = 0;
    std::uint8_t mode_ = 0;
    std::uint16_t layoutFlags_ = 56;
    std::uint32_t alpha_ = 256;
    // Characters added since the last completed text, not the number already revealed.
    std::int32_t progress_ = 0;
    std::uint32_t tag_ = 0;
    CTextField field_;
    // Not owned; it must outlive the attachment, because Release calls it whenever this is not
    // null.
    CTextFieldCharTextureBuffer* cache_ = nullptr;
    AdvTextDefaultsCallback defaults_ = nullptr;
    AdvTextStyleCallback style_ = nullptr;
    // Passed unchanged to both callbacks and to the colour resolver, so it must stay valid as long
    // as they can be called.
    void* user_ = nullptr;
    std::uint32_t state_ = kStateIdle;
};

using AdvTextState = HRESULT (CAdvText::*)(std::uint32_t elapsed);
// Idle, reveal, done: the state functions by state index.
extern const std::array<AdvTextState, 3> g_AdvTextStates;

}  // namespace talvenia::engine
