/*
 * Runs the story's screen effects: vibration, flash, surprise, shake, focus lines, named
 * animations and the smooth filter. A handler decodes its parameters with Begin, builds a
 * parameter block and has a task created in that effect's slot of CTWork_Adventure. A timed effect
 * then swaps the scenario's handler for an EffectWait instance, which holds the script until the
 * slot's task has gone; an endless one lets the script run on. Endless vibration, shake and focus
 * lines, and the smooth filter, are also recorded in CTWork_Adventure until their stop command.
 * EffectCommandRows ties the handlers to their command numbers.
 */
#include "game/adv/EffectCommands.h"

#include <algorithm>
#include <cstring>

#include "engine/eso/EsoAnimationTask.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "engine/screenfx/FocusLine.h"
#include "engine/screenfx/ScreenEffects.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/AdvWork.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/PictureCommands.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

// Rows come in threes: the index modulo 3 picks the strength (0.02 with 3, 0.05 with 4, 0.1 with
// 5), the index divided by 3 the colour group. Preset 4 is thus 0.05 with 4 in 0x8080FF. Row 0 is
// also the fallback for a bad number in CmdSurprise.
const SSurprisePreset kSurprisePresets[9] = {
    {0.02f, 0, 3, 0xFFFFFF, 0, 100, 0},   {0.05f, 0, 4, 0xFFFFFF, 0, 100, 0},
    {0.1f, 0, 5, 0xFFFFFF, 0, 100, 0},    {0.02f, 0, 3, 0x8080FF, 3, 100, 255},
    {0.05f, 0, 4, 0x8080FF, 3, 100, 255}, {0.1f, 0, 5, 0x8080FF, 3, 100, 255},
    {0.02f, 0, 3, 0x808080, 1, 100, 255}, {0.05f, 0, 4, 0x808080, 1, 100, 255},
    {0.1f, 0, 5, 0x808080, 1, 100, 255},
};

