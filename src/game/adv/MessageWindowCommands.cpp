/*
 * Carries out the message window commands of the script. Some act at once on the adventure's
 * windows, wait icon and tray; others only store settings in the current text pack or the local
 * scene parameters, where later text picks them up. Commands with parameters read them first and
 * leave with the read's status before anything is changed. Opening, closing and waiting for motion
 * outlast one call: they install a wait handler, which steps the script past the command once the
 * motion is over. RegisterWindowCommands ties the functions to their numbers and has to run before
 * a script can use them.
 */
#include "game/adv/MessageWindowCommands.h"

#include <cstring>

#include "engine/advwindow/AdvWindow.h"
#include "engine/advwindow/WindowSkins.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/CommandWorks.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kTrayAutoSkip = 3;

// Only one window exists: a number other than 0 still means all of them.
void CheckAllWindows(std::int32_t window) {
    // A report only: nothing is returned, so callers carry on as if 0 had been given.
    if (window != 0)
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("現状では個別に操作することはできません。\n強制的に全てのウインドウを"
                           "対象とします。"));
}

// Passes on the auto, skip and fast-forward states as they are at this moment. Nothing is kept
// between calls, so the icon has to be refreshed again after a change it depends on.
HRESULT RefreshIcon(CTWork_Adventure& adv) {
    const ISkipStateHost& skip = SkipStateHost();
    return adv.RefreshWaitIcon(skip.GetAutoMode(), skip.GetSkipMode(), IsFastForwardHeld());
}

