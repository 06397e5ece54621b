#pragma once
// The display choice of one start: the settings' 52-byte head turned into a
// boot block, handed to the boot-configuration library (which shows its
// chooser or returns the stored choice), taken back and logged. The library
// is a module linked into the program and reached through IBootLibrary;
// nothing is ever loaded by name.
#include <cstdint>

#include "lib/base/HResult.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

struct SBootBlock;

}  // namespace talvenia::engine

namespace talvenia::app {

// The in-memory display choice.
struct SBootConfig {
    std::uint8_t fullScreenOnly = 0;
    std::uint32_t width = kVirtualScreenWidth, height = kVirtualScreenHeight;
    std::uint32_t refreshRate = 0;
    std::uint32_t pixelShaderLimit = 0;
    std::uint32_t vertexShaderLimit = 0;
    std::uint32_t adapterId = 0;
    std::uint8_t deviceIdentifier[16] = {};
    std::uint32_t deviceType = 0;
    std::uint32_t screenFormat = 0;  // 0: window mode
    std::uint32_t textureFormat = 0;
    std::uint32_t textureFilter = 0;
    std::uint8_t hardwareTnL = 0, vsync = 0, pixelShader = 0, vertexShader = 0, mipMap = 0;
};

constexpr std::uint32_t kPixelShaderLimit = 0xFFFF0100;
constexpr std::uint32_t kVertexShaderLimit = 0xFFFE0100;
constexpr std::size_t kDisplayHeadSize = 52;

// The settings' persistent head, little-endian, flags as 0 or 1, 3 zero bytes.
void EncodeDisplayHead(const SBootBlock& head, std::uint8_t out[kDisplayHeadSize]);
void DecodeDisplayHead(const std::uint8_t in[kDisplayHeadSize], SBootBlock* head);

// Settings head <-> boot block (the global settings record).
bool LoadBootBlock(SBootConfig* block);
bool StoreBootBlock(const SBootConfig* block);

struct SBootDisplayMode {
    std::uint32_t width = 0, height = 0, refreshRate = 0, format = 0;
};

using BootReportCallback = int (*)(const char* file, int line, HRESULT hr, const char* format, ...);
// Code 2 opens the settings sheet over the chooser's window; returns 0.
using BootEventCallback = int (*)(std::uint32_t code, void* dialogWindow);

constexpr std::uint32_t kBootEventSettings = 2;
// The settings sheet, opened over the chooser's window on event 2 (none
// until the sheet exists).
using BootSettingsOpener = void (*)(void* dialogWindow);
void SetBootSettingsOpener(BootSettingsOpener opener);

// Option bits of word 5.
constexpr std::uint32_t kBootOptVSync = 1u << 1;
constexpr std::uint32_t kBootOptHardwareTnL = 1u << 2;
constexpr std::uint32_t kBootOptMipMap = 1u << 3;
constexpr std::uint32_t kBootOptVertexShader = 1u << 4;
constexpr std::uint32_t kBootOptPixelShader = 1u << 5;
constexpr std::uint32_t kBootOptDontShowLater = 1u << 28;  // result: stop showing the chooser
constexpr std::uint32_t kBootOptNoDialog = 1u << 31;       // entry: answer without showing

constexpr std::uint32_t kBootOutcomeCancel = 3;
constexpr std::uint32_t kBootLibraryVersion = 0x10000;

// The parameter block, word by word.
struct SBootCfgParams {
    BootReportCallback report = nullptr;                      // 0
    BootEventCallback event = nullptr;                        // 1
    void* instance = nullptr;                                 // 2
    const char* caption = nullptr;                            // 3
    std::uint32_t word4 = 0x10000004;                         // 4
    std::uint32_t options = 0;                                // 5
    const void* bitmap = nullptr;                             // 6: the chooser's picture
    std::uint32_t word7 = 0, word8 = 0;                       // 7, 8
    std::uint32_t adapterId = 0;                              // 9
    std::uint32_t deviceType = 0;                             // 10
    std::uint32_t windowed = 0;                               // 11
    SBootDisplayMode* mode = nullptr;                         // 12
    std::uint32_t textureFormat = 0;                          // 13
    std::uint32_t word14 = 2;                                 // 14
    std::uint32_t sizes[6] = {800, 600, 800, 600, 800, 600};  // 15..20
    std::uint32_t word21 = 0, word22 = 0;                     // 21, 22: the library's
};

class IBootLibrary {
public:
    virtual ~IBootLibrary() = default;
    virtual std::uint32_t DllVersion() = 0;
    virtual HRESULT BootCfgDlg(std::uint32_t* outcome, SBootCfgParams* params) = 0;
    virtual HRESULT GetAdapterDisplayMode(SBootDisplayMode* mode, BootReportCallback report,
                                          void* reserved) = 0;
};

// The boot module linked into the program by default; tests put a
// scripted one here (null: the linked one again).
void SetBootLibrary(IBootLibrary* library);
IBootLibrary& BootLibrary();

// Passes a library report into the program's report at the error level.
int ReportFromBootLibrary(const char* file, int line, HRESULT hr, const char* format, ...);

void FillBootParams(const SBootConfig& block, bool showDialog, SBootDisplayMode* modeRecord,
                    SBootCfgParams* params);
// Results into the block; *displayFormat is the chosen mode's format;
// *dontShowLater when the player asked not to see the chooser again.
void TakeBootResults(const SBootCfgParams& params, SBootConfig* block, std::uint32_t* displayFormat,
                     bool* dontShowLater);
void LogBootSetting(const SBootConfig& block);

// Start-up's boot configuration: S_OK with the block and display format to
// create the device with, S_FALSE when start-up ends (version refused,
// cancel), a failure when the library failed (already reported).
HRESULT RunBootConfiguration(IBootLibrary& library, bool bootOption, bool fullScreenOnly,
                             SBootConfig* block, std::uint32_t* displayFormat);

}  // namespace talvenia::app