namespace {

// Vibrate and flash move before the scene; the others at 0.
constexpr std::uint32_t kFastMovePriority = 10;
// Inclusive: layers 0 to 4 pass the checks.
constexpr std::uint32_t kMaxLayer = 4;
constexpr std::uint32_t kMaxPriority = 0xFFFFFF;
// Exceeding this limit is only reported; it does not skip a smooth command.
constexpr std::uint32_t kMaxSmoothMs = 30000;
constexpr std::uint32_t kMaxSmoothRadius = 100;
constexpr std::uint32_t kVibrateSteps = 4;

using EffectSlot = CTaskInfo* CTWork_Adventure::*;

// A negative parameter wraps to a huge value, so one upper-bound check catches it too: -1 becomes
// 0xFFFFFFFF, which is above kMaxLayer.
std::uint32_t U(CParamCtrl3& p, std::uint32_t i) {
    return static_cast<std::uint32_t>(p.GetValue(i));
}

// Common start of the command handlers here. On success the context is filled and exactly n
// parameters are decoded; with n 0 params stays undecoded and must not be read. A handler returns
// a failure from here as it is.
HRESULT Begin(CTaskInfo* node, CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t n,
              SAdvCommandContext* context) {
    // Polled before anything else, because the handlers decide through IsSkipping, later in the
    // same call, whether to start their effect.
    UpdateSkipState();
    if (const HRESULT hr = GetAdvCommandContext(node, context); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return n == 0 ? S_OK : DecodeParams(work, params, n, n);
}

// Steps past the current command. With continueNow the next command runs in the same frame;
// without it *proceed is left untouched.
HRESULT Advance(CTaskInfo* node, std::uint8_t* proceed, bool continueNow) {
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (continueNow)
        *proceed = 1;
    return S_OK;
}

// The layer and priority of 109, 112 and 119: reported, then taken.
std::uint32_t CheckedDrawPriority(std::uint32_t layer, std::uint32_t priority) {
    if (layer > kMaxLayer)
        Report(SRCLOC, ReportLevel::Error, "error");
    if (priority > kMaxPriority)
        Report(SRCLOC, ReportLevel::Error, "error");
    // Bad values are still used after the report: layer 5 goes on as 5, while the mask turns layer
    // 256 into 0.
    return LayerDrawPriority(layer & 0xFF, priority);
}

// Asked for effects that end by themselves. Endless effects and the smooth filter start without
// this test, since later commands and the save rely on their being there.
bool TimedEffectsBlocked() {
    return !ScreenEffectsOn() || IsSkipping();
}

// One per kind: an advance input or skipping ends the effect; the script
// goes on once it has gone.
template <EffectSlot Slot, bool ContinueAfter>
HRESULT EffectWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    // Runs again on each frame of the wait, so the skip state is polled afresh; no parameters are
    // needed, as the slot is fixed by the template argument.
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    CTaskInfo* task = args.context.pAdventure->*Slot;
    // Read once and kept, so that ending the task and setting the skip flag rest on the same
    // answer.
    const bool advance = IsAdvanceInput();
    if (advance || IsSkipping()) {
        DisableTask(task);
        // Set for an advance input alone; when skipping is what ended the effect, the flag is left
        // as it was.
        if (advance)
            SetSkipFlag(true);
    }
    // Returning without stepping on keeps this handler in place, so the test is repeated on the
    // next frame.
    if (IsTaskAlive(task))
        return S_OK;
    return Advance(node, proceed, ContinueAfter);
}

// References to the template's instances, so that &VibrateWait is a plain function pointer that
// SetHandler can take. Vibration is the one effect whose end lets the next command run in the same
// frame.
constexpr auto& VibrateWait = EffectWait<&CTWork_Adventure::m_pVibrateTask, true>;
constexpr auto& FlashWait = EffectWait<&CTWork_Adventure::m_pFlashTask, false>;
constexpr auto& SurpriseWait = EffectWait<&CTWork_Adventure::m_pSurpriseTask, false>;
constexpr auto& ShakeWait = EffectWait<&CTWork_Adventure::m_pShakeTask, false>;
constexpr auto& FocusLineWait = EffectWait<&CTWork_Adventure::m_pFocusLineTask, false>;
constexpr auto& EsoWait = EffectWait<&CTWork_Adventure::m_pEsoEffectTask, false>;

// Where an endless effect is kept for the save.
template <class Block>
struct SResumeRecord {
    // Member pointers instead of values, so one set of start and stop templates serves the three
    // effects. The priority kept is the finished draw priority, with the layer already worked in,
    // not the script's two numbers.
    std::uint8_t CTWork_Adventure::*active;
    std::uint32_t CTWork_Adventure::*drawPriority;
    Block CTWork_Adventure::*block;
};
constexpr SResumeRecord<SVibrateBParam> kVibrateRecord{&CTWork_Adventure::m_bVibrate,
                                                       &CTWork_Adventure::m_nVibrateDrawPriority,
                                                       &CTWork_Adventure::m_vibrateParam};
constexpr SResumeRecord<SShakeParam> kShakeRecord{&CTWork_Adventure::m_bShake,
                                                  &CTWork_Adventure::m_nShakeDrawPriority,
                                                  &CTWork_Adventure::m_shakeParam};
constexpr SResumeRecord<SFocusLineParam> kFocusLineRecord{
    &CTWork_Adventure::m_bFocusLine, &CTWork_Adventure::m_nFocusLineDrawPriority,
    &CTWork_Adventure::m_focusLineParam};

// A timed effect is skipped while skipping or with effects off (the script
// going on at once when continueSkipped); an endless one always starts and
// is recorded; a timed one is waited for.
template <class Block, class Create>
HRESULT StartRecordedEffect(CTaskInfo* node, SAdvCommandContext& context, std::uint8_t* proceed,
                            bool endless, bool continueSkipped, const SResumeRecord<Block>& record,
                            const Block& block, std::uint32_t drawPriority,
                            ScriptCommandHandler wait, Create create) {
    // Endless is tested first: an endless effect has to start even while skipping, because the
    // script goes on without it ever ending and the scene after the skip must show it.
    if (!endless && TimedEffectsBlocked())
        return Advance(node, proceed, continueSkipped);
    CTWork_Adventure& adv = *context.pAdventure;
    // Creation comes before the record, so a failure returned by create leaves the record as it
    // was.
    if (const HRESULT hr = create(adv); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // There is no end to wait for, so the script goes on in the same frame. The effect stays until
    // its stop command, which also clears what is written here.
    if (endless) {
        adv.*record.active = 1;
        adv.*record.drawPriority = drawPriority;
        adv.*record.block = block;
        return Advance(node, proceed, true);
    }
    // From here on the wait handler is called in place of the command's own, so the effect is not
    // created a second time.
    context.pScenario->SetHandler(wait, nullptr);
    return S_OK;
}

// With block false the parameters stay behind and the active flag alone marks the record as
// unused; the shake's stop command does it this way.
template <class Block>
void ClearResumeRecord(CTWork_Adventure& adv, const SResumeRecord<Block>& record, bool block) {
    adv.*record.active = 0;
    adv.*record.drawPriority = 0;
    if (block)
        adv.*record.block = {};
}

// A duration of 0 means endless. The checked flag decides whether a failed creation ends the
// command (109) or is dropped (108).
HRESULT StartVibrate(CTaskInfo* node, SAdvCommandContext& context, std::uint8_t* proceed,
                     const SVibrateBParam& block, std::uint32_t drawPriority, bool checked) {
    return StartRecordedEffect(node, context, proceed, block.duration == 0, true, kVibrateRecord,
                               block, drawPriority, &VibrateWait, [&](CTWork_Adventure& adv) {
                                   // The lambda captures by reference, which holds because
                                   // StartRecordedEffect calls create before it returns and does
                                   // not keep it.
                                   const HRESULT hr =
                                       TMakeVibrateB(&adv.m_pVibrateTask, adv.m_pTask, &block,
                                                     kFastMovePriority, drawPriority, true);
                                   // With checked false a failure is turned into S_OK, and the
                                   // start goes on to record the effect or wait for it.
                                   return checked ? hr : S_OK;
                               });
}

HRESULT CmdVibrate(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 4, &context); Failed(hr))
        return hr;
    // The parameters are time, speed and the two amplitudes. The zeros leave out scaling and
    // rotation, which 109 can set.
    const SVibrateBParam block = MakeVibrateBlock(U(params, 0), U(params, 1), params.GetValue(2),
                                                  params.GetValue(3), 0, 0, 0);
    // A failed creation leaves the scene still: the script goes on.
    return StartVibrate(node, context, proceed, block, kFilterDrawPriority, false);
}

