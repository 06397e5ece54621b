// The boot chooser's settings button: the sheet on the global settings,
// before the device exists.
#include "app/SettingsSheetHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/BootConfig.h"
#include "engine/save/KeyAssign.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveState.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "platform/dialog/DialogScript.h"

namespace talvenia::app {
namespace {

TEST(SettingsSheetHostTest, TheBootChoosersSettingsEventOpensTheSheet) {
    const fixtures::ScopedReset reset{engine::ResetSaveState};
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    engine::SetProbedDisplayMode({800, 600, 60, 22});
    engine::SetSaveFolderPath(dir.path().string() + "/");
    engine::ResetSystemInf();
    engine::g_SystemInf.SetConfirm(9, false);
    const std::uint32_t volume = engine::g_SystemInf.GetVolume(engine::kVolumeBgm);
    std::vector<bool> pads;
    InstallSettingsSheetHost(nullptr, [&](bool acquire) { pads.push_back(acquire); });
    SBootCfgParams params;
    SBootDisplayMode mode;
    FillBootParams(SBootConfig{}, true, &mode, &params);
    ASSERT_NE(params.event, nullptr);

    // Cancelled: the record and the file stay as they were.
    dialog::SetDialogScript("dialog *\nset 1026 55\nbutton 2\n");
    EXPECT_EQ(params.event(kBootEventSettings, nullptr), 0);
    EXPECT_EQ(engine::g_SystemInf.GetVolume(engine::kVolumeBgm), volume);
    EXPECT_FALSE(std::filesystem::exists(engine::SettingsFilePath()));
    EXPECT_EQ(pads, (std::vector<bool>{false, true})) << "the pads are the sheet's meanwhile";

    // Other codes open nothing.
    dialog::SetDialogScript("dialog *\nset 1026 55\nbutton 1\n");
    EXPECT_EQ(params.event(kBootEventSettings + 1, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(engine::SettingsFilePath()));

    // OK: the file holds the new volume before the game has started.
    EXPECT_EQ(params.event(kBootEventSettings, nullptr), 0);
    engine::CSystemInf record;
    engine::CKeyAssignInfo keys;
    ASSERT_EQ(engine::ReadSystemInfFile(engine::SettingsFilePath().c_str(), &record, &keys), S_OK);
    EXPECT_EQ(record.GetVolume(engine::kVolumeBgm), 200u);

    dialog::SetDialogScript("");
    RemoveSettingsSheetHost();
}

}  // namespace
}  // namespace talvenia::app
