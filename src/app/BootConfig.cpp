/*
 * Carries the display settings from the settings record through the boot-configuration dialog and
 * back into a block for the caller. RunBootConfiguration() drives this: it loads the block, checks
 * the library's version, fills the parameters, runs the dialog and takes over the results unless
 * it was cancelled. The results stay in the caller's block until StoreBootBlock() writes them to
 * g_SystemInf. A separate pair of functions converts the settings' boot block to and from a fixed
 * byte layout.
 */
#include "app/BootConfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/WinUtil.h"
#include "engine/graphics/PixelMasks.h"
#include "engine/save/SystemInf.h"
#include "lib/base/ProductInfo.h"
#include "lib/report/Report.h"
#include "platform/bootcfg/BootCfg.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

// Writes the lowest byte first, whatever the machine's byte order, and moves p on by four:
// 0x01020304 becomes 04 03 02 01.
void Put32(std::uint8_t*& p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t*& p) {
    // The top byte is made unsigned before the shift, since 0x80 or more shifted by 24 does not
    // fit a signed int.
    const std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    p += 4;
    return v;
}

// Turns any non-zero byte into 1, so a flag that passes through here holds only 0 or 1.
std::uint8_t Flag(std::uint8_t b) {
    return b != 0 ? 1 : 0;
}

// The boot module linked into the program.
class CLinkedBootLibrary : public IBootLibrary {
public:
    std::uint32_t DllVersion() override { return bootcfg::DllVersion(); }
    HRESULT BootCfgDlg(std::uint32_t* outcome, SBootCfgParams* p) override {
        // The module has its own mode and parameter types, so both are copied in before the call
        // and back afterwards. b.mode points to this local, which lasts only for the call.
        bootcfg::DisplayMode mode{p->mode->width, p->mode->height, p->mode->refreshRate,
                                  p->mode->format};
        bootcfg::BootCfgParams b{};
        b.report = p->report;
        b.event = p->event;
        b.instance = p->instance;
        b.caption = p->caption;
        b.tag = p->word4;
        b.options = p->options;
        b.picture = const_cast<void*>(p->bitmap);
        b.adapter = p->adapterId;
        b.deviceType = p->deviceType;
        b.windowed = p->windowed;
        b.mode = &mode;
        b.textureFormat = p->textureFormat;
        b.sizeListTag = p->word14;
        // The length is that of the module's array, so p->sizes has to be at least as large.
        std::memcpy(b.sizes, p->sizes, sizeof b.sizes);
        const HRESULT hr = bootcfg::BootCfgDlg(outcome, &b);
        // Copied back even when the call failed, so the caller has to look at the result before
        // using the values.
        p->options = b.options;
        p->adapterId = b.adapter;
        p->deviceType = b.deviceType;
        p->windowed = b.windowed;
        p->textureFormat = b.textureFormat;
        *p->mode = {mode.width, mode.height, mode.refreshRate, mode.format};
        return hr;
    }
    HRESULT GetAdapterDisplayMode(SBootDisplayMode* mode, BootReportCallback report,
                                  void*) override {
        bootcfg::DisplayMode m{};
        const HRESULT hr = bootcfg::BootCfgDlg_GetAdapterDisplayMode(&m, report, 0);
        *mode = {m.width, m.height, m.refreshRate, m.format};
        return hr;
    }
};

CLinkedBootLibrary g_linked;
BootSettingsOpener g_settingsOpener = nullptr;

int OnBootEvent(std::uint32_t code, void* dialogWindow) {
    // Without an installed opener the settings event is ignored.
    if (code == kBootEventSettings && g_settingsOpener != nullptr)
        g_settingsOpener(dialogWindow);
    return 0;
}
// Null selects the linked module. The pointer is not owned, so an installed library has to live
// until it is replaced or reset.
IBootLibrary* g_library = nullptr;

}  // namespace

// Writes 52 bytes, which kDisplayHeadSize has to cover: three values (12), the adapter identifier
// (16), four values (16), five flags and three zero bytes.
void EncodeDisplayHead(const SBootBlock& h, std::uint8_t out[kDisplayHeadSize]) {
    std::uint8_t* p = out;
    Put32(p, h.m_nScreenWidth);
    Put32(p, h.m_nScreenHeight);
    Put32(p, h.m_nRefreshRate);
    std::memcpy(p, h.m_AdapterId, 16);
    p += 16;
    Put32(p, h.m_nDeviceType);
    Put32(p, h.m_nScreenMode);
    Put32(p, h.m_nColourFormat);
    Put32(p, h.m_nTextureFilter);
    for (std::uint8_t f :
         {h.m_bHardwareTnL, h.m_bVSync, h.m_bPixelShader, h.m_bVertexShader, h.m_bMipMap})
        *p++ = Flag(f);
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
}

