/*
 * Adds the script command that marks gallery pictures as seen and registers it under its number.
 * The handler decodes however many parameters the script gave, sets one global flag per accepted
 * picture and then lets the script go on.
 */
#include "engine/gamecmd/GameCommands.h"

#include "engine/save/GlobalSave.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/scenario/ScriptStd.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kRegExtraCGId = 334;

}  // namespace

HRESULT RegExtraCG(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 0, work->Params().GetParamCount());
        Failed(hr))
        return hr;
    for (std::uint32_t i = 0; i < params.GetCount(); ++i) {
        const std::int32_t v = params.GetValue(i);
        if (v <= 0)
            continue;
        if (v > kMaxGalleryPicture)
            break;
        // Picture numbers start at 1 and flags at 0: picture 1 sets flag 0, picture 1132 sets flag
        // 1131.
        SetGlobalFlag(static_cast<std::uint32_t>(v - 1));
    }
    return AdvanceAndContinue(node, proceed);
}

HRESULT RegisterGameLevelCommands() {
    if (const HRESULT hr = RegisterScriptCommand(kRegExtraCGId, &RegExtraCG); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

}  // namespace talvenia::engine