HRESULT CmdVibrateEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 9, &context); Failed(hr))
        return hr;
    // The first two parameters place the effect; those that follow are time, speed, two
    // amplitudes, two scales in percent and the rotation. A bad layer or priority is reported but
    // does not stop the command.
    const std::uint32_t priority = CheckedDrawPriority(U(params, 0), U(params, 1));
    const SVibrateBParam block =
        MakeVibrateBlock(U(params, 2), U(params, 3), params.GetValue(4), params.GetValue(5),
                         params.GetValue(6), params.GetValue(7), params.GetValue(8));
    return StartVibrate(node, context, proceed, block, priority, true);
}

// 110, 117, 120: the running effect told to stop, its record cleared, the
// script waiting for its end.
template <class Block, class Stop>
HRESULT StopRecordedEffect(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                           std::uint32_t n, EffectSlot slot, const SResumeRecord<Block>& record,
                           bool clearBlock, ScriptCommandHandler wait, bool continueNow,
                           Stop stop) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, n, &context); Failed(hr))
        return hr;
    CTWork_Adventure& adv = *context.pAdventure;
    // The stop functions need a live task of the right kind. The slot guarantees the kind, this
    // test the life.
    if (IsTaskAlive(adv.*slot))
        (void)stop(adv.*slot, params);  // alive: always the effect of the slot
    // Cleared even when no task was alive, so that no active record outlives the stop command.
    ClearResumeRecord(adv, record, clearBlock);
    // Set in either case: if nothing was running, the wait finds no live task and steps past the
    // command at its first call.
    context.pScenario->SetHandler(wait, nullptr);
    // The command has not been stepped past yet, so what runs next in this frame is the wait
    // handler just set, not the following command.
    if (continueNow)
        *proceed = 1;
    return S_OK;
}

