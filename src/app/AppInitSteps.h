#pragma once
// The initialisation steps over the subsystems that exist today: the
// variable table, the settings file and the global save of the save folder,
// the wheel and the screen fit. The window, cursors, fonts, characters and
// the device factory belong to their own layers and succeed here without
// work until those are linked in.
#include "app/InitApplication.h"

class CAppInitSteps : public IInitSteps {
public:
    void SeedRandom() override;
    // The member "Talvenia.vr3" of "CDFiles.arc" (or the loose file).
    HRESULT LoadVariableTable() override;
    bool RecordExists(SavedRecord record) override;
    HRESULT LoadRecord(SavedRecord record) override;
    void ResetRecord(SavedRecord record) override;
    HRESULT SaveRecord(SavedRecord record) override;
    void LoadForceVictoryFlag() override {}
    // The desktop mode probed at start-up.
    bool CheckDesktop() override;
    bool FullScreenOnly() override { return fullScreenOnly_; }
    SWorkArea WorkArea() override;
    SFrameMetrics FrameMetrics() override { return {}; }
    void SetupWheel(std::int32_t sensitivity, std::uint32_t resetMs) override;
    HRESULT LoadCursors() override { return S_OK; }
    bool CreateMainWindow() override { return true; }
    void FitScreen() override;
    void KeepSystemAwake(bool) override {}
    HRESULT LoadExternalCharacters() override { return S_OK; }
    HRESULT BuildFontTable() override { return S_OK; }
    void LoadAccelerators() override {}
    bool CreateDeviceFactory() override { return true; }

private:
    bool fullScreenOnly_ = false;
};
