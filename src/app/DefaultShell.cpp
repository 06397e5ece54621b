#include "app/DefaultShell.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/AppGlobals.h"
#include "app/BootConfig.h"
#include "app/DeviceCreation.h"
#include "app/FirstTaskChain.h"
#include "app/GameDataSteps.h"
#include "app/LocalSaveSteps.h"
#include "app/MainLoop.h"
#include "app/MouseWheel.h"
#include "app/SettingsSheetHost.h"
#include "app/SideWork.h"
#include "app/StartUpSteps.h"
#include "app/WindowCommands.h"
#include "app/WindowProc.h"
#include "engine/advobject/Manager.h"
#include "engine/advwindow/WindowSkins.h"
#include "engine/backlog/Backlog.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/effect/Transition.h"
#include "engine/movie/MovieTask.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/AutoSave.h"
#include "engine/saveload/SaveLoad.h"
#include "engine/configmode/ConfigMode.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SystemInfFile.h"
#include "engine/settings/SettingsSheet.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/screens/WaitScreen.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundStack.h"
#include "engine/sound/VoiceDucking.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "engine/tray/PopupMenu.h"
#include "engine/ui/UIFControl.h"
#include "game/adv/AdvGameData.h"
#include "game/adv/AdvPart.h"
#include "game/adv/AdvWork.h"
#include "game/adv/SubTasks.h"
#include "game/battle/view/BattleAnimePresentation.h"
#include "game/extras/AppendixPart.h"
#include "game/extras/AppendixStory.h"
#include "game/extras/AppendixVoiceSave.h"
#include "game/logo/LogoPart.h"
#include "game/slg/windows/PartyInfoWndBattle.h"
#include "game/logo/LogoPartWork.h"
#include "game/staffroll/StaffRole.h"
#include "game/staffroll/StaffRoleWork.h"
#include "game/title/TitlePart.h"
#include "lib/image/PngWriter.h"
#include "lib/base/ProductInfo.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/bootcfg/BootScript.h"
#include "platform/input/InputScript.h"
#include "platform/os/Clock.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/window/Window.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::app {