// After a close: the wait icon follows no message any more.
HRESULT AfterClose(CTWork_Adventure& adv) {
    // The forced icon and the window mode are reset before the refresh, so that it already works
    // from the closed state. A failed mode change is ignored; a failed refresh goes back to the
    // command.
    adv.SetForceWaitIcon(false);
    (void)adv.SetWindowMode(0);
    if (const HRESULT hr = RefreshIcon(adv); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// The shared way out for commands that need a chosen output window: it reports and gives the code
// that the caller returns as it is.
HRESULT NoOutputWindow() {
    Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("現在のウインドウが設定されていません。"));
    return E_FAIL;
}

// Reports a missing pack itself, so callers return the code without a second report. On failure
// *pack is null. The pack is only borrowed; no caller here releases it.
HRESULT PackOrFail(CAdvTextInfoPack** pack) {
    *pack = GetCurrentAdvTextInfo();
    if (*pack == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

// Opens all windows with their motion, on empty text. The script position stays on this command
// until WindowOpenCloseWait moves it on.
HRESULT CmdWindowOpen(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    CTWork_Adventure& adv = args.Adventure();
    // Stored text goes first, then the messages of the windows, and only then do they open. In the
    // other order the previous message could show during the opening motion.
    ClearAdvTextInfo(-1);
    if (const HRESULT hr = adv.ClearWindowMessages(-1); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = adv.OpenWindows(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Without a tray task the buttons are left alone and the window still opens.
    if (adv.m_pTrayTask != nullptr)
        (void)SetSystemTrayButtons(adv.m_pTrayTask, kTrayAutoSkip);
    if (CTaskInfo* icon = adv.GetWaitIconTask(); icon != nullptr)
        (void)icon->EnableMove();  // a live node: cannot fail
    // There is no StepPast here because the handler does it later. With *proceed at 1 the handler
    // gets its first look in this same frame, so a window that needs no motion costs no wait.
    args.context.pScenario->SetHandler(&WindowOpenCloseWait, nullptr);
    *proceed = 1;
    return S_OK;
}

// Closes all windows with their motion. Unlike CmdWindowOpen it leaves the stored text alone and
// resets only the wait icon and the window mode.
HRESULT CmdWindowClose(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    CTWork_Adventure& adv = args.Adventure();
    if (const HRESULT hr = adv.CloseWindows(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Has to happen here, as the wait handler installed below does no such clean-up when the
    // motion ends.
    if (const HRESULT hr = AfterClose(adv); Failed(hr))
        return hr;
    args.context.pScenario->SetHandler(&WindowOpenCloseWait, nullptr);
    *proceed = 1;
    return S_OK;
}

// Parameter 1 chooses between opening and closing, parameter 2 asks for the motion. The script
// goes on at once, even while the window is moving: (0, 1, 1) starts an animated opening, and
// command 64 is what waits for it. Stored text is not cleared on either path.
HRESULT CmdWindowShow(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 3);
    if (Failed(args.Status()))
        return args.Status();
    CheckAllWindows(args.params.GetValue(0));
    const bool animate = args.params.GetValue(2) != 0;
    CTWork_Adventure& adv = args.Adventure();
    if (args.params.GetValue(1) != 0) {
        if (const HRESULT hr = adv.OpenWindows(animate); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    } else {
        if (const HRESULT hr = adv.CloseWindows(animate); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (const HRESULT hr = AfterClose(adv); Failed(hr))
            return hr;
    }
    return StepPast(node, proceed);
}

// Starts the wait for a motion begun earlier, such as by command 63. Parameter 1 says whether
// skipping may cut the motion short; the command work carries that setting to WindowMotionWait.
HRESULT CmdWindowMotionWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 2);
    if (Failed(args.Status()))
        return args.Status();
    CheckAllWindows(args.params.GetValue(0));
    // Allocated before the scenario is touched, so running out of memory leaves its handler and
    // work as they were.
    auto* work = new (std::nothrow) CLumoWork_TextWndAnimWait;
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    work->window = 0;
    work->skippable = args.params.GetValue(1) != 0 ? 1 : 0;
    // The work has to be in place along with the handler: WindowMotionWait looks it up in each
    // call and fails with E_FAIL if it is not there.
    args.context.pScenario->SetCommandWork(work);
    args.context.pScenario->SetHandler(&WindowMotionWait, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT CmdWindowMotionFinish(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    CheckAllWindows(args.params.GetValue(0));
    args.context.pAdventure->FinishWindowMotions();
    // StepPast is given proceed as well, so the 0 is written after it in order to stand.
    const HRESULT hr = StepPast(node, proceed);
    *proceed = 0;  // the window shows its end state first
    return hr;
}

HRESULT CmdTrayEnable(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    // Auto and skip mode are switched off before the parameter is looked at, so allowing the tray
    // ends them just as withholding it does.
    ISkipStateHost& skip = SkipStateHost();
    skip.SetAutoMode(false);
    skip.SetSkipMode(false);
    if (args.params.GetValue(0) != 0)
        args.context.pAdventure->AllowTray();
    else
        args.context.pAdventure->WithholdTray();
    // The result is kept so that *proceed can be set to 0 after StepPast; the script then goes on
    // in the next frame with the tray already changed.
    const HRESULT hr = StepPast(node, proceed);
    *proceed = 0;
    return hr;
}

// Adds one ruby to the current pack. The parameters are line, column, number of base characters,
// flags, text and id. Nothing is added unless all checks pass.
HRESULT CmdRubyAdd(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 6);
    if (Failed(args.Status()))
        return args.Status();
    const std::int32_t line = args.params.GetValue(0);
    const std::int32_t column = args.params.GetValue(1);
    const std::int32_t base = args.params.GetValue(2);
    // Collects failures instead of leaving at the first one, so a script with several wrong values
    // gets a report for each in one run.
    bool bad = false;
    auto check = [&bad](std::int32_t value, const char* message) {
        if (value < 1 || value > kMaxTextPosition) {
            Report(SRCLOC, ReportLevel::Error, "%s", message);
            bad = true;
        }
    };
    check(line, text::Cp932("開始行の範囲は 1 ～ 30000 の間にしてください。"));
    check(column, text::Cp932("開始列の範囲は 1 ～ 30000 の間にしてください。"));
    check(base, text::Cp932("ベース文字数は 1 ～ 30000 の間にしてください。"));
    const char* ruby = args.params.GetString(4);
    // strlen counts bytes, so a double-byte character counts as two towards the limit.
    if (ruby == nullptr || std::strlen(ruby) > kTextRunDataLimit) {
        Report(SRCLOC, ReportLevel::Error, "error");
        bad = true;
    }
    if (bad)
        return ReportErrorHr(SRCLOC, E_FAIL);
    CAdvTextInfoPack* pack = nullptr;
    if (const HRESULT hr = PackOrFail(&pack); Failed(hr))
        return hr;
    // Must come after the range checks, since ToPackPosition narrows to 16 bits and relies on
    // values from 1 up.
    const STextPosition at =
        ToPackPosition(line, column, pack->continuationParagraph, pack->continuationColumn);
    STextRubyRecord record;
    record.paragraph = at.line;
    record.column = at.column;
    record.id = static_cast<std::uint32_t>(args.params.GetValue(5));
    // The check above keeps the count within 30000, so the narrowing loses nothing.
    record.baseCount = static_cast<std::uint16_t>(base);
    // Compared as unsigned: 0, 1 and 2 are kept and everything else becomes 3. A parameter of -1
    // turns into 0xFFFFFFFF for the comparison and so ends as 3 too.
    record.flags = static_cast<std::uint16_t>(
        static_cast<std::uint32_t>(args.params.GetValue(3)) <= 2 ? args.params.GetValue(3) : 3);
    // Points into the parameter's own string, which args must keep alive until AddRuby has
    // returned. The length leaves out the closing zero.
    record.text = ruby;
    record.textLength = static_cast<std::uint32_t>(std::strlen(ruby));
    if (const HRESULT hr = pack->ruby[0].AddRuby(&record); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("ルビ追加に失敗しました。"));
        return hr;
    }
    // Committed: the next message's own ruby does not shift these.
    pack->ruby[0].MarkAllCommitted();
    return StepPast(node, proceed);
}

// Deletes the ruby with the given id, or all of it for id 0, and leaves a deletion entry with the
// same id in the list.
HRESULT CmdRubyDelete(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CParamCtrl3 params(&scenario->Params());
    if (const HRESULT hr = ReadParams(params, 1); Failed(hr))
        return hr;
    CAdvTextInfoPack* pack = nullptr;
    if (const HRESULT hr = PackOrFail(&pack); Failed(hr))
        return hr;
    const auto id = static_cast<std::uint32_t>(params.GetValue(0));
    if (id != 0)
        pack->ruby[0].RemoveById(id);
    else
        pack->ruby[0].Clear();
    // Added after the removal, because the entry bears the very id being removed and RemoveById or
    // Clear could take it away again.
    STextRubyEntry deletion;
    deletion.id = id;
    if (const HRESULT hr = pack->ruby[0].AddEntry(deletion); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("削除情報の追加に失敗しました。"));
        return hr;
    }
    // Committed for the same reason as added ruby: the next message must not shift the entry.
    pack->ruby[0].MarkAllCommitted();
    return StepPast(node, proceed);
}

// A code read from a parameter; values outside 16 bits are no code.
bool AsSizeCode(std::int32_t value, std::uint16_t* code) {
    // Tested before the cast, which would otherwise turn 65536 into 0 and -1 into 0xFFFF, both of
    // which look like real codes. On false *code is left unchanged.
    if (value < 0 || value > 0xFFFF)
        return false;
    *code = static_cast<std::uint16_t>(value);
    return true;
}

// Sets the scene's default size, colour and sub colour. The three are judged separately: a bad one
// is reported while the others still take effect, and the script goes on in either case.
HRESULT CmdFontDefault(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 3);
    if (Failed(args.Status()))
        return args.Status();
    CLocalSceneParam& scene = LocalSceneParam();
    std::uint16_t sizeCode = 0, size = 0;
    // The decoder is asked only when the code fits 16 bits; otherwise size stays 0 and sizeOk is
    // false.
    const bool sizeOk = AsSizeCode(args.params.GetValue(0), &sizeCode) &&
                        Succeeded(DecodeFontSize(sizeCode, 100, 100, &size));
    std::uint32_t colour = 0, sub = 0;
    // Tell a code that sets a colour from a valid one that changes nothing; in the second case the
    // scene keeps what it has and no error is reported.
    bool colourChanged = false, subChanged = false;
    const bool colourOk =
        Succeeded(DecodeFontColour(static_cast<std::uint32_t>(args.params.GetValue(1)), 0xFFFFFF,
                                   0xFFFFFF, &colour, &colourChanged));
    const bool subOk = Succeeded(DecodeFontColour(
        static_cast<std::uint32_t>(args.params.GetValue(2)), 0, 0, &sub, &subChanged));
    // A size that decodes to 0 is no error: it is neither stored nor reported.
    if (sizeOk && size > 0)
        (void)scene.SetFontSizePercent(size);  // 10 to 1000 only, reported inside
    if (colourOk && colourChanged)
        scene.SetFontColour(colour);
    if (subOk && subChanged) {
        // One parameter feeds both colours, so they are equal after this command.
        scene.SetFontSubColour(sub);
        scene.SetFontExtraColour(sub);
    }
    if (!sizeOk)
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("サイズの指定が不正です。"));
    if (!colourOk)
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("フォントカラーの指定が不正です。"));
    if (!subOk)
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("フォントサブカラーの指定が不正です。"));
    return StepPast(node, proceed);
}

HRESULT CmdFontFace(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CParamCtrl3 params(&scenario->Params());
    if (const HRESULT hr = ReadParams(params, 1); Failed(hr))
        return hr;
    const auto face = static_cast<std::uint32_t>(params.GetValue(0));
    // MapFontFace takes every number but 0 for the second face, so others have to be stopped here.
    // The unsigned cast makes a negative parameter a huge number, which fails this test too.
    if (face > 1) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("フォントフェイスＩＤが不正です。"));
        return E_FAIL;
    }
    CAdvTextInfoPack* pack = nullptr;
    if (const HRESULT hr = PackOrFail(&pack); Failed(hr))
        return hr;
    // Goes into the pack only; the scene defaults set by CmdFontDefault stay as they are.
    pack->fontOverride = MapFontFace(face);
    return StepPast(node, proceed);
}