// Takes no parameters, which is why the lambda ignores the second argument. Both the active flag
// and the parameter block are cleared.
HRESULT CmdVibrateStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return StopRecordedEffect(node, work, proceed, 0, &CTWork_Adventure::m_pVibrateTask,
                              kVibrateRecord, true, &VibrateWait, true,
                              [](CTaskInfo* task, CParamCtrl3&) { return StopVibrateB(task); });
}

HRESULT StartFlash(CTaskInfo* node, SAdvCommandContext& context, std::uint8_t* proceed,
                   std::uint32_t colour, std::uint32_t alpha, std::uint32_t blend,
                   std::uint32_t rise, std::uint32_t hold, std::uint32_t fall, std::uint32_t repeat,
                   std::uint32_t drawPriority) {
    // A held fast-forward input drops the flash as well, a stricter test than the other effects
    // here use. A dropped flash costs the rest of the frame: the next command runs on the next
    // one.
    if (IsFastForwardHeld() || TimedEffectsBlocked())
        return Advance(node, proceed, false);
    CTWork_Adventure& adv = *context.pAdventure;
    if (const HRESULT hr =
            TMakeFlash(&adv.m_pFlashTask, adv.m_pTask, colour, static_cast<std::uint16_t>(alpha),
                       blend, rise, hold, fall, repeat, kFastMovePriority, drawPriority);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // A flash has no endless form, so nothing is recorded and the script waits for it.
    context.pScenario->SetHandler(&FlashWait, nullptr);
    return S_OK;
}

HRESULT CmdFlash(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 1, &context); Failed(hr))
        return hr;
    // Only the colour comes from the script. The rest is fixed: alpha 128, blend 1, no rise, hold
    // 100, no fall, one repeat.
    return StartFlash(node, context, proceed, U(params, 0), 128, 1, 0, 100, 0, 1,
                      kFilterDrawPriority);
}

HRESULT CmdFlashEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 9, &context); Failed(hr))
        return hr;
    const std::uint32_t priority = CheckedDrawPriority(U(params, 0), U(params, 1));
    // The script's order differs from StartFlash's: colour, alpha and blend come last in the
    // script (8, 7, 6), the times and the repeat before them (2 to 5). Alpha and repeat are capped
    // at 255, so 300 becomes 255, and so does -1 after its wrap in U.
    return StartFlash(node, context, proceed, U(params, 8), std::min(U(params, 7), 255u),
                      U(params, 6), U(params, 2), U(params, 3), U(params, 4),
                      std::min(U(params, 5), 255u), priority);
}

HRESULT CmdSurprise(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 2, &context); Failed(hr))
        return hr;
    std::uint32_t preset = U(params, 1);
    // Checked before the skip test, so a bad number is reported even when the effect is not shown.
    // Valid numbers are 0 to 8; a negative one wraps and fails too.
    if (preset >= std::size(kSurprisePresets)) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        preset = 0;
    }
    if (TimedEffectsBlocked())
        return Advance(node, proceed, false);
    const SSurprisePreset& p = kSurprisePresets[preset];
    CTWork_Adventure& adv = *context.pAdventure;
    // The preset's growth fills two arguments. The script's first parameter is passed on unchecked
    // by this handler.
    if (const HRESULT hr = TMakeSurprise(&adv.m_pSurpriseTask, adv.m_pTask, 0, kFilterDrawPriority,
                                         U(params, 0), p.growth, p.growth, p.copyAlpha, p.copyBlend,
                                         p.copies, p.fillColour, p.fillAlpha, p.fillBlend);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    context.pScenario->SetHandler(&SurpriseWait, nullptr);
    return S_OK;
}