namespace {

// The recollection's new-game set-up of the story state before a replay.
HRESULT RunLocalSaveDefault() {
    SStartUpStepContext context;
    return RunStartUpSteps(StartUpStep::LocalSaveDefault, StartUpStep::LocalSaveDefault, context);
}

// The recollection replays a scene with the story part itself.
HRESULT CreateReplayAdventure(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                              const SAdventureStart& start) {
    const AdvPart::SAdvSceneReplayStart replay{start.scenario, start.label};
    return AdvPart::CreateAdventureTask(slot, parent, movePriority, nullptr, &replay);
}

// The virtual clock of runs with a fixed frame time: written by the main
// thread's frames, read by the frame timer from any thread.
std::atomic<std::uint32_t> g_virtualNow{0};

// A worker job of a repeatable run finishes before the next frame.
constexpr std::uint32_t kWorkerWaitLimitMs = 30000;
// A replay script is a line an event: this is hours of input.
constexpr std::uint64_t kInputScriptLimit = 64u << 20;

HRESULT MakeScreenCopyTexture(SStartUpStepContext&) {
    return CreateScreenCopyTexture();
}

HRESULT MakeBloomTextures(SStartUpStepContext&) {
    return talvenia::engine::SLGCreateBloomTextures(&g_Graphics, &talvenia::engine::g_BloomTexture0,
                                                    &talvenia::engine::g_BloomTexture1);
}

void DeleteBloomTextures() {
    for (talvenia::engine::CVTexture** slot :
         {&talvenia::engine::g_BloomTexture0, &talvenia::engine::g_BloomTexture1}) {
        if (*slot != nullptr)
            g_Graphics.DeleteTexture(*slot);
        *slot = nullptr;
    }
}

HRESULT MakeTransitionResources(SStartUpStepContext&) {
    return talvenia::engine::InitTransitionManager();
}

// The dialogs' pictures and frames on the worker, their upload after the job.
HRESULT MakeDialogResources(SStartUpStepContext&) {
    if (const HRESULT hr = talvenia::engine::InitMessageDialogSkin(); Failed(hr))
        return hr;
    return talvenia::engine::InitQueryDialogSkin();
}

HRESULT UploadDialogPictures(SStartUpStepContext&) {
    return talvenia::engine::UploadDialogTextures();
}

// The live scene object manager, once the device exists; reset at shutdown.
HRESULT StartSceneObjects(SStartUpStepContext&) {
    return talvenia::engine::AdvObject::GetObjectManager().Initialize(
        kVirtualScreenWidth, kVirtualScreenHeight, GetTaskController(), &g_Graphics, 10);
}

// The live sound manager on the task controller, with the channels.
HRESULT StartSoundManager(SStartUpStepContext&) {
    talvenia::engine::AdvSound::CSndManager& manager =
        talvenia::engine::AdvSound::GetSoundManager();
    if (const HRESULT hr = manager.Attach(GetTaskController(), true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (!talvenia::engine::RegisterScriptSoundTypes(&manager) ||
        !talvenia::engine::RegisterScriptSoundBanks(&manager))
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

HRESULT StartSoundStack(SStartUpStepContext&) {
    return talvenia::engine::AdvSound::GetSoundStack().Init(
        &talvenia::engine::AdvSound::GetSoundManager());
}

HRESULT StartWindowSkins(SStartUpStepContext& context) {
    return talvenia::engine::AdvWindow::StartWindowSkinInit(context.jobId);
}

HRESULT LoadPopupMenuTexture(SStartUpStepContext&) {
    return talvenia::engine::GsMenu::LoadMenuResources();
}

// The steps whose font table InitApplication started and nobody built yet.
IInitSteps* g_startedFontTable = nullptr;
// The device steps whose system sounds may still be loading.
CDeviceSteps* g_startedSounds = nullptr;

// The wait screen's picture, decoding while the device is made.
struct SStartedPicture {
    CSideWork work;
    engine::SDecodedWaitScreenPicture picture;
};
std::unique_ptr<SStartedPicture> g_startedPicture;

HRESULT FinishStartedFontTable() {
    IInitSteps* steps = std::exchange(g_startedFontTable, nullptr);
    return steps != nullptr ? FinishFontTable(*steps) : S_OK;
}

// The wait screen's picture, decoded since the device's creation, is copied
// in while the font table is built (once its digests are in) and the system
// sounds load, each beside it (CSideWork). All are done before the screen
// shows, so a damaged font still ends the run before anything is drawn,
// with the same reports and box; when several fail, the one told is the
// one the order before told: the sounds (the device's step), the fonts, the
// picture.
HRESULT StartWaitScreen(SStartUpStepContext&) {
    IInitSteps* fonts = std::exchange(g_startedFontTable, nullptr);
    HRESULT built = S_OK;
    CSideWork builder;
    if (fonts != nullptr)
        builder.Start([fonts, &built] { built = fonts->BuildFontTable(); });
    if (std::unique_ptr<SStartedPicture> picture = std::exchange(g_startedPicture, nullptr)) {
        picture->work.Wait();
        HandDecodedWaitScreenPicture(std::move(picture->picture));
    }
    const HRESULT hr = InitWaitScreen();
    builder.Wait();
    if (g_startedSounds != nullptr)
        if (const HRESULT sounds = g_startedSounds->FinishStaticSounds(); Failed(sounds))
            return sounds;
    if (fonts != nullptr)
        if (const HRESULT told = TellFontTableResult(built); Failed(told))
            return told;
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return ShowWaitScreen(0);
}

// A presented frame's pixels (B, G, R, x bytes) for the PNG writer as R, G, B.
void PresentedPixel(lib::SPixelRequest* request, void* user) {
    const auto* image = static_cast<const gpu::PresentedImage*>(user);
    const auto* bgrx = reinterpret_cast<const std::uint8_t*>(
        &image->pixels[static_cast<std::size_t>(request->y) * image->width + request->x]);
    request->pixel[0] = bgrx[2];
    request->pixel[1] = bgrx[1];
    request->pixel[2] = bgrx[0];
}

std::uint32_t AppendBytes(const void* bytes, std::uint32_t count, std::uint32_t, void* user) {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    static_cast<std::vector<std::uint8_t>*>(user)->insert(
        static_cast<std::vector<std::uint8_t>*>(user)->end(), b, b + count);
    return lib::kGrOk;
}

std::uint32_t FlushNothing(void*) {
    return lib::kGrOk;
}

// An RGB PNG of the frame, made anew at path and never through a link left
// there. The image library's writer gives libpng's bytes in about half of
// libpng's time, which the first frame's capture waits for.
bool WriteFramePng(const char* path, const gpu::PresentedImage& image) {
    if (image.pixels.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
        image.width > static_cast<std::uint32_t>(INT32_MAX) ||
        image.height > static_cast<std::uint32_t>(INT32_MAX))
        return false;
    std::vector<std::uint8_t> png;
    lib::CPngWriter writer;
    const lib::SRect rect = {0, 0, static_cast<std::int32_t>(image.width),
                             static_cast<std::int32_t>(image.height)};
    if (writer.SetWriteCallbacks(AppendBytes, FlushNothing, nullptr, nullptr, &png) != lib::kGrOk ||
        writer.Write(&rect, PresentedPixel, const_cast<gpu::PresentedImage*>(&image), 2) !=
            lib::kGrOk ||
        png.size() > UINT32_MAX)
        return false;
    os::ScopedHandle file(os::CreateFileNoLink(path, os::kAccessWrite, os::kShareNone,
                                               os::FileDisposition::CreateAlways));
    std::uint32_t done = 0;
    // A close that fails can lose the last bytes written.
    return file.Valid() &&
           os::WriteFile(file.Get(), png.data(), static_cast<std::uint32_t>(png.size()), &done) &&
           done == png.size() && file.Close();
}

bool ParseCaptures(const std::string& text, std::map<std::uint32_t, std::string>* out) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(at, end - at);
        const std::size_t eq = item.find('=');
        char* stop = nullptr;
        const unsigned long frame =
            eq == std::string::npos ? 0 : std::strtoul(item.c_str(), &stop, 10);
        if (frame == 0 || stop != item.c_str() + eq || eq + 1 >= item.size())
            return false;
        (*out)[static_cast<std::uint32_t>(frame)] = item.substr(eq + 1);
        at = end + 1;
    }
    return true;
}

}  // namespace

std::uint32_t VirtualClock() {
    return g_virtualNow;
}

void ResetVirtualClock() {
    g_virtualNow = 0;
}

namespace {

// An unset option is 0; a set one is decimal digits alone, within 32 bits.
bool ReadCountOption(const char* name, std::uint32_t* out) {
    const std::string text = os::GetEnvironment(name);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
    if (text.empty() || (r.ec == std::errc() && r.ptr == text.data() + text.size() &&
                         text.front() >= '0' && text.front() <= '9')) {
        if (text.empty())
            *out = 0;
        return true;
    }
    Report(SRCLOC, ReportLevel::Error, "%s: not a count \"%s\"", name, text.c_str());
    return false;
}

}  // namespace

bool ReadRunOptions(SRunOptions* options) {
    *options = SRunOptions{};
    if (!ReadCountOption("TALVENIA_EXIT_AFTER_FRAMES", &options->exitAfterFrames) ||
        !ReadCountOption("TALVENIA_FRAME_MS", &options->fixedFrameMs))
        return false;
    if (!engine::SoundOutputOptionIsKnown()) {
        Report(SRCLOC, ReportLevel::Error, "TALVENIA_AUDIO: not sdl, null or none");
        return false;
    }
    const std::string boot = os::GetEnvironment("TALVENIA_BOOT_SCRIPT");
    if (!bootcfg::BootScriptIsWellFormed(boot)) {
        Report(SRCLOC, ReportLevel::Error, "TALVENIA_BOOT_SCRIPT: bad script \"%s\"", boot.c_str());
        return false;
    }
    const std::string captures = os::GetEnvironment("TALVENIA_CAPTURE");
    if (!ParseCaptures(captures, &options->captures)) {
        Report(SRCLOC, ReportLevel::Error, "TALVENIA_CAPTURE: bad list \"%s\"", captures.c_str());
        return false;
    }
    const std::string script = os::GetEnvironment("TALVENIA_INPUT_SCRIPT");
    if (script.empty())
        return true;
    std::string text;
    if (!os::ReadWholeFile(script.c_str(), kInputScriptLimit, &text)) {
        Report(SRCLOC, ReportLevel::Error, "input script \"%s\" cannot be read (error %u)",
               script.c_str(), static_cast<unsigned>(os::GetLastError()));
        return false;
    }
    std::size_t badLine = 0;
    if (input::ParseInputScript(text.data(), text.size(), &options->events, &badLine) != S_OK) {
        Report(SRCLOC, ReportLevel::Error, "input script \"%s\": bad line %zu", script.c_str(),
               badLine);
        return false;
    }
    options->replay = true;
    return true;
}

CDefaultShell::CDefaultShell(SRunOptions options) : options_(std::move(options)) {
    if (options_.fixedFrameMs != 0) {
        ResetVirtualClock();
        TheFrameTimer().SetClock(&VirtualClock);
        initSteps_.SetSeedClock(&VirtualClock);
    }
    if (options_.replay)
        input_.SetReplay(std::move(options_.events));
    InstallSettingsSheetHost([this] { ShowClassCursor(true); },
                             [this](bool acquire) {
                                 if (!acquire)
                                     input_.ReleasePads();
                                 else
                                     (void)input_.AcquirePads();  // reported inside
                             },
                             &initSteps_.Cursors(), [this] { return input_.UsesGamePads(); },
                             [this] { return input_.PadSystem(); });
}

CDefaultShell::~CDefaultShell() {
    RemoveSettingsSheetHost();
    g_startedFontTable = nullptr;
    g_startedSounds = nullptr;
    g_startedPicture.reset();
    engine::ShutdownAutoSave();
    SetLogoSkipInput(nullptr);
    SetTitlePartEntry(nullptr);
    SetTitlePartHost({});
    AdvPart::SetAdvPartHost({});
    game::battle::SetBattlePartyWindow(nullptr);
    SetStoryPartEntry(nullptr);
    SetAppendixStoryHost({});
    SetVoiceSaveHost({});
    SetStaffRoleHost({});
    SetStaffRoleClock(nullptr);
    talvenia::engine::ReleaseTransitionManager();
    DeleteScreenCopyTexture();
    DeleteBloomTextures();
    device_.reset();
    initSteps_.Release();
    if (options_.fixedFrameMs != 0)
        TheFrameTimer().SetClock(nullptr);
}

bool CDefaultShell::OpenSettingsSheet() {
    // The settings-only run: the sheet is the only window, with no owner.
    return engine::ShowSettingsSheet(nullptr, nullptr, nullptr, true);
}

CThreadWorker* CDefaultShell::Worker() {
    return device_ != nullptr ? &device_->Worker() : nullptr;
}

HRESULT CDefaultShell::ProbeDesktop() {
    if (!window::GetDesktopMode(&AppGlobals().DesktopDisplayMode))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
    return S_OK;
}

HRESULT CDefaultShell::InitApplication() {
    const HRESULT hr = app::InitApplication(initSteps_);
    windowOpen_ = AppGlobals().MainWindow != nullptr;
    if (Succeeded(hr))
        g_startedFontTable = &initSteps_;
    return hr;
}

HRESULT CDefaultShell::BootAndCreateDevice(bool boot) {
    // A chooser the player answers comes after the fonts' failures.
    if (boot || g_SystemInf.GetShowBootDialog())
        if (const HRESULT fonts = FinishStartedFontTable(); Failed(fonts))
            return fonts;
    SBootConfig block;
    std::uint32_t displayFormat = 0;
    const HRESULT hr = RunBootConfiguration(BootLibrary(), boot, AppGlobals().FullScreenOnly,
                                            &block, &displayFormat);
    if (hr != S_OK)
        return hr;
    // The wait cursor while the device is made; the window's cursor returns
    // with the first set-cursor event.
    if (input::ICursorSystem* cursors = initSteps_.CursorSystem())
        cursors->Set(cursors->System(input::SystemCursor::Wait));
    device_ = std::make_unique<CDeviceSteps>(initSteps_.Runtime(), AppGlobals().MainWindow, &sink_,
                                             &input_);
    g_startedSounds = device_.get();
    // The picture needs only the data folder; its failures are told at the
    // wait screen's step, after those of the device. On a single processor
    // the screen's creation decodes it straight into its texture: decoded
    // ahead it would only add a 4 MB buffer and its copy to the same core.
    if (g_startedPicture == nullptr && CSideWork::RunsBeside()) {
        g_startedPicture = std::make_unique<SStartedPicture>();
        SStartedPicture* started = g_startedPicture.get();
        started->work.Start([started] { DecodeWaitScreenPicture(&started->picture); });
    }
    return CreateDevice(*device_, block, displayFormat);
}

void CDefaultShell::InstallFirstTask() {
    SetStartUpStep(StartUpStep::ScreenCopyTexture, &MakeScreenCopyTexture);
    SetStartUpStep(StartUpStep::BloomTextures, &MakeBloomTextures);
    SetStartUpStep(StartUpStep::WaitScreen, &StartWaitScreen);
    SetStartUpStep(StartUpStep::Transitions, &MakeTransitionResources);
    SetStartUpStep(StartUpStep::SceneObjects, &StartSceneObjects);
    SetStartUpStep(StartUpStep::SoundStack, &StartSoundStack);
    SetStartUpStep(StartUpStep::WindowSkinJob, &StartWindowSkins);
    SetStartUpStep(StartUpStep::SoundManager, &StartSoundManager);
    SetStartUpStep(StartUpStep::PopupMenuTexture, &LoadPopupMenuTexture);
    // No SaveLoadImages step: the save and load screen decodes its sheet when
    // it opens and frees it when it closes, rather than holding both for the run.
    SetStartUpStep(StartUpStep::DialogResources, &MakeDialogResources);
    SetStartUpStep(StartUpStep::DialogTextures, &UploadDialogPictures);
    InstallGameDataSteps();
    InstallLocalSaveSteps();
    engine::InitAutoSave();
    SetLogoSkipInput(&LogoSkipRequested);
    // The title part reaches the shell's story start and the extras through
    // its host.
    SetTitlePartEntry(&TitlePartEntry);
    SetTitlePartHost({&GameStartEntry, &AppGlobals().StartSlot, &AppGlobals().FullScreenOnly,
                      &AppendixPartEntryCg, &AppendixPartEntryRm, &AppendixPartEntryBgm});
    SetAppendixStoryHost({&RunLocalSaveDefault, &CreateReplayAdventure});
    SetVoiceSaveHost({[] { return AppGlobals().InstallFolder.c_str(); }});
    game::battle::InstallBattlePresentation();
    talvenia::engine::SetConfigFullScreenOnly(&AppGlobals().FullScreenOnly);
    // The credits fix the main loop's frame time while they run; with a
    // fixed frame time their running time follows the same virtual clock.
    SetStaffRoleHost({[](std::uint32_t ms) { AppGlobals().FrameTimeOverride = ms; }});
    if (options_.fixedFrameMs != 0)
        SetStaffRoleClock(&VirtualClock);
    // So does the story part; it goes back to the title or into the game
    // start for the next slot.
    SetStoryPartEntry(&AdvPart::AdvPartEnter);
    AdvPart::SetAdvPartHost({&GameStartEntry, &TitlePartEntry, &AppGlobals().StartSlot,
                             &AppGlobals().PlayTimeCounting, &AppGlobals().CheatMode});
    // The battle lets the player change roles in the party window.
    game::battle::SetBattlePartyWindow(&game::slg::BattlePartyInfoWindow());
    if (CTaskInfo* root = GetRootTask())
        root->SetMoveFunc(FirstTaskStep, nullptr);
}

void CDefaultShell::ReleaseStartUpLeftovers() {
    g_startedFontTable = nullptr;
    g_startedSounds = nullptr;
    g_startedPicture.reset();
    device_.reset();
    initSteps_.Release();
}

bool CDefaultShell::LoadSystemInf() {
    return Succeeded(engine::LoadSystemInf());
}

void CDefaultShell::ResetSystemInf() {
    engine::ResetSystemInf();
}

HRESULT CDefaultShell::SaveSystemInf() {
    return engine::SaveSystemInf();
}

bool CDefaultShell::BringToFront() {
    if (!windowOpen_)
        return false;
    return window::PostMessage(kMsgBringToFront);
}

std::uint32_t CDefaultShell::Now() {
    return options_.fixedFrameMs != 0 ? VirtualClock() : os::GetTickCount();
}

void CDefaultShell::Sleep(std::uint32_t ms) {
    // The frame's pacing: a repeatable run moves its clock on instead, once
    // the worker's queue is done, so a load takes the same frames however
    // busy the machine is.
    if (options_.fixedFrameMs != 0) {
        if (CThreadWorker* worker = Worker(); worker != nullptr && worker->IsStarted())
            (void)worker->WaitJob(CThreadWorker::kAllJobs);
        g_virtualNow += options_.fixedFrameMs;
    } else {
        os::Sleep(ms);
    }
}

void CDefaultShell::AddPlayTime(std::uint32_t ms) {
    engine::AddPlayTime(ms);
}

void CDefaultShell::StopAllSounds() {
    talvenia::engine::StopAllSounds();
}

void CDefaultShell::DestroyWidgets() {
    talvenia::engine::GsUIF::g_UIControl.DestroyAll();
}

void CDefaultShell::ShutdownScenarioVariables() {
    engine::ShutdownScenarioVariables();
}

void CDefaultShell::ClearAutoSaveState() {
    engine::ShutdownAutoSave();
}

void CDefaultShell::ClearReadTextFlags() {
    ReadTextFlags().Clear();
    SpareReadTextFlags().Clear();
}

void CDefaultShell::SleepMs(std::uint32_t ms) {
    os::Sleep(ms);
}

bool CDefaultShell::HasDevice() {
    return g_Graphics.GetDevicePointer() != nullptr;
}

bool CDefaultShell::TestDeviceLost() {
    if (!HasDevice())
        return false;
    (void)g_Graphics.TestDeviceLost();  // sets the lost flag read next
    return g_Graphics.IsDeviceLost();
}

HRESULT CDefaultShell::RecoverDevice(bool* stillLost) {
    const HRESULT hr = g_Graphics.RecoverDevice(true);
    *stillLost = g_Graphics.IsDeviceLost();
    return *stillLost ? S_OK : hr;
}

void CDefaultShell::ClearDeviceResetNotice() {
    g_Graphics.ClearResetNotice();
}

bool CDefaultShell::IsVSyncEnabled() {
    return HasDevice() && g_Graphics.IsVSyncEnabled();
}

void CDefaultShell::WorkerTick(std::uint32_t ms) {
    if (CThreadWorker* worker = Worker())
        worker->Tick(ms);
}

bool CDefaultShell::IsWorkerBusy() {
    CThreadWorker* worker = Worker();
    return worker != nullptr && worker->IsBusy();
}

bool CDefaultShell::IsLoadingTaskBusy() {
    return engine::IsLoadingTaskBusy();
}

std::uint32_t CDefaultShell::SettingsFrameTime() {
    return g_SystemInf.GetFrameTime();
}

bool CDefaultShell::PauseWhenInactive() {
    return g_SystemInf.GetPauseWhenInactive();
}

void CDefaultShell::PumpInput() {
    input_.BeginFrame(frames_ + 1);
}

bool CDefaultShell::ReadCursorPosition(int* x, int* y) {
    if (input_.Replaying()) {
        const std::uint32_t packed = input_.PackedMouse();
        *x = static_cast<std::int16_t>(packed & 0xFFFF);
        *y = static_cast<std::int16_t>(packed >> 16);
        return true;
    }
    return window::GetMousePosition(AppGlobals().MainWindow, x, y);
}

void CDefaultShell::SetInputMousePosition(std::uint32_t packed) {
    mouse_ = packed;
    GlobalInput().SetMousePos(packed);
}

bool CDefaultShell::IsForeground() {
    return window::HasInputFocus(AppGlobals().MainWindow) || window::IsHeadless();
}

void CDefaultShell::UpdateInput(bool active, bool justActivated, std::uint32_t delta) {
    input_.Update(active, justActivated, delta);
}

std::uint32_t CDefaultShell::HeldCommands() {
    return GlobalInput().CurrentKeys();
}

std::uint32_t CDefaultShell::TriggeredCommands() {
    return GlobalInput().TriggeredKeys();
}

void CDefaultShell::ClearInputTriggers() {
    GlobalInput().ClearTriggers();
}

void CDefaultShell::KeepDisplayAwake(bool awake) {
    window::SetScreenSaverInhibited(awake);
}

void CDefaultShell::BeginRender() {
    // A screen that cannot become the target has reported itself; the frame
    // then draws straight into the back buffer.
    (void)g_VFS.BeginRender();
}

bool CDefaultShell::RunTaskFrame() {
    ++frames_;
    if (options_.fixedFrameMs != 0) {
        for (std::uint32_t waited = 0; IsWorkerBusy() && waited < kWorkerWaitLimitMs; ++waited)
            os::Sleep(1);
    }
    CTaskController* tasks = GetTaskController();
    if (tasks == nullptr)
        return false;
    const bool go = tasks->RunFrame();
    if (options_.exitAfterFrames != 0 && frames_ == options_.exitAfterFrames)
        window::PostMessage(kMsgDestroy);
    return go;
}

void CDefaultShell::Compose() {
    // The first failure ends the composition: the device is lost or not
    // usable, and Present (or the next loss test) finds out which.
    HRESULT hr = g_VFS.EndRender();
    if (Succeeded(hr))
        hr = g_Graphics.Clear();
    if (Succeeded(hr))
        hr = g_Graphics.BeginScene();
    if (Succeeded(hr)) {
        g_Graphics.ApplyDefaultStateBlock();
        hr = g_Graphics.EndScene();
    }
    if (Succeeded(hr))
        hr = g_VFS.DrawToWindow(g_ScreenFit.x, g_ScreenFit.y, g_ScreenFit.width, g_ScreenFit.height,
                                g_Graphics.GetMinFilter(), g_Graphics.GetMagFilter());
    // The movie lies over the game, which runs on underneath.
    if (Succeeded(hr))
        hr = DrawMoviePlayer(g_Graphics.GetDevicePointer(), TheFrameTimer().GetRawFrameDelta());
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

bool CDefaultShell::IsMoviePlaying() {
    return talvenia::engine::IsMoviePlaying();
}

void CDefaultShell::PlayQueuedSystemSe() {
    if (device_ != nullptr)
        (void)device_->FinishStaticSounds();  // the wait screen's step told a failure
    // The null output's clock keeps up with the frame's time here.
    talvenia::engine::AdvanceSoundClock(TheFrameTimer().GetRawFrameDelta());
    talvenia::engine::PlayQueuedSystemSe();
}

HRESULT CDefaultShell::Present() {
    const HRESULT hr = g_Graphics.Present(nullptr, nullptr, nullptr, nullptr);
    const auto capture = options_.captures.find(frames_);
    if (capture != options_.captures.end())
        CaptureFrame(capture->second);
    if (frames_ == 1 && device_ != nullptr)
        device_->StartAfterFirstFrame();
    return hr;
}

void CDefaultShell::CaptureFrame(const std::string& path) {
    const gpu::PresentedImage image = g_Graphics.GetDevicePointer()->LastPresented();
    if (!WriteFramePng(path.c_str(), image)) {
        Report(SRCLOC, ReportLevel::Error, "frame %u could not be captured to \"%s\"", frames_,
               path.c_str());
        return;
    }
    Report(SRCLOC, ReportLevel::Information, "frame %u captured : %s", frames_, path.c_str());
}

void CDefaultShell::SetWindowTitle(const char* title) {
    window::SetTitle(AppGlobals().MainWindow, title);
}

void CDefaultShell::KillWindowTimer() {
    window::KillTimer(kWindowTimerId);
}

bool CDefaultShell::HasTaskController() {
    return GetTaskController() != nullptr;
}

void CDefaultShell::BroadcastTaskMessage(std::uint32_t message) {
    // Broadcast reports its own failure, and the callers go on regardless.
    if (CTaskController* tasks = GetTaskController())
        (void)tasks->Broadcast(message, nullptr);  // reported inside (see above)
}

void CDefaultShell::PauseWorker() {
    if (CThreadWorker* worker = Worker())
        worker->Pause();
}

void CDefaultShell::StopSceneObjects() {
    talvenia::engine::AdvObject::ResetSceneObjectState();
}

void CDefaultShell::StopSoundManager() {
    talvenia::engine::AdvSound::GetSoundManager().DeleteAll();
}

void CDefaultShell::UpdateVoiceBgmDucking(std::uint32_t delta) {
    (void)talvenia::engine::UpdateVoiceBgmDucking(delta);  // reports its own failure
}

void CDefaultShell::DeleteTaskController() {
    if (device_ != nullptr)
        device_->DeleteTaskController();
}

void CDefaultShell::StopWorker() {
    if (CThreadWorker* worker = Worker())
        worker->Stop();
    SetAppWorker(nullptr);
}

void CDefaultShell::StoreDisplayState(platform::WindowHandle window) {
    // The screen format of the display head is the mode the next start comes
    // up in: 0 for a window, else the back buffer's format.
    if (g_SystemInf.IsWindowed()) {
        int x = 0, y = 0;
        if (window::GetWindowPosition(window, &x, &y))
            g_SystemInf.SetWindowPosition(x, y);
        g_SystemInf.m_Boot.m_nScreenMode = 0;
    } else if (HasDevice()) {
        g_SystemInf.m_Boot.m_nScreenMode =
            static_cast<std::uint32_t>(g_Graphics.GetBackBufferFormat());
    }
}

HRESULT CDefaultShell::SaveGlobalSave() {
    return initSteps_.SaveRecord(SavedRecord::GlobalSave);
}

void CDefaultShell::ReleaseStaticSounds() {
    if (device_ != nullptr)
        (void)device_->FinishStaticSounds();  // reported inside
    talvenia::engine::ReleaseStaticSeSet();
}

void CDefaultShell::ReleaseTextures() {
    talvenia::engine::ReleaseDialogTextures();
    talvenia::engine::ReleaseBacklogTexture();  // when the story part did not
    talvenia::engine::ReleaseSystemTrayTexture();
    talvenia::engine::AdvWindow::ReleaseWindowSkins();
    talvenia::engine::GsMenu::ReleaseMenuResources();
    talvenia::engine::ReleaseSaveLoadTextures();
    talvenia::engine::ReleaseTransitionManager();
}

void CDefaultShell::ReleaseGraphics() {
    DeleteScreenCopyTexture();
    DeleteBloomTextures();
    g_startedSounds = nullptr;
    device_.reset();
}

void CDefaultShell::ReleaseSoundAndFonts() {
    talvenia::engine::ShutdownSoundSystem();
    initSteps_.Release();
}

void CDefaultShell::ReleaseInput() {
    input_.Release();
}

void CDefaultShell::AllowDisplaySleep() {
    windowOpen_ = false;
    window::SetScreenSaverInhibited(false);
}

void CDefaultShell::PostQuit(int code) {
    Report(SRCLOC, ReportLevel::Information, "frames run : %u", frames_);
    window::PostQuit(code);
}

void CDefaultShell::OnSwitchScreenMode() {
    OnToggleWindowMode();
}

void CDefaultShell::OnWindowTimer() {
    if (!AppGlobals().Active)
        return;
    GlobalInput().TickIdleClock();
    const std::uint32_t shape = g_SystemInf.GetCursorShape();
    // Animated cursors step with the timer; the refresh shows the new frame.
    initSteps_.Cursors().Advance(shape, kWindowTimerMs);
    RefreshCursor(*this);
}

void CDefaultShell::OnInput(const input::InputEvent& event) {
    input_.Apply(event);
}

void CDefaultShell::OnWheel(std::int32_t delta) {
    // A replayed session brings its own wheel.
    if (!input_.Replaying())
        AppGlobals().MouseWheel.AddWheelDelta(delta);
}

void CDefaultShell::TestDevice() {
    if (HasDevice())
        (void)g_Graphics.TestDeviceLost();  // sets the lost flag the frame step reads
}

bool CDefaultShell::ShowClassCursor(bool visible) {
    input::ICursorSystem* cursors = initSteps_.CursorSystem();
    if (cursors == nullptr)
        return false;
    cursors->Set(visible ? initSteps_.Cursors().Get(g_SystemInf.GetCursorShape()) : 0);
    return true;
}

void CDefaultShell::CCompletionSink::PostJobCompletion(std::uint32_t message, std::uint32_t,
                                                       std::uint32_t jobId) {
    window::PostMessage(message, jobId);
}

}  // namespace talvenia::app