// Gives a stretch of the text its own size and colours. The parameters are line, column, character
// count, size code, colour code and sub colour code.
HRESULT CmdFontRun(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 6);
    if (Failed(args.Status()))
        return args.Status();
    const std::int32_t line = args.params.GetValue(0), column = args.params.GetValue(1);
    // May be 0, whereas line and column start at 1.
    const std::int32_t count = args.params.GetValue(2);
    // Positions outside the text would wrap when made relative.
    if (line < 1 || line > kMaxTextPosition || column < 1 || column > kMaxTextPosition ||
        count < 0 || count > kMaxTextPosition)
        return ReportErrorHr(SRCLOC, E_FAIL);
    CAdvTextInfoPack* pack = nullptr;
    if (const HRESULT hr = PackOrFail(&pack); Failed(hr))
        return hr;
    const STextPosition at =
        ToPackPosition(line, column, pack->continuationParagraph, pack->continuationColumn);
    STextFontEntry run;
    run.paragraph = at.line;
    run.column = at.column;
    run.count = static_cast<std::uint16_t>(count);
    run.sizeCode = static_cast<std::uint16_t>(args.params.GetValue(3));
    // The colours are stored as codes; unlike CmdFontDefault, this command does not decode them.
    run.colourCode = static_cast<std::uint32_t>(args.params.GetValue(4));
    run.subColourCode = static_cast<std::uint32_t>(args.params.GetValue(5));
    if (const HRESULT hr = pack->fonts[0].Add(&run); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return StepPast(node, proceed);
}