// Reads the fields in the order EncodeDisplayHead() writes them, so the two have to change
// together. The three zero bytes at the end are not read.
void DecodeDisplayHead(const std::uint8_t in[kDisplayHeadSize], SBootBlock* h) {
    const std::uint8_t* p = in;
    h->m_nScreenWidth = Get32(p);
    h->m_nScreenHeight = Get32(p);
    h->m_nRefreshRate = Get32(p);
    std::memcpy(h->m_AdapterId, p, 16);
    p += 16;
    h->m_nDeviceType = Get32(p);
    h->m_nScreenMode = Get32(p);
    h->m_nColourFormat = Get32(p);
    h->m_nTextureFilter = Get32(p);
    h->m_bHardwareTnL = Flag(*p++);
    h->m_bVSync = Flag(*p++);
    h->m_bPixelShader = Flag(*p++);
    h->m_bVertexShader = Flag(*p++);
    h->m_bMipMap = Flag(*p++);
}

// Fills only what the settings hold. adapterId and fullScreenOnly keep the caller's values, so
// they can be set beforehand.
bool LoadBootBlock(SBootConfig* b) {
    if (b == nullptr)
        return false;
    const SBootBlock& h = g_SystemInf.m_Boot;
    b->width = h.m_nScreenWidth;
    b->height = h.m_nScreenHeight;
    b->refreshRate = h.m_nRefreshRate;
    std::memcpy(b->deviceIdentifier, h.m_AdapterId, 16);
    b->deviceType = h.m_nDeviceType;
    // The names cross over here: the screen mode goes to screenFormat and the colour format to
    // textureFormat. StoreBootBlock() has to use the same pairs.
    b->screenFormat = h.m_nScreenMode;
    b->textureFormat = h.m_nColourFormat;
    b->textureFilter = h.m_nTextureFilter;
    b->hardwareTnL = Flag(h.m_bHardwareTnL);
    b->vsync = Flag(h.m_bVSync);
    b->pixelShader = Flag(h.m_bPixelShader);
    b->vertexShader = Flag(h.m_bVertexShader);
    b->mipMap = Flag(h.m_bMipMap);
    // Both limits are constants rather than settings, and StoreBootBlock() does not write them
    // back.
    b->pixelShaderLimit = kPixelShaderLimit;
    b->vertexShaderLimit = kVertexShaderLimit;
    return true;
}

// Changes g_SystemInf in memory only; writing the settings file is a separate step. adapterId and
// fullScreenOnly are not carried over.
bool StoreBootBlock(const SBootConfig* b) {
    if (b == nullptr)
        return false;
    SBootBlock& h = g_SystemInf.m_Boot;
    h.m_nScreenWidth = b->width;
    h.m_nScreenHeight = b->height;
    h.m_nRefreshRate = b->refreshRate;
    std::memcpy(h.m_AdapterId, b->deviceIdentifier, 16);
    h.m_nDeviceType = b->deviceType;
    h.m_nScreenMode = b->screenFormat;
    h.m_nColourFormat = b->textureFormat;
    h.m_nTextureFilter = b->textureFilter;
    h.m_bHardwareTnL = Flag(b->hardwareTnL);
    h.m_bVSync = Flag(b->vsync);
    h.m_bPixelShader = Flag(b->pixelShader);
    h.m_bVertexShader = Flag(b->vertexShader);
    h.m_bMipMap = Flag(b->mipMap);
    return true;
}

void SetBootSettingsOpener(BootSettingsOpener opener) {
    g_settingsOpener = opener;
}

void SetBootLibrary(IBootLibrary* library) {
    g_library = library;
}

IBootLibrary& BootLibrary() {
    return g_library != nullptr ? *g_library : g_linked;
}

int ReportFromBootLibrary(const char* file, int line, HRESULT hr, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off, and the result is still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not taken as a format again.
    Report(hr, CSourceLocation{file, static_cast<std::uint32_t>(line)}, ReportLevel::Error, "%s",
           text);
    return 0;
}

// p keeps the address of mode, so mode has to live as long as p is used.
void FillBootParams(const SBootConfig& b, bool showDialog, SBootDisplayMode* mode,
                    SBootCfgParams* p) {
    *p = SBootCfgParams{};
    p->report = &ReportFromBootLibrary;
    p->event = &OnBootEvent;
    p->caption = product::kTitle;
    // The last bit works the other way round from the rest: it is set when the dialog is not to be
    // shown.
    p->options = (b.vsync ? kBootOptVSync : 0) | (b.hardwareTnL ? kBootOptHardwareTnL : 0) |
                 (b.mipMap ? kBootOptMipMap : 0) | (b.vertexShader ? kBootOptVertexShader : 0) |
                 (b.pixelShader ? kBootOptPixelShader : 0) | (showDialog ? 0 : kBootOptNoDialog);
    p->adapterId = b.adapterId;
    p->deviceType = b.deviceType;
    // A screen format of 0 stands for windowed; TakeBootResults() turns the windowed flag back
    // into 0.
    p->windowed = b.screenFormat == 0 ? 1 : 0;
    *mode = {b.width, b.height, b.refreshRate, b.screenFormat};
    p->mode = mode;
    p->textureFormat = b.textureFormat;
}

