/*
 * Shows one gallery entry full screen, fading in and out over the gallery, with a panel of five
 * controls and one button per view. SetUp creates the textures, the item tree and the first
 * picture; after that RunState moves through the states, one step a call, and DrawPictures paints
 * from the same fields. Input arrives by two ways, Input for raw commands and the item procedure
 * for the buttons, and both end in a change of state_ that the next RunState carries out. Joined
 * pairs first scroll to their far end and back, then can be dragged.
 */
#include "game/extras/AppendixCgViewer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/graphics/Graphics.h"
#include "engine/picture/DataPictures.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundControl.h"
#include "game/extras/AppendixScreen.h"
#include "game/extras/ExtrasState.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

namespace {

constexpr std::uint16_t kRootId = 1201;
constexpr std::uint32_t kTextureSide = 1024;
// The sum of the single masks below: kLeftButton, kDecide, both kCancelMask bits, kSwitchLeft and
// kSwitchRight. A new press of one of them cuts a fade or scroll short.
constexpr std::uint32_t kSkipPressed = 0xD83;
constexpr std::uint32_t kCancelMask = 0x102;
constexpr std::uint32_t kSwitchLeft = 0x400;
constexpr std::uint32_t kSwitchRight = 0x800;
constexpr std::uint32_t kLeftButton = 0x1;
constexpr std::uint32_t kDecide = 0x80;
constexpr std::uint32_t kShowHide = 0x10004;  // middle click or the show/hide command
constexpr std::uint32_t kFastForward = 0x1000;
// A tenth of a pixel per millisecond: a tall pair's 600 pixels take 6 seconds each way, a wide
// pair's 800 take 8.
constexpr float kScrollPerMs = 0.1f;
constexpr gpu::Rect kPanel{1, 1, 350, 79};
constexpr gpu::Rect kCurrentMark{325, 81, 338, 96};
constexpr gpu::Rect kNewMark{325, 98, 341, 104};

constexpr SCgVoiceSound kSoundModule{&SoundControl, &GetSoundState};

// Looked up on each use, so a replacement takes effect at once and setting null brings the
// engine's own sound back.
const SCgVoiceSound& Voice() {
    const SCgVoiceSound* installed = ExtrasState().cgVoice;
    return installed != nullptr ? *installed : kSoundModule;
}

void RequestSound(std::int32_t index) {
    (void)TitleSound().requestSystemSe(index);  // one a frame; a second request is dropped
}

struct SControlDesc {
    std::int32_t x, y, w, h;
    SAppendixCell cells[4];
};
// Builds the four looks of a button, which share one row and size and differ in their left edge.
// The order is idle, focused, pressed, disabled, as DrawCell and the item procedure number them.
constexpr SControlDesc Control(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                               std::int32_t s0, std::int32_t s1, std::int32_t s2, std::int32_t s3,
                               std::int32_t sy) {
    return {
        x,
        y,
        w,
        h,
        {{0, 0, s0, sy, w, h}, {0, 0, s1, sy, w, h}, {0, 0, s2, sy, w, h}, {0, 0, s3, sy, w, h}}};
}
// The position here is also the item id, and that id indexes controls_ in OnActivate and in the
// item procedure. Reordering the rows therefore changes which button does what.
constexpr SControlDesc kControls[5] = {
    Control(736, 556, 52, 32, 1, 55, 109, 163, 81),
    Control(657, 528, 35, 34, 1, 38, 75, 112, 146),
    Control(699, 531, 28, 29, 1, 31, 61, 91, 115),
    Control(731, 530, 27, 29, 121, 150, 179, 208, 115),
    Control(764, 533, 23, 24, 237, 262, 287, 312, 115),
};
// The cells are 25 pixels square on items of 15, and the offset of -5 centres them with 5 pixels
// over on each side.
constexpr SAppendixCell kViewCells[4] = {{-5, -5, 217, 81, 25, 25},
                                         {-5, -5, 244, 81, 25, 25},
                                         {-5, -5, 271, 81, 25, 25},
                                         {-5, -5, 298, 81, 25, 25}};

GsUIF::CItem* MakeItem(GsUIF::CControl* control, GsUIF::CItem* parent, std::uint16_t id,
                       std::uint32_t flags, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, void* owner) {
    using namespace appendix_link;
    return CreateAppendixButton(
        control, parent, {id, flags, x, y, w, h, {kPrevious, kNext, kPrevious, kNext}, owner});
}

}  // namespace

