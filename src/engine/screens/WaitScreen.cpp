/*
 * Runs the wait screen as a task with a move and a draw callback. InitWaitScreen creates the task
 * and loads its picture; ShowWaitScreen resets the animation and loads the picture again if it was
 * released, and CloseWaitScreen requests a fade-out or hides the screen at once. Per frame,
 * WaitScreenMove advances the scrolling and the fade state machine, and WaitScreenDraw wraps
 * Render in a scene. The picture can be decoded beforehand with DecodeWaitScreenPicture and passed
 * on with HandDecodedWaitScreenPicture, which must happen before the load that is to use it.
 */
#include "engine/screens/WaitScreen.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "engine/picture/Load4ag.h"
#include "engine/picture/PictureFill.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/random/Random15.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

CTaskInfo* g_pWaitScreenTask = nullptr;

namespace {

constexpr auto kScreenW = static_cast<float>(kVirtualScreenWidth);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The positions here centre a piece by its size in the source rectangles below: 380 is the band's
// height, 1024 - 644. Change a rectangle and its number here together.
constexpr std::int32_t kBandY = (kVirtualScreenHeight - 380) / 2;
constexpr std::int32_t kFigureX = (kVirtualScreenWidth - 336) / 2,
                       kFigureY = (kVirtualScreenHeight - 597) / 2;
constexpr std::int32_t kCaptionX = (kVirtualScreenWidth - 433) / 2,
                       kCaptionY = (kVirtualScreenHeight - 41) / 2;
// Centred for the item's height of 307, then 50 higher; RandomItemHeight adds 0 to 99, which
// spreads the items from 50 above to 49 below the centre.
constexpr std::int32_t kItemTop = (kVirtualScreenHeight - 307) / 2 - 50;
constexpr float kStripWidth = 402.0f;
constexpr float kItemWidth = 285.0f;

constexpr gpu::Rect kBand{0, 644, 801, 1024};
constexpr gpu::Rect kFigure{688, 0, 1024, 597};
constexpr gpu::Rect kCaption{0, 0, 433, 41};
constexpr gpu::Rect kStrip{1, 264, 403, 644};
constexpr gpu::Rect kItem{403, 337, 688, 644};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlendNormal = 0, kBlendAdd = 1;

constexpr char kArchive[] = "gd.arc";
constexpr char kMember[] = "WaitScreen.4ag";
// kDecodedBytes is the pixel size of this format; buffer size, row stride and the copy in
// FillPicture all rest on the pair.
constexpr gpu::Format kDecodedFormat = gpu::fmt::A8R8G8B8;
constexpr std::uint32_t kDecodedBytes = 4;

// Holds at most one picture, and no lock guards it: handing over and loading must not run at the
// same time.
std::optional<SDecodedWaitScreenPicture> g_handedPicture;

// The load's failures as the texture load reports them: the open, the
// container, a picture larger than the texture, the decode.
HRESULT DecodeIntoMemory(CGaf004Loader& loader, os::FileHandle h, SDecodedWaitScreenPicture* out) {
    if (const HRESULT hr = Open4agContainer(loader, h, kMember, nullptr, 0); Failed(hr))
        return hr;
    SGaf4EntryInfo info = {};
    info.size = sizeof info;
    if (const std::uint32_t gr = loader.GetEntryInfo(0, &info); gr != kGrOk)
        return ReportGr(gr, SRCLOC);
    // Checked before the buffer is allocated, which bounds it to 1024 x 1024 x 4 bytes, 4 MB, and
    // ensures that the later copy fits the texture.
    if (info.picture.width > CTaskWork_WaitScreen::kTextureSize ||
        info.picture.height > CTaskWork_WaitScreen::kTextureSize)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    SPixelFormatMasks masks;
    (void)GetFormatPixelMasks(kDecodedFormat, &masks);  // a known format
    out->size = {info.picture.width, info.picture.height};
    out->pixels.assign(std::size_t{info.picture.width} * info.picture.height * kDecodedBytes, 0);
    // The stride is exactly width x 4 bytes without padding, the layout FillPicture reads back.
    return DecodeIntoPixels(loader, 0, masks, out->pixels.data(),
                            static_cast<std::int32_t>(info.picture.width * kDecodedBytes), nullptr,
                            nullptr);
}

}  // namespace

// The outcome travels in out->hr, so the caller can hand the result over without looking at it; a
// failure then surfaces when the screen loads its picture.
void DecodeWaitScreenPicture(SDecodedWaitScreenPicture* out) {
    *out = {};
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kArchive, kMember, nullptr);
    if (Failed(hr)) {
        out->hr = ReportFailedCall(SRCLOC, hr);
        return;
    }
    CGaf004Loader loader;
    hr = DecodeIntoMemory(loader, file.GetHandle(), out);
    loader.Close();
    if (Failed(hr)) {
        // A failed decode may have filled part of the buffer; just the error code is kept.
        out->size = {};
        out->pixels = {};
        hr = ReportMemberFailure(SRCLOC, hr, kArchive, kMember);
    }
    out->hr = hr;
}

