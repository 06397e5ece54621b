/*
 * Settles the display settings a program starts with and writes them back into the caller's
 * parameter block. BootCfgDlg copies the block into a Choice, lets a chooser change it unless the
 * dialog is turned off, fills gaps from the desktop mode and stores the result. The runtime and
 * chooser can be replaced through SetRuntime and SetChooser; otherwise defaults are built on first
 * use. The adapter of the last completed call is remembered for BootCfgDlg_GetAdapterDisplayMode.
 */
#include "platform/bootcfg/BootCfg.h"

#include <memory>

#include "platform/bootcfg/BootScript.h"
#include "platform/os/Process.h"

namespace talvenia::bootcfg {
namespace {

// Neither pointer is owned: the object must stay alive until another one or null is set, and null
// brings back the default.
const gpu::Runtime* g_runtime = nullptr;
IChooser* g_chooser = nullptr;
std::uint32_t g_lastAdapter = 0;

const gpu::Runtime& Runtime() {
    if (g_runtime)
        return *g_runtime;
    // The displays are queried once, on the first call that needs them, and that answer is kept.
    static const gpu::Runtime system(gpu::QuerySystemDisplays());
    return system;
}

IChooser& Chooser() {
    if (g_chooser)
        return *g_chooser;
    static CSdlChooser drawn;
    static const std::string script = os::GetEnvironment("TALVENIA_BOOT_SCRIPT");
    static CScriptedChooser scripted(script);
    // A script, when given, answers even where a display exists.
    if (script.empty() && HasDisplay())
        return drawn;
    return scripted;
}

// Window mode runs at the desktop's format.
void FillWindowFormat(const gpu::Runtime& runtime, Choice* c) {
    gpu::DisplayMode desktop;
    if (c->windowed && runtime.GetAdapterDisplayMode(c->adapter, &desktop) == gpu::kOk)
        c->mode.format = desktop.format;
}

}  // namespace

// A missing width or height takes the whole desktop mode, so 0 x 600 does not keep its 600. A
// complete size with format 0 gets just the desktop's format.
void FillFullScreenMode(const gpu::Runtime& runtime, Choice* c) {
    gpu::DisplayMode desktop;
    if (c->windowed || runtime.GetAdapterDisplayMode(c->adapter, &desktop) != gpu::kOk)
        return;
    if (c->mode.width == 0 || c->mode.height == 0)
        c->mode = {desktop.width, desktop.height, desktop.refreshRate, desktop.format};
    else if (c->mode.format == 0)
        c->mode.format = desktop.format;
}

void SetRuntime(const gpu::Runtime* runtime) {
    g_runtime = runtime;
}

void SetChooser(IChooser* chooser) {
    g_chooser = chooser;
}

std::uint32_t DllVersion() {
    return kVersion;
}

HRESULT BootCfgDlg(std::uint32_t* outcome, BootCfgParams* params) {
    if (!outcome || !params || !params->mode)
        return os::E_POINTER;
    if (params->tag != kParamsTag) {
        if (params->report)
            params->report(__FILE__, __LINE__, os::E_INVALIDARG, "bad parameter block : tag=0x%08x",
                           params->tag);
        return os::E_INVALIDARG;
    }
    const gpu::Runtime& runtime = Runtime();
    Choice c;
    // An adapter out of range falls back to the first: with two adapters, 5 becomes 0.
    c.adapter = params->adapter < runtime.GetAdapterCount() ? params->adapter : 0;
    c.windowed = params->windowed != 0;
    c.mode = *params->mode;
    c.deviceType = params->deviceType;
    c.textureFormat = params->textureFormat;
    c.options = params->options & option::Five;

    std::uint32_t result = kOutcomeOk;
    if (!(params->options & option::NoDialog))
        result = Chooser().Choose(runtime, params->caption, &c, params->event);
    *outcome = result;
    // Cancelling still returns kOk, so callers must look at the outcome. The parameter block and
    // the remembered adapter stay untouched.
    if (result == kOutcomeCancel)
        return gpu::kOk;

    FillWindowFormat(runtime, &c);
    FillFullScreenMode(runtime, &c);
    g_lastAdapter = c.adapter;
    params->adapter = c.adapter;
    params->deviceType = c.deviceType;
    params->windowed = c.windowed ? 1 : 0;
    *params->mode = c.mode;
    params->textureFormat = c.textureFormat;
    // Masked again, because the chooser had the Choice in its hands and may have changed the
    // options.
    params->options = (c.options & option::Five) | (c.dontShowAgain ? option::DontShowAgain : 0);
    return gpu::kOk;
}

HRESULT BootCfgDlg_GetAdapterDisplayMode(DisplayMode* out, ReportCallback report, std::uint32_t) {
    if (!out)
        return os::E_POINTER;
    gpu::DisplayMode mode;
    // Before any completed BootCfgDlg call this asks about adapter 0.
    const gpu::Result r = Runtime().GetAdapterDisplayMode(g_lastAdapter, &mode);
    if (r != gpu::kOk) {
        if (report)
            report(__FILE__, __LINE__, r, "GetAdapterDisplayMode : adapter=%u", g_lastAdapter);
        return r;
    }
    *out = {mode.width, mode.height, mode.refreshRate, mode.format};
    return gpu::kOk;
}

}  // namespace talvenia::bootcfg