HRESULT CmdOutputWindow(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    // The script counts windows from 1 and the code from 0, so the only number accepted is 1 and
    // it selects index 0.
    if (args.params.GetValue(0) != 1) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("出力先指定が不正です。"));
        return E_FAIL;
    }
    // The choice is kept in two places and both must agree: CmdSkin and CmdWindowPosition test the
    // scene's index, while CmdTextMode asks the adventure for its window. If this call fails, the
    // adventure's choice is not touched.
    if (const HRESULT hr = LocalSceneParam().SetCurrentWindow(0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = args.context.pAdventure->SetCurrentWindow(0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return StepPast(node, proceed);
}

HRESULT CmdTextMode(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    const auto mode = static_cast<std::uint32_t>(args.params.GetValue(0));
    // Only the low four bits are checked, and the whole value is passed on: 0x12 gets through
    // because its low part is 2, 0x13 is refused.
    if ((mode & 0xF) > 2) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("モード指定が不正です。"));
        return E_FAIL;
    }
    // The window keeps its one text mode: a request is refused there.
    if (CTaskInfo* window = args.context.pAdventure->GetCurrentWindow(); window != nullptr) {
        // A refusal by the window ends the command with its code, so the script is not stepped
        // past.
        if (const HRESULT hr = AdvWindow::SetMode(window, mode); Failed(hr))
            return hr;
    } else {
        // Milder than a refusal: the mode is dropped but the script goes on.
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("現在のウインドウがありません。"));
    }
    return StepPast(node, proceed);
}

