/*
 * Drives and draws the title screen: an opening of fades, two pages of buttons, the screens and
 * the menu reached from them, and a closing fade that ends with a report to the parent. Two state
 * machines advance in Move, state_ for the screen and bgState_ for the 3D scene, and RunState
 * waits for or sets background states where the two must meet. Their outcome is left in alphas,
 * scales and flags that the draw methods read. Button events enter through TitleItemProc, which
 * calls Activate to choose the next state. mouse_ remembers whether the last action came from the
 * mouse.
 */
#include "game/title/TitlePartWork.h"

#include <algorithm>
#include <cstring>

#include "engine/draw2d/QuadDraw.h"
#include "engine/effect/Fade.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/screens/WaitScreen.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SystemSe.h"
#include "engine/ui/UIFControl.h"
#include "game/title/TitlePart.h"
#include "game/title/TitleScreens.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/Device.h"
#include "platform/os/File.h"

namespace talvenia::game {

namespace {

using namespace title_cmd;

// While this is null, ReadTitleInput falls back to ReadGlobalInput.
TitleInputSource g_input = nullptr;

bool PlayAllPendingSounds() {
    return AdvSound::GetSoundManager().PlayAllPending();
}

constexpr STitleSound kSoundModule{&StopAllBgmExcept, &BgmControl, &IsBgmPlaying, &RequestSystemSe,
                                   &PlayAllPendingSounds};
// Never null: SetTitleSound puts the sound module's table back when it is given null, so Sound()
// can dereference it unchecked.
const STitleSound* g_sound = &kSoundModule;

const STitleSound& Sound() {
    return *g_sound;
}

constexpr std::uint32_t kFadeMs = 1000;
constexpr std::uint32_t kStripHoldMs = 3000;
constexpr std::uint32_t kButtonFadeMs = 200;
constexpr std::uint32_t kSwitchOutMs = 100;
constexpr std::uint32_t kMusicVolume = 255;
constexpr std::uint16_t kRootItemId = 1200;
constexpr std::uint32_t kLinkPrevious = 0x20001;
constexpr std::uint32_t kLinkNext = 0x20000;
constexpr std::uint32_t kLastSaveSlot = 100;

constexpr STitleCell Cell(std::int32_t sx, std::int32_t sy) {
    return {0, 0, sx, sy, 286, 42};
}
// Describes a button at x 257 whose four pictures share the source column sx and lie in the rows
// n, f, p and d. Button(450, 596, 373, 417, 461, 505) stands at (257, 450) and has its last
// picture at (596, 505). Where d equals n, the fourth picture is the same as the first.
constexpr STitleButtonDesc Button(std::int32_t y, std::int32_t sx, std::int32_t n, std::int32_t f,
                                  std::int32_t p, std::int32_t d) {
    return {257, y, 286, 42, {Cell(sx, n), Cell(sx, f), Cell(sx, p), Cell(sx, d)}};
}

// The position in this table is the button's index, which the kMain table in Activate and the
// unlock tests in BuildPage rely on. The rows are 42 apart, the height of a button, so 366 is
// followed by 408 with no gap.
constexpr STitleButtonDesc kMainButtons[] = {
    Button(366, 20, 373, 417, 461, 373),  Button(408, 308, 373, 417, 461, 373),
    Button(450, 596, 373, 417, 461, 505), Button(492, 308, 725, 769, 813, 857),
    Button(534, 20, 549, 593, 637, 549),
};
// The same order as the kExtras table in Activate; the last button leads back to the main page.
constexpr STitleButtonDesc kExtrasButtons[] = {
    Button(390, 308, 549, 593, 637, 549),
    Button(432, 596, 549, 593, 637, 549),
    Button(474, 20, 725, 769, 813, 725),
    Button(516, 596, 725, 769, 813, 725),
};

constexpr gpu::Rect kStripSource{0, 901, 548, 938};
constexpr gpu::Rect kTitleSourceA{17, 1, 509, 357};
constexpr gpu::Rect kTitleSourceB{511, 84, 587, 102};

void ReadGlobalInput(STitleInput* out) {
    const CInputPlus& in = GlobalInput();
    out->held = in.CurrentKeys();
    out->pressed = in.TriggeredKeys();
    // Stores one analog value for each of the 32 command bits, so that STitleInput::Analog can
    // look a command up by its mask later.
    for (std::uint32_t i = 0; i < 32; ++i)
        out->analog[i] = in.AnalogOfMask(1u << i);
    out->mouseX = in.MouseX();
    out->mouseY = in.MouseY();
}

// Rises linearly from 0 to 255 over length and then stays there. At t 50 of 200 it gives 50 * 255
// / 200 = 63. Clamping t before the multiplication keeps the product small however long a timer
// has run. length must not be 0.
std::uint16_t Ramp(std::uint32_t t, std::uint32_t length) {
    return static_cast<std::uint16_t>(std::min(t, length) * 255 / length);
}

HRESULT SetUpFrameWindow(AdvWindow::CPolyWindow* frame, CTexture* texture) {
    AdvWindow::SPolyWindowDesc desc{};
    const std::int32_t values[] = {0, 0, 600, 0, 10, 0};
    std::copy(std::begin(values), std::end(values), desc.frame);
    // All parts start hidden and just part 4 is given a picture, so the window draws that one part
    // over the whole virtual screen.
    for (auto& part : desc.parts)
        part = {0, 0, AdvWindow::kPolyPartHidden};
    desc.parts[4] = {3, 1, 34};
    desc.texture = texture;
    const HRESULT hr = frame->Initialize(&desc);
    if (Failed(hr))
        return hr;
    frame->SetPosition(0, 0);
    frame->SetSize(kVirtualScreenWidth, kVirtualScreenHeight);
    frame->SetOpacity(255);
    return S_OK;
}

}  // namespace

// Uses the lowest set bit of the mask and ignores the others; an empty mask gives 0.
std::uint8_t STitleInput::Analog(std::uint32_t mask) const {
    for (std::uint32_t i = 0; i < 32; ++i)
        if (mask & (1u << i))
            return analog[i];
    return 0;
}

void SetTitleInputSource(TitleInputSource source) {
    g_input = source;
}

void ReadTitleInput(STitleInput* out) {
    (g_input ? g_input : &ReadGlobalInput)(out);
}

void SetTitleSound(const STitleSound* sound) {
    g_sound = sound ? sound : &kSoundModule;
}

const STitleSound& TitleSound() {
    return *g_sound;
}

const STitleButtonDesc* TitleButtons(std::uint32_t page, std::uint32_t* count) {
    if (page == CTWork_Title::kMainPage) {
        *count = static_cast<std::uint32_t>(std::size(kMainButtons));
        return kMainButtons;
    }
    *count = static_cast<std::uint32_t>(std::size(kExtrasButtons));
    return kExtrasButtons;
}

// The UI items go first, because they hold pointers to this object and to its buttons_. The system
// pictures go last, after the textures that LoadPictures attached them to.
CTWork_Title::~CTWork_Title() {
    DestroyRootItem();
    scene_.ReleaseStateBlock();
    scene_.ReleaseScene();
    engine::RunPendingDeviceCallback();
    for (CVideoTextureHandle& texture : textures_)
        texture.Reset();
    menu_.Clear();
    batch_.Destroy();
    frame_.Release();
    pictures_.Release();
}

HRESULT CTWork_Title::SetUp(CTaskInfo* node) {
    node_ = node;
    node->SetMoveFunc(&TitleMove, nullptr);
    node->SetDrawFunc(&TitleDraw, nullptr);
    node->SetNotifyFunc(&TitleNotify);
    node->SetLostDeviceFunc(&TitleDeviceLost);
    node->SetResetDeviceFunc(&TitleDeviceReset);
    pitch_ = yaw_ = zoom_ = 0;
    backgroundOn_ = backgroundReady_ = false;
    // With every alpha at 0 and the background off, DrawLayers draws nothing until the opening
    // states raise them.
    titleAlpha_ = stripAlpha_ = buttonAlpha_ = 0;
    overlayAlpha_ = 0;
    scaleX_ = scaleY_ = 0;
    choice_ = 0;
    if (const HRESULT hr = batch_.Create(100); Failed(hr))
        return hr;
    state_ = kStopOldMusic;
    bgState_ = kBgOff;
    return S_OK;
}

// Checks the range before storing. Callers that pass a constant may therefore ignore the result.
HRESULT CTWork_Title::SetState(std::uint32_t state) {
    if (state >= kStateCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    state_ = state;
    return S_OK;
}

HRESULT CTWork_Title::SetBackgroundState(std::uint32_t state) {
    if (state >= kBackgroundStateCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    bgState_ = state;
    return S_OK;
}

// The angles and the zoom are computed afresh from the current input and not added up, so the view
// returns to rest when the controls do. An axis is the difference of two analog values over 255:
// 255 against 0 gives 1.0, hence a yaw of 0.1 or a zoom of 500, and equal values cancel out.
void CTWork_Title::UpdateCamera(const STitleInput& in) {
    auto axis = [&in](std::uint32_t plus, std::uint32_t minus) {
        return static_cast<float>(static_cast<int>(in.Analog(plus)) -
                                  static_cast<int>(in.Analog(minus))) *
               (1.0f / 255.0f);
    };
    yaw_ = axis(kRotateLeft, kRotateRight) * 0.1f;
    pitch_ = axis(kTiltUp, kTiltDown) * 0.1f;
    zoom_ = axis(kZoomIn, kZoomOut) * 500.0f;
    gpu::Matrix m = gpu::MatrixMultiply(gpu::MatrixIdentity(), gpu::MatrixRotationY(yaw_));
    m = gpu::MatrixMultiply(m, gpu::MatrixRotationX(pitch_));
    camera_ = gpu::MatrixMultiply(m, gpu::MatrixTranslation(0, 0, zoom_));
}

// Also notes which device asked, so that the menu reached by skipping knows whether to focus a
// button. Fast forward counts while held; the other commands count on the press alone.
bool CTWork_Title::SkipRequested() {
    if ((input_.pressed & (kDecide | kCancel)) != 0 || (input_.held & kFastForward) != 0) {
        mouse_ = 0;
        return true;
    }
    if ((input_.pressed & (kLeftButton | kRightButton)) != 0) {
        mouse_ = 1;
        return true;
    }
    return false;
}

HRESULT CTWork_Title::Move(const STitleInput& input, std::uint32_t ms) {
    input_ = input;
    UpdateCamera(input);
    // The screen runs before the background, so a background state set in RunState is acted on in
    // the same Move.
    if (const HRESULT hr = RunState(ms); Failed(hr))
        return hr;
    return RunBackground(ms);
}

HRESULT CTWork_Title::LoadPictures() {
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, "gd.arc", "title.4ag", nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = pictures_.Load4agContents(&file, "title.4ag", &NeverCancel, nullptr);
    // The rest of the class indexes textures_ directly, so an archive with another number of
    // pictures is treated as damaged.
    if (Succeeded(hr) && pictures_.GetCount() != textures_.size())
        hr = HR_DAMAGED_DATA;
    if (Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, "gd.arc", "title.4ag");
    // Each video texture is created with the size and format of its system picture, has that
    // picture attached, and is then filled from it. The first failure stops the loop; textures
    // made before it stay until the destructor resets them.
    for (std::uint32_t i = 0; i < textures_.size(); ++i) {
        CSTexture* picture = pictures_.GetTexture(i);
        hr = g_Graphics.CreateTexture(textures_[i].Receive(g_Graphics), picture->GetSize(), 1,
                                      static_cast<std::int32_t>(picture->GetFormat()), false, "");
        if (Succeeded(hr))
            hr = textures_[i]->AttachSystemTexture(picture);
        if (Succeeded(hr))
            hr = textures_[i]->UpdateFromSystemTexture(true);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CTWork_Title::StartFade(std::uint32_t fadeIn) {
    const HRESULT hr =
        CreateFadeTask(&fadeTask_, node_, kFadeMs, 0, fadeIn, 0, 0, node_->GetDrawPriority() + 100);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

void CTWork_Title::StartTitleMusic() {
    if (const HRESULT hr = Sound().bgmControl(1, kTitleMusic, true, 0, kMusicVolume); Failed(hr))
        ReportHResultError(SRCLOC, hr);  // the title runs on without music
}

// Chooses the handler by comparing state_ with the last state of each group, so the order of the
// enum is part of the logic and a new state has to be placed inside its group. A handler does one
// step and returns, so even a state that just passes on takes a Move of its own.
HRESULT CTWork_Title::RunState(std::uint32_t ms) {
    // Loading lies before this range and cannot be skipped. The skip path relies on the pictures
    // and the frame window being there already.
    if (state_ >= kShowStrip && state_ <= kFadeInButtons && SkipRequested())
        return SetState(kSkipOpening);
    if (state_ == kIdle)
        return S_OK;
    if (state_ <= kStartFadeIn)
        return RunOpeningLoad();
    if (state_ <= kFadeInButtons)
        return RunOpeningFades(ms);
    if (state_ <= kSkipToMenu)
        return RunSkippedOpening();
    if (state_ <= kEnterMenu)
        return RunMenuStates();
    if (state_ <= kPageSwitchIn)
        return RunPageSwitch(ms);
    if (state_ <= kSettingsScreen)
        return RunScreens();
    return RunClose();
}

HRESULT CTWork_Title::RunOpeningLoad() {
    switch (state_) {
        case kStopOldMusic:
            (void)Sound().stopAllBgmExcept(kTitleMusic, kFadeMs);  // reported inside; not fatal
            return SetState(kLoadPictures);
        case kLoadPictures:
            if (const HRESULT hr = LoadPictures(); Failed(hr))
                return hr;
            return SetState(kPicturesLoaded);
        case kPicturesLoaded:
            return SetState(kCloseWaitScreen);
        case kCloseWaitScreen:
            (void)CloseWaitScreen(false);  // without a wait screen nothing to close
            return SetState(kStartFadeIn);
        case kStartFadeIn:  // the group's last; RunState sends no other here
        default: {
            // The fade waits until the loading task is done, so the title does not start to appear
            // beneath it.
            if (IsLoadingTaskBusy())
                return S_OK;
            if (const HRESULT hr = StartFade(1); Failed(hr))
                return hr;
            if (const HRESULT hr = SetUpFrameWindow(&frame_, textures_[0].Get()); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            return SetState(kShowStrip);
        }
    }
}

HRESULT CTWork_Title::RunOpeningFades(std::uint32_t ms) {
    switch (state_) {
        case kShowStrip:
            EnableTask(node_);
            stripAlpha_ = 255;
            return SetState(kAwaitFadeIn);
        case kAwaitFadeIn:
            if (IsFadeTaskRunning(fadeTask_))
                return S_OK;
            timer_ = 0;
            // Opening the scene does its reads within one Move, so it is put off until the fade-in
            // has ended.
            if (const HRESULT hr = SetBackgroundState(kBgOpenScene); Failed(hr))
                return hr;
            return SetState(kHoldStrip);
        case kHoldStrip:
            timer_ += ms;
            // The strip stays for at least 3000 ms and beyond that until the scene is loaded.
            // While waiting, the timer is set back to 3000 each time, so it cannot run on.
            if (timer_ > kStripHoldMs - 1) {
                timer_ = kStripHoldMs;
                if (bgState_ == kBgReady) {
                    timer_ = 0;
                    return SetState(kFadeOutStrip);
                }
            }
            return S_OK;
        case kFadeOutStrip:
            timer_ += ms;
            if (timer_ < kFadeMs) {
                // The strip fades as the inverse of the ramp: at 500 ms the ramp is 127 and the
                // alpha 128.
                stripAlpha_ = static_cast<std::uint16_t>(255 - Ramp(timer_, kFadeMs));
                return S_OK;
            }
            timer_ = kFadeMs;
            if (bgState_ != kBgReady)
                return S_OK;
            timer_ = 0;
            stripAlpha_ = 0;
            // The scene is switched on once the strip is gone, and RunBackground then uncovers it
            // while the title fades in.
            if (const HRESULT hr = SetBackgroundState(kBgShow); Failed(hr))
                return hr;
            StartTitleMusic();
            return SetState(kFadeInTitle);
        case kFadeInTitle:
            timer_ += ms;
            if (timer_ < kFadeMs) {
                titleAlpha_ = Ramp(timer_, kFadeMs);
                return S_OK;
            }
            timer_ = 0;
            titleAlpha_ = 255;
            return SetState(kHoldTitle);
        case kHoldTitle:
            timer_ += ms;
            if (timer_ > kFadeMs - 1) {
                timer_ = 0;
                return SetState(kBuildMainPage);
            }
            return S_OK;
        case kBuildMainPage:
            timer_ = 0;
            buttonAlpha_ = 0;
            // A scale of 0 would add no quads, so the buttons need 1 here before their fade can be
            // seen.
            scaleX_ = scaleY_ = 1;
            if (const HRESULT hr = BuildPage(kMainPage); Failed(hr))
                return hr;
            return SetState(kMainPageBuilt);
        case kMainPageBuilt:
            return SetState(kFadeInButtons);
        case kFadeInButtons:  // the group's last; RunState sends no other here
        default:
            timer_ += ms;
            // Ramp stops at 255, so a long frame that overshoots 200 ms still ends on full alpha.
            buttonAlpha_ = Ramp(timer_, kButtonFadeMs);
            if (timer_ > kButtonFadeMs - 1) {
                timer_ = kButtonFadeMs;
                return SetState(kEnterMenu);
            }
            return S_OK;
    }
}

// Brings the title to the state the full opening would have reached, from wherever it was cut off.
// The first step stops drawing if there is no background yet and makes sure the music plays. The
// second is repeated until the scene is on, then sets the final alphas, builds the main page and
// enables the task again.
HRESULT CTWork_Title::RunSkippedOpening() {
    if (state_ == kSkipOpening) {
        if (!backgroundOn_)
            DisableTaskDraw(node_);
        if (!Sound().isBgmPlaying(kTitleMusic))
            StartTitleMusic();
        return SetState(kSkipToMenu);
    }
    // The skip came before kAwaitFadeIn asked for the scene, so loading is started here. At a
    // later point it is already under way and must not be started again.
    if (bgState_ == kBgOff) {
        if (const HRESULT hr = SetBackgroundState(kBgOpenScene); Failed(hr))
            return hr;
    }
    if (!backgroundOn_) {
        // Loading states pass by here until the scene is ready. If backgroundOn_ is already set,
        // the scene is showing and this wait is left out.
        if (bgState_ != kBgReady)
            return S_OK;
        if (const HRESULT hr = SetBackgroundState(kBgShow); Failed(hr))
            return hr;
    }
    stripAlpha_ = 0;
    titleAlpha_ = buttonAlpha_ = 255;
    scaleX_ = scaleY_ = 1;
    if (const HRESULT hr = BuildPage(kMainPage); Failed(hr))
        return hr;
    EnableTask(node_);
    return SetState(kEnterMenu);
}

// kEnterMenu is where every path back to the buttons ends. It enables the root item that BuildPage
// and the input handlers disabled, and sets a default focus when the last action came from the
// keyboard and the setting asks for it.
HRESULT CTWork_Title::RunMenuStates() {
    if (state_ == kMenuInput)
        return MenuInput();
    if (rootItem_)
        rootItem_->SetEnable(true);
    if (mouse_ == 0 && g_SystemInf.GetAutoSelectDefault()) {
        if (GsUIF::CItem* item = DefaultButton())
            item->SetFocus(false);
    }
    return SetState(kMenuInput);
}

HRESULT CTWork_Title::RunPageSwitch(std::uint32_t ms) {
    switch (state_) {
        case kStartPageSwitch:
            timer_ = 0;
            return SetState(kPageSwitchOut);
        case kPageSwitchOut: {
            timer_ += ms;
            const std::uint32_t t = std::min(timer_, kSwitchOutMs);
            // The old page widens and flattens as it fades. At 50 ms x is 0.5, giving scales of
            // 1.2 and 0.7 and an alpha of 128; at 100 ms they end at 1.4, 0.4 and 0.
            const float x = static_cast<float>(t) / static_cast<float>(kSwitchOutMs);
            buttonAlpha_ = static_cast<std::uint16_t>(255 - Ramp(t, kSwitchOutMs));
            scaleX_ = 1 + 0.4f * x;
            scaleY_ = 1 - 0.6f * x;
            if (timer_ > kSwitchOutMs - 1) {
                timer_ = kSwitchOutMs;
                return SetState(kBuildOtherPage);
            }
            return S_OK;
        }
        case kBuildOtherPage:
            // page_ still names the page that faded out, so the other one is built. It starts at
            // alpha 0 and normal scale, ready for the fade in the next state.
            if (const HRESULT hr = BuildPage(page_ == kExtrasPage ? kMainPage : kExtrasPage);
                Failed(hr))
                return hr;
            timer_ = 0;
            buttonAlpha_ = 0;
            scaleX_ = scaleY_ = 1;
            return SetState(kPageSwitchIn);
        case kPageSwitchIn:  // the group's last; RunState sends no other here
        default:
            timer_ += ms;
            buttonAlpha_ = Ramp(timer_, kButtonFadeMs);
            if (timer_ > kButtonFadeMs - 1) {
                timer_ = kButtonFadeMs;
                return SetState(kEnterMenu);
            }
            return S_OK;
    }
}

HRESULT CTWork_Title::RunScreens() {
    switch (state_) {
        case kBeforeLoadScreen:
            return SetState(kOpenLoadScreen);
        case kOpenLoadScreen:
            if (const HRESULT hr = StartSaveLoadScreen(&slot_, mouse_ != 0); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            return SetState(kLoadScreenClosed);
        case kLoadScreenClosed:
            // The load screen was given slot_ to fill in; -1 means that no save was chosen, and
            // the title goes back to its buttons.
            if (slot_ == -1)
                return SetState(kEnterMenu);
            choice_ = kChoiceLoad;
            return SetState(kStartClose);
        case kBeforeSystemMenu:
            // The popup was already opened by MenuInput in the Move that set this state, so there
            // is nothing left to do but pass on.
            return SetState(kSystemMenuOpen);
        case kSystemMenuOpen:
            return SystemMenuOpen();
        case kMenuCommand:
            return RunMenuCommand();
        case kSettingsScreen:  // the group's last; RunState sends no other here
        default:
            if (const HRESULT hr = StartConfigScreen(&mouse_); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            TheFrameTimer().SetStarted();
            return SetState(kEnterMenu);
    }
}

HRESULT CTWork_Title::RunClose() {
    switch (state_) {
        case kStartClose:
            // The music fades out over the same 1000 ms as the picture.
            if (const HRESULT hr = Sound().bgmControl(0, kTitleMusic, false, kFadeMs, 0);
                Failed(hr))
                ReportHResultError(SRCLOC, hr);  // a silent close is still a close
            if (const HRESULT hr = StartFade(0); Failed(hr))
                return hr;
            return SetState(kClosing);
        case kClosing:
            // A skip steps the closing fade by its full length, so the check below can find it
            // finished in this same Move.
            if (SkipRequested()) {
                CTWrok_Fade* fade = nullptr;
                if (fadeTask_ && Succeeded(GetTaskWork(fadeTask_, &fade)))
                    (void)fade->Step(fade->GetTime());  // runs to its end; cannot fail
            }
            if (IsFadeTaskRunning(fadeTask_))
                return S_OK;
            // The report goes out after the fade has ended and drawing has stopped. kIdle then
            // makes RunState return at once, so the choice is reported a single time.
            backgroundOn_ = false;
            DisableTask(node_);
            SendResult();
            return SetState(kIdle);
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_INVALIDARG;
    }
}

// Loads the scene, waits, and later fades it in. kBgReady is reached twice, once when loading is
// done and again when the fade has ended; backgroundOn_ tells the two apart. Both times the
// machine rests until RunState sets another state.
HRESULT CTWork_Title::RunBackground(std::uint32_t ms) {
    switch (bgState_) {
        case kBgOff:
        case kBgReady:
            return S_OK;
        case kBgOpenScene: {
            HRESULT hr = engine::SLGPrepareSceneRender(&scene_);
            if (Succeeded(hr))
                hr = scene_.OpenFile("gd.arc", "title_wood.wed");
            if (Succeeded(hr))
                hr = scene_.ReadScene();
            if (Succeeded(hr))
                hr = scene_.ReadSurfaceChunk();
            if (Succeeded(hr))
                hr = scene_.ReadTextureChunk();
            if (Succeeded(hr))
                hr = scene_.ReadInfoChunk();
            if (Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            engine::SSceneViewSettings view;
            (void)scene_.GetViewSettings(&view);  // always 0
            // The settings are copied as raw bytes into view_, where DrawUnderFrame reads single
            // elements by index. The assertion keeps the copy from running past either object.
            static_assert(sizeof(view) == sizeof(view_));
            std::memcpy(view_.data(), &view, sizeof(view));
            if (hr = scene_.LoadTexture(false); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            bgTimer_ = 0;
            overlayAlpha_ = 255;
            return SetBackgroundState(kBgAwaitTexture);
        }
        case kBgAwaitTexture: {
            HRESULT error = S_OK;
            const bool done = scene_.IsTextureLoadingFinished(&error);
            if (Failed(error))
                return ReportFailedCall(SRCLOC, error);
            // Texture loading is polled once per Move, so the screen's own states go on meanwhile.
            if (!done)
                return S_OK;
            // From now on OnDeviceReset has to update the scene's texture again after a reset.
            backgroundReady_ = true;
            if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            // The scene file stays open until texture loading has finished and the texture has
            // been updated.
            scene_.CloseFile();
            return SetBackgroundState(kBgLoaded);
        }
        case kBgLoaded:
            return SetBackgroundState(kBgReady);
        case kBgShow:
            bgTimer_ = 0;
            // The overlay starts opaque in the same step that turns the background on, so the
            // scene does not flash up before its fade.
            overlayAlpha_ = 255;
            backgroundOn_ = true;
            scene_.SetCameraProjection(72, 1.3333334f, 50, 40000);
            scene_.SetCameraEye(881, 295, -2151);
            scene_.SetCameraTarget(1036, 86, -674);
            return SetBackgroundState(kBgFadeIn);
        case kBgFadeIn:
            bgTimer_ += ms;
            // The overlay is the inverse of the ramp: at 250 ms the ramp is 63 and the overlay
            // 192.
            overlayAlpha_ = 255u - Ramp(bgTimer_, kFadeMs);
            if (bgTimer_ > kFadeMs - 1) {
                bgTimer_ = kFadeMs;
                return SetBackgroundState(kBgShown);
            }
            return S_OK;
        case kBgShown:
            return SetBackgroundState(kBgReady);
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_INVALIDARG;
    }
}

// The items are destroyed before buttons_ is cleared, since each button item keeps a pointer to
// its entry there. A second call does no harm, as rootItem_ is null by then.
void CTWork_Title::DestroyRootItem() {
    if (rootItem_)
        (void)GsUIF::g_UIControl.DestroyItem(rootItem_);  // false only for an item the tree lost
    rootItem_ = nullptr;
    for (SButton& button : buttons_)
        button = SButton{};
    buttonCount_ = 0;
}

// Replaces the current page with a new one, still disabled so that it takes no input during its
// fade; kEnterMenu enables it. buttonCount_ and page_ are set at the very end, so after a failure
// the count stays 0 and no half-built page is drawn.
HRESULT CTWork_Title::BuildPage(std::uint32_t page) {
    DestroyRootItem();
    GsUIFItemDesc desc{};
    desc.id = kRootItemId;
    desc.flags = GsUIF::kGroupHead;
    desc.width = 800;
    desc.height = 600;
    desc.linkUp = desc.linkLeft = kLinkPrevious;
    desc.linkDown = desc.linkRight = kLinkNext;
    rootItem_ = GsUIF::g_UIControl.CreateItem(nullptr, "Item", &desc, nullptr);
    if (!rootItem_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    rootItem_->SetProc(&TitleItemProc);
    // TitleItemProc receives this pointer as its user argument, so the item must not outlive the
    // work.
    rootItem_->SetUserData(this);
    rootItem_->SetLayer(GsUIF::g_UIControl.GetLayer());
    rootItem_->SetEnable(false);

    std::uint32_t count = 0;
    const STitleButtonDesc* descs = TitleButtons(page, &count);
    const std::uint32_t flags = GetProgressFlags();
    for (std::uint32_t i = 0; i < count; ++i) {
        bool enabled = true;
        // On the main page, button 2, which leads to the extras, needs bit 0 of the progress
        // flags. Button 3, the part selection, needs at least one of the bits 28 to 30.
        if (page == kMainPage && i == 2)
            enabled = (flags & 0x1) != 0;
        else if (page == kMainPage && i == 3)
            enabled = (flags & 0x70000000) != 0;
        SButton& button = buttons_[i];
        // The entry is filled in before the item is created, because the item is handed its
        // address. The item pointer itself can follow only after creation.
        button = SButton{nullptr, enabled ? kNormal : kDisabledImage, descs[i].cells, this, i};
        GsUIFItemDesc item{};
        item.id = static_cast<std::uint16_t>(i);
        item.flags = enabled ? GsUIF::kFocusable | GsUIF::kGroupHead : GsUIF::kDisabled;
        item.x = descs[i].x;
        item.y = descs[i].y;
        item.width = descs[i].width;
        item.height = descs[i].height;
        item.linkUp = item.linkLeft = kLinkPrevious;
        item.linkDown = item.linkRight = kLinkNext;
        item.ownerData = &button;
        button.item = GsUIF::g_UIControl.CreateItem(rootItem_, "Button", &item, nullptr);
        if (!button.item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    buttonCount_ = count;
    page_ = page;
    return S_OK;
}

// Picks the button for the keyboard focus: the load button when any local save from 1 to 100
// exists, otherwise the new game. The search stops at the first save found, so with no saves it
// asks for the attributes of all 100 slots.
GsUIF::CItem* CTWork_Title::DefaultButton() const {
    if (page_ == kExtrasPage)
        return buttons_[0].item;
    for (std::uint32_t slot = 1; slot <= kLastSaveSlot; ++slot)
        if (GetLocalSaveAttributes(slot) != os::kInvalidFileAttributes)
            return buttons_[1].item;
    return buttons_[0].item;
}

// Carries out a button by table: a choice to keep, a sound and the state that follows. The root
// item is disabled first, so no second button can be activated while the title moves on.
void CTWork_Title::Activate(std::uint32_t index) {
    if (rootItem_)
        rootItem_->SetEnable(false);
    struct SAction {
        std::int32_t choice;  // -1: none
        std::int32_t sound;
        std::uint32_t next;
    };
    // A choice of -1 leaves choice_ alone. Button 1 plays sound 1 and goes to kBeforeLoadScreen,
    // and choice_ becomes kChoiceLoad later, when a slot has been picked.
    static constexpr SAction kMain[] = {
        {kChoiceNewGame, 3, kStartClose}, {-1, 1, kBeforeLoadScreen},
        {-1, 1, kStartPageSwitch},        {kChoicePartSelect, 1, kStartClose},
        {kChoiceQuit, 1, kStartClose},
    };
    static constexpr SAction kExtras[] = {
        {kChoiceExtrasCg, 3, kStartClose},
        {kChoiceExtrasScenes, 3, kStartClose},
        {kChoiceExtrasMusic, 3, kStartClose},
        {-1, 1, kStartPageSwitch},
    };
    const SAction* table = page_ == kExtrasPage ? kExtras : kMain;
    if (index >= (page_ == kExtrasPage ? std::size(kExtras) : std::size(kMain)))
        return;
    const SAction& action = table[index];
    if (action.choice >= 0)
        choice_ = action.choice;
    (void)Sound().requestSystemSe(action.sound);  // one a frame; a second request is dropped
    (void)SetState(action.next);                  // a valid state: cannot fail
}

// Handles the commands that work without a focused button. On the extras page these are the two
// ways back; on the main page the system menu is tested before loading and loading before the
// settings, so one Move starts a single action even if several are pressed.
HRESULT CTWork_Title::MenuInput() {
    const std::uint32_t pressed = input_.pressed;
    if (page_ == kExtrasPage) {
        if ((pressed & (kRightButton | kCancel)) == 0)
            return S_OK;
        mouse_ = (pressed & kRightButton) != 0 ? 1 : 0;
        rootItem_->SetEnable(false);
        (void)Sound().requestSystemSe(2);  // false only when one is queued this frame
        return SetState(kStartPageSwitch);
    }
    if ((pressed & (kRightButton | kMenu)) != 0) {
        // If both are pressed in the same frame, the right button wins and the menu opens without
        // a focused entry.
        mouse_ = (pressed & kRightButton) != 0 ? 1 : 0;
        rootItem_->SetEnable(false);
        (void)Sound().requestSystemSe(1);  // false only when one is queued this frame
        if (const HRESULT hr = SetState(kBeforeSystemMenu); Failed(hr))
            return hr;
        return OpenSystemMenu();
    }
    if ((pressed & kLoad) != 0) {
        mouse_ = 0;
        rootItem_->SetEnable(false);
        (void)Sound().requestSystemSe(1);  // false only when one is queued this frame
        return SetState(kBeforeLoadScreen);
    }
    if ((pressed & kSettings) != 0) {
        mouse_ = 0;
        rootItem_->SetEnable(false);
        TheFrameTimer().SetStarted();
        (void)Sound().requestSystemSe(1);  // false only when one is queued this frame
        return SetState(kSettingsScreen);
    }
    return S_OK;
}

void CTWork_Title::SendResult() {
    // slot_ may still hold a system menu command from Notify, so it is passed on for a load and
    // replaced by 0 for every other choice.
    const auto slot = static_cast<std::intptr_t>(choice_ == kChoiceLoad ? slot_ : 0);
    TaskReport result{node_, static_cast<std::uint32_t>(choice_),
                      static_cast<std::uintptr_t>(slot)};
    (void)node_->NotifyParent(TaskMessage::ChildReport, &result);  // the answer is not used
}

bool CTWork_Title::OnDeviceLost() {
    engine::RunPendingDeviceCallback();
    return true;
}

bool CTWork_Title::OnDeviceReset() {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    if (const HRESULT hr = engine::SLGPrepareSceneRender(&scene_); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    // A reset during loading needs no update here: kBgAwaitTexture does the first one itself when
    // the texture arrives.
    if (backgroundReady_) {
        if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return false;
        }
    }
    return true;
}

HRESULT CTWork_Title::DrawButtons() {
    HRESULT hr = batch_.SetTexture(textures_[0].Get());
    if (Succeeded(hr))
        hr = batch_.SetBlendMode(0);
    for (std::uint32_t i = 0; Succeeded(hr) && i < buttonCount_; ++i) {
        const SButton& button = buttons_[i];
        // An image number above 3 falls back to the fourth picture, which keeps the index inside
        // the four cells.
        const STitleCell& cell = button.cells[std::min<std::uint32_t>(button.image, 3)];
        const gpu::Rect source{cell.srcX, cell.srcY, cell.srcX + cell.width,
                               cell.srcY + cell.height};
        const GsUIFItemDesc& desc = button.item->GetDesc();
        // The quad is placed by its centre so that the page switch scales a button about its
        // middle. For the first main button, at (257, 366) and 286 by 42, the centre offset is
        // (143, 21) and the position (400, 387).
        const float centreX = static_cast<float>(desc.width) / 2 - static_cast<float>(cell.offsetX);
        const float centreY =
            static_cast<float>(desc.height) / 2 - static_cast<float>(cell.offsetY);
        const std::int32_t x = desc.x + cell.offsetX + static_cast<std::int32_t>(centreX);
        const std::int32_t y = desc.y + cell.offsetY + static_cast<std::int32_t>(centreY);
        hr = batch_.AddTransformedQuad(x, y, &source, centreX, centreY, scaleX_, scaleY_, 0,
                                       0xFFFFFF, buttonAlpha_);
        if (hr == S_FALSE)
            hr = S_OK;  // a zero scale adds nothing
    }
    if (Succeeded(hr))
        hr = batch_.Draw(&g_Graphics, nullptr);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Draws the scene, its bloom and the dark overlay. S_FALSE means that the graphics scene could not
// be begun again after the bloom; DrawLayers passes it up and TitleDraw then leaves out its
// EndScene.
HRESULT CTWork_Title::DrawUnderFrame(std::uint32_t ms) {
    HRESULT hr = S_OK;
    g_Graphics.ResetViewport();
    g_Graphics.SetDefaultTransforms();
    g_Graphics.ApplyDefaultStateBlock();
    if (hr = scene_.Draw(static_cast<float>(ms), &camera_); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    g_Graphics.ResetViewport();
    // Bloom needs the scene's own setting, the player's heavy effects setting and both textures;
    // otherwise the picture is left as drawn.
    if (view_[8] != 0 && g_SystemInf.GetHeavyEffects(false) != 0 && g_BloomTexture0 != nullptr &&
        g_BloomTexture1 != nullptr) {
        (void)g_Graphics.EndScene();  // the bloom pass draws outside the scene
        // A failed bloom has reported itself; the frame goes on without it.
        (void)SLGRenderBloom(g_Graphics.GetDevicePointer(), g_BloomTexture0, g_BloomTexture1,
                             view_[9], view_[10] & 0xFF, view_[11] & 0xFF);
        if (Failed(g_Graphics.BeginScene()))
            return S_FALSE;
    }
    g_Graphics.ResetViewport();
    if (overlayAlpha_ > 0) {
        if (hr = draw2d::FillRectangle(&g_Graphics, nullptr, 0, 0, 1, 1, 0, 0,
                                       static_cast<std::uint16_t>(overlayAlpha_), 0);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CTWork_Title::DrawLayers(std::uint32_t ms) {
    HRESULT hr = S_OK;
    if (backgroundOn_) {
        // Under an opaque frame the room, its bloom and the fade are drawn
        // hidden: every state and animation step as before, no pixel. The
        // frame draws in the reset viewport; it must be the whole target.
        g_Graphics.ResetViewport();
        gpu::Device* device = g_Graphics.GetDevicePointer();
        const gpu::Surface* target = device != nullptr ? device->RenderTarget() : nullptr;
        gpu::Viewport view{};
        // A missing device leaves target null, and the test stops there before device is used.
        const bool hidden = target != nullptr && device->GetViewport(&view) == gpu::kOk &&
                            view.x == 0 && view.y == 0 && view.width == target->Width() &&
                            view.height == target->Height() &&
                            frame_.Hides({0, 0, static_cast<std::int32_t>(view.width),
                                          static_cast<std::int32_t>(view.height)});
        if (hidden)
            device->SetDrawsHidden(true);
        const HRESULT under = DrawUnderFrame(ms);
        // Switched back before the result is looked at; an early return would otherwise leave all
        // later drawing hidden.
        if (hidden)
            device->SetDrawsHidden(false);
        // Anything but S_OK ends the frame here, S_FALSE included, because no scene is open for
        // the frame and the pictures to draw in.
        if (under != S_OK)
            return under;
        if (hr = frame_.Draw(&g_Graphics, nullptr); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    auto picture = [this](std::int32_t x, std::int32_t y, const gpu::Rect& source,
                          std::uint16_t alpha) {
        return draw2d::DrawSprite(&g_Graphics, nullptr, x, y, textures_[0].Get(), &source, 0, 0, 1,
                                  1, 0, 0xFFFFFF, alpha, 0);
    };
    // The strip is 548 by 37, so (126, 281) centres it on the 800 by 600 screen.
    if (stripAlpha_ > 0 && Failed(hr = picture(126, 281, kStripSource, stripAlpha_)))
        return ReportFailedCall(SRCLOC, hr);
    if (titleAlpha_ > 0) {
        if (Failed(hr = picture(155, 64, kTitleSourceA, titleAlpha_)) ||
            Failed(hr = picture(587, 304, kTitleSourceB, titleAlpha_)))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (buttonAlpha_ > 0 && buttonCount_ > 0)
        return DrawButtons();
    return S_OK;
}

HRESULT CTWork_Title::Render(std::uint32_t ms) {
    return DrawLayers(ms);
}

// Serves the root item and receives its buttons' notifications. It keeps each button's picture in
// step with its state, notes the input device in mouse_, and passes an activation on to Activate.
// Other messages go to the standard form procedure.
std::int32_t TitleItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* work = static_cast<CTWork_Title*>(user);
    if (message == GsUIF::kMsgInitialFocus && payload && work) {
        // The form's own initial focus is the first button, whatever DefaultButton would choose.
        static_cast<GsUIF::SInitialFocusPayload*>(payload)->target = work->buttons_[0].item;
        return 0;
    }
    if (message != GsUIF::kMsgNotify || !payload || !work)
        return GsUIF::ItemFormProc(item, message, payload, user);
    const auto* notify = static_cast<const GsUIF::SNotify*>(payload);
    auto* button =
        notify->item ? static_cast<CTWork_Title::SButton*>(notify->item->GetOwnerData()) : nullptr;
    // An item without owner data is none of the page's buttons, so its notification is dropped.
    if (!button)
        return 0;
    switch (notify->code) {
        case 1:
        case 5:
        case 6:
            button->image = CTWork_Title::kNormal;
            break;
        case 2:
        case 3:
            button->image = CTWork_Title::kFocused;
            work->mouse_ = 0;
            (void)Sound().requestSystemSe(0);  // one a frame; a second request is dropped
            break;
        case 4:
            button->image = CTWork_Title::kPressed;
            break;
        case 9:
        case 10:
            button->image = CTWork_Title::kFocused;
            // Code 9 counts as the mouse and code 10 does not. RunMenuStates and the load screen
            // use this later.
            work->mouse_ = notify->code == 9 ? 1 : 0;
            work->Activate(button->index);
            break;
        default:
            break;
    }
    return 0;
}

HRESULT TMakeTitle(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                   std::uint32_t drawPriority) {
    return MakeWorkTask<CTWork_Title>(slot, parent, movePriority, drawPriority);
}

TaskResult TitleMove(CTaskInfo* task) {
    CTWork_Title* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    if (Succeeded(hr)) {
        // Input is read once per frame and handed down, so all states of one Move see the same
        // keys.
        STitleInput input;
        ReadTitleInput(&input);
        hr = work->Move(input, TheFrameTimer().GetFrameDelta());
    }
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

TaskResult TitleDraw(CTaskInfo* task) {
    CTWork_Title* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    // If the scene cannot be begun, the frame is left out and the task goes on; it is not treated
    // as an error.
    if (Succeeded(g_Graphics.BeginScene())) {
        hr = work->Render(TheFrameTimer().GetFrameDelta());
        // S_FALSE says the scene is already closed. After a real failure it is still open, so it
        // is ended before the error is reported.
        if (hr != S_FALSE) {
            if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
                ReportHResultError(SRCLOC, ended);
        }
        if (Failed(hr)) {
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return TaskResult::Error;
        }
    }
    return TaskResult::Continue;
}

HRESULT TitleNotify(CTaskInfo* task, std::uint32_t code, void* payload) {
    CTWork_Title* work = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &work); Failed(hr))
        return S_OK;  // reported by the lookup
    // The answer must be passed through, since S_FALSE is how Notify keeps the popup open.
    return work->Notify(code, payload);
}

bool TitleDeviceLost(CTaskInfo* task) {
    CTWork_Title* work = nullptr;
    // Without a work there is nothing to let go, so a failed lookup still answers true; the reset
    // below answers false in that case.
    return Failed(GetTaskWork(task, &work)) || work->OnDeviceLost();
}

bool TitleDeviceReset(CTaskInfo* task) {
    CTWork_Title* work = nullptr;
    if (Failed(GetTaskWork(task, &work)))
        return false;
    return work->OnDeviceReset();
}

}  // namespace talvenia::game