HRESULT StartShake(CTaskInfo* node, SAdvCommandContext& context, std::uint8_t* proceed,
                   const SShakeParam& block, std::uint32_t drawPriority) {
    // A count of 0 means endless; MakeShakeBlock produces it from -1 cycles without an extra half.
    // A skipped shake lets the script go on only in the next frame, unlike a skipped vibration.
    return StartRecordedEffect(node, context, proceed, block.count == 0, false, kShakeRecord, block,
                               drawPriority, &ShakeWait, [&](CTWork_Adventure& adv) {
                                   return TMakeShake(&adv.m_pShakeTask, adv.m_pTask, &block, 0,
                                                     drawPriority, true);
                               });
}

HRESULT CmdShake(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 6, &context); Failed(hr))
        return hr;
    return StartShake(node, context, proceed,
                      MakeShakeBlock(params.GetValue(0), params.GetValue(1), U(params, 2),
                                     params.GetValue(3), U(params, 4), U(params, 5)),
                      kFilterDrawPriority);
}

HRESULT CmdShakeEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 8, &context); Failed(hr))
        return hr;
    std::uint32_t layer = U(params, 0);
    // Unlike CheckedDrawPriority, a bad layer is replaced here: 7 is reported as a warning and
    // drawn on layer 0.
    if (layer > kMaxLayer) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        layer = 0;
    }
    return StartShake(node, context, proceed,
                      MakeShakeBlock(params.GetValue(2), params.GetValue(3), U(params, 4),
                                     params.GetValue(5), U(params, 6), U(params, 7)),
                      LayerDrawPriority(layer, U(params, 1)));
}

HRESULT CmdShakeStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The script gives the running shake a new count instead of ending it outright, and ShakeWait
    // then holds the script until the task has gone. The recorded block is kept; only its flag and
    // priority are cleared.
    return StopRecordedEffect(node, work, proceed, 1, &CTWork_Adventure::m_pShakeTask, kShakeRecord,
                              false, &ShakeWait, false, [](CTaskInfo* task, CParamCtrl3& params) {
                                  return SetShakeCount(task, U(params, 0));
                              });
}

HRESULT StartFocusLine(CTaskInfo* node, SAdvCommandContext& context, std::uint8_t* proceed,
                       std::uint32_t time, const SFocusLineParam& block,
                       std::uint32_t drawPriority) {
    // Time travels beside the block because the block has no place for it here. The record loses
    // nothing by that: it is written for time 0 alone.
    return StartRecordedEffect(node, context, proceed, time == 0, false, kFocusLineRecord, block,
                               drawPriority, &FocusLineWait, [&](CTWork_Adventure& adv) {
                                   return TMakeFocusLine(&adv.m_pFocusLineTask, adv.m_pTask, time,
                                                         &block, 0, drawPriority, true);
                               });
}

HRESULT CmdFocusLinePreset(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 7, &context); Failed(hr))
        return hr;
    std::uint32_t preset = U(params, 1);
    // Twelve presets, 0 to 11. A bad one is reported and replaced by 0, so the command still shows
    // lines.
    if (preset > 11) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("プリセット番号が不正です。"));
        preset = 0;
    }
    SFocusLineParam block{};
    const SFocusPoint centre{params.GetValue(2), params.GetValue(3)};
    // The preset fills the block around the given centre; parameter 4 is handed over as it is and
    // the last two count as switches, with any nonzero value as on.
    if (const HRESULT hr = MakeFocusLinePreset(&block, preset, &centre, U(params, 4),
                                               U(params, 5) != 0, U(params, 6) != 0);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return StartFocusLine(node, context, proceed, U(params, 0), block, kFilterDrawPriority);
}

