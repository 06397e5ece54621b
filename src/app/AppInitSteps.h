#pragma once
// The initialisation steps over the real subsystems: the variable table,
// the settings file and the global save of the save folder, the desktop,
// the wheel, the cursor table, the main window, the external characters and
// the font table of the data folder, and the device factory. The
// accelerators are built into the window layer.
#include <cstdint>
#include <memory>

#include "app/InitApplication.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "lib/cursor/CursorTable.h"
#include "platform/gpu/Runtime.h"
#include "platform/input/Cursor.h"

namespace talvenia::app {

class CAppInitSteps : public IInitSteps {
public:
    using Clock = std::uint32_t (*)();
    // The clock the random numbers are seeded from (the system's by default).
    void SetSeedClock(Clock clock) { seedClock_ = clock; }

    void SeedRandom() override;
    // The member "Talvenia.vr3" of "CDFiles.arc" (or the loose file).
    HRESULT LoadVariableTable() override;
    bool RecordExists(SavedRecord record) override;
    HRESULT LoadRecord(SavedRecord record) override;
    void ResetRecord(SavedRecord record) override;
    HRESULT SaveRecord(SavedRecord record) override;
    void LoadForceVictoryFlag() override { game::battle::LoadForceVictoryFlag(); }
    // The desktop mode probed at start-up.
    bool CheckDesktop() override;
    bool FullScreenOnly() override { return fullScreenOnly_; }
    SWorkArea WorkArea() override;
    SFrameMetrics FrameMetrics() override;
    void SetupWheel(std::int32_t sensitivity, std::uint32_t resetMs) override;
    // The cursors of "cur" below the data folder, on the window system's cursors.
    HRESULT LoadCursors() override;
    bool CreateMainWindow() override;
    void FitScreen() override;
    void KeepSystemAwake(bool display) override;
    HRESULT LoadExternalCharacters() override;
    void StartFontTable() override;
    HRESULT BuildFontTable() override;
    void LoadAccelerators() override {}
    bool CreateDeviceFactory() override;

    gpu::Runtime* Runtime() { return runtime_.get(); }
    CCursorTable& Cursors() { return cursors_; }
    input::ICursorSystem* CursorSystem() { return cursorSystem_.get(); }
    // Cursors, fonts, characters and the factory, at shutdown.
    void Release();

private:
    bool fullScreenOnly_ = false;
    Clock seedClock_ = nullptr;
    std::unique_ptr<input::ICursorSystem> cursorSystem_;
    CCursorTable cursors_;
    std::unique_ptr<gpu::Runtime> runtime_;
};

}  // namespace talvenia::app
