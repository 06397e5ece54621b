// The settings file's 52-byte display head is player data: decoded into the
// settings record, taken into the boot block, handed to the boot library
// and logged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "FuzzReports.h"
#include "app/BootConfig.h"
#include "engine/save/SystemInf.h"

namespace talvenia::app {

namespace {

// Answers without a dialog and gives the parameters back as they came.
class CEchoBootLibrary : public IBootLibrary {
public:
    std::uint32_t DllVersion() override { return kBootLibraryVersion; }
    HRESULT BootCfgDlg(std::uint32_t* outcome, SBootCfgParams* params) override {
        if (params->mode == nullptr || params->report == nullptr)
            __builtin_trap();
        *outcome = 0;
        return S_OK;
    }
    HRESULT GetAdapterDisplayMode(SBootDisplayMode*, BootReportCallback, void*) override {
        return E_NOTIMPL;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kDisplayHeadSize)
        return 0;
    SBootBlock head{};
    DecodeDisplayHead(data, &head);
    // What is decoded encodes to a head that decodes the same.
    std::uint8_t again[kDisplayHeadSize];
    EncodeDisplayHead(head, again);
    SBootBlock twice{};
    DecodeDisplayHead(again, &twice);
    if (std::memcmp(&head, &twice, sizeof head) != 0)
        __builtin_trap();

    g_SystemInf.m_Boot = head;
    SBootConfig block;
    if (!LoadBootBlock(&block))
        __builtin_trap();
    for (std::uint8_t flag :
         {block.hardwareTnL, block.vsync, block.pixelShader, block.vertexShader, block.mipMap})
        if (flag > 1)
            __builtin_trap();

    CEchoBootLibrary library;
    SBootConfig chosen;
    std::uint32_t displayFormat = 0;
    if (RunBootConfiguration(library, (size > kDisplayHeadSize && (data[kDisplayHeadSize] & 1)),
                             false, &chosen, &displayFormat) != S_OK)
        __builtin_trap();
    // Given back unchanged, the choice is the stored one.
    if (chosen.width != block.width || chosen.height != block.height ||
        chosen.screenFormat != block.screenFormat || chosen.textureFormat != block.textureFormat ||
        displayFormat != block.screenFormat)
        __builtin_trap();
    StoreBootBlock(&chosen);
    return 0;
}

}  // namespace talvenia::app