// 74 and 75: reserved, their values only read.
HRESULT ReadOnly(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed,
                 std::uint32_t count) {
    // The values are read although nobody uses them, so that unreadable parameters fail here as
    // they do in the other commands.
    CCommandArgs args(scenario, count);
    if (Failed(args.Status()))
        return args.Status();
    return StepPast(node, proceed);
}

HRESULT CmdTextReserved2(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    return ReadOnly(node, scenario, proceed, 2);
}

HRESULT CmdTextReserved1(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    return ReadOnly(node, scenario, proceed, 1);
}

HRESULT CmdTextNop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return StepPast(node, proceed);
}

// Chooses the skin for the current pack. The name, the output window and the pack are checked in
// turn before anything is written, so a failure there leaves the old skin in place.
HRESULT CmdSkin(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    const char* name = args.params.GetString(0);
    if (name == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (AdvWindow::GetSkinDatabase().FindSkin(name) < 0) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("スキン \"%s\" は未定義のスキンです。\nスキン設定を確認してください。"),
               name);
        return E_FAIL;
    }
    // A negative index means that no output window has been chosen.
    if (LocalSceneParam().GetCurrentWindow() < 0)
        return NoOutputWindow();
    CAdvTextInfoPack* pack = nullptr;
    if (const HRESULT hr = PackOrFail(&pack); Failed(hr))
        return hr;
    // Asking for the skin already in use changes nothing and succeeds.
    if (std::strcmp(pack->skinName, name) != 0)
        if (const HRESULT hr = pack->SetSkinName(name); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    return StepPast(node, proceed);
}

