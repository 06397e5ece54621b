#pragma once
// The settings record and key assignment at their defaults in a temporary
// save folder, message boxes answered by the capture, no dialog script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/save/KeyAssign.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveState.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/settings/SettingsSheet.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "platform/dialog/DialogScript.h"

namespace talvenia::engine {

// The input object applied settings bind the keys to.
struct RecordingInput : lib::IInputBinder {
    std::vector<std::uint32_t> bound;
    void ClearInputBindings() override { bound.clear(); }
    bool BindInputCode(std::uint32_t command, std::uint32_t, std::uint32_t) override {
        bound.push_back(command);
        return true;
    }
};

class SettingsFixture : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetSaveState};
    void SetUp() override {
        SetProbedDisplayMode({800, 600, 60, 22});
        SetSaveFolderPath(dir.path().string() + "/");
        ResetSystemInf();
        // Tests that want the apply question turn it on.
        g_SystemInf.SetConfirm(9, false);
        dialog::SetDialogScript("");
        dialog::SetDialogCaptureFolder(dir.path().string());
        SSettingsSheetHooks hooks;
        hooks.input = [this] { return &input; };
        SetSettingsSheetHooks(hooks);
    }
    void TearDown() override {
        dialog::SetDialogScript("");
        dialog::SetDialogCaptureFolder("");
        SetSettingsSheetHooks({});
        if (IsConfigurationMode())
            EndConfigurationMode();
    }
    void Script(const std::string& steps) { dialog::SetDialogScript("dialog *\n" + steps); }

    RecordingInput input;
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
};

}  // namespace talvenia::engine
