/*
 * Carries out script commands of many kinds: scene titles, settings, difficulty, dialogs, movies,
 * the staff roll and saving. A command that finishes at once reads its parameters, acts and steps
 * past itself. One that takes time sets a wait handler, which steps past the command later and
 * finds its data in a work object held by the scenario or in g_nSaveRequest. Results reach the
 * script through its variable rv, except the difficulty, which goes to a variable named by the
 * parameter. RegisterGenericCommands ties the command numbers to their handlers.
 */
#include "game/adv/GenericCommands.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/advwindow/AdvWindow.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/movie/MovieTask.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/LocalSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/saveload/SaveLoad.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundControl.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/AdvGameData.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/CommandWorks.h"
#include "game/adv/ScriptText.h"
#include "game/staffroll/StaffRole.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kTrayAutoSkip = 3;
constexpr std::uint32_t kDefaultButton = 16;
// Matches the 32 bits of the type mask in command 306. With more arguments the mask would be
// shifted by its full width or beyond, which is undefined.
constexpr std::uint32_t kMaxFormatArgs = 32;
// Confirmation kind of the setting 107 reads as its second.
constexpr std::uint32_t kConfirmSetting1 = 17;

// 1: the save screen opens after the command that set it.
std::int32_t g_nSaveRequest = 0;

// rv, when the script has it; a script without it only hears of it.
void SetRv(std::int32_t value) {
    if (std::int32_t* rv = GetScenarioVariableByName("rv"); rv != nullptr)
        *rv = value;
    else
        Report(SRCLOC, ReportLevel::Error, "error");
}

// The start of the commands that hand the frame to a dialog or a screen:
// an earlier click does not answer it, and the modes end.
void QuietStart() {
    SetSkipFlag(false);
    ClearSkipFlags();
}

HRESULT RefreshIcon(CTWork_Adventure& adv) {
    // Used at the start of a wait and again in each round of WaitInput, so the icon follows a mode
    // that is switched on while waiting.
    const ISkipStateHost& skip = SkipStateHost();
    return adv.RefreshWaitIcon(skip.GetAutoMode(), skip.GetSkipMode(), IsFastForwardHeld());
}

