/*
 * Runs the script's music, effect and voice commands. The play, stop and volume handlers take
 * their parameters, make a control call and step past the command, so the scenario goes on while
 * the sound plays. The two wait commands instead put SeWait or VoiceWait in as the scenario's
 * handler, and that handler steps past the command once the sound has ended. While
 * fast-forwarding, one-shot effects and voices are left out. RegisterSoundCommands ties the
 * handlers to their command numbers.
 */
#include "game/adv/SoundCommands.h"

#include "engine/backlog/BacklogServices.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundStack.h"
#include "engine/sound/VoiceDucking.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/CommandSupport.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

// The action given as the first argument of BgmControl, SeControl and VoiceControl.
constexpr std::int32_t kStop = 0, kPlay = 1, kVolume = 2;
constexpr std::uint32_t kTrayAutoSkip = 3;

// A failing control call ends the scenario; an absent sound (1) does not.
HRESULT Checked(HRESULT hr) {
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// The fast-forward rule of a fade: 0 while fast-forwarding; with
// belowOneIsZero a time below 1 is 0 as well (87 keeps its sign for this).
std::uint32_t FastTime(std::int64_t ms, bool belowOneIsZero) {
    // ms is 64 bits wide so that a negative time from CmdBgmChange arrives unchanged and is caught
    // here; cast directly, -1 would become 4294967295.
    if (IsSoundFastForward() || (belowOneIsZero && ms < 1))
        return 0;
    return static_cast<std::uint32_t>(ms);
}

HRESULT BgmPlay(CTaskInfo* node, std::uint8_t* proceed, bool loop) {
    CCommandArgs args(node, 3);
    // args.params is read only after this check; the other handlers built on CCommandArgs keep the
    // same order.
    if (Failed(args.Status()))
        return args.Status();
    const std::int32_t number = args.params.GetValue(0);
    const std::uint32_t time = FastTime(LimitSoundTime(args.params.GetValue(1)), true);
    const std::int32_t volume = LimitSoundVolume(args.params.GetValue(2));
    if (number == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = Checked(BgmControl(kPlay, number, loop, time, volume)); Failed(hr))
        return hr;
    return StepPast(node, proceed);
}

HRESULT CmdBgmPlay(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return BgmPlay(node, proceed, true);
}

HRESULT CmdBgmPlayOnce(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return BgmPlay(node, proceed, false);
}

HRESULT CmdBgmStop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 2);
    if (Failed(args.Status()))
        return args.Status();
    const std::uint32_t time = FastTime(LimitSoundTime(args.params.GetValue(1)), true);
    // Number 0 is passed on here, where the play commands refuse it.
    if (const HRESULT hr = Checked(BgmControl(kStop, args.params.GetValue(0), false, time, 0));
        Failed(hr))
        return hr;
    return StepPast(node, proceed);
}

HRESULT CmdBgmChange(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 3);
    if (Failed(args.Status()))
        return args.Status();
    const std::int32_t old = args.params.GetValue(0);
    const std::int32_t next = args.params.GetValue(1);
    // Compared signed: a negative time is no long fade but none.
    std::int32_t signedTime = args.params.GetValue(2);
    // Only the upper end is limited: -500 stays -500, and FastTime turns it into 0, an immediate
    // change.
    if (signedTime > static_cast<std::int32_t>(kMaxSoundTimeMs))
        signedTime = static_cast<std::int32_t>(kMaxSoundTimeMs);
    const std::uint32_t time = FastTime(signedTime, true);
    if (next == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The new track starts, looped and at full volume, before the old one is stopped; both take
    // the same time, so the fades overlap. If the start fails, the old music has not been told to
    // stop.
    if (const HRESULT hr = Checked(BgmControl(kPlay, next, true, time, kMaxSoundVolume));
        Failed(hr))
        return hr;
    // Without an old number, other tracks are faded out and next is spared, since it has just been
    // started.
    if (old != 0) {
        if (const HRESULT hr = Checked(BgmControl(kStop, old, false, time, 0)); Failed(hr))
            return hr;
    } else if (!StopAllBgmExcept(next, time)) {
        return ReportErrorHr(SRCLOC, E_FAIL);  // the failing stop is reported inside
    }
    return StepPast(node, proceed);
}

