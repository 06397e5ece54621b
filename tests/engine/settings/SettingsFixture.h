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
#include "lib/cursor/AniCursor.h"
#include "lib/cursor/CursorTable.h"
#include "fixtures/AniWriter.h"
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
        hooks.cursorPicture = [this](std::uint32_t shape) -> const input::CursorImage* {
            return shape >= 2 && shape - 2 < cursors.size() ? &cursors[shape - 2]
                                                            : &lib::ArrowCursorPicture();
        };
        for (const auto& [name, bytes] : fixtures::SampleCursorFiles()) {
            lib::CAniCursor file;
            if (name.ends_with(".ani") && file.Parse(bytes.data(), bytes.size()) == S_OK)
                cursors.push_back(file.frames()[file.steps().front().frame]);
        }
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
    std::vector<input::CursorImage> cursors;  // shapes 2-4, as the table shows them
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
};

}  // namespace talvenia::engine
