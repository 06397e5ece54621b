/*
 * Returns S_OK and ignores its arguments; a flag local to the function limits the report to the
 * first call.
 */
#include "game/title/TitleScene.h"

#include "lib/report/Report.h"

namespace talvenia::game {

HRESULT SLGRenderBloom(CVTexture*, CVTexture*, std::uint32_t, std::uint8_t, std::uint8_t) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        Report(SRCLOC, ReportLevel::Information, "SLGRenderBloom: not built yet, skipped");
    }
    return S_OK;
}

}  // namespace talvenia::game
