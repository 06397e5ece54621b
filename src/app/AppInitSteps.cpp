/*
 * Carries out the start-up steps by passing each to the engine, library or window layer and
 * turning the outcome into the result the step promises. The settings and the global save share
 * one set of record methods, told apart by the SavedRecord value. The cursors and the device
 * runtime are kept in the object after their steps, until Release() lets them go.
 */
#include "app/AppInitSteps.h"

#include <new>

#include "app/AppGlobals.h"
#include "app/DeviceCreation.h"
#include "app/MouseWheel.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/VariableTable.h"
#include "engine/text/GlyphRaster.h"
#include "engine/font/ExternalChars.h"
#include "engine/font/FontTable.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/random/Random15.h"
#include "lib/report/Report.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::app {

void CAppInitSteps::SeedRandom() {
    // An installed clock that returns a fixed value gives the same seed in every run; without one
    // the system's tick count is used.
    TheRandom().Seed(seedClock_ != nullptr ? seedClock_() : os::GetTickCount());
}

HRESULT CAppInitSteps::LoadVariableTable() {
    CArchiveReader reader;
    const HRESULT hr =
        OpenArchiveMember(&reader, kVariableTableArchive, kVariableTableMember, nullptr);
    // A member that cannot be opened is reported here; content that is refused is reported below,
    // with the archive and member named.
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const HRESULT loaded = LoadScenarioVariableTable(&reader);
    if (Failed(loaded))
        Report(loaded, SRCLOC, ReportLevel::Error, "error : file=\"%s\", content=\"%s\"",
               kVariableTableArchive, kVariableTableMember);
    return loaded;
}

bool CAppInitSteps::RecordExists(SavedRecord record) {
    // Any value other than Settings means the global save, here and in the three methods below.
    return record == SavedRecord::Settings ? SystemInfFileExists() : GlobalSaveFileExists();
}

HRESULT CAppInitSteps::LoadRecord(SavedRecord record) {
    return record == SavedRecord::Settings ? engine::LoadSystemInf() : ReadGlobalSave();
}

void CAppInitSteps::ResetRecord(SavedRecord record) {
    if (record == SavedRecord::Settings)
        ResetSystemInf();
    else
        ResetGlobalSave();
}

HRESULT CAppInitSteps::SaveRecord(SavedRecord record) {
    return record == SavedRecord::Settings ? engine::SaveSystemInf() : WriteGlobalSave();
}

SWorkArea CAppInitSteps::WorkArea() {
    window::Rect r;
    if (window::GetWorkArea(&r))
        return {r.left, r.top, r.right, r.bottom};
    // Without a work area from the window layer the whole probed desktop is used: a 1920 by 1080
    // mode gives {0, 0, 1920, 1080}.
    const SDisplayMode& desktop = ProbedDisplayMode();
    return {0, 0, static_cast<std::int32_t>(desktop.width),
            static_cast<std::int32_t>(desktop.height)};
}

void CAppInitSteps::SetupWheel(std::int32_t sensitivity, std::uint32_t resetMs) {
    // The wheel is part of the application's globals, so ResetAppState() discards both values and
    // this step has to run again after it.
    AppGlobals().MouseWheel.SetSensitivity(sensitivity);
    AppGlobals().MouseWheel.SetResetTime(resetMs);
}

void CAppInitSteps::FitScreen() {
    FitVirtualScreen(&g_ScreenFit, kVirtualScreenWidth, kVirtualScreenHeight);
}

HRESULT CAppInitSteps::LoadCursors() {
    // Made once and kept, so loading again reuses it. CreateMainWindow() sets the settings' cursor
    // only when this exists, so the cursors have to be loaded before the window is made.
    if (cursorSystem_ == nullptr)
        cursorSystem_ = window::CreateCursorSystem();
    return cursors_.Load(HdDataFolder(), cursorSystem_.get());
}

void CAppInitSteps::KeepSystemAwake(bool display) {
    window::SetScreenSaverInhibited(display);
}

HRESULT CAppInitSteps::LoadExternalCharacters() {
    // The glyph coverage curve is made once here, before any text draws.
    (void)BuildGlyphGammaTable();  // the table stays reachable through later calls
    return LoadExternalChars(HdDataFolder());
}

void CAppInitSteps::StartFontTable() {
    StartFontDigests(HdDataFolder());
}

HRESULT CAppInitSteps::BuildFontTable() {
    return engine::BuildFontTable(HdDataFolder(), &ExternalChars());
}

bool CAppInitSteps::CreateDeviceFactory() {
    // A failed allocation gives null instead of an exception, and the step then returns false,
    // just as it does when no adapter is found.
    runtime_.reset(new (std::nothrow) gpu::Runtime(gpu::QuerySystemDisplays()));
    return runtime_ != nullptr && runtime_->GetAdapterCount() != 0;
}

void CAppInitSteps::Release() {
    // The cursor system is not let go here, so a later LoadCursors() can use it again.
    runtime_.reset();
    ReleaseFonts();
    ReleaseExternalChars();
    cursors_.Release();
}

}  // namespace talvenia::app
