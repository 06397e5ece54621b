/*
 * Runs one message window: a skinned message part and name part, a text field for each, and the
 * fade that shows or hides them together. Initialize creates the resources and leaves everything
 * transparent with links off; SetSkin supplies artwork and margins, Relayout places the parts, and
 * ShowMessage splits a page into name and body. On each move, Step runs the current state, which
 * advances a running fade, and then updates both text fields, while Draw paints the parts selected
 * in flags_. The text fields get fonts, colours and style through static callbacks that combine
 * skin, scene and player settings.
 */
#include "engine/advwindow/AdvWindowWork.h"

#include <cstring>
#include <new>

#include "engine/graphics/Graphics.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine::AdvWindow {

namespace {

// Size and number of the glyph pages; the message and the name field share this one set.
constexpr std::uint32_t kGlyphPage = 512;
constexpr std::uint32_t kGlyphPages = 2;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// State 0, the initial one, is the member's initial value.
constexpr std::uint32_t kStateIdle = 1, kStateOpenStart = 3, kStateCloseStart = 4, kStateMotion = 5;

class CDefaultSceneTextParam final : public ISceneTextParam {
public:
    std::uint32_t GetTextSizePercent() const override { return 100; }
    std::uint32_t GetTextColour() const override { return kWhite; }
    std::uint32_t GetTextSubColour() const override { return 0; }
};

// Asks LocalSceneParam() on each call, so a changed scene setting shows at the next callback
// without registering this object again.
class CLocalSceneTextParam final : public ISceneTextParam {
public:
    std::uint32_t GetTextSizePercent() const override {
        return LocalSceneParam().GetFontSizePercent();
    }
    std::uint32_t GetTextColour() const override { return LocalSceneParam().GetFontColour(); }
    std::uint32_t GetTextSubColour() const override { return LocalSceneParam().GetFontSubColour(); }
};

// Borrowed, not owned: a registered object must live until another one, or null, replaces it. Null
// selects the built-in defaults of 100 percent, white text and a sub colour of 0.
const ISceneTextParam* g_sceneTextParam = nullptr;

// The first failure of a sequence of calls that all run.
void KeepFirst(HRESULT& first, HRESULT hr) {
    if (Succeeded(first) && Failed(hr))
        first = hr;
}

// The pointer must have started as a CTWork_AdvWindow*, as the this passed to the text fields in
// Initialize does; a pointer to one of its bases would not survive the trip through void*.
CTWork_AdvWindow* WorkOf(void* user) {
    return static_cast<CTWork_AdvWindow*>(user);
}

}  // namespace

void SetSceneTextParam(const ISceneTextParam* param) {
    g_sceneTextParam = param;
}

const ISceneTextParam& GetSceneTextParam() {
    static const CDefaultSceneTextParam defaults;
    return g_sceneTextParam != nullptr ? *g_sceneTextParam : defaults;
}

const ISceneTextParam& LocalSceneTextParam() {
    static const CLocalSceneTextParam param;
    return param;
}

// Indexed by state_, so the order must match the kState constants: idle at 1, open start at 3,
// close start at 4, motion at 5. A new state needs both an entry here and a constant.
const std::array<AdvWindowState, 6> g_AdvWindowStates = {
    &CTWork_AdvWindow::StateInitial,    &CTWork_AdvWindow::StateIdle,
    &CTWork_AdvWindow::StateReserved,   &CTWork_AdvWindow::StateOpenStart,
    &CTWork_AdvWindow::StateCloseStart, &CTWork_AdvWindow::StateMotion,
};

// Indexed by the motion kind in StartMotion; the order has to follow the kMotion values.
const std::array<AdvWindowMotionStart, kMotionKindCount> g_AdvWindowMotions = {
    &CTWork_AdvWindow::StartFadeIn,
    &CTWork_AdvWindow::StartOpenPlain,
    &CTWork_AdvWindow::StartFadeOut,
    &CTWork_AdvWindow::StartClosePlain,
};

// ---- fade ----

