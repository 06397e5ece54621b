#pragma once
// The boot-configuration module: before the device is created the program
// hands it the stored display choice in a parameter block; the module lets
// the player change adapter, window or full screen, resolution and five
// options (or, when asked not to show itself, keeps the choice), and writes
// the result back into the block. It is linked into the program, never
// loaded by name.
#include <cstdint>

#include "platform/gpu/Runtime.h"
#include "platform/os/Result.h"

namespace talvenia::bootcfg {

using HRESULT = os::Result;

constexpr std::uint32_t kVersion = 0x10000;
constexpr std::uint32_t kParamsTag = 0x10000004;  // word 4 of the block
constexpr std::uint32_t kSizeListTag = 2;         // word 14

// Word 5.
namespace option {
constexpr std::uint32_t VSync = 1u << 1;
constexpr std::uint32_t HardwareTnL = 1u << 2;
constexpr std::uint32_t MipMap = 1u << 3;
constexpr std::uint32_t VertexShader = 1u << 4;
constexpr std::uint32_t PixelShader = 1u << 5;
constexpr std::uint32_t Five = VSync | HardwareTnL | MipMap | VertexShader | PixelShader;
// On return: do not show the dialog at later starts.
constexpr std::uint32_t DontShowAgain = 1u << 28;
// On entry: keep the stored choice without showing the dialog.
constexpr std::uint32_t NoDialog = 1u << 31;
}  // namespace option

// Outcomes.
constexpr std::uint32_t kOutcomeOk = 1;
constexpr std::uint32_t kOutcomeCancel = 3;

// Event codes of the event callback.
constexpr std::uint32_t kEventSettings = 2;

struct DisplayMode {
    std::uint32_t width, height, refreshRate, format;
};

using ReportCallback = int (*)(const char* file, int line, HRESULT hr, const char* format, ...);
// The program's events from the dialog; dialog is the chooser's window
// (null headless). Every event returns 0.
using EventCallback = int (*)(std::uint32_t code, void* dialog);

// The block, word by word; pointer words are pointer-sized here.
struct BootCfgParams {
    ReportCallback report;        // 0
    EventCallback event;          // 1
    void* instance;               // 2
    const char* caption;          // 3
    std::uint32_t tag;            // 4: kParamsTag
    std::uint32_t options;        // 5
    void* picture;                // 6
    std::uintptr_t reserved7;     // 7
    std::uintptr_t reserved8;     // 8
    std::uint32_t adapter;        // 9
    std::uint32_t deviceType;     // 10
    std::uint32_t windowed;       // 11
    DisplayMode* mode;            // 12
    std::uint32_t textureFormat;  // 13
    std::uint32_t sizeListTag;    // 14: kSizeListTag
    std::uint32_t sizes[6];       // 15-20: three width/height pairs
    std::uintptr_t unused21;      // 21
    std::uintptr_t unused22;      // 22
};

// What the chooser works on.
struct Choice {
    std::uint32_t adapter = 0;
    bool windowed = true;
    DisplayMode mode{};
    std::uint32_t deviceType = 1;
    std::uint32_t textureFormat = 0;
    std::uint32_t options = 0;  // the five bits
    bool dontShowAgain = false;
};

// A full-screen choice without a mode (settings that never chose one)
// takes the adapter's current mode.
void FillFullScreenMode(const gpu::Runtime& runtime, Choice* choice);

class IChooser {
public:
    virtual ~IChooser() = default;
    // Lets the player change the choice; kOutcomeOk or kOutcomeCancel.
    virtual std::uint32_t Choose(const gpu::Runtime& runtime, const char* caption, Choice* choice,
                                 EventCallback event) = 0;
};

// The adapters and modes offered (null: the system's displays).
void SetRuntime(const gpu::Runtime* runtime);
// The chooser (null: drawn with SDL when a display exists, else the script
// of $TALVENIA_BOOT_SCRIPT, see BootScript.h).
void SetChooser(IChooser* chooser);

std::uint32_t DllVersion();
HRESULT BootCfgDlg(std::uint32_t* outcome, BootCfgParams* params);
// The current mode of the adapter chosen last.
HRESULT BootCfgDlg_GetAdapterDisplayMode(DisplayMode* out, ReportCallback report,
                                         std::uint32_t reserved);

}  // namespace talvenia::bootcfg
