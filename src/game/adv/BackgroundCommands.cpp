/*
 * Carries out script commands 97, 98 and 99, which fill the numbered background slots, and
 * registers the command rows of the whole picture group. A handler decodes its parameters, checks
 * them, changes the object manager's background objects and then moves the script on. A bad value
 * is reported and the story still continues, while a failed engine call ends the handler with its
 * code. Picture changes go through SetBackground, which turns the script's picture number into the
 * engine's index.
 */
#include <cstdint>

#include "engine/advobject/Manager.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "engine/picture/DataPictures.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/PictureCommands.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

// Slots run from 1 to 10. Slot 0 is no slot of its own: command 99 takes it as all backgrounds, 98
// rejects it.
constexpr std::uint32_t kBgCount = 10;
constexpr std::uint32_t kMaxLayer = 254;
constexpr std::uint32_t kMaxPriority = 0xFFFFFE;
constexpr std::uint32_t kFirstOverlay = 3, kLastOverlay = 34;

// A negative script value wraps to a huge unsigned one, so -1 becomes 4294967295 and fails the
// upper-bound checks without a test of its own.
std::uint32_t U(CParamCtrl3& p, std::uint32_t i) {
    return static_cast<std::uint32_t>(p.GetValue(i));
}

bool PictureExists(std::uint32_t picture) {
    SPictureSize size{};
    return GetBackgroundSize(picture, &size);
}

// The next command must find the picture on screen.
HRESULT WaitForBackground(std::uint32_t bg) {
    AdvObject::CObject* o = AdvObject::GetObjectManager().FindObject(MakeObjectId(1, bg));
    // With no object in the slot there is nothing to wait for, so this counts as success.
    if (o == nullptr)
        return S_OK;
    if (const HRESULT hr = o->PollImageLoad(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// The checks 98 and 99 share; each bad value is reported.
bool CheckBgPlace(std::uint32_t bg, bool allowAll, std::uint32_t layer, std::uint32_t priority) {
    bool good = true;
    if ((bg == 0 && !allowAll) || bg > kBgCount) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932(" bg 番号が不正です。 "));
        good = false;
    }
    // The cap also keeps the later cast of the layer to eight bits lossless.
    if (layer > kMaxLayer) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("レイヤー番号が不正です。 "));
        good = false;
    }
    if (priority > kMaxPriority) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("描画優先度が不正です。 "));
        good = false;
    }
    return good;
}

// Command 97 replaces the whole backdrop: slot 1 takes the picture and slot 2 an optional overlay
// above it in priority. Parameters 5, 12, 0 put index 11 in slot 1 and index 4 in slot 2, and wait
// for both.
HRESULT CmdBgSet(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 3, 3); Failed(hr))
        return hr;
    const std::uint32_t overlay = U(params, 0);
    std::uint32_t picture = U(params, 1);
    const bool wait = U(params, 2) == 0;
    // The old backgrounds go before the picture is checked, so a missing picture or picture 0
    // leaves the backdrop empty.
    DeleteAllBgObjects(&AdvObject::GetObjectManager());
    if (picture != 0 && !PictureExists(picture)) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("指定された画像 %u は存在していません。"),
               picture);
        // From here a missing picture is handled like picture 0, and the script goes on.
        picture = 0;
    }
    if (picture != 0) {
        if (const HRESULT hr = SetBackground(1, 1, 0, picture, true); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (wait)
            if (const HRESULT hr = WaitForBackground(1); Failed(hr))
                return hr;
        // An overlay number outside 3 to 34 means no overlay and is not an error. The overlay is
        // not marked as seen.
        if (overlay >= kFirstOverlay && overlay <= kLastOverlay) {
            if (const HRESULT hr = SetBackground(2, 1, 1, overlay, false); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            if (wait)
                if (const HRESULT hr = WaitForBackground(2); Failed(hr))
                    return hr;
        }
    }
    return AdvanceAndContinue(node, proceed);
}

// Command 98 changes one slot and leaves the others alone. Unlike 97 it touches nothing when a
// value is bad, so the old picture stays on screen.
HRESULT CmdBgImage(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 6, 6); Failed(hr))
        return hr;
    const std::uint32_t bg = U(params, 0), layer = U(params, 1), priority = U(params, 2),
                        picture = U(params, 3);
    bool good = CheckBgPlace(bg, false, layer, priority);
    // Picture 0 skips the existence check because it asks for the slot to be emptied.
    if (picture != 0 && !PictureExists(picture)) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("指定された画像 %u が存在しません。"),
               picture);
        good = false;
    }
    if (good) {
        if (const HRESULT hr = SetBackground(bg, layer, priority, picture, U(params, 4) != 0);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // A last parameter of 0 means wait for the image; after a removal there is none to wait
        // for.
        if (picture != 0 && U(params, 5) == 0)
            if (const HRESULT hr = WaitForBackground(bg); Failed(hr))
                return hr;
    }
    return AdvanceAndContinue(node, proceed);
}