HRESULT CmdFocusLine(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 16, &context); Failed(hr))
        return hr;
    const std::uint32_t priority = CheckedDrawPriority(U(params, 0), U(params, 1));
    SFocusLineParam block{};
    // Bit 0 is set for every block built here, bit 1 follows the last parameter, so the flags are
    // 1 or 3.
    block.flags = 1u | (U(params, 15) != 0 ? 2u : 0u);
    block.centreX = params.GetValue(3);
    block.centreY = params.GetValue(4);
    block.interval = U(params, 5);
    block.perInterval = U(params, 6);
    block.life = U(params, 7);
    // Lengths come in percent and are stored as fractions: 150 becomes 1.5. The widths below are
    // taken unscaled.
    block.lengthMin = static_cast<float>(params.GetValue(8)) * 0.01f;
    block.lengthMax = static_cast<float>(params.GetValue(9)) * 0.01f;
    block.widthMin = params.GetValue(10);
    block.widthMax = params.GetValue(11);
    block.alpha = static_cast<std::uint8_t>(U(params, 12));
    block.colour = U(params, 13);
    block.blur = static_cast<std::uint8_t>(U(params, 14));
    return StartFocusLine(node, context, proceed, U(params, 2), block, priority);
}

HRESULT CmdFocusLineStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Any parameters of the lines go with the record, and FocusLineWait is due in the same frame,
    // so the script moves on at once if no lines were showing.
    return StopRecordedEffect(node, work, proceed, 0, &CTWork_Adventure::m_pFocusLineTask,
                              kFocusLineRecord, true, &FocusLineWait, true,
                              [](CTaskInfo* task, CParamCtrl3&) { return StopFocusLine(task); });
}

HRESULT CmdEsoEffect(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 2, &context); Failed(hr))
        return hr;
    const char* name = params.GetString(0);
    const bool loop = U(params, 1) != 0;
    // A missing name is handled like one that is too long: reported, and the command stepped past
    // without an effect. This must come before SplitEffectName, which takes the length of the name
    // and would cut a long one.
    if (name == nullptr || std::strlen(name) > kMaxEffectName) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("エフェクト名が長すぎます。"));
        return Advance(node, proceed, false);
    }
    if (!loop && TimedEffectsBlocked())
        return Advance(node, proceed, false);
    SEsoAnimationParam eso;
    SplitEffectName(name, &eso.file, &eso.composition);
    eso.loop = loop;
    // A single run has to disable its own task at the end, as that is what lets EsoWait finish. A
    // looping one stays until command 123 ends it.
    eso.disableAtEnd = !loop;
    CTWork_Adventure& adv = *context.pAdventure;
    if (const HRESULT hr =
            TMakeEsoAnimation(&adv.m_pEsoEffectTask, adv.m_pTask, 0, kFilterDrawPriority, &eso);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Looping animations are started even while skipping but, unlike the other endless effects, no
    // resume record is written here.
    if (loop)
        return Advance(node, proceed, true);
    context.pScenario->SetHandler(&EsoWait, nullptr);
    return S_OK;
}

HRESULT CmdEsoEffectStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 0, &context); Failed(hr))
        return hr;
    EndSlotTask(context.pAdventure->m_pEsoEffectTask);
    // The slot's task was told to end just above; EsoWait runs in this same frame and steps on
    // once the task is no longer alive.
    context.pScenario->SetHandler(&EsoWait, nullptr);
    *proceed = 1;
    return S_OK;
}

// Tells whether the time is at most 30000, that value included. The callers here drop the answer
// and want the report alone.
bool CheckSmoothTime(std::uint32_t ms) {
    if (ms <= kMaxSmoothMs)
        return true;
    Report(SRCLOC, ReportLevel::Error, "%s",
           text::Cp932("時間指定が不正です。時間は 30000 msec 以内で指定してください。"));
    return false;  // clamped: the time does nothing more
}

void ReportBadRadius() {
    Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("半径が不正です。"));
}

