#include "game/title/TitleScreens.h"

#include "lib/report/Report.h"

namespace talvenia::game {

HRESULT StartSaveLoadScreen(std::int32_t* slot, bool) {
    if (!slot) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    Report(SRCLOC, ReportLevel::Information, "The save and load screen is not built yet.");
    *slot = -1;
    return S_OK;
}

HRESULT StartConfigScreen(bool) {
    Report(SRCLOC, ReportLevel::Information, "The settings screen is not built yet.");
    return S_OK;
}

}  // namespace talvenia::game