HRESULT CmdWindowPosition(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 2);
    if (Failed(args.Status()))
        return args.Status();
    if (LocalSceneParam().GetCurrentWindow() < 0)
        return NoOutputWindow();
    CAdvTextInfoPack* pack = nullptr;
    if (const HRESULT hr = PackOrFail(&pack); Failed(hr))
        return hr;
    // The pack is written first and whether or not a window exists, so the position is kept for
    // later; a window that is alive is moved at once as well.
    pack->windowX = args.params.GetValue(0);
    pack->windowY = args.params.GetValue(1);
    if (CTaskInfo* window = args.context.pAdventure->GetCurrentWindow(); IsTaskAlive(window)) {
        const AdvWindow::SSkinPoint at{pack->windowX, pack->windowY};
        if (const HRESULT hr = AdvWindow::SetLayout(window, &at, nullptr); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return StepPast(node, proceed);
}

// Clears the stored text and the window. Number 0 stands for all windows and 1 for the single one.
HRESULT CmdWindowClear(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    const std::int32_t window = args.params.GetValue(0);
    // A wrong number is reported and the command is stepped past without clearing; it does not
    // fail.
    if (window != 0 && window != 1) {
        Report(SRCLOC, ReportLevel::Error, "error");  // only window 1 exists
        return StepPast(node, proceed);
    }
    // Script number 0 becomes -1 for all, 1 becomes index 0. The store is emptied before the
    // window is told to show its stored message, so that the old text does not come back.
    ClearAdvTextInfo(window == 0 ? -1 : 0);
    // Both valid numbers lead to this same window. If it is not alive, emptying the store is all
    // that happens.
    if (CTaskInfo* w = args.context.pAdventure->GetWindow(0); IsTaskAlive(w)) {
        if (const HRESULT hr = AdvWindow::RequestClear(w); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (const HRESULT hr = AdvWindow::ShowStoredMessage(w); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return StepPast(node, proceed);
}

HRESULT CmdSpeaker(CTaskInfo* node, CTWork_Scenario* scenario, std::uint8_t* proceed) {
    CCommandArgs args(scenario, 1);
    if (Failed(args.Status()))
        return args.Status();
    CAdvTextInfoPack* pack = nullptr;
    if (const HRESULT hr = PackOrFail(&pack); Failed(hr))
        return hr;
    const std::int32_t speaker = args.params.GetValue(0);
    // All negative numbers are folded into -1, so -7 is stored as -1; 0 and above are kept as
    // given.
    pack->colourOverride = speaker < 0 ? -1 : speaker;
    return StepPast(node, proceed);
}

}  // namespace

STextPosition ToPackPosition(std::int32_t line, std::int32_t column, std::uint16_t lineOffset,
                             std::uint16_t columnOffset) {
    STextPosition at;
    at.line = static_cast<std::uint16_t>(line + lineOffset - 1);
    at.column = static_cast<std::uint16_t>(column - 1 + (line == 1 ? columnOffset : 0));
    return at;
}

// Stays installed as long as it returns without stepping, and so looks again in the next frame.
// Skipping ends the motion and lets the script go on in the same call.
HRESULT WindowOpenCloseWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    CTWork_Adventure& adv = args.Adventure();
    if (adv.IsAnyWindowInMotion()) {
        if (!IsSkipping())
            return S_OK;
        adv.FinishWindowMotions();
    }
    return StepPastFrom(node, 0);
}

HRESULT WindowMotionWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    // The cast gives null for no work as well as for a work of another type; both end the wait
    // with an error.
    const auto* work =
        dynamic_cast<CLumoWork_TextWndAnimWait*>(args.context.pScenario->GetCommandWork());
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    CTWork_Adventure& adv = args.Adventure();
    if (adv.IsAnyWindowInMotion()) {
        // With skippable at 0 the motion runs to its end even while the player is skipping.
        if (work->skippable == 0 || !IsSkipping())
            return S_OK;
        adv.FinishWindowMotions();
    }
    // The 2 matches the two parameters of command 64, which CmdWindowMotionWait read in an earlier
    // call and this handler did not.
    return StepPastFrom(node, 2);
}

HRESULT RegisterWindowCommands() {
    // Static, so the table outlives the call. 79 to 82 have no entry. The two wait handlers are
    // not listed because the commands install them themselves.
    static constexpr SCommandEntry kCommands[] = {
        {61, &CmdWindowOpen},
        {62, &CmdWindowClose},
        {63, &CmdWindowShow},
        {64, &CmdWindowMotionWait},
        {65, &CmdWindowMotionFinish},
        {66, &CmdTrayEnable},
        {67, &CmdRubyAdd},
        {68, &CmdRubyDelete},
        {69, &CmdFontDefault},
        {70, &CmdFontFace},
        {71, &CmdFontRun},
        {72, &CmdOutputWindow},
        {73, &CmdTextMode},
        {74, &CmdTextReserved2},
        {75, &CmdTextReserved1},
        {76, &CmdTextNop},
        {77, &CmdSkin},
        {78, &CmdWindowPosition},
        {83, &CmdWindowClear},
        {84, &CmdSpeaker},
    };
    return RegisterCommandList(kCommands);
}

}  // namespace talvenia::AdvPart