// 268 and 269: a bad layer or priority skips the command.
HRESULT SmoothCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed, bool ex) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, ex ? 6 : 3, &context); Failed(hr))
        return hr;
    const std::uint32_t layer = U(params, 0), priority = U(params, 1);
    // Collects the verdict instead of returning at the first bad value, so one run reports all the
    // bad values of a command.
    bool good = true;
    if (layer > kMaxLayer) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("レイヤー指定が不正です。"));
        good = false;
    }
    if (priority > kMaxPriority) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("優先度指定が不正です。"));
        good = false;
    }
    (void)CheckSmoothTime(U(params, 2));
    // The fixed settings of 268; 269 replaces all three with its own parameters.
    SSmoothParam block{5, 1, 255};
    if (ex) {
        block = {U(params, 3), U(params, 4), U(params, 5)};
        // Levels run from 1 to CSmooth::kMaxLevel. 0 is refused here, whereas a distance of 0
        // passes the check below.
        if (block.level == 0 || block.level > CSmooth::kMaxLevel) {
            Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("ステップ数が不正です。"));
            good = false;
        }
        if (block.distance > kMaxSmoothRadius) {
            ReportBadRadius();
            good = false;
        }
    }
    // StartSmoothFilter has already reported its failure, so it is returned without a second
    // report.
    if (good)
        if (const HRESULT hr =
                StartSmoothFilter(*context.pAdventure, LayerDrawPriority(layer, priority), block);
            Failed(hr))
            return hr;
    // Reached for refused values as well: a bad command is stepped past, not retried, and the next
    // one runs in the same frame.
    return Advance(node, proceed, true);
}

HRESULT CmdSmooth(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return SmoothCommand(node, work, proceed, false);
}

HRESULT CmdSmoothEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return SmoothCommand(node, work, proceed, true);
}

// Starts and stops nothing: it checks time and radius and decides when the script goes on. A time
// of 0 or a bad radius continues in the same frame, any other time in the next one.
HRESULT CmdSmoothCheck(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 3, &context); Failed(hr))
        return hr;
    const std::uint32_t ms = U(params, 0);
    (void)CheckSmoothTime(ms);
    const bool badRadius = params.GetValue(1) > static_cast<std::int32_t>(kMaxSmoothRadius);
    if (badRadius)
        ReportBadRadius();
    return Advance(node, proceed, ms == 0 || badRadius);
}

HRESULT CmdSmoothStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = Begin(node, work, params, 1, &context); Failed(hr))
        return hr;
    (void)CheckSmoothTime(U(params, 0));
    EndSlotTask(context.pAdventure->m_pSmoothTask);
    // The flag is cleared along with the task, so the filter no longer counts as active. Its
    // priority and block keep their old values until StartSmoothFilter writes them again.
    context.pAdventure->m_bSmooth = 0;
    return Advance(node, proceed, true);
}

}  // namespace

// Builds the block in 16.16 fixed point, where 0x10000 stands for 1. A time of 0 makes
// StartVibrate treat the vibration as endless.
SVibrateBParam MakeVibrateBlock(std::uint32_t time, std::uint32_t speed, std::int32_t ax,
                                std::int32_t ay, std::int32_t scaleX, std::int32_t scaleY,
                                std::int32_t rotation) {
    // A quarter of the speed, but at least 50: speed 400 gives 100, speed 100 gives 50 instead of
    // 25. The one result serves all five rates.
    const std::uint32_t decay = std::max<std::uint32_t>(speed / 4, 50) << 16;
    SVibrateBParam v{};
    // Shifted as unsigned, so a negative amplitude keeps its bit pattern: -3 becomes 0xFFFD0000,
    // which is -3 in 16.16.
    v.amplitudeX = static_cast<std::int32_t>(static_cast<std::uint32_t>(ax) << 16);
    v.amplitudeY = static_cast<std::int32_t>(static_cast<std::uint32_t>(ay) << 16);
    // Percent to 16.16: 150 becomes 0x18000, that is 1.5. The product is formed in 64 bits because
    // it would leave the 32-bit range from 32768 percent on.
    v.scaleX = static_cast<std::int32_t>(static_cast<std::int64_t>(scaleX) * 0x10000 / 100);
    v.scaleY = static_cast<std::int32_t>(static_cast<std::int64_t>(scaleY) * 0x10000 / 100);
    // Here 3600 maps to 0x10000, so 900 becomes 0x4000.
    v.rotation = static_cast<std::int32_t>(static_cast<std::int64_t>(rotation) * 0x10000 / 3600);
    v.amplitudeXRate = v.amplitudeYRate = v.scaleXRate = v.scaleYRate = v.rotationRate = decay;
    v.speed = static_cast<std::int32_t>(speed << 16);
    v.duration = time;
    v.minimumSteps = kVibrateSteps;
    return v;
}