// Command 99 passes its fourth parameter to the object unchanged, with kind 1 where pictures use
// kind 0. For slot 0 that parameter is ignored, yet layer and priority must still be in range.
HRESULT CmdBgColor(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 4, 4); Failed(hr))
        return hr;
    const std::uint32_t bg = U(params, 0), layer = U(params, 1), priority = U(params, 2);
    if (CheckBgPlace(bg, true, layer, priority)) {
        AdvObject::CManager& manager = AdvObject::GetObjectManager();
        if (bg == 0) {
            DeleteAllBgObjects(&manager);
        } else if (const HRESULT hr = CreateBgObject(&manager, bg, static_cast<std::uint8_t>(layer),
                                                     priority, 1, U(params, 3));
                   Failed(hr)) {
            return ReportFailedCall(SRCLOC, hr);
        }
    }
    return AdvanceAndContinue(node, proceed);
}

}  // namespace

// Stops at the first list that fails, so the groups after it are not registered.
HRESULT RegisterPictureCommands() {
    for (const auto& rows : {BackgroundCommandRows(), FigureCommandRows(), TransitionCommandRows(),
                             EffectCommandRows()})
        if (const HRESULT hr = RegisterCommandList(rows); Failed(hr))
            return hr;
    return S_OK;
}

// Picture numbers count from 1 because 0 means remove: picture 12 creates the object with index 11
// and, if asked, sets global flag 11.
HRESULT SetBackground(std::uint32_t bg, std::uint32_t layer, std::uint32_t priority,
                      std::uint32_t picture, bool markSeen) {
    AdvObject::CManager& manager = AdvObject::GetObjectManager();
    if (picture == 0) {
        DeleteBgObject(&manager, bg);
        return S_OK;
    }
    if (const HRESULT hr = CreateBgObject(&manager, bg, static_cast<std::uint8_t>(layer), priority,
                                          0, picture - 1);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The bound keeps pictures beyond the seen range from setting global flags outside it.
    if (markSeen && picture - 1 < kSeenPictureCount)
        SetGlobalFlag(picture - 1);
    return S_OK;
}

bool ScreenEffectsOn() {
    return (g_SystemInf.GetScreenEffects(false) & 1) != 0;
}

// The priority is ORed in, so it must not share bits with the layer's base.
std::uint32_t LayerDrawPriority(std::uint32_t layer, std::uint32_t priority) {
    return GetObjectTypePriorityBase(layer, kObjectTypeFilter) | priority;
}

// Takes the slot by reference and empties it before the task ends, so code that runs during the
// ending no longer finds the old node there.
void EndSlotTask(CTaskInfo*& slot) {
    CTaskInfo* node = slot;
    slot = nullptr;
    EndTask(node);
}

std::span<const SCommandEntry> BackgroundCommandRows() {
    // Static storage keeps the rows alive after the return, as the span only points at them.
    static constexpr SCommandEntry kRows[] = {
        {97, &CmdBgSet}, {98, &CmdBgImage}, {99, &CmdBgColor}};
    return kRows;
}

}  // namespace talvenia::AdvPart
