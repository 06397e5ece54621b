#pragma once
// Application initialisation before the boot choice: the variable table,
// the settings and the global save (recreated after a question when
// damaged), the desktop check, the window position, wheel and cursors, the
// main window, the character table and the start of the font table, the
// accelerators and the device factory, in that order. Each step is a call on IInitSteps, so the
// order and the questions are the same for the real subsystems and fakes.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::app {

enum class SavedRecord { Settings, GlobalSave };

struct SWorkArea {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The fixed window frame and caption sizes of the window style.
struct SFrameMetrics {
    std::int32_t cxFixedFrame = 3, cyFixedFrame = 3, cyCaption = 19;
};

class IInitSteps {
public:
    virtual ~IInitSteps() = default;
    virtual void SeedRandom() = 0;
    virtual HRESULT LoadVariableTable() = 0;
    virtual bool RecordExists(SavedRecord record) = 0;
    virtual HRESULT LoadRecord(SavedRecord record) = 0;
    virtual void ResetRecord(SavedRecord record) = 0;
    virtual HRESULT SaveRecord(SavedRecord record) = 0;
    virtual void LoadForceVictoryFlag() = 0;
    // False: the player declined full-screen-only play, or no monitor data.
    virtual bool CheckDesktop() = 0;
    virtual bool FullScreenOnly() = 0;
    virtual SWorkArea WorkArea() = 0;
    virtual SFrameMetrics FrameMetrics() = 0;
    virtual void SetupWheel(std::int32_t sensitivity, std::uint32_t resetMs) = 0;
    // 0 all loaded, 1 some replaced by the arrow, negative: damaged folder.
    virtual HRESULT LoadCursors() = 0;
    virtual bool CreateMainWindow() = 0;
    virtual void FitScreen() = 0;
    virtual void KeepSystemAwake(bool display) = 0;
    virtual HRESULT LoadExternalCharacters() = 0;
    // Starts what the font table's build needs most time for (the private
    // fonts' digests) beside the start-up that follows.
    virtual void StartFontTable() = 0;
    // HR_REFUSED: some fonts were not registered (start-up goes on).
    virtual HRESULT BuildFontTable() = 0;
    virtual void LoadAccelerators() = 0;
    virtual bool CreateDeviceFactory() = 0;
};

// Loads one record, or after the question recreates it; *created when it
// was made from the defaults. HR_CANCELLED when the player declined.
HRESULT LoadOrRecreate(IInitSteps& steps, SavedRecord record, bool* created);

// The window position: centred on the work area for new settings, else the
// stored one clamped onto it; stored into the settings.
void PlaceMainWindow(bool newSettings, const SWorkArea& area, const SFrameMetrics& frame);

// The desktop check: a desktop under 16 bits per pixel, or smaller than
// the window's outer size, allows full screen only (after a question).
// valid: the desktop could be read. False: no data, or the player
// declined full-screen-only play. *fullScreenOnly when window mode is out.
struct SDesktopInfo {
    bool valid = true;
    std::uint32_t width = 0, height = 0, bitsPerPixel = 0;
};
bool CheckDesktopFor(const SDesktopInfo& desktop, const SFrameMetrics& frame, bool* fullScreenOnly);

HRESULT InitApplication(IInitSteps& steps);

// The font table, started by InitApplication and built before anything
// the fonts would fail could show (the boot chooser, the wait screen): a
// failure is reported and recorded as fatal, as a failed step of
// InitApplication is; rows refused only warn with a box and start-up goes
// on (S_OK).
HRESULT FinishFontTable(IInitSteps& steps);
// The same for a table steps.BuildFontTable() has built already, on any
// thread: the reports and the box are made here, on the caller's.
HRESULT TellFontTableResult(HRESULT built);

}  // namespace talvenia::app
