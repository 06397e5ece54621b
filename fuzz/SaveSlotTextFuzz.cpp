// A slot file is player data: the save screen's page refresh reads it as
// slot 7 (header and both pictures) and lays out its slot text on a headless
// glyph cache.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "FuzzGraphics.h"
#include "FuzzReports.h"
#include "engine/font/FontTable.h"
#include "engine/save/SaveFolder.h"
#include "engine/saveload/SaveLoad.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        if (!StartFuzzGraphics())
            return false;
        for (int i = 0; i < 4; ++i)
            if (TheFontTable().Register(&BuiltInFontRows()[i], nullptr) != S_OK)
                return false;
        SetSaveFolderPath(FreshFuzzFolder("save") + "/");
        return true;
    }();
    if (!ready)
        std::abort();
    (void)WriteFuzzFileAt("save/TalveniaKR4417_0007.bin", data, size);
    CTWork_SaveLoadInter screen;
    screen.page = 1;
    screen.previews = 1;
    screen.slots[6].needsRefresh = 1;
    screen.slots[6].shownEmpty = 0;
    (void)screen.RefreshSlot(1);  // a fuzzer looks for crashes, not answers
    return 0;
}

}  // namespace talvenia::engine
