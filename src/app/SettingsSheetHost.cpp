/*
 * Connects the settings sheet to the application by filling a record of hooks and handing it to
 * the engine, and sets the boot chooser's opener beside it. The hooks reach the global input
 * object and wheel directly and the rest through the caller's functions. Removal clears both
 * registrations.
 */
#include "app/SettingsSheetHost.h"

#include <string>

#include "app/AppGlobals.h"
#include "app/BootConfig.h"
#include "engine/settings/SettingsSheet.h"
#include "lib/cursor/CursorTable.h"
#include "lib/input/Input.h"

namespace talvenia::app {

namespace {

// Pictures only: nothing of these cursors is ever shown. Without a data
// folder, or where a file fails (reported by the table), the arrow stands in.
struct SFilePictures {
    input::CNullCursorSystem system;  // outlives the table's cursors
    lib::CCursorTable table;
    SFilePictures() {
        const std::string& folder = AppGlobals().HdDataFolder;
        if (!folder.empty())
            (void)table.Load(folder.c_str(), &system);
    }
};

const input::CursorImage& PictureFromFiles(std::uint32_t shape) {
    // Loaded on the first request and then kept, so the data folder must be set before that; a
    // later change of folder has no effect.
    static const SFilePictures pictures;
    return pictures.table.Picture(shape);
}

}  // namespace

void InstallSettingsSheetHost(std::function<void()> showClassCursor,
                              std::function<void(bool acquire)> acquirePads,
                              const lib::CCursorTable* cursors, std::function<bool()> padsAtStart,
                              std::function<input::IGamePadSystem*()> padSystem) {
    engine::SSettingsSheetHooks hooks;
    hooks.input = []() -> lib::IInputBinder* { return &GlobalInput(); };
    hooks.setWheelStep = [](std::uint8_t sensitivity) {
        AppGlobals().MouseWheel.SetSensitivity(sensitivity);
    };
    // The shape argument is ignored, since the caller's function finds the shape itself; an empty
    // function is allowed and does nothing.
    hooks.setClassCursor = [show = std::move(showClassCursor)](std::uint32_t) {
        if (show)
            show();
    };
    hooks.acquirePads = std::move(acquirePads);
    hooks.padsAtStart = std::move(padsAtStart);
    hooks.padSystem = std::move(padSystem);
    // Only the pointer is captured, so the table must live until RemoveSettingsSheetHost. Loaded
    // is asked on each call, so pictures come from the table as soon as it is ready.
    hooks.cursorPicture = [cursors](std::uint32_t shape) -> const input::CursorImage* {
        return cursors != nullptr && cursors->Loaded() ? &cursors->Picture(shape)
                                                       : &PictureFromFiles(shape);
    };
    engine::SetSettingsSheetHooks(std::move(hooks));
    SetBootSettingsOpener(&BootSettingsCallback);
}

void RemoveSettingsSheetHost() {
    engine::SetSettingsSheetHooks({});
    SetBootSettingsOpener(nullptr);
}

// The void pointer must hold a platform::WindowHandle, as it is cast back without a check.
void BootSettingsCallback(void* dialogWindow) {
    engine::ShowSettingsSheet(static_cast<platform::WindowHandle>(dialogWindow), nullptr, nullptr,
                              true);
}

}  // namespace talvenia::app