void HandDecodedWaitScreenPicture(SDecodedWaitScreenPicture picture) {
    // Replaces a picture that was handed over earlier and not yet taken.
    g_handedPicture = std::move(picture);
}

CTaskWork_WaitScreen::~CTaskWork_WaitScreen() {
    ReleasePicture();
}

// Creates both textures, attaches the system one to the video one and fills the system one. A
// failure after the first step releases what was made, so HasPicture stays false and the next Show
// tries again from the start.
HRESULT CTaskWork_WaitScreen::LoadPicture() {
    HRESULT hr = system_.CreateSystemTexture(&g_Graphics, kTextureSize, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = g_Graphics.CreateTexture(video_.Receive(g_Graphics), kTextureSize, 1, 0, false, "");
    if (Failed(hr)) {
        ReleasePicture();
        return ReportFailedCall(SRCLOC, hr);
    }
    hr = video_->AttachSystemTexture(&system_);
    if (Failed(hr)) {
        ReleasePicture();
        return ReportFailedCall(SRCLOC, hr);
    }
    hr = FillPicture();
    if (Failed(hr)) {
        ReleasePicture();
        // Not reported here: FillPicture, or the earlier decode, has done that already.
        return hr;
    }
    // Uploaded by the first frame that shows any of it (Render): the fade-in
    // starts from nothing.
    uploadPending_ = true;
    return S_OK;
}

// From the picture handed over, once, when it was decoded in the format of
// the texture; else decoded here.
HRESULT CTaskWork_WaitScreen::FillPicture() {
    // Emptied on every path, even if the picture turns out unusable, so its memory is freed on
    // return and a later load decodes from the archive.
    std::optional<SDecodedWaitScreenPicture> handed = std::exchange(g_handedPicture, std::nullopt);
    // The failed decode is not repeated in this load.
    if (handed && Failed(handed->hr))
        return handed->hr;
    if (handed && system_.GetFormat() == kDecodedFormat) {
        const SPictureSize size = handed->size;
        const gpu::Rect rect = {0, 0, static_cast<std::int32_t>(size.width),
                                static_cast<std::int32_t>(size.height)};
        void* bits = nullptr;
        std::int32_t pitch = 0;
        if (const HRESULT hr = system_.Lock(0, &rect, kLockNoSysLock, &bits, &pitch); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Copied row by row because the texture's pitch may be wider than the picture: 1000 pixels
        // are 4000 bytes, while a row of 1024 pixels takes at least 4096.
        const std::size_t row = std::size_t{size.width} * kDecodedBytes;
        for (std::uint32_t y = 0; y < size.height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(bits) + std::size_t{y} * pitch,
                        handed->pixels.data() + y * row, row);
        (void)system_.Unlock(0);  // locked above: cannot fail
        return S_OK;
    }
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kArchive, kMember, nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = Load4agImage(&system_, nullptr, file.GetHandle(), 0, false, 0, 0, 0, kMember, nullptr, 0);
    if (Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, kArchive, kMember);
    return S_OK;
}

void CTaskWork_WaitScreen::ReleasePicture() {
    // The video texture goes first, as the system texture is attached to it. This also runs when
    // nothing is held any more, for instance in the destructor after a fade-out.
    video_.Reset();
    system_.Term();
    uploadPending_ = false;
}

HRESULT CTaskWork_WaitScreen::Init(CTaskInfo* node) {
    if (!node) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Loaded before any member is set; on failure the creator releases the node together with this
    // object.
    const HRESULT hr = LoadPicture();
    if (Failed(hr))
        return hr;
    node_ = node;
    active_ = 0;
    fade_ = 0.0f;
    state_ = kIdle;
    return S_OK;
}

float CTaskWork_WaitScreen::RandomItemHeight() {
    return static_cast<float>(TheRandom().Next() % 100 + kItemTop);
}

HRESULT CTaskWork_WaitScreen::Show() {
    // Loading runs on the calling thread, so a show after a finished close takes as long as the
    // decode.
    if (!HasPicture()) {
        const HRESULT hr = LoadPicture();
        if (Failed(hr))
            return hr;
    }
    active_ = 1;
    // Drops a close requested before this show. Showing again during a fade-out likewise starts
    // over from black.
    closeRequested_ = 0;
    shownTime_ = 0;
    band_ = 0.0f;
    caption_ = 0.0f;
    strip_ = -100.0f;
    for (int i = 0; i < 3; ++i) {
        // Spreads the items evenly over their loop of 800 pixels plus their own width of 285: x is
        // 0, 361 and 723.
        const int x = i * (800 + 285) / 3;  // whole pixels
        items_[i].x = static_cast<float>(x);
        items_[i].y = RandomItemHeight();
    }
    EnableTask(node_);
    state_ = kStartFadeIn;
    fade_ = 0.0f;
    return S_OK;
}

void CTaskWork_WaitScreen::Close(bool immediate) {
    // Without immediate this is the whole effect. RunState looks at the flag once the picture has
    // been at full strength for kShownMs, so a close during the fade-in still lets the fade-in and
    // that second run out.
    closeRequested_ = 1;
    if (immediate) {
        // Drawing is switched off before the textures go, as Render has nothing to draw from
        // without them.
        DisableTaskDraw(node_);
        active_ = 0;
        state_ = kIdle;
        ReleasePicture();
    }
}

HRESULT CTaskWork_WaitScreen::RunState(std::uint32_t ms) {
    switch (state_) {
        case kIdle:
            return S_OK;
        case kStartFadeIn:
            // This update's ms is not added to the fade, so a long first frame does not swallow
            // part of the fade-in.
            fade_ = 0.0f;
            state_ = kFadeIn;
            return S_OK;
        case kFadeIn:
            // A 16 ms frame adds 0.032; the full fade takes 500 ms.
            fade_ += static_cast<float>(ms) / kFadeMs;
            if (fade_ >= 1.0f) {
                fade_ = 1.0f;
                state_ = kShown;
            }
            return S_OK;
        case kShown:
            shownTime_ += ms;
            if (shownTime_ >= kShownMs) {
                // Held at the limit so that it cannot wrap during a long load. A close that comes
                // later is then honoured on the next update.
                shownTime_ = kShownMs;
                if (closeRequested_)
                    state_ = kStartFadeOut;
            }
            return S_OK;
        case kStartFadeOut:
            state_ = kFadeOut;
            return S_OK;
        case kFadeOut:
            fade_ -= static_cast<float>(ms) / kFadeMs;
            if (fade_ <= 0.0f) {
                fade_ = 0.0f;
                DisableTaskDraw(node_);
                state_ = kIdle;
                // Hidden until the next show, which loads it again.
                ReleasePicture();
            }
            return S_OK;
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
    }
}

HRESULT CTaskWork_WaitScreen::Update(std::uint32_t ms) {
    if (!active_)
        return S_OK;
    // The pieces move in pixels per second: 5 for the band, 15 for the strip, 20 for the items.
    // The caption's angle takes three seconds for a full turn.
    const float seconds = static_cast<float>(ms) * 0.001f;
    band_ += seconds * 5.0f;
    if (band_ > kScreenW)
        band_ -= kScreenW;
    caption_ += seconds * kTwoPi / 3.0f;
    if (caption_ > kTwoPi)
        caption_ -= kTwoPi;
    strip_ += seconds * 15.0f;
    // Back by the screen's width plus its own, which puts it just outside the left edge.
    // Subtracting instead of resetting keeps the overshoot, so the motion stays even.
    if (strip_ > kScreenW)
        strip_ -= kScreenW + kStripWidth;
    for (Item& item : items_) {
        item.x += seconds * 20.0f;
        if (item.x > kScreenW) {
            item.x -= kScreenW + kItemWidth;
            // A new height is picked while the item is out of sight to the left, so the change
            // does not show.
            item.y = RandomItemHeight();
        }
    }
    // Runs after the scrolling, which therefore continues through both fades.
    const HRESULT hr = RunState(ms);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CTaskWork_WaitScreen::Render() {
    // Truncated, so a fade of 0.5 gives 127.
    const auto alpha = static_cast<std::uint16_t>(static_cast<int>(fade_ * 255.0f));
    // Scaled by alpha so that the caption fades with the rest: at angle 0 it is 128 with alpha
    // 255, and 0 with alpha 0.
    const auto pulse = static_cast<std::uint16_t>(
        static_cast<int>(128.0f + 128.0f * std::sin(caption_)) * static_cast<int>(alpha) / 255);
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    // Every sprite below is drawn at no opacity while alpha is 0: the
    // picture's texels cannot show yet, and its upload waits.
    if (alpha != 0 && video_.Get() != nullptr && std::exchange(uploadPending_, false))
        if (const HRESULT hr = video_->UpdateFromSystemTexture(true); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    // The black backdrop ignores the fade: it covers what lies below from the first frame, and
    // only the picture's pieces fade over it.
    HRESULT hr = draw2d::FillRectangle(&g_Graphics, &screen, 0, 0, 1.0f, 1.0f, 0.0f, 0x000000, 255,
                                       kBlendNormal);
    // Shares hr with the function: after the first failure the remaining calls do nothing, and
    // that failure is what Render returns. The filter is set before each draw because the pieces
    // differ: those at fixed whole-pixel places use the point filter, the moving ones stand at
    // fractions of a pixel.
    auto sprite = [&](float x, float y, const gpu::Rect& source, std::uint16_t opacity,
                      std::uint32_t blend, bool point) {
        if (Failed(hr))
            return;
        hr = point ? g_Graphics.SetPointFilter(0) : g_Graphics.ApplyTextureFilter(0);
        if (Succeeded(hr))
            hr = draw2d::DrawSpriteF(&g_Graphics, nullptr, x, y, video_.Get(), &source, 0.0f, 0.0f,
                                     1.0f, 1.0f, 0.0f, kWhite, opacity, blend);
    };
    sprite(band_, kBandY, kBand, alpha, kBlendNormal, false);
    // A second copy one screen width to the left fills the gap the first leaves: with band_ at 100
    // and a width of 800 they start at 100 and -700.
    sprite(band_ - kScreenW, kBandY, kBand, alpha, kBlendNormal, false);
    sprite(kFigureX, kFigureY, kFigure, alpha, kBlendAdd, true);
    sprite(kCaptionX, kCaptionY, kCaption, pulse, kBlendAdd, true);
    sprite(strip_, kBandY, kStrip, alpha, kBlendAdd, false);
    for (const Item& item : items_)
        sprite(item.x, item.y, kItem, alpha, kBlendAdd, false);
    return hr;
}

HRESULT CreateWaitScreenTask(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t reserved,
                             std::uint32_t movePriority, std::uint32_t drawPriority) {
    if (reserved != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTaskWork_WaitScreen> alloc;
    // Null if the work could not be attached or is of another type; both end in the same failure
    // below.
    auto* work =
        node ? dynamic_cast<CTaskWork_WaitScreen*>(AttachWork(node, &ReleaseWorkCallback, alloc))
             : nullptr;
    if (!node || !work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    // Init can fail on the picture, so the callbacks are set and the task is linked under its
    // parent after it has succeeded.
    const HRESULT hr = work->Init(node);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    node->SetMoveFunc(&WaitScreenMove, nullptr);
    node->SetDrawFunc(&WaitScreenDraw, nullptr);
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    LinkTask(parent, node);
    return S_OK;
}

HRESULT InitWaitScreen() {
    const HRESULT hr = CreateWaitScreenTask(nullptr, &g_pWaitScreenTask, 0, 10, 0xFE00C350);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT ShowWaitScreen(std::uint32_t reserved) {
    if (reserved != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // No task is an expected state, for instance before InitWaitScreen, and is returned without a
    // report.
    if (!IsTaskAlive(g_pWaitScreenTask))
        return HR_NOT_READY;
    CTaskWork_WaitScreen* work = nullptr;
    const HRESULT hr = GetTaskWork(g_pWaitScreenTask, &work);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return work->Show();
}

HRESULT CloseWaitScreen(bool immediate) {
    if (!IsTaskAlive(g_pWaitScreenTask))
        return HR_NOT_READY;
    CTaskWork_WaitScreen* work = nullptr;
    const HRESULT hr = GetTaskWork(g_pWaitScreenTask, &work);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Without immediate, S_OK means that the close was requested; the screen may still be visible
    // for a while.
    work->Close(immediate);
    if (immediate)
        DisableTaskDraw(g_pWaitScreenTask);
    return S_OK;
}

// Still true during the fade-out, since drawing is disabled at its end. Callers can use this to
// wait for a requested close to finish.
bool IsLoadingTaskBusy() {
    return IsTaskAlive(g_pWaitScreenTask) && g_pWaitScreenTask->IsMoveEnabled() &&
           g_pWaitScreenTask->IsDrawEnabled();
}

TaskResult WaitScreenMove(CTaskInfo* task) {
    CTaskWork_WaitScreen* work = nullptr;
    if (Failed(GetTaskWork(task, &work)) || Failed(work->Update(TheFrameTimer().GetFrameDelta()))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

TaskResult WaitScreenDraw(CTaskInfo* task) {
    CTaskWork_WaitScreen* work = nullptr;
    if (Failed(GetTaskWork(task, &work)))
        return TaskResult::Error;
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    // A scene that cannot begin skips this frame's drawing but keeps the task going, unlike a
    // failed render, which returns an error.
    if (Failed(g_Graphics.BeginScene()))
        return TaskResult::Continue;
    // The scene is ended also after a failed render, so that the next one
    // can begin.
    const HRESULT rendered = work->Render();
    if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
        ReportHResultError(SRCLOC, ended);
    if (Failed(rendered)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

}  // namespace talvenia::engine
