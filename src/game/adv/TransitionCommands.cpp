/*
 * Runs the screen changes of the adventure script: transitions, their wait, and fades that end on
 * an emptied scene. A transition command starts its task and lets the script go on at once, so a
 * separate wait command holds the script until that task ends. A fade command holds the script
 * itself: StartFadeOut stores the colour in the command work and installs FadeWait, which clears
 * the scene and advances. The running tasks live in the two slots of CTWork_Adventure,
 * m_pTransitionTask and m_pFadeTask. Skipping cuts both waits short.
 */
#include <new>

#include "engine/advobject/Manager.h"
#include "engine/effect/Fade.h"
#include "engine/effect/Transition.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SndManager.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/AdvWork.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/CommandWorks.h"
#include "game/adv/PictureCommands.h"
#include "game/adv/TransitionCommands.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kMaxTransitionMs = 30000;
constexpr std::uint32_t kFadeDrawPriority = 0x6000000;
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlendNormal = 0, kBlendAdd = 1, kBlendSubtract = 2;

// A negative integer turns into a huge unsigned one here, so the upper limits alone catch it: -1
// as a layer becomes 4294967295 and fails the test against 4.
std::uint32_t U(CParamCtrl3& p, std::uint32_t i) {
    return static_cast<std::uint32_t>(p.GetValue(i));
}