HRESULT CAdvWindowMotion_Fade::Initialize(const SAdvWindowFadeParam* param) {
    // A zero duration must be refused here, because Advance divides by it.
    if (param == nullptr || param->nameRender == nullptr || param->messageRender == nullptr ||
        param->nameText == nullptr || param->messageText == nullptr || param->duration == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    param_ = *param;
    elapsed_ = 0;
    running_ = 1;
    // The fade sets its own starting point, 0 on the way in and 256 on the way out, whatever alpha
    // the window had. Links are switched off for the whole fade, so none can be used while the
    // window is half visible.
    HRESULT hr = SetFadeAlpha(param_.direction != 0 ? 0 : 256);
    KeepFirst(hr, EnableLinks(false));
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Both fields are switched even if the first one fails; the first failure is what the caller gets.
HRESULT CAdvWindowMotion_Fade::EnableLinks(bool on) {
    HRESULT hr = param_.nameText->SetLinkItemEnable(on);
    KeepFirst(hr, param_.messageText->SetLinkItemEnable(on));
    return hr;
}

HRESULT CAdvWindowMotion_Fade::SetFadeAlpha(std::uint32_t alpha) {
    alpha_ = static_cast<std::int32_t>(alpha);
    HRESULT hr = param_.nameRender->SetAlpha(alpha);
    KeepFirst(hr, param_.messageRender->SetAlpha(alpha));
    KeepFirst(hr, param_.nameText->SetAlpha(alpha));
    KeepFirst(hr, param_.messageText->SetAlpha(alpha));
    return hr;
}

HRESULT CAdvWindowMotion_Fade::Step(std::uint32_t elapsed) {
    HRESULT hr = S_OK;
    // 1 means advancing and 0 means finished. Stepping a finished fade does nothing and succeeds;
    // any other value is an error.
    switch (running_) {
        case 0:
            hr = StepIdle(elapsed);
            break;
        case 1:
            hr = Advance(elapsed);
            break;
        default:
            return ReportErrorHr(SRCLOC, E_FAIL);
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CAdvWindowMotion_Fade::StepIdle(std::uint32_t) {
    return S_OK;
}

HRESULT CAdvWindowMotion_Fade::Advance(std::uint32_t elapsed) {
    const bool in = param_.direction != 0;
    elapsed_ += elapsed;
    HRESULT hr = S_OK;
    // Clamping a late frame to the duration makes the alpha below end at exactly 256 or 0 instead
    // of overshooting. Links come back on only if the window has faded in.
    if (elapsed_ >= param_.duration) {
        elapsed_ = param_.duration;
        running_ = 0;
        hr = EnableLinks(in);
    }
    // Alpha runs linearly from 0 to 256. With a duration of 200 and 50 elapsed, rise is 50 * 256 /
    // 200 = 64, so a fade in sets 64 and a fade out 192.
    const std::uint32_t rise = elapsed_ * 256u / param_.duration;
    KeepFirst(hr, SetFadeAlpha(in ? rise : 256 - rise));
    return hr;
}

// Jumps to the end state that Advance would have reached, without waiting for more frames.
HRESULT CAdvWindowMotion_Fade::CompleteNow() {
    const bool in = param_.direction != 0;
    elapsed_ = param_.duration;
    running_ = 0;
    HRESULT hr = SetFadeAlpha(in ? 256 : 0);
    // Nothing to do for a fade out, since Initialize has already switched the links off.
    if (in)
        KeepFirst(hr, EnableLinks(true));
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// ---- set-up ----

CTWork_AdvWindow::~CTWork_AdvWindow() {
    ReleaseAll();
}

void CTWork_AdvWindow::ReleaseRenders() {
    // The renders were built on textures_, so they go before the image lists are detached.
    messageRender_.Release();
    nameRender_.Release();
    textures_.DetachAll();
    DisableTaskDraw(node_);
}

// Serves the destructor, the start of Initialize and its error paths, so it has to cope with a
// work that is only partly set up.
void CTWork_AdvWindow::ReleaseAll() {
    // The fade holds plain pointers to both renders and both text fields, so it must be gone
    // before any of them is released.
    motion_.reset();
    // The text fields were initialised with the control and its item, so they are released before
    // that item is destroyed.
    name_.Release();
    message_.Release();
    if (control_ != nullptr && item_ != nullptr)
        (void)control_->DestroyItem(item_);  // false only for an item it no longer holds
    control_ = nullptr;
    item_ = nullptr;
    ReleaseRenders();
    textures_.Destroy();
    // With the parts null, the font callbacks answer E_FAIL until a skin is set again.
    messagePart_ = namePart_ = nullptr;
    // Cleared last because ReleaseRenders still passes the node to DisableTaskDraw.
    node_ = nullptr;
}

HRESULT CTWork_AdvWindow::Initialize(CTaskInfo* node, const SAdvWindowCreateParam* param) {
    if (node == nullptr || param == nullptr || param->textureCount == 0 ||
        param->textureSizes == nullptr || param->lineCapacity == 0 || param->infoPack == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Makes a second Initialize start from nothing instead of leaking the first set of textures
    // and the item.
    ReleaseAll();
    HRESULT hr = textures_.Create(&g_Graphics, param->textureCount, param->textureSizes);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ReleaseAll();
        return hr;
    }
    // The control is optional. Without one, control_ and item_ stay null after the release above,
    // and the text fields are initialised with those nulls.
    if (param->control != nullptr) {
        control_ = param->control;
        GsUIFItemDesc desc{};
        desc.id = param->itemId;
        desc.width = kVirtualScreenWidth;
        desc.height = kVirtualScreenHeight;
        // The image cells: ready, select, hold, disable.
        desc.linkUp = 0x20001;
        desc.linkDown = 0x20000;
        desc.linkLeft = 0x20001;
        desc.linkRight = 0x20000;
        desc.ownerData = this;
        desc.creator = this;
        // The item has to exist before the text fields, whose Init calls take it. It spans the
        // whole virtual screen.
        item_ = control_->CreateItem(nullptr, "Item", &desc, nullptr);
        if (item_ == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            ReleaseAll();
            return E_FAIL;
        }
        item_->SetLayer(0);
    }
    const std::uint32_t pages[kGlyphPages] = {kGlyphPage, kGlyphPage};
    hr = glyphs_.CreateTextures(&g_Graphics, kGlyphPages, pages);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const bool textFlag = param->textFlag != 0;
    hr = message_.Init(param->lineCapacity, textFlag, &g_Graphics, control_, item_, kMessageItemId,
                       &glyphs_, &MessageDefaultsCallback, &TextStyleCallback, &ColourCallback,
                       this);
    // The name gets room for a single line and its own defaults callback; style and colour
    // callbacks are shared with the message.
    if (Succeeded(hr))
        hr = name_.Init(1, textFlag, &g_Graphics, control_, item_, kNameItemId, &glyphs_,
                        &NameDefaultsCallback, &TextStyleCallback, &ColourCallback, this);
    // Full-screen areas are only a starting value. Relayout later narrows the name's area to the
    // skin, but leaves the message's area as it is.
    if (Succeeded(hr))
        hr = message_.SetAreaSize(kVirtualScreenWidth, kVirtualScreenHeight);
    if (Succeeded(hr))
        hr = name_.SetAreaSize(kVirtualScreenWidth, kVirtualScreenHeight);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ReleaseAll();
        return hr;
    }
    node_ = node;
    infoPack_ = param->infoPack;
    // Both parts are marked for drawing although the window is still hidden: visibility comes from
    // the alpha set next, and these flags only choose which parts Draw visits.
    flags_ |= kDrawMessage | kDrawName;
    hr = SetAllAlpha(0);
    KeepFirst(hr, EnableAllLinks(false));
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Loads the artwork first and takes over the skin's values only after every step has worked. It
// does not move anything, so new margins and name origins take effect at the next SetPosition,
// SetSize or ShowNow, each of which runs Relayout.
HRESULT CTWork_AdvWindow::SetSkin(std::uint32_t, const SAdvWindowSkinParam* skin) {
    if (skin == nullptr || skin->messagePart == nullptr || skin->namePart == nullptr ||
        skin->waitIcons == nullptr || skin->hiddenWaitIcons == nullptr ||
        skin->imageList == nullptr || skin->nameHorizontal.origin < 0 ||
        skin->nameHorizontal.origin > kSkinOriginEnd || skin->nameVertical.origin < 0 ||
        skin->nameVertical.origin > kSkinOriginEnd)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // No textures means that Initialize has not succeeded, so there is nothing to attach the image
    // list to.
    if (textures_.GetCount() == 0)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    // The image list must be attached and the textures updated before the renders are built on
    // them.
    HRESULT hr = textures_.AttachImageList(skin->imageList);
    if (Succeeded(hr))
        hr = textures_.Update(false);
    if (Succeeded(hr))
        hr = messageRender_.Build(skin->messagePart, &textures_);
    if (Succeeded(hr))
        hr = messageRender_.Update();
    if (Succeeded(hr))
        hr = nameRender_.Build(skin->namePart, &textures_);
    if (Succeeded(hr))
        hr = nameRender_.Update();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Reached only on full success, so after a failure these members still describe the previous
    // skin. Parts and icons are kept as pointers, so the skin's data must outlive its use in this
    // work.
    messagePart_ = skin->messagePart;
    namePart_ = skin->namePart;
    waitIcons_ = skin->waitIcons;
    hiddenWaitIcons_ = skin->hiddenWaitIcons;
    nameHorizontal_ = skin->nameHorizontal;
    nameVertical_ = skin->nameVertical;
    nameLeftMargin_ = skin->nameLeftMargin;
    nameRightMargin_ = skin->nameRightMargin;
    nameWidthMin_ = skin->nameWidthMin;
    nameWidthMax_ = skin->nameWidthMax;
    nameHeight_ = skin->nameHeight;
    return S_OK;
}

// Recomputes every placement from position_, size_ and the skin, so it can be repeated at any
// time. A failure part way leaves the earlier parts already moved.
HRESULT CTWork_AdvWindow::Relayout() {
    const std::int32_t x = position_.x, y = position_.y;
    // Stands in for the text info of a part that has no skin yet, so that a layout can be set
    // before the skin.
    const SSkinTextInfo none{};
    const SSkinTextInfo& m = messagePart_ != nullptr ? messagePart_->TextInfo() : none;
    const SSkinTextInfo& n = namePart_ != nullptr ? namePart_->TextInfo() : none;
    HRESULT hr = messageRender_.SetPosition(&position_);
    if (Succeeded(hr))
        hr = messageRender_.SetSize(&size_);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    message_.SetPosition(x + m.marginLeft, y + m.marginTop);
    // The name window is placed relative to the message window's rectangle. With x at 100 and a
    // width of 800, the horizontal origin is resolved within 100 to 900.
    const SSkinPoint namePos{ResolveSkinOrigin(x, x + size_.width, nameHorizontal_),
                             ResolveSkinOrigin(y, y + size_.height, nameVertical_)};
    hr = nameRender_.SetPosition(&namePos);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    name_.SetPosition(namePos.x + n.marginLeft, namePos.y + n.marginTop);
    // A skin whose name margins leave no room still gets a one-pixel area:
    // the text field refuses an empty one, and with it every ShowNow.
    std::int32_t areaWidth = nameWidthMax_ - n.marginLeft - n.marginRight;
    std::int32_t areaHeight = nameHeight_ - n.marginTop - n.marginBottom;
    // With a maximum width of 300 and margins of 20 on either side the area is 260 wide; with a
    // maximum of 30 the same margins give -10, which is raised to 1.
    if (areaWidth < 1 || areaHeight < 1) {
        Report(SRCLOC, ReportLevel::Warning, "name area %d x %d : made 1 pixel at least", areaWidth,
               areaHeight);
        areaWidth = areaWidth < 1 ? 1 : areaWidth;
        areaHeight = areaHeight < 1 ? 1 : areaHeight;
    }
    hr = name_.SetAreaSize(areaWidth, areaHeight);
    if (Succeeded(hr))
        hr = nameRender_.SetSize(&size_);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTWork_AdvWindow::SetPosition(const SSkinPoint* position) {
    if (position == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    position_ = *position;
    const HRESULT hr = Relayout();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTWork_AdvWindow::SetSize(const SSkinSize* size) {
    // One negative side is enough to drop both: {-1, 200} takes the skin's default height as well
    // as its width. A null size also asks for the default, which needs a skin.
    if (size != nullptr && size->width >= 0 && size->height >= 0) {
        size_ = *size;
    } else {
        if (messagePart_ == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        if (const HRESULT hr = messagePart_->GetDefaultSize(&size_); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    const HRESULT hr = Relayout();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTWork_AdvWindow::GetPosition(SSkinPoint* out) const {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *out = position_;
    return S_OK;
}

HRESULT CTWork_AdvWindow::GetSize(SSkinSize* out) const {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *out = size_;
    return S_OK;
}

// ---- messages ----

HRESULT CTWork_AdvWindow::ShowMessage(std::uint32_t textNumber, std::uint32_t lineStart,
                                      std::uint32_t byteOffset, bool hasName,
                                      std::uint32_t lineCount, const std::uint8_t* lines,
                                      const SAdvTextRuns& runs, std::uint32_t revealMode) {
    // The name is the first line: without one there is nothing to read.
    if (hasName && (lineCount == 0 || lines == nullptr))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = S_OK;
    // Carries out a clear that RequestClear postponed. It has to come before the flags are set
    // below, because ClearText drops kDrawName.
    if ((flags_ & kClearPending) != 0)
        (void)ClearText();  // always S_OK
    if (hasName) {
        flags_ |= kDrawName;
        hr = name_.Clear();
        if (Succeeded(hr))
            hr = name_.SetLayoutFlags(1);
        if (Succeeded(hr)) {
            SAdvTextRuns nameRuns;
            nameRuns.colours = runs.colours;
            // The name is set without a text number, offsets or a text speed, and only the colour
            // runs are passed on; the other runs go to the message alone.
            hr = name_.SetText(static_cast<std::uint32_t>(-1), 1, lines, 0, 0, 0, nameRuns);
        }
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Each line is a 32-bit byte length followed by that many bytes. A name of 10 bytes moves
        // lines on by 14, and a lineCount of 3 becomes 2 for the body. The length is read with
        // memcpy because the stream need not be aligned.
        std::uint32_t length = 0;
        std::memcpy(&length, lines, sizeof length);
        lines += sizeof length + length;
        --lineCount;
    } else {
        // Without this, the name window of the previous message would stay on screen beside a
        // message that has no speaker.
        flags_ &= ~kDrawName;
    }
    flags_ |= kDrawMessage;
    hr = message_.SetMode(revealMode);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // A page with only a name ends here: the message window is drawn and its mode is set, but its
    // text stays as it was unless a pending clear has emptied it.
    if (lineCount == 0)
        return S_OK;
    hr = message_.SetLayoutFlags(0);
    // Position in the text, runs and the player's text speed matter only for the body, so the name
    // above is unaffected by a continuation.
    if (Succeeded(hr))
        hr = message_.SetText(textNumber, lineCount, lines, lineStart, byteOffset,
                              g_SystemInf.GetTextSpeed(), runs);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Only notes the wish, so the old text stays visible until the next ShowMessage or ClearText; this
// avoids an empty window between two messages.
HRESULT CTWork_AdvWindow::RequestClear() {
    flags_ |= kClearPending;
    return S_OK;
}

// Clears both fields even if the first one fails. Failures are reported but not returned, and the
// pending flag is dropped all the same, so a failed clear is not tried again.
HRESULT CTWork_AdvWindow::ClearText() {
    HRESULT hr = name_.Clear();
    KeepFirst(hr, message_.Clear());
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    // kDrawMessage stays set, so an empty message window remains on screen while the name window
    // disappears.
    flags_ &= ~(kClearPending | kDrawName);
    return S_OK;
}

HRESULT CTWork_AdvWindow::ShowAllText() {
    const HRESULT hr = message_.ShowAll();
    // S_FALSE is flattened to S_OK, so callers need to tell success only from failure.
    if (hr == S_FALSE)
        return S_OK;
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : hr;
}

HRESULT CTWork_AdvWindow::GetTextRect(gpu::Rect* out) {
    const HRESULT hr = message_.GetTextRect(out);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : hr;
}

void CTWork_AdvWindow::SetPlainText(bool on, bool restyle) {
    message_.SetPlainText(on);
    name_.SetPlainText(on);
    if (!restyle)
        return;
    // Only a field whose current layout differs from the wanted one is laid out again. A failure
    // on the message does not keep the name from being restyled.
    for (CAdvText* text : {&message_, &name_})
        if (text->IsPlainLayout() != on)
            if (const HRESULT hr = text->Restyle(false); Failed(hr))
                ReportHResultError(SRCLOC, hr);
}

// Touches only the fields that are being drawn; a name hidden by the current message is skipped.
HRESULT CTWork_AdvWindow::RestyleTexts() {
    HRESULT hr = S_OK;
    if ((flags_ & kDrawMessage) != 0)
        hr = message_.Restyle(true);
    if (Succeeded(hr) && (flags_ & kDrawName) != 0)
        hr = name_.Restyle(true);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// ---- showing and hiding ----

HRESULT CTWork_AdvWindow::SetAllAlpha(std::uint32_t alpha) {
    // All four are set even after a failure, so that windows and texts stay at the same opacity as
    // far as possible.
    HRESULT hr = messageRender_.SetAlpha(alpha);
    KeepFirst(hr, nameRender_.SetAlpha(alpha));
    KeepFirst(hr, message_.SetAlpha(alpha));
    KeepFirst(hr, name_.SetAlpha(alpha));
    return hr;
}

HRESULT CTWork_AdvWindow::EnableAllLinks(bool on) {
    HRESULT hr = message_.SetLinkItemEnable(on);
    KeepFirst(hr, name_.SetLinkItemEnable(on));
    return hr;
}

// Ends a running fade first, since its next step would overwrite the alpha set here. Relayout then
// picks up a skin that was set since the last layout.
HRESULT CTWork_AdvWindow::ShowNow() {
    HRESULT hr = FinishMotion();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = SetAllAlpha(255);
    if (Succeeded(hr))
        hr = Relayout();
    if (Succeeded(hr))
        hr = EnableAllLinks(true);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Set last, so a show that failed half way does not count as shown and can be tried again.
    flags_ |= kShown;
    return S_OK;
}

HRESULT CTWork_AdvWindow::HideNow() {
    HRESULT hr = FinishMotion();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = SetAllAlpha(0);
    KeepFirst(hr, EnableAllLinks(false));
    // Dropped even if a step above failed, unlike in ShowNow: after a hide was attempted the
    // window counts as hidden.
    flags_ &= ~kShown;
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// An earlier motion is brought to its end before the new one starts, so two never work on the same
// alpha. Hiding in the middle of a fade in therefore jumps to fully visible and fades out from
// there.
HRESULT CTWork_AdvWindow::StartMotion(std::uint32_t kind, const void* parameter) {
    if (kind >= kMotionKindCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = FinishMotion(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const HRESULT hr = (this->*g_AdvWindowMotions[kind])(parameter);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// S_OK means that a motion was cut short, S_FALSE that there was none or that it had already
// ended. If completing it fails, the motion is kept and a later call can try again.
HRESULT CTWork_AdvWindow::FinishMotion() {
    if (!motion_)
        return S_FALSE;
    HRESULT hr = S_FALSE;
    if (!motion_->IsDone()) {
        hr = motion_->CompleteNow();
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    motion_.reset();
    return hr;
}

// Shared by both directions; 1 fades in and 0 fades out. The fade is prepared in a local pointer
// and handed over only when it has initialised, so a refused duration leaves kShown and state_ as
// they were.
HRESULT CTWork_AdvWindow::StartFade(std::uint8_t direction, const void* duration) {
    if (duration == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::unique_ptr<CAdvWindowMotion_Fade> fade(new (std::nothrow) CAdvWindowMotion_Fade);
    if (!fade)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    SAdvWindowFadeParam p;
    p.direction = direction;
    // The parameter comes untyped from StartMotion, so it must point to a value of this size and
    // type; Show and Hide pass a 32-bit count of milliseconds.
    std::memcpy(&p.duration, duration, sizeof p.duration);
    p.nameRender = &nameRender_;
    p.messageRender = &messageRender_;
    p.nameText = &name_;
    p.messageText = &message_;
    if (const HRESULT hr = fade->Initialize(&p); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    motion_ = std::move(fade);
    // The flag changes when the fade starts, not when it ends: a window that is fading out already
    // counts as hidden.
    if (direction != 0)
        flags_ |= kShown;
    else
        flags_ &= ~kShown;
    // Both directions go through this state, as the fade itself knows which way it runs.
    state_ = kStateOpenStart;
    return S_OK;
}

HRESULT CTWork_AdvWindow::StartFadeIn(const void* duration) {
    return StartFade(1, duration);
}

HRESULT CTWork_AdvWindow::StartFadeOut(const void* duration) {
    return StartFade(0, duration);
}

HRESULT CTWork_AdvWindow::StartOpenPlain(const void*) {
    flags_ |= kShown;
    state_ = kStateOpenStart;
    return ReportErrorHr(SRCLOC, E_NOTIMPL);
}

HRESULT CTWork_AdvWindow::StartClosePlain(const void*) {
    flags_ &= ~kShown;
    state_ = kStateCloseStart;
    return ReportErrorHr(SRCLOC, E_NOTIMPL);
}

// ---- states ----

HRESULT CTWork_AdvWindow::StateInitial(std::uint32_t) {
    return S_OK;
}

HRESULT CTWork_AdvWindow::StateIdle(std::uint32_t) {
    return S_OK;
}

HRESULT CTWork_AdvWindow::StateReserved(std::uint32_t) {
    return S_OK;
}

// Spends one Step without advancing the fade. At 16 ms a frame, a 200 ms fade takes this Step plus
// 13 more, which bring the elapsed time to 208, clamped to 200.
HRESULT CTWork_AdvWindow::StateOpenStart(std::uint32_t) {
    state_ = kStateMotion;
    return S_OK;
}

HRESULT CTWork_AdvWindow::StateCloseStart(std::uint32_t) {
    state_ = kStateMotion;
    return S_OK;
}

HRESULT CTWork_AdvWindow::StateMotion(std::uint32_t elapsed) {
    // ShowNow, HideNow or FinishMotion may have ended the motion between two frames without
    // touching state_, so the state falls back to idle here.
    if (!motion_) {
        state_ = kStateIdle;
        return S_OK;
    }
    if (const HRESULT hr = motion_->Step(elapsed); Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    // The fade has set its final alpha by now, so FinishMotion merely frees it and does not
    // complete it a second time.
    if (motion_->IsDone()) {
        state_ = kStateIdle;
        if (const HRESULT hr = FinishMotion(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// The state runs before the text fields, and a failure in it skips their update for this frame.
HRESULT CTWork_AdvWindow::Step(std::uint32_t elapsed) {
    if (state_ >= g_AdvWindowStates.size())
        return ReportErrorHr(SRCLOC, E_FAIL);
    HRESULT hr = (this->*g_AdvWindowStates[state_])(elapsed);
    if (Succeeded(hr))
        hr = message_.Update(elapsed);
    if (Succeeded(hr))
        hr = name_.Update(elapsed);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTWork_AdvWindow::Draw() {
    HRESULT hr = S_OK;
    // Window before text, and message before name, so that text lies on its own window and the
    // name window covers the message where they overlap. A failure in the message part leaves the
    // name undrawn for this frame.
    if ((flags_ & kDrawMessage) != 0) {
        hr = messageRender_.Draw(&g_Graphics, nullptr);
        if (Succeeded(hr))
            hr = message_.Draw();
    }
    if (Succeeded(hr) && (flags_ & kDrawName) != 0) {
        hr = nameRender_.Draw(&g_Graphics, nullptr);
        if (Succeeded(hr))
            hr = name_.Draw();
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// ---- resources ----

HRESULT CTWork_AdvWindow::GetWaitIcon(bool shown, std::uint32_t kind, SSkinWaitIcon* outIcon,
                                      CSkinVTextureList** outTextures) {
    if (kind >= kSkinWaitIconCount || outIcon == nullptr || outTextures == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The icon tables arrive with the skin, so this answers HR_NOT_READY until SetSkin has
    // succeeded once. The icon is copied out, while the texture list remains this work's own and
    // must not be used after it is gone.
    if (waitIcons_ == nullptr || hiddenWaitIcons_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    *outIcon = (shown ? waitIcons_ : hiddenWaitIcons_)[kind];
    *outTextures = &textures_;
    return S_OK;
}

// Counterpart of RestoreVideo: window textures first, then glyph pages. If the textures fail, the
// glyph pages are not asked to go.
HRESULT CTWork_AdvWindow::RequestVideoRelease() {
    HRESULT hr = textures_.ReleaseTemporary();
    if (Succeeded(hr))
        hr = glyphs_.RequestPagesRelease();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Brings back both sets in the order in which RequestVideoRelease gave them up.
HRESULT CTWork_AdvWindow::RestoreVideo() {
    HRESULT hr = textures_.Restore();
    if (Succeeded(hr))
        hr = glyphs_.RestorePages();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// ---- text callbacks ----

namespace {

void FillFont(SAdvTextFont* font, const SSkinTextInfo& t) {
    font->fontId = static_cast<std::uint32_t>(t.fontFace);
    font->height = static_cast<std::uint16_t>(t.textFontSize);
    font->charSpacing = static_cast<std::uint16_t>(t.charSpace);
    font->lineSpacing = static_cast<std::uint16_t>(t.lineSpace);
    font->colour = kWhite;
    font->reserved = 0;
}

// Values that message and name have in common. Antialiasing and decoration are the player's
// settings, the rest comes from the skin; each caller fills in ruby, colours and the remaining
// skin values itself.
void FillCommonDefaults(SAdvTextDefaults* d, const SSkinTextInfo& t) {
    d->fontId = static_cast<std::uint32_t>(t.fontFace);
    d->height = static_cast<std::uint16_t>(t.textFontSize);
    d->weight = static_cast<std::uint16_t>(t.textFontWeight);
    d->charSpacing = t.charSpace;
    d->lineSpacing = t.lineSpace;
    d->flags = static_cast<std::uint16_t>(t.charAlign);
    d->level = g_SystemInf.GetTextAntialias();
    d->shadow = g_SystemInf.GetTextDecoration() ? 1 : 0;
}

}  // namespace

HRESULT CTWork_AdvWindow::MessageDefaultsCallback(SAdvTextFont* font, SAdvTextDefaults* defaults,
                                                  void* user) {
    CTWork_AdvWindow* work = WorkOf(user);
    // The text field can ask before a skin is set, and then there is no part to take a font from.
    if (work == nullptr || work->messagePart_ == nullptr || work->infoPack_ == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (font == nullptr || defaults == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const SSkinTextInfo& t = work->messagePart_->TextInfo();
    const ISceneTextParam& scene = GetSceneTextParam();
    FillFont(font, t);
    FillCommonDefaults(defaults, t);
    // -1 means no override. The override replaces only the font in defaults; the one that FillFont
    // wrote keeps the skin's face.
    if (work->infoPack_->fontOverride != -1)
        defaults->fontId = static_cast<std::uint32_t>(work->infoPack_->fontOverride);
    // Scales the skin's size by the scene's percentage and rounds down: 24 at 150 percent gives
    // 36, 25 at 90 percent gives 22. It must follow FillCommonDefaults, which stores the unscaled
    // size. Ruby is not scaled.
    defaults->height = static_cast<std::uint16_t>(static_cast<std::uint32_t>(t.textFontSize) *
                                                  scene.GetTextSizePercent() / 100u);
    defaults->rubyHeight = static_cast<std::uint16_t>(t.rubyFontSize);
    defaults->skinValue1 = static_cast<std::uint16_t>(t.rubyFontWeight);
    defaults->skinValue2 = static_cast<std::uint16_t>(t.lineHeight);
    defaults->textColour = scene.GetTextColour();
    defaults->decorationColour = scene.GetTextSubColour();
    return S_OK;
}

// The name ignores the scene's text settings and the font override: it keeps the skin's own size,
// is white and has no ruby.
HRESULT CTWork_AdvWindow::NameDefaultsCallback(SAdvTextFont* font, SAdvTextDefaults* defaults,
                                               void* user) {
    CTWork_AdvWindow* work = WorkOf(user);
    if (work == nullptr || work->namePart_ == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (font == nullptr || defaults == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const SSkinTextInfo& t = work->namePart_->TextInfo();
    FillFont(font, t);
    FillCommonDefaults(defaults, t);
    defaults->rubyHeight = 0;
    defaults->skinValue1 = 0;
    defaults->skinValue2 = 0;
    defaults->textColour = kWhite;
    defaults->decorationColour = 0;
    return S_OK;
}

HRESULT CTWork_AdvWindow::TextStyleCallback(STextCharStyle* style, const SAdvTextFont* font,
                                            const SAdvTextDefaults* defaults, void*) {
    if (style == nullptr || font == nullptr || defaults == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    style->colour = defaults->textColour;
    style->level = defaults->level;
    // Offsets and colours of the shadow are filled in regardless; this flag alone decides whether
    // it is wanted. It is added to the flags, so those already set in the style survive.
    if (defaults->shadow != 0)
        style->flags |= kCharShadow;
    style->shadowX = style->shadowY = 2;
    style->shadowColour = defaults->decorationColour;
    style->shadowAlpha = 200;
    style->outlineX = style->outlineY = 1;
    style->outlineColour = defaults->decorationColour;
    style->outlineAlpha = 256;
    // Hands on the height from the defaults callback, so the message's scaled size reaches the
    // single character.
    style->heightOverride = static_cast<std::int16_t>(defaults->height);
    return S_OK;
}

// With character colours turned off by the player, each index answers kNoColour, so the player's
// table is not consulted.
std::uint32_t CTWork_AdvWindow::ColourCallback(std::uint32_t index, void*) {
    if (!g_SystemInf.GetCharaTextColour())
        return CTextField::kNoColour;
    return g_SystemInf.GetCharaColour(index, false);
}

// ---- task functions ----

TaskResult AdvWindowMoveFunc(CTaskInfo* task) {
    // The frame delta drives both the fade and the text reveal, so their speed follows time and
    // not the frame rate.
    return RunTaskWork<CTWork_AdvWindow>(
        task, SRCLOC, [](CTWork_AdvWindow& w) { return w.Step(TheFrameTimer().GetFrameDelta()); });
}

TaskResult AdvWindowDrawFunc(CTaskInfo* task) {
    return RunTaskWork<CTWork_AdvWindow>(task, SRCLOC, [](CTWork_AdvWindow& w) {
        // State block and viewport are reset first, so the window does not depend on what the task
        // drawn before it left behind.
        g_Graphics.ApplyDefaultStateBlock();
        g_Graphics.ResetViewport();
        // EndScene is called only for a scene that really began, and also when Draw has failed, so
        // the pair stays balanced.
        if (Succeeded(g_Graphics.BeginScene())) {
            // A failed draw is reported where it happens; the frame goes on.
            (void)w.Draw();
            if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
                ReportHResultError(SRCLOC, ended);
        }
        // A drawing problem is thus confined to this frame and does not reach the task system as a
        // failed task.
        return S_OK;
    });
}

}  // namespace talvenia::engine::AdvWindow