// 88 and 91: the volume of one sound, number 0 refused.
HRESULT SoundVolume(CTaskInfo* node, std::uint8_t* proceed, std::uint32_t type) {
    CCommandArgs args(node, 3);
    if (Failed(args.Status()))
        return args.Status();
    const std::int32_t number = args.params.GetValue(0);
    const std::uint32_t time = FastTime(LimitSoundTime(args.params.GetValue(1)), false);
    const std::int32_t volume = LimitSoundVolume(args.params.GetValue(2));
    if (number == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Both calls take the same arguments; the type only picks which control receives them, and the
    // loop flag is passed as false for a volume change.
    const HRESULT hr = type == kSoundBgm ? BgmControl(kVolume, number, false, time, volume)
                                         : SeControl(kVolume, number, false, time, volume);
    if (Failed(Checked(hr)))
        return hr;
    return StepPast(node, proceed);
}

HRESULT CmdBgmVolume(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return SoundVolume(node, proceed, kSoundBgm);
}

HRESULT CmdSeVolume(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return SoundVolume(node, proceed, kSoundSe);
}

HRESULT CmdSePlay(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 4);
    if (Failed(args.Status()))
        return args.Status();
    const std::int32_t number = args.params.GetValue(0);
    const std::uint32_t time = FastTime(LimitSoundTime(args.params.GetValue(1)), false);
    const std::int32_t volume = LimitSoundVolume(args.params.GetValue(2));
    // A looped effect is started even while fast-forwarding, because it would still be heard
    // afterwards; its fade time is 0 in that case.
    const bool loop = args.params.GetValue(3) != 0;
    if (number == 0) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("ＳＥの番号には１以上の値を指定してください。"));
        return E_FAIL;
    }
    // A one-shot effect is not worth hearing while fast-forwarding.
    if (loop || !IsSoundFastForward())
        if (const HRESULT hr = Checked(SeControl(kPlay, number, loop, time, volume)); Failed(hr))
            return hr;
    return StepPast(node, proceed);
}

HRESULT CmdSeStop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 2);
    if (Failed(args.Status()))
        return args.Status();
    // The effect's own fade-out is kept even while fast-forwarding.
    const std::uint32_t time = LimitSoundTime(args.params.GetValue(1));
    if (const HRESULT hr = Checked(SeControl(kStop, args.params.GetValue(0), false, time, 0));
        Failed(hr))
        return hr;
    return StepPast(node, proceed);
}

HRESULT CmdVoicePlay(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // The voice number is put together from two halves: half 2 is the low part and half 3 the high
    // part, so 5 and 1 give 65536 + 5 = 65541.
    const std::uint32_t id =
        context.pParams->GetUnitHalf(2) | (context.pParams->GetUnitHalf(3) << 16);
    // Number 0 and fast-forwarding play nothing and still step past. The voice is registered for
    // ducking only after it has started, so a failed start leaves no entry that would hold the
    // music down.
    if (id != 0 && !IsSoundFastForward()) {
        if (const HRESULT hr = Checked(PlayScriptVoice(id)); Failed(hr))
            return hr;
        (void)RegisterDuckingVoice(id);  // a full pool only keeps the music up
        (void)SetDuckingVoiceState(id, kDuckingStarted);
    }
    return StepPast(node, proceed);
}

HRESULT CmdVoiceStop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    if (const HRESULT hr = Checked(VoiceControl(kStop, 0, 0, false, 0)); Failed(hr))
        return hr;
    return StepPast(node, proceed);
}

HRESULT CmdSoundPush(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    AdvSound::CSoundStack& stack = AdvSound::GetSoundStack();
    // A full stack is reported but does not stop the scenario: nothing is saved and the script
    // goes on. A failing Push, by contrast, is returned as an error.
    if (stack.IsFull()) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("サウンドスタックが満杯です。これ以上サウンドを退避することはできませ"
                           "ん。"));
    } else if (const HRESULT hr = stack.Push(); Failed(hr)) {
        return ReportFailedCall(SRCLOC, hr);
    }
    return StepPast(node, proceed);
}

