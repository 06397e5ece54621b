/*
 * Lets the engine's skip logic see the application's state through one adapter. Each query reads
 * the input object, the wheel, the settings record or a global flag at the moment of the call;
 * nothing is cached, so a changed flag shows at the next query. InstallSkipStateHost hands the
 * adapter over.
 */
#include "app/SkipHost.h"

#include "app/AppGlobals.h"
#include "app/MouseWheel.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "lib/input/Input.h"
#include "lib/base/Namespaces.h"

namespace talvenia::app {

namespace {

class CAppSkipStateHost final : public ISkipStateHost {
public:
    // The program's input object, as the frame step left it for the tasks.
    bool IsHeld(std::uint32_t mask) const override { return GlobalInput().KeyPressed(mask) != 0; }
    bool IsPressed(std::uint32_t mask) const override {
        return GlobalInput().KeyTriggered(mask) != 0;
    }
    // Without the app:: prefix the name would resolve to this member, which would then call itself
    // without end.
    std::int32_t GetWheelNotches() const override { return app::GetWheelNotches(); }
    bool GetWheelAdvancesText() const override { return g_SystemInf.GetWheelAdvancesText(); }
    bool GetClickCancelsSkip() const override { return g_SystemInf.GetClickCancelsSkip(); }
    bool GetClickCancelsAuto() const override { return g_SystemInf.GetClickCancelsAuto(); }
    bool GetSkipFlag() const override { return AppGlobals().ForceSkip; }
    void SetSkipFlag(bool on) override { AppGlobals().ForceSkip = on; }
    bool GetSkipMode() const override { return AppGlobals().SkipMode; }
    void SetSkipMode(bool on) override { AppGlobals().SkipMode = on; }
    bool GetAutoMode() const override { return AppGlobals().AutoMode; }
    void SetAutoMode(bool on) override { AppGlobals().AutoMode = on; }
};

// Static storage keeps the installed pointer valid after InstallSkipStateHost returns.
CAppSkipStateHost g_host;

}  // namespace

void InstallSkipStateHost() {
    SetSkipStateHost(&g_host);
}

}  // namespace talvenia::app
