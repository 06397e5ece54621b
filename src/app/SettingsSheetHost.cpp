#include "app/SettingsSheetHost.h"

#include "app/AppGlobals.h"
#include "app/BootConfig.h"
#include "engine/settings/SettingsSheet.h"
#include "lib/input/Input.h"

namespace talvenia::app {

void InstallSettingsSheetHost(std::function<void()> showClassCursor,
                              std::function<void(bool acquire)> acquirePads) {
    engine::SSettingsSheetHooks hooks;
    hooks.input = []() -> lib::IInputBinder* { return &GlobalInput(); };
    hooks.setWheelStep = [](std::uint8_t sensitivity) {
        AppGlobals().MouseWheel.SetSensitivity(sensitivity);
    };
    hooks.setClassCursor = [show = std::move(showClassCursor)](std::uint32_t) {
        if (show)
            show();
    };
    hooks.acquirePads = std::move(acquirePads);
    engine::SetSettingsSheetHooks(std::move(hooks));
    SetBootSettingsOpener(&BootSettingsCallback);
}

void RemoveSettingsSheetHost() {
    engine::SetSettingsSheetHooks({});
    SetBootSettingsOpener(nullptr);
}

void BootSettingsCallback(void* dialogWindow) {
    engine::ShowSettingsSheet(static_cast<platform::WindowHandle>(dialogWindow), nullptr, nullptr,
                              true);
}

}  // namespace talvenia::app