HRESULT CmdTransition(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 5, 5); Failed(hr))
        return hr;
    // The parameters arrive as layer, priority, effect, softness and milliseconds. A bad layer or
    // effect is reported but replaced by 0, so a faulty script line still runs.
    std::uint32_t layer = U(params, 0), effect = U(params, 2);
    const std::uint32_t priority = U(params, 1), softness = U(params, 3);
    if (layer > 4) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("レイヤー番号が不正です。"));
        layer = 0;
    }
    if (effect >= kTransitionEffectCount) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("効果番号が不正です。"));
        effect = 0;
    }
    // A longer time is cut rather than refused: 45000 becomes 30000.
    const std::uint32_t ms = std::min(U(params, 4), kMaxTransitionMs);
    CTWork_Adventure& adv = args.Adventure();
    // The slot holds one transition, so one still running is ended before the slot is filled
    // again.
    EndSlotTask(adv.m_pTransitionTask);
    // While skipping, or with screen effects off, no task is made. The slot then stays without a
    // running transition and a following wait passes at once.
    if (!IsSkipping() && ScreenEffectsOn())
        if (const HRESULT hr =
                StartTransitionEffect(&adv.m_pTransitionTask, adv.m_pTask, effect, softness, ms,
                                      LayerDrawPriority(layer, priority));
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Installed as the handler by CmdTransitionWait. Returning S_OK without advancing leaves this
// handler in place to look again; skipping ends the task instead of waiting for it.
HRESULT TransitionWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    CTWork_Adventure& adv = args.Adventure();
    if (IsTaskAlive(adv.m_pTransitionTask)) {
        if (!IsSkipping())
            return S_OK;
        EndSlotTask(adv.m_pTransitionTask);
    }
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CmdTransitionWait(CTaskInfo*, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The command does not advance the script itself; TransitionWait does so, on its first call if
    // no transition is alive.
    work->SetHandler(&TransitionWait, nullptr);
    *proceed = 1;
    return S_OK;
}

// Second half of each fade command. It returns without advancing while the fade runs, then swaps
// the old scene for a plain background.
HRESULT FadeWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    // The colour was worked out in StartFadeOut and has to outlast that call, so it travels in the
    // command work. Another type of work here fails the script.
    auto* fade = dynamic_cast<CLumoWork_Fade*>(args.context.pScenario->GetCommandWork());
    if (fade == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    CTWork_Adventure& adv = args.Adventure();
    if (!IsSkipping() && IsFadeTaskRunning(adv.m_pFadeTask))
        return S_OK;
    EndSlotTask(adv.m_pFadeTask);
    AdvObject::CManager& objects = AdvObject::GetObjectManager();
    objects.DeleteAllObjects();
    objects.DeleteAllPresets();
    if (const HRESULT hr = adv.ClearMessageWindows(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = adv.ClearScene(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    AdvSound::CSndManager& sounds = AdvSound::GetSoundManager();
    sounds.DeleteAllObjects();
    sounds.DeleteAllPresets();
    // The background has to come after the deletions above, since DeleteAllObjects would take it
    // away too. The colour is read before the script advances past the command that owns the work.
    if (const HRESULT hr = CreateBgObject(&objects, 1, 1, 0, 1, fade->colour); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// The colour of a fade command from its second parameter.
using FadeColourFn = void (*)(std::uint32_t value, std::uint32_t* colour, std::uint32_t* blend);

// Shared start of the three fades; they differ only in how colourOf turns the second parameter
// into a colour and a blend mode. The first parameter is the time in milliseconds.
HRESULT StartFadeOut(CTaskInfo* node, CTWork_Scenario* work, FadeColourFn colourOf) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    auto* fade = new (std::nothrow) CLumoWork_Fade;
    if (fade == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // The work is handed over before the parameters are decoded, so the early returns below have
    // nothing to delete.
    args.context.pScenario->SetCommandWork(fade);
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 2, 2); Failed(hr))
        return hr;
    const std::uint32_t ms = U(params, 0);
    std::uint32_t blend = kBlendNormal;
    colourOf(U(params, 1), &fade->colour, &blend);
    CTWork_Adventure& adv = args.Adventure();
    // Without animation no fade task is made, and FadeWait can clear the scene without waiting for
    // one.
    const bool animate = !IsSkipping() && ms != 0 && ScreenEffectsOn();
    if (animate)
        if (const HRESULT hr = CreateFadeTask(&adv.m_pFadeTask, adv.m_pTask, ms, fade->colour, 0,
                                              blend, 0, kFadeDrawPriority);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = adv.CloseWindows(animate); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The wait is installed last, so a failure above never leaves FadeWait set up by this call.
    args.context.pScenario->SetHandler(&FadeWait, nullptr);
    return S_OK;
}

HRESULT CmdFadeOutBlack(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    return StartFadeOut(node, work, [](std::uint32_t subtract, std::uint32_t* c, std::uint32_t* b) {
        *c = subtract != 0 ? kWhite : kBlack;
        *b = subtract != 0 ? kBlendSubtract : kBlendNormal;
    });
}

HRESULT CmdFadeOutWhite(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    // Adding white drives every pixel up to white, so both blends end on the same colour and only
    // the way there differs.
    return StartFadeOut(node, work, [](std::uint32_t add, std::uint32_t* c, std::uint32_t* b) {
        *c = kWhite;
        *b = add != 0 ? kBlendAdd : kBlendNormal;
    });
}

HRESULT CmdFadeOutColour(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    return StartFadeOut(node, work, [](std::uint32_t colour, std::uint32_t* c, std::uint32_t* b) {
        *c = colour;
        *b = kBlendNormal;
    });
}

// Holds the unused numbers 127, 129 and 131 in the table, so a script that calls one fails with a
// clear error.
HRESULT CmdReserved(CTaskInfo*, CTWork_Scenario*, std::uint8_t*) {
    return ReportErrorHr(SRCLOC, E_NOTIMPL);
}

}  // namespace

// The tests run upwards, so each one only needs its upper end and the subtraction gives an index
// from 0 within the group: effect 20 is slide-in 2, effect 36 is scroll 2. Softness reaches only
// the wipes. Failures are returned unreported for the caller to report.
HRESULT StartTransitionEffect(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t effect,
                              std::uint32_t softness, std::uint32_t ms,
                              std::uint32_t drawPriority) {
    if (effect == 0)
        return CreateTransCrossFade(slot, parent, ms, drawPriority);
    if (effect == 1)
        return CreateTransDissolve(slot, parent, ms, drawPriority);
    if (effect <= 5)
        return CreateTransRollFlip(slot, parent, ms, effect - 2, drawPriority);
    if (effect <= 8)
        return CreateTransZoom(slot, parent, ms, (effect - 6) | 0x1000, 50.0f, drawPriority);
    if (effect == 9)
        return CreateTransZoom(slot, parent, ms, 0x1003, 2.2f, drawPriority);
    // Effect 12 gives 12 x 45 - 540 = 0 degrees, effect 14 gives 90.
    if (effect <= 17)
        return CreateTransWipe(slot, parent, ms, WipeAngle(effect), softness, drawPriority);
    if (effect <= 25)
        return CreateTransSlideIn(slot, parent, ms, effect - 18, drawPriority);
    if (effect <= 33)
        return CreateTransSlideOut(slot, parent, ms, effect - 26, drawPriority);
    if (effect <= 37)
        return CreateTransScroll(slot, parent, ms, effect - 34, 0xFFFFFFFFu, drawPriority);
    // Only 38 should arrive here, but larger numbers would land here too; CmdTransition resets
    // them to 0 beforehand.
    return CreateTransMosaic(slot, parent, ms, drawPriority);
}

std::span<const SCommandEntry> TransitionCommandRows() {
    // The rows are static because the returned span only points at them and must stay valid after
    // the call.
    static constexpr SCommandEntry kRows[] = {{124, &CmdTransition},    {125, &CmdTransitionWait},
                                              {126, &CmdFadeOutBlack},  {127, &CmdReserved},
                                              {128, &CmdFadeOutWhite},  {129, &CmdReserved},
                                              {130, &CmdFadeOutColour}, {131, &CmdReserved}};
    return kRows;
}

}  // namespace talvenia::AdvPart