void TakeBootResults(const SBootCfgParams& p, SBootConfig* b, std::uint32_t* displayFormat,
                     bool* dontShowLater) {
    b->deviceType = p.deviceType;
    b->adapterId = p.adapterId;
    b->width = p.mode->width;
    b->height = p.mode->height;
    b->refreshRate = p.mode->refreshRate;
    // A windowed choice replaces the format with 0, so the mode's real format is handed out
    // separately through displayFormat.
    b->screenFormat = p.windowed != 0 ? 0 : p.mode->format;
    b->textureFormat = p.textureFormat;
    b->vsync = (p.options & kBootOptVSync) != 0;
    b->hardwareTnL = (p.options & kBootOptHardwareTnL) != 0;
    b->mipMap = (p.options & kBootOptMipMap) != 0;
    b->vertexShader = (p.options & kBootOptVertexShader) != 0;
    b->pixelShader = (p.options & kBootOptPixelShader) != 0;
    *displayFormat = p.mode->format;
    *dontShowLater = (p.options & kBootOptDontShowLater) != 0;
}

void LogBootSetting(const SBootConfig& b) {
    const std::uint8_t* g = b.deviceIdentifier;
    // The first three groups are stored lowest byte first: bytes 78 56 34 12 are logged as
    // 12345678. The remaining eight bytes are logged in stored order.
    const std::uint32_t d1 = g[0] | g[1] << 8 | g[2] << 16 | static_cast<std::uint32_t>(g[3]) << 24;
    const unsigned d2 = g[4] | g[5] << 8;
    const unsigned d3 = g[6] | g[7] << 8;
    Report(SRCLOC, ReportLevel::Information,
           "BootSetting :\n  Width=%u\n  Height=%u\n  PixelShaderLimit=%x\n  "
           "VertexShaderLimit=%x\n  AdapterID=%x\n  "
           "DeviceIdentifier={%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\n  "
           "DeviceType=%u - %s\n  ScreenFormat=%u - %s\n  TextureFormat=%u - %s\n  "
           "TextureFilter=%u - %s\n  HardwareTnL=%s\n  VSync=%s\n  PixelShader=%s\n  "
           "VertexShader=%s\n  MipMap=%s\n",
           b.width, b.height, b.pixelShaderLimit, b.vertexShaderLimit, b.adapterId, d1, d2, d3,
           g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15], b.deviceType,
           GetDeviceTypeName(b.deviceType), b.screenFormat,
           GetFormatName(static_cast<gpu::Format>(b.screenFormat)), b.textureFormat,
           GetFormatName(static_cast<gpu::Format>(b.textureFormat)), b.textureFilter,
           GetFilterName(b.textureFilter), EnableText(b.hardwareTnL), EnableText(b.vsync),
           EnableText(b.pixelShader), EnableText(b.vertexShader), EnableText(b.mipMap));
}

HRESULT RunBootConfiguration(IBootLibrary& library, bool bootOption, bool fullScreenOnly,
                             SBootConfig* block, std::uint32_t* displayFormat) {
    *block = SBootConfig{};
    // Set after the block is cleared and before the settings are loaded, which leave this field
    // alone.
    block->fullScreenOnly = fullScreenOnly ? 1 : 0;
    LoadBootBlock(block);
    // This changes the stored choice, not just this run's, and has to come before FillBootParams()
    // gets the value below.
    if (bootOption)
        g_SystemInf.SetShowBootDialog(true);

    const std::uint32_t version = library.DllVersion();
    // The version has to match exactly. It is shown as the high 16 bits and then two bytes, so
    // 0x00010203 reads 1.2.3.
    if (version != kBootLibraryVersion) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("Z3IRedoRuvA.dll（バージョン %u.%u.%u）は未対応です。"), version >> 16,
               (version >> 8) & 0xFF, version & 0xFF);
        // S_FALSE, also returned on cancel, is a success code, so a caller has to compare with
        // S_OK to know that the configuration was accepted.
        return S_FALSE;
    }

    SBootDisplayMode mode;
    SBootCfgParams params;
    FillBootParams(*block, g_SystemInf.GetShowBootDialog(), &mode, &params);
    std::uint32_t outcome = 0;
    const HRESULT hr = library.BootCfgDlg(&outcome, &params);
    // Tested before the outcome, because after a failure neither the outcome nor the parameters
    // are used.
    if (Failed(hr))
        return ReportHr(
            hr, SRCLOC, ReportLevel::Error, "%s",
            text::Cp932(
                "エラーが発生したため終了します。\n詳しくはサポートへお問い合わせ下さい。"));
    // After a cancel the block still holds the loaded settings, and displayFormat has not been
    // written.
    if (outcome == kBootOutcomeCancel)
        return S_FALSE;

    bool dontShowLater = false;
    TakeBootResults(params, block, displayFormat, &dontShowLater);
    // The stored choice is only switched off here; otherwise it stays as it was.
    if (dontShowLater)
        g_SystemInf.SetShowBootDialog(false);
    // Logged after the results are taken over, so the log shows what the dialog returned rather
    // than what was loaded.
    LogBootSetting(*block);
    return S_OK;
}

}  // namespace talvenia::app