HRESULT CmdSetSceneTitle(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    const char* title = args.params.GetString(0);
    if (title == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // The scan is bounded, so a string without a terminator is not read beyond
    // kSceneTitleScanBytes. Reaching the bound counts as an error and the title is refused, not
    // cut.
    const std::size_t length = strnlen(title, kSceneTitleScanBytes);
    if (length >= kSceneTitleScanBytes)
        return ReportErrorHr(SRCLOC, E_FAIL);
    LocalSceneParam().SetSceneTitle(title, static_cast<std::uint32_t>(length));
    return StepPast(node, proceed);
}

HRESULT CmdPushSceneTitle(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    // The title stack commands read no parameters. A push on a full stack or a pop from an empty
    // one does not stop the story: the command is stepped past in either case.
    UpdateSkipState();
    (void)LocalSceneParam().PushTitle();  // a full stack is reported inside
    return StepPast(node, proceed);
}

HRESULT CmdPopSceneTitle(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    UpdateSkipState();
    (void)LocalSceneParam().PopTitle();  // an empty stack is reported inside
    return StepPast(node, proceed);
}

HRESULT CmdClearSceneTitles(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    UpdateSkipState();
    LocalSceneParam().ClearTitleStack();
    return StepPast(node, proceed);
}

HRESULT CmdSetScenarioValue(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    // The value passes through unsigned, so a script value of -1 is handed on as 4294967295.
    LocalSceneParam().SetScenarioValue(static_cast<std::uint32_t>(args.params.GetValue(0)));
    return StepPast(node, proceed);
}

HRESULT CmdWaitInput(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    auto* work = new (std::nothrow) CLumoWork_Button;
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // From here the scenario holds the work, where WaitInput looks it up. The error returns below
    // do not delete it.
    context.pScenario->SetCommandWork(work);
    UpdateSkipState();
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = ReadParams(params, 1); Failed(hr))
        return hr;
    // A parameter other than 0 lets the modes run on through the wait. With 0 they end here, and
    // WaitInput also ignores a fast-forward key that was already held down.
    work->keepModes = params.GetValue(0) != 0 ? 1 : 0;
    if (work->keepModes == 0)
        ClearSkipFlags();
    // An earlier click must not answer the wait that is only beginning.
    SetSkipFlag(false);
    CTWork_Adventure& adv = *context.pAdventure;
    // Asked after ClearSkipFlags, so the timer starts only if auto mode is still on at this point.
    if (SkipStateHost().GetAutoMode())
        if (const HRESULT hr = adv.StartAutoTimer(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    if (CTaskInfo* icon = adv.GetWaitIconTask(); icon != nullptr)
        (void)icon->EnableMove();  // a live node: cannot fail
    // Stays on for the whole wait; WaitInput takes it back when the wait ends.
    adv.SetForceWaitIcon(true);
    (void)adv.SetWindowMode(0);
    if (const HRESULT hr = RefreshIcon(adv); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    context.pScenario->SetHandler(&WaitInput, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT CmdGetSetting(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    // A negative number becomes a huge unsigned one and ends in the error branch like other
    // unknown settings.
    const auto setting = static_cast<std::uint32_t>(args.params.GetValue(0));
    std::int32_t value = 0;
    if (setting == 0) {
        value = g_SystemInf.GetScreenEffects(false) != 0 ? 1 : 0;
    } else if (setting == 1) {
        value = g_SystemInf.IsConfirm(kConfirmSetting1) ? 1 : 0;
    } else {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("設定番号が不正です。: val=%u"), setting);
    }
    // Written for an unknown setting too, as 0, so the script does not go on with an older value
    // of rv.
    SetRv(value);
    return StepPast(node, proceed);
}

HRESULT CmdStaffRoll(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    // The scene is taken down step by step before the roll starts: sounds, objects, windows, tray,
    // and the textures last. A step that fails ends the command there, with the earlier steps
    // already done.
    SetSkipFlag(false);
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    CTWork_Adventure& adv = *context.pAdventure;
    // The staff roll has sounds of its own; the scene's go with the scene.
    StopAllSounds();
    AdvSound::GetSoundManager().DeleteAllObjects();
    if (const HRESULT hr = adv.ClearScene(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = adv.CloseWindows(false); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (adv.m_pTrayTask != nullptr)
        DisableTaskDraw(adv.m_pTrayTask);
    CParamCtrl3 params(context.pParams);
    // Read before the textures are released, so bad parameters fail while the textures are still
    // there.
    if (const HRESULT hr = ReadParams(params, 1); Failed(hr))
        return hr;
    // Has its counterpart in StaffRollWait, which restores the textures with the same argument.
    if (const HRESULT hr = adv.ReleaseTextures(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = game::StartStaffRoll(params.GetValue(0)); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    context.pScenario->SetHandler(&StaffRollWait, nullptr);
    return S_OK;
}

HRESULT CmdGameClear(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    // Done before the question is asked, so the clear counts whichever answer the player gives.
    if (const HRESULT hr = RegisterGameClear(args.Adventure()); Failed(hr))
        return hr;
    const char* title = text::Cp932("クリアデータ");
    // Takes the place of the current scene title, and nothing here puts the old one back. The
    // length is in bytes: the six characters take 12 in CP932.
    LocalSceneParam().SetSceneTitle(title, static_cast<std::uint32_t>(std::strlen(title)));
    // The question writes its answer into this variable after the command has returned, so a local
    // variable would not do. If it is 0 when OpenSaveAfterCommand reads it, no save screen opens.
    g_nSaveRequest = 1;
    // A refused question (a root change pending) leaves the request on:
    // the save screen then opens without asking.
    (void)CreateQueryDialogInter(
        nullptr, &g_nSaveRequest, nullptr, text::Cp932("いままでのプレイ内容をセーブしますか？"),
        text::Cp932("はい"), text::Cp932("いいえ"),
        g_SystemInf.GetAutoSelectDefault() ? kDefaultButton : 0, kConfirmAlways);
    args.context.pScenario->SetHandler(&OpenSaveAfterCommand, nullptr);
    return S_OK;
}

HRESULT CmdUnlockScene(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    // Scenes count from 0, so kSceneUnlockCount itself is already out of range, and so is a
    // negative number after the cast. A bad number is reported and the story goes on.
    const auto scene = static_cast<std::uint32_t>(args.params.GetValue(0));
    if (scene >= kSceneUnlockCount)
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("シーン番号が不正です。"));
    else
        SetSceneUnlocked(scene);
    return StepPast(node, proceed);
}

// The field has more than two states despite its name: 1 and 2 both count as a replay, and other
// values do not. Comparing it with true would miss the 2.
bool IsReplay(const CTWork_Adventure& adv) {
    return adv.m_bSceneReplay == 1 || adv.m_bSceneReplay == 2;
}

HRESULT CmdEndIfSceneReplay(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    if (IsReplay(args.Adventure())) {
        args.context.pAdventure->RequestTitle();  // stays on the command: the story ends
        return S_OK;
    }
    return StepPast(node, proceed);
}

HRESULT CmdIsSceneReplay(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    // rv gets a plain 0 or 1, so the script cannot tell the two kinds of replay apart.
    SetRv(IsReplay(args.Adventure()) ? 1 : 0);
    return StepPast(node, proceed);
}

HRESULT CmdEndStory(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    // No step and no new handler follow, so the script stays on this command once the title has
    // been requested.
    args.context.pAdventure->RequestTitle();
    return S_OK;
}

HRESULT CmdPlayMovie(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    QuietStart();
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // The windows are closed before the parameters are read, so they are gone even if the command
    // then fails.
    if (const HRESULT hr = context.pAdventure->CloseWindows(false); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = ReadParams(params, 2); Failed(hr))
        return hr;
    auto* work = new (std::nothrow) CLumoWork_Movie;
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // The work is handed over before the movie is created, because the task handle is written into
    // it and MovieWait reads it there in later calls. If the creation fails, the scenario already
    // holds the work.
    context.pScenario->SetCommandWork(work);
    if (const HRESULT hr =
            CreateMovieTask(&work->movie, node, static_cast<std::uint32_t>(params.GetValue(0)),
                            params.GetValue(1) != 0);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    context.pScenario->SetHandler(&MovieWait, nullptr);
    return S_OK;
}

HRESULT CmdSetDifficulty(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    SetDifficulty(static_cast<std::uint32_t>(args.params.GetValue(0)));  // above 2 is 2
    // Follows the change of difficulty, so a rebuild that reads the difficulty finds the new one.
    AdvSceneExtras().RebuildSkillBullets();
    return StepPast(node, proceed);
}

HRESULT CmdGetDifficulty(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    // The parameter names a variable to write to and is not read as a value. If no variable comes
    // back, the command fails and is not stepped past.
    std::int32_t* variable = args.params.GetParamRef(0);
    if (variable == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    *variable = GetDifficulty();
    return StepPast(node, proceed);
}

HRESULT CmdOpenSaveScreen(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    QuietStart();
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // No question is asked here, so the request stays at 1 and OpenSaveAfterCommand opens the
    // screen on its first call.
    g_nSaveRequest = 1;
    context.pScenario->SetHandler(&OpenSaveAfterCommand, nullptr);
    return S_OK;
}

// The text of a dialog command, unescaped into out.
void DialogText(const char* text, char (&out)[kScriptTextBytes]) {
    // out is a reference to the whole array, so sizeof gives the full buffer size; with a plain
    // pointer it would give the size of the pointer.
    if (!UnescapeScriptText(text, out, sizeof out))
        Report(SRCLOC, ReportLevel::Error, "error");  // cut, and used
}

// 294, 295 and 306 after their text: the dialog under the scenario node.
HRESULT OpenDialog(CTaskInfo* node, CTWork_Scenario* scenario, CLumoWork_Dialog* work,
                   const char* text, const char* yes, const char* no, std::uint32_t kind,
                   std::uint8_t* proceed) {
    // The label for yes decides the kind of dialog: null means a message, anything else a
    // question, for which kind is not used. The creating calls get pointers into the work, so the
    // work has to live as long as the dialog.
    work->question = yes != nullptr;
    const HRESULT hr =
        yes != nullptr
            ? CreateQueryDialogEs(&work->dialog, node, 0, kStoryDialogDrawPriority, &work->answer,
                                  &work->mouseMode, text, yes, no,
                                  g_SystemInf.GetAutoSelectDefault() ? kDefaultButton : 0,
                                  kConfirmAlways)
            : CreateMessageDialogEs(&work->dialog, node, 0, kStoryDialogDrawPriority,
                                    &work->mouseMode, text, kConfirmAlways, kind, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    scenario->SetHandler(&DialogWait, nullptr);
    *proceed = 0;
    return S_OK;
}

// The dialog command's start: the modes end and the work is made.
HRESULT BeginDialog(CTaskInfo* node, SAdvCommandContext* context, CLumoWork_Dialog** work) {
    QuietStart();
    if (const HRESULT hr = GetAdvCommandContext(node, context); Failed(hr))
        return hr;
    *work = new (std::nothrow) CLumoWork_Dialog;
    if (*work == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // The scenario holds the work from here on, and the caller just borrows the pointer to fill
    // it. A parameter error after this leaves the work with the scenario.
    context->pScenario->SetCommandWork(*work);
    return S_OK;
}

HRESULT CmdQuestion(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CLumoWork_Dialog* work = nullptr;
    if (const HRESULT hr = BeginDialog(node, &context, &work); Failed(hr))
        return hr;
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = ReadParams(params, 3); Failed(hr))
        return hr;
    const char* yes = params.GetString(1);
    const char* no = params.GetString(2);
    // All three strings are required. Only the question itself goes through DialogText; the labels
    // are passed on as the script has them.
    if (params.GetString(0) == nullptr || yes == nullptr || no == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    char text[kScriptTextBytes];
    DialogText(params.GetString(0), text);
    return OpenDialog(node, context.pScenario, work, text, yes, no, 0, proceed);
}

HRESULT CmdMessage(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CLumoWork_Dialog* work = nullptr;
    if (const HRESULT hr = BeginDialog(node, &context, &work); Failed(hr))
        return hr;
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = ReadParams(params, 1); Failed(hr))
        return hr;
    // Checked before DialogText, which passes the pointer straight to the unescaping. The null
    // labels below make OpenDialog choose the plain message.
    if (params.GetString(0) == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    char text[kScriptTextBytes];
    DialogText(params.GetString(0), text);
    return OpenDialog(node, context.pScenario, work, text, nullptr, nullptr, 0, proceed);
}

HRESULT CmdMessageFormat(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CLumoWork_Dialog* work = nullptr;
    if (const HRESULT hr = BeginDialog(node, &context, &work); Failed(hr))
        return hr;
    CParamAccess3& access = *context.pParams;
    // The parameter count and the types of the arguments come from the command's own half words.
    // With 0x0005 in the third and 0x0001 in the fourth the mask is 0x00010005, so the arguments
    // 0, 2 and 16 are integers.
    const std::uint32_t count = access.GetUnitHalf(1);
    const std::uint32_t mask = access.GetUnitHalf(2) | (access.GetUnitHalf(3) << 16);
    // The dialog kind and the format string are required. The check also keeps count - 2 below
    // from wrapping around to a huge number.
    if (count < 2)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = ReadParams(params, count); Failed(hr))
        return hr;
    // Kinds 0 to 4 are accepted. Others, negative ones included because of the cast, are reported
    // and shown as kind 0.
    auto kind = static_cast<std::uint32_t>(params.GetValue(0));
    if (kind > 4) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("第１引数の値が不正です。"));
        kind = 0;
    }
    // The first two parameters are the kind and the format, so a count of 5 leaves three
    // arguments. Those beyond the limit are dropped after a message.
    std::uint32_t argCount = count - 2;
    if (argCount > kMaxFormatArgs) {
        Report(SRCLOC, ReportLevel::Error, "error");
        argCount = kMaxFormatArgs;
    }
    std::vector<SScriptFormatArg> args(argCount);
    // Bit i of the mask belongs to argument i, which is parameter 2 + i. The bit decides which
    // getter is called, since integers and strings are read in different ways.
    for (std::uint32_t i = 0; i < argCount; ++i) {
        args[i].isInteger = (mask >> i & 1u) != 0;
        if (args[i].isInteger)
            args[i].value = params.GetValue(2 + i);
        else
            args[i].text = params.GetString(2 + i);
    }
    if (params.GetString(1) == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    char format[kScriptTextBytes];
    DialogText(params.GetString(1), format);
    std::string shown;
    if (!FormatScriptText(format, args, &shown))
        Report(SRCLOC, ReportLevel::Error, "error");  // the format is shown as it is
    return OpenDialog(node, context.pScenario, work, shown.c_str(), nullptr, nullptr, kind,
                      proceed);
}

// 313 and 325: the restore point into its working slot.
HRESULT SetRestorePoint(CTaskInfo* node, std::uint8_t* proceed, std::uint32_t slot) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    const char* name = args.params.GetString(0);
    if (name == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    const CTWork_Adventure& adv = args.Adventure();
    // Refused only while the slg runs without a sub adventure; a plain story and a sub adventure
    // inside the slg both pass. A refusal is reported, nothing is saved, and the script goes on.
    if (adv.IsSlgRunning() && !adv.IsSubAdventure()) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("adv / sub adv 以外では復旧ポイントを設定できません。"));
        return StepPast(node, proceed);
    }
    // Counted in bytes, so a full-width CP932 character takes two. A name of exactly
    // kRestorePointNameBytes raises no message here, and a longer one does not stop the save.
    if (std::strlen(name) > kRestorePointNameBytes)
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("名前が長すぎます。%u 文字（半角換算）以内にしてください。"),
               kRestorePointNameBytes);
    (void)LocalSceneParam().SetRestorePointName(name);  // a cut is reported inside
    if (const HRESULT hr = WriteLocalSaveWithRetry(slot); Failed(hr))
        ReportHResultError(SRCLOC, hr);  // the story goes on without it
    return StepPast(node, proceed);
}

HRESULT CmdSetRestorePoint(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    // Differs from CmdSetRetryRestorePoint in the slot alone, so neither restore point overwrites
    // the other.
    return SetRestorePoint(node, proceed, kRestorePointSlot);
}

HRESULT CmdSetRetryRestorePoint(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return SetRestorePoint(node, proceed, kRetryRestorePointSlot);
}

HRESULT CmdAddProgressFlag(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    // The number is reduced to 0 to 31 before the shift, as shifting by 32 or more would be
    // undefined. 33 therefore sets bit 1, the value 2, and -1 sets bit 31.
    AddProgressFlags(1u << (static_cast<std::uint32_t>(args.params.GetValue(0)) % 32));
    return StepPast(node, proceed);
}

}  // namespace

HRESULT RegisterGameClear(CTWork_Adventure& adv) {
    adv.m_bRestartMain = 1;
    // The map's reset counts the clear.
    AdvSceneExtras().ResetSlgForGameClear();
    return S_OK;
}

HRESULT WaitInput(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // The cast gives null if the scenario holds no work or one of a different type. The wait then
    // fails, since it would not know what to do with the modes.
    const auto* work = dynamic_cast<CLumoWork_Button*>(context.pScenario->GetCommandWork());
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    UpdateSkipState();
    // Window mode, tray buttons and icon are set again in each round, so whatever changed them in
    // the meantime does not last.
    CTWork_Adventure& adv = *context.pAdventure;
    (void)adv.SetWindowMode(0);
    if (adv.m_pTrayTask != nullptr)
        (void)SetSystemTrayButtons(adv.m_pTrayTask, kTrayAutoSkip);
    adv.SetForceWaitIcon(true);
    if (const HRESULT hr = RefreshIcon(adv); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    HRESULT result = S_OK;
    // If the menu took the input, this round ends with its result and the same input is not tested
    // as an advance below. ResumeWaitInput is passed along as the way back into the wait.
    if (adv.HandleMenuInput(&result, proceed, 0, &ResumeWaitInput, 0)) {
        if (Failed(result))
            ReportHResultError(SRCLOC, result);
        return result;
    }
    const ISkipStateHost& skip = SkipStateHost();
    // Auto and skip mode end the wait just as an advance input does. The test after it can still
    // withdraw this: with keepModes 0, a fast-forward key that is held but not newly pressed
    // blocks the end, so the player has to let go and press again.
    bool done = IsProceedRequested() || skip.GetAutoMode() || skip.GetSkipMode();
    // Fast-forward held from before the wait does not pass it.
    if (work->keepModes == 0 && skip.IsHeld(input_cmd::kFastForward) &&
        !skip.IsPressed(input_cmd::kFastForward))
        done = false;
    if (!done)
        return S_OK;
    // Undone only here, when the wait is really over; rounds that go on waiting keep the icon
    // forced.
    adv.SetForceWaitIcon(false);
    return StepPastFrom(node, 0);
}

HRESULT ResumeWaitInput(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // Returns to the wait without running CmdWaitInput again, so neither the modes nor the auto
    // timer are touched. WaitInput expects the work of that command to be still in place.
    context.pScenario->SetHandler(&WaitInput, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT OpenSaveAfterCommand(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    // The command is stepped past before the save screen opens, so the script already stands
    // behind it and a save made there does not start with the same command again.
    if (const HRESULT hr = StepPastFrom(node, 0); Failed(hr))
        return hr;
    if (g_nSaveRequest == 0)
        return S_OK;
    // Taken back before the screen is opened, so a failure there does not leave a request behind
    // for a later command.
    g_nSaveRequest = 0;
    if (const HRESULT hr = TMakeSaveInter(nullptr, 0, true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT DialogWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    auto* work = dynamic_cast<CLumoWork_Dialog*>(context.pScenario->GetCommandWork());
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // A dialog handle that is null counts as finished, so the script cannot hang on a dialog that
    // is not there.
    if (work->dialog != nullptr && IsTaskAlive(work->dialog))
        return S_OK;
    // The answer is read only after the dialog has ended, as it is not settled before that. A
    // plain message leaves rv untouched.
    if (work->question)
        SetRv(work->answer);
    return StepPastFrom(node, 0);
}

HRESULT MovieWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    const auto* work = dynamic_cast<CLumoWork_Movie*>(context.pScenario->GetCommandWork());
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // The same test as in DialogWait: a missing or ended movie task lets the script go on, and the
    // movie gives no result.
    if (work->movie != nullptr && IsTaskAlive(work->movie))
        return S_OK;
    return StepPastFrom(node, 0);
}

HRESULT StaffRollWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    // There is no test for the end of the roll here: the first call already restores the textures
    // and steps on. If restoring fails, the command is not stepped past.
    if (const HRESULT hr = context.pAdventure->RestoreTextures(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return StepPastFrom(node, 0);
}

HRESULT RegisterGenericCommands() {
    // The wait handlers have no number in this table, because they are reached through SetHandler
    // and not by the script. A new command needs its row here, or its number leads nowhere in this
    // list.
    static constexpr SCommandEntry kCommands[] = {
        {55, &CmdSetSceneTitle},
        {56, &CmdPushSceneTitle},
        {57, &CmdPopSceneTitle},
        {58, &CmdClearSceneTitles},
        {59, &CmdSetScenarioValue},
        {104, &CmdWaitInput},
        {107, &CmdGetSetting},
        {166, &CmdStaffRoll},
        {167, &CmdGameClear},
        {168, &CmdUnlockScene},
        {169, &CmdEndIfSceneReplay},
        {170, &CmdIsSceneReplay},
        {171, &CmdEndStory},
        {172, &CmdPlayMovie},
        {173, &CmdSetDifficulty},
        {174, &CmdGetDifficulty},
        {293, &CmdOpenSaveScreen},
        {294, &CmdQuestion},
        {295, &CmdMessage},
        {306, &CmdMessageFormat},
        {313, &CmdSetRestorePoint},
        {317, &CmdAddProgressFlag},
        {325, &CmdSetRetryRestorePoint},
    };
    return RegisterCommandList(kCommands);
}

}  // namespace talvenia::AdvPart