HRESULT CmdSoundPop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 2);
    if (Failed(args.Status()))
        return args.Status();
    AdvSound::CSoundStack& stack = AdvSound::GetSoundStack();
    // An empty stack is likewise only reported. Pop takes the command's parameters in reverse,
    // parameter 1 first and parameter 0 second.
    if (stack.IsEmpty()) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("サウンドスタックが空です。これ以上サウンドを戻すことはできません。"));
    } else if (const HRESULT hr = stack.Pop(static_cast<std::uint32_t>(args.params.GetValue(1)),
                                            static_cast<std::uint32_t>(args.params.GetValue(0)));
               Failed(hr)) {
        return ReportFailedCall(SRCLOC, hr);
    }
    return StepPast(node, proceed);
}

HRESULT CmdSoundStackClear(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    AdvSound::GetSoundStack().Clear();
    return StepPast(node, proceed);
}

HRESULT CmdVoiceWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    SetSkipFlag(false);
    // The command is not stepped past here: VoiceWait does that when no voice plays any more.
    args.context.pScenario->SetHandler(&VoiceWait, nullptr);
    *proceed = 1;
    return S_OK;
}

}  // namespace

HRESULT CmdSeWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    SetSkipFlag(false);
    if (CTaskInfo* icon = args.context.pAdventure->GetWaitIconTask(); icon != nullptr)
        (void)icon->EnableMove();  // a live node: cannot fail
    // In auto mode the timer starts together with the wait; SeWaitResume does not start it again.
    if (SkipStateHost().GetAutoMode())
        if (const HRESULT hr = args.context.pAdventure->StartAutoTimer(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    args.context.pScenario->SetHandler(&SeWait, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT SeWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    UpdateSkipState();
    CTWork_Adventure& adv = *context.pAdventure;
    adv.SetForceWaitIcon(true);
    (void)adv.SetWindowMode(0);
    if (adv.m_pTrayTask != nullptr)
        (void)SetSystemTrayButtons(adv.m_pTrayTask, kTrayAutoSkip);
    HRESULT result = S_OK;
    // When the menu takes the input, this run ends with the menu's result, and SeWaitResume is
    // passed along as the handler that brings the wait back.
    if (adv.HandleMenuInput(&result, proceed, 1, &SeWaitResume, 0))
        return result;
    // Number 0 stands for the effects as a whole, not for one, as CmdSePlay refuses it. After a
    // stop the run ends without stepping past; a later run finds nothing playing and moves on.
    if (IsSePlaying(0)) {
        if (IsAdvanceInput() || SkipStateHost().GetSkipMode())
            if (const HRESULT hr = Checked(SeControl(kStop, 0, false, 0, 0)); Failed(hr))
                return hr;
        return S_OK;
    }
    adv.SetForceWaitIcon(false);
    return StepPastFrom(node, 0);
}

HRESULT SeWaitResume(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // SeWait is put back directly instead of through CmdSeWait, so the skip flag is not cleared a
    // second time.
    context.pScenario->SetHandler(&SeWait, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT VoiceWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    UpdateSkipState();
    if (!IsVoicePlaying(0))
        return StepPastFrom(node, 0);
    // Only advance input cuts voices short; unlike in SeWait, skip mode is not tested here. The
    // step follows in a later run, when no voice is left.
    if (IsAdvanceInput())
        if (const HRESULT hr = Checked(StopAllVoices()); Failed(hr))
            return hr;
    return S_OK;
}

HRESULT RegisterSoundCommands() {
    // The numbers are what scripts carry, so an entry must keep its number. Commands 85 and 286
    // share BgmPlay and differ only in looping.
    static constexpr SCommandEntry kCommands[] = {
        {85, &CmdBgmPlay},   {86, &CmdBgmStop},    {87, &CmdBgmChange},
        {88, &CmdBgmVolume}, {89, &CmdSePlay},     {90, &CmdSeStop},
        {91, &CmdSeVolume},  {92, &CmdVoicePlay},  {93, &CmdVoiceStop},
        {94, &CmdSoundPush}, {95, &CmdSoundPop},   {96, &CmdSoundStackClear},
        {105, &CmdSeWait},   {106, &CmdVoiceWait}, {286, &CmdBgmPlayOnce},
    };
    return RegisterCommandList(kCommands);
}

}  // namespace talvenia::AdvPart
