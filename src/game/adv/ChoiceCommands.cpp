/*
 * Runs the script's choice commands as a chain of handlers spread over several calls. StartChoice
 * checks the parameters and copies them into a work object held by the scenario task, ChoiceOpen
 * builds the choice window from it, and ChoiceWait polls until that window's task has ended. Only
 * then is the answer stored in the script variable rv and the script moved past the command. The
 * work object carries all state between the steps, so it must stay in place until the last one.
 */
#include "game/adv/ChoiceCommands.h"

#include <cstring>

#include "engine/dialog/Dest.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/AutoSave.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/SkipState.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/AdvWork.h"
#include "game/adv/CommandWorks.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kDestMovePriority = 15;
constexpr std::uint32_t kDestDrawPriority = 0xFE000005;
constexpr std::uint32_t kGlyphPageSide = 256;
constexpr std::uint32_t kTrayAutoSkip = 3;
constexpr std::uint32_t kSituationChoice = 1;

// Fetches the command context and the work left by StartChoice. The cast yields null both for no
// work and for work of another type, so either ends in E_FAIL.
HRESULT DestContext(CTaskInfo* node, SAdvCommandContext* context, CLumoWork_Dest** dest) {
    if (const HRESULT hr = GetAdvCommandContext(node, context); Failed(hr))
        return hr;
    *dest = dynamic_cast<CLumoWork_Dest*>(context->pScenario->GetCommandWork());
    if (*dest == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

// Shared first step of both choice commands. It does not advance the script, which stays on this
// command until ChoiceWait is done.
HRESULT StartChoice(CTaskInfo* node, std::uint8_t* proceed, bool conditions) {
    UpdateSkipState();
    SetSkipFlag(false);
    (void)CancelModesByClick();
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    auto* work = new (std::nothrow) CLumoWork_Dest;
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // The scenario task holds the work from here on, which is why the error returns below do not
    // delete it.
    context.pScenario->SetCommandWork(work);
    const std::uint32_t count = context.pParams->GetUnitHalf(1);
    const std::uint32_t choices = context.pParams->GetUnitHalf(2);
    // With conditions each choice takes two parameters, so three choices need a count of 6,
    // otherwise 3. The cap is tested first and bounds the index into the choices array.
    if (choices > kMaxChoices || count != (conditions ? 2 * choices : choices))
        return ReportErrorHr(SRCLOC, E_FAIL);
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = params.Setup(count); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Errors are collected so that one run reports every bad choice before the command fails.
    bool bad = false;
    for (std::uint32_t i = 0; i < choices; ++i) {
        SDestChoice& choice = work->choices[i];
        // Texts and conditions alternate: choice 2, counted from 0, has its text at 4 and its
        // condition at 5. Without conditions its text is at 2.
        const char* text = params.GetString(conditions ? 2 * i : i);
        if (text == nullptr || std::strlen(text) > kMaxChoiceTextBytes) {
            Report(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("選択肢のテキストが不正です。"));
            bad = true;
        } else {
            std::strncpy(choice.text, text, sizeof choice.text - 1);
        }
        if (conditions) {
            const std::int32_t usage = params.GetValue(2 * i + 1);
            if (usage < 0 || usage > 2) {
                Report(SRCLOC, ReportLevel::Error, text::Cp932("条件の値が不正です。 usage=%u"),
                       static_cast<std::uint32_t>(usage));
                bad = true;
            }
            // Only the conditional command sets this; for the plain one the state keeps the value
            // the work was created with.
            choice.state = usage;
        }
    }
    if (bad)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // The two counts differ with conditions: three choices give 6 here and 3 below. The parameter
    // count is kept for stepping over the command at the end.
    work->paramCount = count;
    work->count = choices;
    if (context.pAdventure->m_pTrayTask != nullptr)
        (void)SetSystemTrayButtons(context.pAdventure->m_pTrayTask, kTrayAutoSkip);
    context.pScenario->SetHandler(&ChoiceOpen, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT RefreshIcon(CTWork_Adventure& adv) {
    const ISkipStateHost& skip = SkipStateHost();
    return adv.RefreshWaitIcon(skip.GetAutoMode(), skip.GetSkipMode(), IsFastForwardHeld());
}

}  // namespace

HRESULT CmdChoice(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return StartChoice(node, proceed, false);
}

HRESULT CmdChoiceCond(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return StartChoice(node, proceed, true);
}

// Second step. It installs ChoiceWait only after everything is built, so a failure on the way
// leaves this handler in place.
HRESULT ChoiceOpen(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    CLumoWork_Dest* work = nullptr;
    if (const HRESULT hr = DestContext(node, &context, &work); Failed(hr))
        return hr;
    CTWork_Adventure& adv = *context.pAdventure;
    // The textures must exist before the choice task is created, since that task is handed the
    // glyph set.
    if (const HRESULT hr = work->glyphs.CreateTextures(&g_Graphics, 1, &kGlyphPageSide); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The task receives the address of the result inside the work, and ChoiceWait reads the answer
    // from there once the task is gone.
    if (const HRESULT hr =
            CreateDest(&adv.m_pDestTask, adv.m_pTask, kDestMovePriority, kDestDrawPriority,
                       work->count, work->choices, &work->glyphs, &work->result, adv.m_pTrayTask);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = adv.CloseWindows(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    adv.SetForceWaitIcon(false);
    (void)adv.SetWindowMode(0);
    if (const HRESULT hr = RefreshIcon(adv); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    context.pScenario->SetHandler(&ChoiceWait, nullptr);
    return S_OK;
}

// Last step, with three cases. While the choice task is busy nothing happens; while it is alive
// and idle, the menu may take the input; once it has ended, the answer is filed. The auto-save
// comes before rv is written and before the script advances. A result of 2 is stored in rv as 3.
HRESULT ChoiceWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CLumoWork_Dest* work = nullptr;
    if (const HRESULT hr = DestContext(node, &context, &work); Failed(hr))
        return hr;
    CTWork_Adventure& adv = *context.pAdventure;
    if (IsTaskAlive(adv.m_pDestTask)) {
        if (!IsDestBusy(adv.m_pDestTask)) {
            HRESULT result = S_OK;
            // Passing ChoiceWait as the after-handler brings the story back to this same choice
            // when the menu is done.
            if (adv.HandleMenuInput(&result, proceed, 1, &ChoiceWait, 0)) {
                if (Failed(result))
                    ReportHResultError(SRCLOC, result);
                return result;
            }
        }
        return S_OK;
    }
    // A failed save shows its own box; the choice still counts.
    (void)AutoSaveOrWarn(kSituationChoice);
    if (adv.m_pTrayTask != nullptr)
        (void)SetSystemTrayButtons(adv.m_pTrayTask, kTrayAutoSkip);
    // A script whose variables have no "rv" still goes on.
    if (std::int32_t* rv = GetScenarioVariableByName("rv"); rv != nullptr)
        *rv = work->result + 1;
    else
        Report(SRCLOC, ReportLevel::Error, "error");
    adv.SetForceWaitIcon(false);
    // Steps over all parameters of the command, conditions included: 6 for three conditional
    // choices, not 3.
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, work->paramCount); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

}  // namespace talvenia::AdvPart