// Keeps the pointer and not a copy, so the object must outlive its use here; null selects
// kSoundModule.
void SetCgVoiceSound(const SCgVoiceSound* sound) {
    ExtrasState().cgVoice = sound;
}

bool IsCgVoicePlaying() {
    return Voice().state(0, kSoundCgVoice) >= 2;
}

// A press counts once, when it is new, while fast-forward counts for as long as it is held.
bool IsSkipInput(const STitleInput& input) {
    return (input.pressed & kSkipPressed) != 0 || (input.held & kFastForward) != 0;
}

// Gives pixels per second: a full strength of 127 becomes 200, or 400 while fast-forward is held.
float AxisSpeed(const STitleInput& input, std::uint32_t command) {
    float strength = input.Analog(command);
    if ((input.held & kFastForward) != 0)
        strength *= 2;
    return strength * 200.0f / 127.0f;
}

CTWork_AppendixCgViewer::~CTWork_AppendixCgViewer() {
    Release();
}

// Can be called again or after a SetUp that stopped halfway: a missing root is skipped and the
// pointers are cleared.
void CTWork_AppendixCgViewer::Release() {
    if (root_ && control_)
        (void)control_->DestroyItem(root_);  // false only for an item the tree lost
    root_ = nullptr;
    // The buttons are children of root_, so their item pointers must not be used once it is
    // destroyed.
    for (SControl& c : controls_)
        c.item = nullptr;
    for (SViewButton& v : views_)
        v.item = nullptr;
    for (CVideoTextureHandle& video : video_)
        video.Reset();
}