SShakeParam MakeShakeBlock(std::int32_t ax, std::int32_t ay, std::uint32_t period,
                           std::int32_t cycles, std::uint32_t extra, std::uint32_t decay) {
    // Two counts make a full cycle and any nonzero extra adds one: 3 cycles with an extra give 7.
    // Both -1 and 0 cycles without an extra give 0, which StartShake takes as endless.
    const std::uint32_t full = cycles == -1 ? 0 : static_cast<std::uint32_t>(cycles);
    return SShakeParam{ax,     ay,
                       period, full * 2 + (extra != 0 ? 1u : 0u),
                       1,      static_cast<std::uint8_t>(decay != 0 ? 1 : 0)};
}

// Splits at the first colon: "a:b:c" gives file "a" and composition "b:c". The name must not be
// null. Working on a copy also keeps it intact if an output string holds the name itself.
void SplitEffectName(const char* name, std::string* file, std::string* composition) {
    const std::string copy(name, std::min(std::strlen(name), kMaxEffectName));
    for (std::size_t i = 0; i < copy.size(); ++i) {
        const auto c = static_cast<unsigned char>(copy[i]);
        // A lead byte takes the byte after it along, so the colon test sees only bytes that begin
        // a character. A lead byte at the very end has no partner and is passed over alone.
        if (text::IsLeadByte(c) && i + 1 < copy.size()) {
            ++i;
        } else if (c == ':') {
            *file = copy.substr(0, i);
            *composition = copy.substr(i + 1);
            return;
        }
    }
    *file = copy;
    // Emptied explicitly, so that a name without a colon leaves no composition from an earlier
    // call.
    composition->clear();
}

// Starts the filter and records it in one step. There is no timed form, so the record is written
// for every successful start and stays active until command 271 clears the flag.
HRESULT StartSmoothFilter(CTWork_Adventure& adv, std::uint32_t drawPriority,
                          const SSmoothParam& block) {
    if (const HRESULT hr = TMakeSmooth(&adv.m_pSmoothTask, adv.m_pTask, 0, drawPriority, &block);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Written after the creation has succeeded; a failure leaves the previous record in place.
    adv.m_bSmooth = 1;
    adv.m_nSmoothDrawPriority = drawPriority;
    adv.m_smoothParam = block;
    return S_OK;
}

std::span<const SCommandEntry> EffectCommandRows() {
    // Static, because the returned span only points at the rows and must stay valid after the
    // call. The numbers are the command ids the handlers are registered under.
    static constexpr SCommandEntry kRows[] = {
        {108, &CmdVibrate},         {109, &CmdVibrateEx},     {110, &CmdVibrateStop},
        {111, &CmdFlash},           {112, &CmdFlashEx},       {113, &CmdSurprise},
        {115, &CmdShake},           {116, &CmdShakeEx},       {117, &CmdShakeStop},
        {118, &CmdFocusLinePreset}, {119, &CmdFocusLine},     {120, &CmdFocusLineStop},
        {121, &CmdEsoEffect},       {123, &CmdEsoEffectStop}, {268, &CmdSmooth},
        {269, &CmdSmoothEx},        {270, &CmdSmoothCheck},   {271, &CmdSmoothStop},
    };
    return kRows;
}

}  // namespace talvenia::AdvPart