// entryIndex counts within the gallery's current page. A failure leaves behind what was made so
// far, and the destructor's Release clears it up.
HRESULT CTWork_AppendixCgViewer::SetUp(CTaskInfo* node, CTWork_AppendixCg* gallery,
                                       std::int32_t entryIndex) {
    if (!node || !gallery) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    node->SetMoveFunc(&AppendixCgViewerMove, nullptr);
    node->SetDrawFunc(&AppendixCgViewerDraw, nullptr);
    node_ = node;
    gallery_ = gallery;
    control_ = &GsUIF::g_UIControl;
    // Two pairs of textures suffice because a view has at most two pictures. The system texture
    // comes first, since the video texture takes over its format.
    for (std::uint32_t i = 0; i < 2; ++i) {
        HRESULT hr = system_[i].CreateSystemTexture(&g_Graphics, kTextureSide, 0);
        if (Succeeded(hr))
            hr = g_Graphics.CreateTexture(video_[i].Receive(g_Graphics), kTextureSide, 1,
                                          static_cast<std::int32_t>(system_[i].GetFormat()), false,
                                          "");
        if (Succeeded(hr))
            hr = video_[i]->AttachSystemTexture(&system_[i]);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    GsUIFItemDesc desc{};
    desc.id = kRootId;
    desc.flags = GsUIF::kGroupHead;
    desc.width = 800;
    desc.height = 600;
    desc.linkUp = desc.linkDown = desc.linkLeft = desc.linkRight = appendix_link::kStay;
    desc.ownerData = this;
    root_ = control_->CreateItem(nullptr, "Item", &desc, nullptr);
    if (!root_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    root_->SetProc(&AppendixCgViewerItemProc);
    root_->SetUserData(this);
    root_->SetLayer(control_->GetLayer());
    // Kept disabled until kShown, so the buttons are not enabled while the picture fades in.
    root_->SetEnable(false);
    const SCgPage* page = gallery->GetCurrentPageRecord();
    if (!page || entryIndex < 0 || entryIndex >= page->count) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    entryIndex_ = entryIndex;
    entry_ = &page->entries[entryIndex];
    // Opens on the first unlocked view: with view 0 locked and view 1 unlocked it starts at 1. If
    // none is unlocked it stays at 0.
    view_ = 0;
    for (std::uint32_t v = 0; v < CountViews(*entry_); ++v)
        if (IsViewUnlocked(*entry_, v)) {
            view_ = static_cast<std::int32_t>(v);
            break;
        }
    // The buttons come before LoadView because they read the new marks, and LoadView records the
    // opening view as viewed.
    if (const HRESULT hr = CreateButtons(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = LoadView(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    pointerInput_ = false;
    hidden_ = false;
    state_ = kStart;
    return S_OK;
}

HRESULT CTWork_AppendixCgViewer::SetState(std::uint32_t state) {
    return SetCheckedState(&state_, state, kStateCount);
}

HRESULT CTWork_AppendixCgViewer::CreateButtons() {
    if (!root_ || !entry_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    root_->DestroyChildren();
    for (std::uint32_t k = 0; k < controls_.size(); ++k) {
        const SControlDesc& d = kControls[k];
        // The address of this record is handed to the item as its owner data, and its state field
        // is what the item procedure changes.
        controls_[k] = SControl{nullptr, 0, d.cells, false};
        controls_[k].item =
            MakeItem(control_, root_, static_cast<std::uint16_t>(k),
                     k == 0 ? GsUIF::kFocusable | GsUIF::kGroupHead : GsUIF::kFocusable, d.x, d.y,
                     d.w, d.h, &controls_[k]);
        if (!controls_[k].item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    controls_[kVoice].disabled = entry_->voice < 0;
    // Caps the buttons at kMaxViews. The previous and next commands go by CountViews and are not
    // bound by this.
    const std::uint32_t n = std::min(CountViews(*entry_), kMaxViews);
    std::uint32_t unlocked = 0;
    for (std::uint32_t m = 0; m < n; ++m) {
        SViewButton& b = views_[m];
        b.state = 0;
        b.unlocked = IsViewUnlocked(*entry_, m);
        // The unlocked test is needed because IsViewNew is also true for a pair of which one
        // picture was seen.
        b.isNew = b.unlocked && IsViewNew(*entry_, m);
        unlocked += b.unlocked ? 1 : 0;
        // The row grows to the left from a fixed right end: three views stand at 650, 670 and 690,
        // a single one at 690.
        const auto x = 710 - 20 * static_cast<std::int32_t>(n) + 20 * static_cast<std::int32_t>(m);
        b.item = MakeItem(control_, root_, static_cast<std::uint16_t>(kFirstViewId + m),
                          m == 0 ? GsUIF::kFocusable | GsUIF::kGroupHead : GsUIF::kFocusable, x,
                          565, 15, 15, &b);
        if (!b.item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    // Set once all the items exist, because DrawControls and the item procedure use it as the
    // bound for views_.
    viewCount_ = n;
    // Counts unlocked views, not views: with one unlocked out of three there is nothing to switch
    // to, and the switch commands, clicks and both arrow buttons do nothing.
    several_ = unlocked > 1;
    controls_[kPrevious].disabled = controls_[kNext].disabled = !several_;
    return S_OK;
}

// Loads the first picture of the current view; LoadViewRest adds the second of a pair. It must run
// first, as LoadViewRest takes perView_ from here.
HRESULT CTWork_AppendixCgViewer::LoadView() {
    const std::uint32_t views = entry_ ? CountViews(*entry_) : 0;
    if (views == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    if (view_ >= static_cast<std::int32_t>(views))
        view_ = static_cast<std::int32_t>(views) - 1;
    // For a pair, view 2 starts at pictures[4]; for single pictures it is pictures[2].
    const auto per = static_cast<std::int32_t>(PicturesPerView(entry_->type));
    HRESULT hr =
        LoadBackgroundImage(&system_[0], static_cast<std::uint32_t>(entry_->pictures[view_ * per]),
                            false, nullptr, nullptr, nullptr);
    if (Succeeded(hr))
        hr = video_[0]->UpdateFromSystemTexture(true);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Reached after a successful load alone, so a failure leaves perView_ as it was and the view
    // is not marked as viewed.
    perView_ = per;
    MarkViewViewed(*entry_, static_cast<std::uint32_t>(view_));
    return S_OK;
}

HRESULT CTWork_AppendixCgViewer::LoadViewRest() {
    // Starts at 1, so a view of one picture loads nothing and succeeds.
    for (std::int32_t i = 1; i < perView_; ++i) {
        HRESULT hr =
            LoadBackgroundImage(&system_[static_cast<std::size_t>(i)],
                                static_cast<std::uint32_t>(entry_->pictures[view_ * perView_ + i]),
                                false, nullptr, nullptr, nullptr);
        if (Succeeded(hr))
            hr = video_[static_cast<std::size_t>(i)]->UpdateFromSystemTexture(true);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// A pan runs from the negative minimum up to 0: with minPanY_ at -600, -700 becomes -600 and 20
// becomes 0. The minimum must not be above 0, as std::clamp needs its bounds in order.
void CTWork_AppendixCgViewer::SetPan(std::int32_t x, std::int32_t y) {
    panX_ = static_cast<float>(std::clamp(x, minPanX_, 0));
    panY_ = static_cast<float>(std::clamp(y, minPanY_, 0));
}

// Works from the mouse and pan stored at the press and not from the last frame, so rounding cannot
// add up. Pressed at y 300 with a pan of -100, a mouse now at 250 gives -150.
void CTWork_AppendixCgViewer::DragTo(const STitleInput& input) {
    SetPan(input.mouseX + dragPanX_ - dragMouseX_, input.mouseY + dragPanY_ - dragMouseY_);
}

// With honourHidden set, a hidden panel covers nothing and a click in its place belongs to the
// picture.
bool CTWork_AppendixCgViewer::IsPointerOverPanel(const STitleInput& input,
                                                 bool honourHidden) const {
    if (honourHidden && hidden_)
        return false;
    // The same area in which DrawControls puts kPanel: 349 x 78 pixels from 451, 522 to the corner
    // of the screen.
    return input.mouseX >= 451 && input.mouseX < 800 && input.mouseY >= 522 && input.mouseY < 600;
}

std::int32_t CTWork_AppendixCgViewer::PreviousUnlockedView() const {
    if (!entry_)
        return view_;
    const auto n = static_cast<std::int32_t>(CountViews(*entry_));
    for (std::int32_t step = 1; step < n; ++step) {
        // Adding n keeps the remainder from being negative: from view 0 of 3, one step back is 2.
        // If no other view is unlocked the loop runs out and the current view is returned.
        const std::int32_t v = (view_ - step + n) % n;
        if (IsViewUnlocked(*entry_, static_cast<std::uint32_t>(v)))
            return v;
    }
    return view_;
}

std::int32_t CTWork_AppendixCgViewer::NextUnlockedView() const {
    if (!entry_)
        return view_;
    const auto n = static_cast<std::int32_t>(CountViews(*entry_));
    for (std::int32_t step = 1; step < n; ++step) {
        const std::int32_t v = (view_ + step) % n;
        if (IsViewUnlocked(*entry_, static_cast<std::uint32_t>(v)))
            return v;
    }
    return view_;
}

void CTWork_AppendixCgViewer::PlayVoice() {
    if (entry_->voice < 0)
        return;
    // The catalogue counts voices from 0 but the request is one higher, so voice 0 is asked for as
    // 1. That leaves 0 free for StopVoice.
    if (const HRESULT hr = Voice().control(1, entry_->voice + 1, 0, false, 0, 256, kSoundCgVoice);
        Failed(hr))
        ReportHResultError(SRCLOC, hr);  // the picture shows without its voice
}

void CTWork_AppendixCgViewer::StopVoice() {
    if (const HRESULT hr = Voice().control(0, 0, 0, false, kFadeMs, 0, kSoundCgVoice); Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

void CTWork_AppendixCgViewer::ShowControls() {
    root_->SetEnable(true);
    hidden_ = false;
}

// Advances fadeTime_ and tells whether the fade is over; the caller turns the time into alpha_,
// upwards or downwards.
bool CTWork_AppendixCgViewer::Fade(const STitleInput& input, std::uint32_t ms) {
    fadeTime_ = IsSkipInput(input) ? static_cast<std::int32_t>(kFadeMs)
                                   : fadeTime_ + static_cast<std::int32_t>(ms);
    const bool done = fadeTime_ >= static_cast<std::int32_t>(kFadeMs);
    // Without this cap a long frame would push alpha_ outside 0 to 255, and the cast to eight bits
    // when drawing would wrap it.
    fadeTime_ = std::min(fadeTime_, static_cast<std::int32_t>(kFadeMs));
    return done;
}

// Serves both passes of both directions. The first pass lowers the pan to its minimum, the second
// raises it back to 0, and a skip goes straight to the end state, which sets the pan to 0.
HRESULT CTWork_AppendixCgViewer::Scroll(const STitleInput& input, std::uint32_t ms, bool vertical) {
    const std::uint32_t end = vertical ? kTallEnd : kWideEnd;
    if (IsSkipInput(input)) {
        RequestSound(2);
        return SetState(end);
    }
    float& pan = vertical ? panY_ : panX_;
    const auto minimum = static_cast<float>(vertical ? minPanY_ : minPanX_);
    const bool away = state_ == (vertical ? kTallDown : kWideLeft);
    if (away) {
        pan -= static_cast<float>(ms) * kScrollPerMs;
        if (pan <= minimum) {
            pan = minimum;
            // Relies on the enum order: the return pass must come directly after the outward one,
            // kTallUp after kTallDown and kWideRight after kWideLeft.
            return SetState(state_ + 1);
        }
        return S_OK;
    }
    pan += static_cast<float>(ms) * kScrollPerMs;
    if (pan >= 0) {
        pan = 0;
        return SetState(end);
    }
    return S_OK;
}

// Takes at most one command a call, and the order of the tests decides which wins when several
// arrive together.
HRESULT CTWork_AppendixCgViewer::Input(const STitleInput& input, std::uint32_t ms) {
    const std::uint32_t pressed = input.pressed;
    if ((pressed & kCancelMask) != 0) {
        // With the controls hidden, the first cancel brings them back and a second one closes the
        // viewer.
        if (hidden_) {
            ShowControls();
            RequestSound(2);
            return S_OK;
        }
        RequestSound(4);
        return SetState(kClose);
    }
    if ((pressed & (kSwitchLeft | kSwitchRight)) != 0) {
        if (!several_)
            return S_OK;
        pointerInput_ = false;
        RequestSound(1);
        return SetState((pressed & kSwitchLeft) != 0 ? kPreviousView : kNextView);
    }
    // Returns at once, so the press that hides the controls does not reach the test below that
    // shows them again.
    if (!hidden_ && (pressed & kShowHide) != 0) {
        hidden_ = true;
        pointerInput_ = false;
        root_->SetEnable(false);
        RequestSound(4);
        return S_OK;
    }
    // Presses over the visible panel are left to its buttons; elsewhere they may become a click or
    // a drag, which kPressed decides.
    if ((pressed & kLeftButton) != 0 && !IsPointerOverPanel(input, true)) {
        pointerInput_ = true;
        dragMouseX_ = input.mouseX;
        dragMouseY_ = input.mouseY;
        dragPanX_ = static_cast<std::int32_t>(panX_);
        dragPanY_ = static_cast<std::int32_t>(panY_);
        return SetState(kPressed);
    }
    // From here on the commands act on the picture, but only while the panel is hidden; with the
    // panel visible they are left alone.
    if (!hidden_)
        return S_OK;
    if ((pressed & kDecide) != 0) {
        if (!several_)
            return S_OK;
        pointerInput_ = false;
        RequestSound(1);
        return SetState(kNextView);
    }
    if ((pressed & kShowHide) != 0) {
        ShowControls();
        RequestSound(2);
        return S_OK;
    }
    const float seconds = static_cast<float>(ms) / 1000.0f;
    // Opposite commands cancel out. The step is cut to whole pixels: full strength for 16 ms is
    // 3.2, so the pan moves by 3.
    const auto dx =
        static_cast<std::int32_t>((AxisSpeed(input, 0x20) - AxisSpeed(input, 0x40)) * seconds);
    const auto dy =
        static_cast<std::int32_t>((AxisSpeed(input, 0x8) - AxisSpeed(input, 0x10)) * seconds);
    SetPan(static_cast<std::int32_t>(panX_) + dx, static_cast<std::int32_t>(panY_) + dy);
    return S_OK;
}

// Handles a single state per call; a state set here or by a button is acted on in the next call.
HRESULT CTWork_AppendixCgViewer::RunState(const STitleInput& input, std::uint32_t ms) {
    if (!entry_ && state_ != kIdle) {
        // Only a set-up that failed leaves no entry: nothing to show.
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_UNEXPECTED;
    }
    // PlayVoice is paired with disabling the voice button, and this gives it back once the voice
    // has ended. Entries without a voice keep it disabled.
    if (entry_ && entry_->voice >= 0 && !IsCgVoicePlaying())
        controls_[kVoice].disabled = false;
    // A skip in the very frame a fade would begin leaves it out altogether, as does the setting
    // for UI animation.
    const bool animate = !IsSkipInput(input) && g_SystemInf.IsUiAnimation();
    switch (state_) {
        case kIdle:
            return S_OK;
        case kStart:
            EnableTask(node_);
            fadeTime_ = 0;
            alpha_ = animate ? 0 : 255;
            return SetState(animate ? kFadeIn : kShown);
        case kFadeIn: {
            const bool done = Fade(input, ms);
            alpha_ = fadeTime_ * 255 / static_cast<std::int32_t>(kFadeMs);
            return done ? SetState(kShown) : S_OK;
        }
        case kShown:
            alpha_ = 255;
            // The second picture of a pair waits until now; with the pan at 0 it lies wholly below
            // or to the right of the screen.
            if (const HRESULT hr = LoadViewRest(); Failed(hr))
                return hr;
            if (entry_->voice < 0) {
                controls_[kVoice].disabled = true;
            } else if (g_SystemInf.GetCgViewerAutoVoice()) {
                controls_[kVoice].disabled = true;
                PlayVoice();
            }
            // Single pictures keep these zero limits and so cannot be dragged; the start states
            // below set them for pairs.
            minPanX_ = minPanY_ = 0;
            TheFrameTimer().SetStarted();
            root_->SetEnable(true);
            return SetState(entry_->type == 1   ? kTallStart
                            : entry_->type == 2 ? kWideStart
                                                : kInput);
        case kInput:
            return Input(input, ms);
        // For two pictures, the tall limit is 600 - 1200 = -600 and the wide one 800 - 1600 =
        // -800. The other axis stays locked at 0.
        case kTallStart:
        case kWideStart: {
            const bool tall = state_ == kTallStart;
            panX_ = panY_ = 0;
            minPanX_ = tall ? 0 : 800 - 800 * perView_;
            minPanY_ = tall ? 600 - 600 * perView_ : 0;
            return SetState(state_ + 1);
        }
        case kTallDown:
        case kTallUp:
            return Scroll(input, ms, true);
        case kWideLeft:
        case kWideRight:
            return Scroll(input, ms, false);
        case kTallEnd:
            panY_ = 0;
            return SetState(kInput);
        case kWideEnd:
            panX_ = 0;
            return SetState(kInput);
        // Tells a click from a drag. While the button is held within kDragDistance on both axes it
        // waits, beyond that it starts to drag; a release seen in this state moves on to the next
        // view.
        case kPressed: {
            const bool moved = std::abs(input.mouseX - dragMouseX_) >= kDragDistance ||
                               std::abs(input.mouseY - dragMouseY_) >= kDragDistance;
            if ((input.held & kLeftButton) != 0) {
                if (!moved)
                    return S_OK;
                DragTo(input);
                return SetState(kDragging);
            }
            if (several_) {
                RequestSound(1);
                return SetState(kNextView);
            }
            return SetState(kInput);
        }
        case kDragging:
            // Also follows the mouse in the frame of the release, so the last bit of the movement
            // is kept.
            DragTo(input);
            return (input.held & kLeftButton) != 0 ? S_OK : SetState(kInput);
        case kNextView:
            view_ = NextUnlockedView();
            return SetState(kViewChosen);
        case kPreviousView:
            view_ = PreviousUnlockedView();
            return SetState(kViewChosen);
        // A view button enters here because it has already set view_; going through kNextView
        // would move it on.
        case kViewChosen:
            return SetState(kLoadView);
        // The pan is left where it was, so views can be compared at the same spot. Its limits
        // still hold because all views of an entry share one type.
        case kLoadView: {
            HRESULT hr = LoadView();
            if (Succeeded(hr))
                hr = LoadViewRest();
            if (Failed(hr))
                ReportHResultError(SRCLOC, hr);  // the textures keep what they held
            return SetState(kInput);
        }
        case kClose:
            StopVoice();
            // Done before the fade-out, so that the page has been rebuilt from the viewed marks by
            // the time the picture fades away above it.
            if (const HRESULT hr = gallery_->RebuildPage(); Failed(hr))
                return hr;
            fadeTime_ = 0;
            alpha_ = animate ? 255 : 0;
            return SetState(animate ? kFadeOut : kEnd);
        case kFadeOut: {
            const bool done = Fade(input, ms);
            alpha_ = (static_cast<std::int32_t>(kFadeMs) - fadeTime_) * 255 /
                     static_cast<std::int32_t>(kFadeMs);
            return done ? SetState(kEnd) : S_OK;
        }
        // An unexpected state value also ends here and shuts the viewer down.
        case kEnd:
        default:
            DisableTask(node_);
            return SetState(kIdle);
    }
}

// Runs from the item procedure and sets state_ directly; RunState does the work later.
void CTWork_AppendixCgViewer::OnActivate(GsUIF::CItem* item) {
    const std::uint16_t id = item->GetId();
    switch (id) {
        case kBack:
            RequestSound(1);
            state_ = kClose;
            return;
        case kVoice:
            if (!controls_[kVoice].disabled) {
                // Disabled while the voice plays, so a second press cannot start it over.
                controls_[kVoice].disabled = true;
                PlayVoice();
            }
            return;
        case kPrevious:
        case kNext:
            if (!controls_[id].disabled) {
                RequestSound(1);
                state_ = id == kPrevious ? kPreviousView : kNextView;
            }
            return;
        case kHide:
            hidden_ = true;
            root_->SetEnable(false);
            RequestSound(1);
            return;
        default:
            break;
    }
    if (id < kFirstViewId || id >= kFirstViewId + viewCount_)
        return;
    const std::int32_t m = id - kFirstViewId;
    // A locked view or the one already shown is ignored without a sound.
    if (!views_[static_cast<std::size_t>(m)].unlocked || m == view_)
        return;
    view_ = m;
    RequestSound(1);
    state_ = kViewChosen;
}

HRESULT CTWork_AppendixCgViewer::DrawCell(std::int32_t x, std::int32_t y,
                                          const SAppendixCell* cells, std::int32_t state,
                                          bool disabled) {
    std::int32_t alpha = alpha_;
    // An idle disabled button gets its own cell, the fourth. If it is focused it keeps the focused
    // cell at half strength, 127 for a full 255, so the focus stays visible.
    if (disabled && state == 0)
        state = 3;
    else if (disabled)
        alpha /= 2;
    const SAppendixCell& cell = cells[std::clamp(state, 0, 3)];
    const gpu::Rect source{cell.sx, cell.sy, cell.sx + cell.w, cell.sy + cell.h};
    return DrawPlainSprite(&g_Graphics, x + cell.dx, y + cell.dy, gallery_->GetTexture(1), &source,
                           static_cast<std::uint8_t>(alpha), 0);
}

HRESULT CTWork_AppendixCgViewer::DrawControls() {
    CVTexture* sheet = gallery_->GetTexture(1);
    const auto alpha = static_cast<std::uint8_t>(alpha_);
    // The panel goes first because the buttons lie on top of it. After the first failed draw the
    // rest is skipped and that error returned.
    HRESULT hr = DrawPlainSprite(&g_Graphics, 451, 522, sheet, &kPanel, alpha, 0);
    for (const SControl& c : controls_) {
        if (Failed(hr))
            break;
        hr = DrawCell(c.item->GetAbsoluteX(), c.item->GetAbsoluteY(), c.cells, c.state, c.disabled);
    }
    for (std::uint32_t m = 0; Succeeded(hr) && m < viewCount_; ++m) {
        const SViewButton& b = views_[m];
        const std::int32_t x = b.item->GetAbsoluteX(), y = b.item->GetAbsoluteY();
        hr = DrawCell(x, y, kViewCells, b.state, !b.unlocked);
        if (Succeeded(hr) && static_cast<std::int32_t>(m) == view_)
            hr = DrawPlainSprite(&g_Graphics, x, y, sheet, &kCurrentMark, alpha, 0);
        // The mark is 6 pixels high, so 7 pixels up it ends just above the item. isNew dates from
        // CreateButtons and stays until the viewer closes.
        if (Succeeded(hr) && b.unlocked && b.isNew)
            hr = DrawPlainSprite(&g_Graphics, x, y - 7, sheet, &kNewMark, alpha, 0);
    }
    return hr;
}

HRESULT CTWork_AppendixCgViewer::DrawPictures() {
    constexpr gpu::Rect kPicture{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    const auto alpha = static_cast<std::uint8_t>(alpha_);
    HRESULT hr = S_OK;
    for (std::int32_t i = 0; Succeeded(hr) && i < perView_; ++i) {
        // The second picture of a wide pair follows 800 pixels to the right: a pan of -300 puts
        // the two at -300 and 500.
        const std::int32_t x = static_cast<std::int32_t>(panX_) + (entry_->type == 2 ? 800 * i : 0);
        const std::int32_t y = static_cast<std::int32_t>(panY_) + (entry_->type == 1 ? 600 * i : 0);
        hr = DrawPlainSprite(&g_Graphics, x, y, video_[static_cast<std::size_t>(i)].Get(),
                             &kPicture, alpha, 0);
    }
    // Applied even after a failed draw, so the default states are back before the controls or
    // anything later is drawn.
    g_Graphics.ApplyDefaultStateBlock();
    if (Succeeded(hr) && !hidden_)
        hr = DrawControls();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Refuses a missing gallery before a task is asked for; SetUp checks the entry index. With a
// gallery node at draw priority 20 the viewer gets 30.
HRESULT TMakeAppendixCgViewer(CTaskInfo** slot, CTaskInfo* galleryNode, CTWork_AppendixCg* gallery,
                              std::int32_t entryIndex) {
    if (!gallery) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Drawn over the gallery.
    const std::uint32_t priority = galleryNode ? galleryNode->GetDrawPriority() + 10 : 10;
    return MakeWorkTask<CTWork_AppendixCgViewer>(slot, galleryNode, 10, priority, gallery,
                                                 entryIndex);
}

TaskResult AppendixCgViewerMove(CTaskInfo* node) {
    return MoveAppendixScreen<CTWork_AppendixCgViewer>(node, SRCLOC);
}

TaskResult AppendixCgViewerDraw(CTaskInfo* node) {
    return DrawAppendixScreen<CTWork_AppendixCgViewer>(
        node, SRCLOC, [](CTWork_AppendixCgViewer& work) { return work.DrawPictures(); });
}

// Turns the UI's messages into the button states that DrawControls reads and passes activations on
// to OnActivate. The user pointer is the viewer itself, as set in SetUp; without it the message
// gets the default handling.
std::int32_t AppendixCgViewerItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                      void* user) {
    auto* work = static_cast<CTWork_AppendixCgViewer*>(user);
    if (!work)
        return GsUIF::ItemFormProc(item, message, payload, user);
    if (message == GsUIF::kMsgInitialFocus && payload) {
        // The focus starts on the button of the first view and not on one of the five controls.
        static_cast<GsUIF::SInitialFocusPayload*>(payload)->target = work->views_[0].item;
        return 0;
    }
    if (message != GsUIF::kMsgNotify || !payload)
        return GsUIF::ItemFormProc(item, message, payload, user);
    const auto* notify = static_cast<const GsUIF::SNotify*>(payload);
    if (!notify->item)
        return 0;
    const std::uint16_t id = notify->item->GetId();
    std::int32_t* state = nullptr;
    bool refusesPress = false;
    if (id < work->controls_.size()) {
        auto& c = work->controls_[id];
        state = &c.state;
        // These three can be disabled, and a press must not show them as pressed then. They can
        // still take the focus, and OnActivate makes its own test before acting.
        refusesPress = c.disabled && (id == CTWork_AppendixCgViewer::kVoice ||
                                      id == CTWork_AppendixCgViewer::kPrevious ||
                                      id == CTWork_AppendixCgViewer::kNext);
    } else if (id >= CTWork_AppendixCgViewer::kFirstViewId &&
               id < CTWork_AppendixCgViewer::kFirstViewId + work->viewCount_) {
        state = &work->views_[id - CTWork_AppendixCgViewer::kFirstViewId].state;
    }
    // An item that is neither a control nor a view button has no state to keep, so its messages
    // end here.
    if (!state)
        return 0;
    switch (notify->code) {
        case 1:
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            *state = 0;
            break;
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            work->pointerInput_ = false;
            *state = 1;
            RequestSound(0);
            break;
        case GsUIF::kNotifyPressed:
            if (!refusesPress)
                *state = 2;
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            // Set before OnActivate, as is the state, so both are settled when the action changes
            // the viewer.
            work->pointerInput_ = notify->code == GsUIF::kNotifyClicked;
            *state = 1;
            work->OnActivate(notify->item);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace talvenia::game
