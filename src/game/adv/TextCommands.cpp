/*
 * Runs a story message as a chain of handlers on the scenario task. CmdText reads the compiled
 * units into a work object kept by that task, and TextVoiceWait holds until the earlier voice and
 * the music fade allow the message. ShowTextMessage then adds it to the current text pack, the
 * history and the window. TextRevealWait runs until the whole text is visible; TextPageWait then
 * waits for leave to go on, marks the text read, clears the page and steps to the next command.
 * The handlers share the work and the pack. The break commands only report and step on.
 */
#include "game/adv/TextCommands.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/advwindow/AdvWindow.h"
#include "engine/backlog/BacklogServices.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SystemInf.h"
#include "engine/save/TextHistory.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/VoiceDucking.h"
#include "engine/tables/SpeakerTable.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/text/HistoryRuby.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/AdvWork.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/CommandWorks.h"
#include "lib/base/FormatConstants.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kVoiceFadeMs = 400;
// Button masks for the system tray. 2 is the skip bit: 3 without it is 1, and 511 without it is
// 509. The small masks serve while a message is being set up or passed, the large ones while a
// page waits for the player.
constexpr std::uint32_t kTrayAutoSkip = 3;
constexpr std::uint32_t kTrayAuto = 1;
constexpr std::uint32_t kTrayAll = 511;
constexpr std::uint32_t kTrayAllButSkip = 509;
// Confirmation kind of the unread-text skip notice.
constexpr std::uint32_t kConfirmUnreadSkip = 0;

// The skip flag, skip mode and a held fast-forward are separate states. TextPageWait leaves the
// flag out of its own test, having just cleared it.
bool IsFast() {
    return GetSkipFlag() || SkipStateHost().GetSkipMode() || IsFastForwardHeld();
}

const char* ScenarioName() {
    return LocalSceneParam().GetScenarioName();
}

bool IsTextRead(std::uint32_t textNumber) {
    return ReadTextFlags().IsRead(ScenarioName(), textNumber);
}

// The context and the command's text work, or the failure (reported).
HRESULT TextContext(CTaskInfo* node, SAdvCommandContext* context, CLumoWork_Text** text) {
    if (const HRESULT hr = GetAdvCommandContext(node, context); Failed(hr))
        return hr;
    *text = dynamic_cast<CLumoWork_Text*>(context->pScenario->GetCommandWork());
    // Null when no work is set or when it is of another class, so a handler never reads another
    // command's work as text.
    if (*text == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

HRESULT RefreshIcon(CTWork_Adventure& adv) {
    const ISkipStateHost& skip = SkipStateHost();
    return adv.RefreshWaitIcon(skip.GetAutoMode(), skip.GetSkipMode(), IsFastForwardHeld());
}

// The string cursor at the current unit's data, which it must have.
HRESULT StringOfUnit(CCdReader31& cursor) {
    // S_OK is a failure here: a unit with data answers with a different success code, which is
    // turned into S_OK for the caller.
    const HRESULT hr = cursor.SetStringCursor();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (hr == S_OK)  // the unit has none
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    return S_OK;
}

HRESULT ReadTextRuby(CCdReader31& cursor, CTextRubyInfoBuffer* ruby) {
    // Each call first steps off the unit that was read last, so the caller can simply loop over
    // the ruby units.
    cursor.Advance();
    if (const HRESULT hr = StringOfUnit(cursor); Failed(hr))
        return hr;
    std::uint32_t place = 0, shape = 0;
    HRESULT hr = cursor.ReadStringWord(&place);
    if (Succeeded(hr))
        hr = cursor.ReadStringWord(&shape);
    char length[3] = {};
    if (Succeeded(hr))
        hr = cursor.ReadScrambledString(length, 2, format::kCd3ByteXor);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Low byte first: the bytes 2C 01 give 300. The casts keep a byte such as 80 from being
    // sign-extended where char is signed.
    const std::uint32_t bytes =
        static_cast<std::uint8_t>(length[0]) | (static_cast<std::uint8_t>(length[1]) << 8);
    const auto line = static_cast<std::uint16_t>(place);
    const auto column = static_cast<std::uint16_t>(place >> 16);
    const auto base = static_cast<std::uint16_t>(shape);
    const auto kind = static_cast<std::uint16_t>(shape >> 16);
    if (line == 0 || column == 0 || base == 0 || bytes == 0 || bytes > kMaxTextLineBytes)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    std::string text(bytes + 1, '\0');
    if (const HRESULT read = cursor.ReadScrambledString(text.data(), bytes, format::kCd3ByteXor);
        Failed(read))
        return ReportFailedCall(SRCLOC, read);
    STextRubyRecord record;
    record.paragraph = static_cast<std::uint16_t>(line - 1);
    record.column = static_cast<std::uint16_t>(column - 1);
    record.id = 0;
    record.baseCount = base;
    record.flags = MapRubyKind(kind);
    record.text = text.c_str();
    record.textLength = bytes;
    return ruby->AddRuby(&record);
}

// The lines of a stream as strings, for the history.
std::vector<std::string> LinesOf(const lib::CRbtsStream& stream) {
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < stream.LineCount(); ++i) {
        // A record is a 32-bit length followed by the bytes; memcpy reads the length at any
        // alignment.
        const std::uint8_t* record = stream.Line(i);
        std::uint32_t length = 0;
        std::memcpy(&length, record, 4);
        lines.emplace_back(reinterpret_cast<const char*>(record + 4), length);
    }
    return lines;
}

void SetTrayButtons(CTWork_Adventure& adv, std::uint32_t mask) {
    if (adv.m_pTrayTask != nullptr)
        (void)SetSystemTrayButtons(adv.m_pTrayTask, mask);  // 1 only for no tray
}

HRESULT ShowTextMessage(CTaskInfo* node, SAdvCommandContext& context, CLumoWork_Text& work,
                        std::uint8_t* proceed) {
    CTWork_Adventure& adv = *context.pAdventure;
    if (adv.GetCurrentWindowIndex() < 0)
        return ReportErrorHr(SRCLOC, E_FAIL);
    CAdvTextInfoPack* pack = GetCurrentAdvTextInfo();
    if (pack == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Taken before this message is appended: the base line, the name rule and nameFlags all depend
    // on whether the page was empty on entry.
    const bool packHasText = pack->stream.LineCount() != 0;
    std::uint32_t baseLine = pack->continuationParagraph;
    if (packHasText && pack->nameFlags != 0 && baseLine > 0)
        --baseLine;
    bool hasName = (work.flags & kTextHasName) != 0;
    if (hasName && packHasText) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("テキストクリア直後でなければネームを表示することはできません。\nネー"
                           "ムを強制解除します。\nfile=%s, line=%u"),
               ScenarioName(), LocalSceneParam().GetSourceLine());
        hasName = false;
    }
    // The name line is not shown: the body starts at the text's first line.
    lib::CRbtsStream shown;
    const lib::CRbtsStream* body = &work.text;
    // Drops the name record when the name may not be shown: of a name and two body lines, the last
    // two are copied as one block from the second record on. The copy lives outside this block
    // because body points to it until the text is appended.
    if ((work.flags & kTextHasName) != 0 && !hasName && work.text.LineCount() > 1) {
        const std::uint8_t* second = work.text.Line(1);
        if (const HRESULT hr = shown.AppendLines(work.text.LineCount() - 1, second); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        body = &shown;
    }
    // An override other than -1 wins over both voice and name. The result goes into the colour
    // run, the voice id and the history; -1 means no known speaker.
    const std::int32_t speaker =
        pack->colourOverride != -1 ? pack->colourOverride : DeriveSpeaker(work);
    if (const HRESULT hr =
            pack->colours.Add(static_cast<std::uint16_t>(baseLine), pack->continuationColumn,
                              static_cast<std::uint32_t>(speaker));
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The id to play is rebuilt with the speaker, so an override can change the voice.
    // work.voiceId stays as it was read, since CmdText registered the ducking under it.
    const std::uint32_t voiceId =
        speaker != -1 && work.voiceId != 0
            ? MakeVoiceId(work.voiceId, static_cast<std::uint32_t>(speaker))
            : work.voiceId;
    pack->voiceId = voiceId;
    if (const HRESULT hr = pack->SetTextOrigin(work.textNumber, context.pScenario->GetFileName());
        Failed(hr) && hr != HR_INSUFFICIENT_BUFFER)
        return ReportFailedCall(SRCLOC, hr);
    pack->shownFlags = 1;

    CHistoryRubyList ruby;
    CTextRubyInfoBuffer& shownRuby = ruby.Buffer();
    // The order matters. This message's ruby alone is offset to its place on the page and merged
    // into ruby[1]; ruby[0] joins the local list only afterwards, or it would be offset too and
    // end up in ruby[1].
    HRESULT hr = shownRuby.CopyFrom(work.ruby);
    if (Succeeded(hr)) {
        shownRuby.Offset(static_cast<std::uint16_t>(baseLine), pack->continuationColumn);
        hr = pack->ruby[1].Merge(shownRuby, 0, 0);
    }
    if (Succeeded(hr))
        hr = shownRuby.Merge(pack->ruby[0], 0, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);

    CTaskInfo* window = adv.GetCurrentWindow();
    if (window == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::int32_t messageFont = pack->fontOverride, nameFont = -1;
    if (messageFont == -1)
        (void)AdvWindow::GetMessageFont(window, &messageFont);  // -1 stays: the history's default
    (void)AdvWindow::GetNameFont(window, &nameFont);
    const std::vector<std::string> lines = LinesOf(*body);
    std::vector<const char*> pointers;
    pointers.reserve(lines.size());
    // The pointers refer into lines, which must stay unchanged until AddTextHistory has returned.
    for (const std::string& l : lines)
        pointers.push_back(l.c_str());
    if (const HRESULT added =
            AddTextHistory(pointers.data(), static_cast<std::uint32_t>(pointers.size()), voiceId,
                           static_cast<std::uint32_t>(speaker), messageFont, nameFont, hasName,
                           &ruby, baseLine, pack->continuationColumn);
        Failed(added))
        return ReportFailedCall(SRCLOC, added);
    SetVoiceHeard(VoiceIdGroup(work.voiceId));

    // With the option for skipping unread text on, unread text counts as read for skip mode and
    // the tray button; the stored read flag is not touched.
    const bool read = IsTextRead(work.textNumber) || g_SystemInf.GetSkipUnreadText();
    ISkipStateHost& skip = SkipStateHost();
    bool voice = true;
    if (skip.GetSkipMode()) {
        // Input may end skip mode here, yet a read message still stays silent, because this branch
        // was chosen by the mode on entry.
        if (IsAdvanceInput() && g_SystemInf.GetClickCancelsSkip())
            skip.SetSkipMode(false);
        if (read) {
            voice = false;
        } else {
            // Unread text is never skipped: the story waits, and says why.
            skip.SetSkipMode(false);
            adv.SetSimpleDisplay(false);
            if (g_SystemInf.IsConfirm(kConfirmUnreadSkip)) {
                if (const HRESULT shownBox = CreateMessageDialogInter(
                        nullptr, nullptr,
                        text::Cp932("未読テキストをスキップすることはできません。"),
                        kConfirmUnreadSkip);
                    Failed(shownBox))
                    return ReportFailedCall(SRCLOC, shownBox);
            }
        }
    } else if (IsFastForwardHeld() || GetSkipFlag()) {
        voice = false;
    }

    // The first message on a page settles whether it has a name. Later ones keep that value, which
    // their base line and ShowMessage rely on.
    if (!packHasText)
        pack->nameFlags = hasName ? 1 : 0;
    if (const HRESULT appended = pack->stream.AppendLines(body->LineCount(), body->Lines());
        Failed(appended))
        return ReportFailedCall(SRCLOC, appended);
    SAdvTextRuns runs;
    runs.fonts = &pack->fonts[0];
    runs.ruby = &shownRuby;
    runs.links = &pack->links[0];
    runs.indents = &pack->indents;
    runs.colours = &pack->colours;
    // The window receives the whole page, earlier text included; baseLine and continuationByte
    // tell it where the new part begins.
    if (const HRESULT shownText = AdvWindow::ShowMessage(
            window, work.textNumber, baseLine, pack->continuationByte, pack->nameFlags != 0,
            pack->stream.LineCount(), pack->stream.Lines(), runs, pack->revealMode);
        Failed(shownText))
        return ReportFailedCall(SRCLOC, shownText);
    // Must follow ShowMessage. Until here the continuation values mark where this message starts;
    // updated earlier, they would mark its end.
    pack->UpdateContinuation();
    if (const HRESULT opened = AdvWindow::Show(window, true); Failed(opened))
        return ReportFailedCall(SRCLOC, opened);

    adv.AllowTray();
    if (adv.m_pTrayTask != nullptr)
        (void)adv.m_pTrayTask->EnableMove();  // a live node: cannot fail
    // TextRevealWait runs next, and TextPageWaitSetup is its follow-up once the reveal is done.
    context.pScenario->SetHandler(&TextRevealWait, &TextPageWaitSetup);
    *proceed = IsFast() ? 1 : 0;
    adv.SetForceWaitIcon(false);
    (void)adv.SetWindowMode(2);
    if (const HRESULT icon = RefreshIcon(adv); Failed(icon))
        return ReportFailedCall(SRCLOC, icon);
    if (adv.m_pTrayTask != nullptr)
        (void)SetSystemTraySkipEnabled(adv.m_pTrayTask, read);
    (void)node;
    // Settles what CmdText began: the ducking is marked as started for a voice that plays and
    // released for one that is silenced. Both calls use work.voiceId, the id it was registered
    // under, and not the rebuilt one.
    if (voice && VoiceIdNumber(voiceId) >= 1) {
        if (const HRESULT played = PlayScriptVoice(voiceId); Failed(played))
            ReportHResultError(SRCLOC, played);  // a missing voice is no reason to stop
        (void)SetDuckingVoiceState(work.voiceId, kDuckingStarted);
    } else if (work.voiceId != 0) {
        (void)UnregisterDuckingVoice(work.voiceId);
    }
    return S_OK;
}

}  // namespace

void CLumoWork_Text::Reset() {
    paramCount = 0;
    flags = 0;
    voiceId = 0;
    textNumber = 0;
    text.Reset();
    ruby.Clear();
}

HRESULT ReadTextCommand(CParamAccess3& params, CLumoWork_Text* work) {
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // paramCount and flags are filled in only at the very end, so after a failed read both are
    // still 0.
    work->Reset();
    const std::uint32_t count = params.GetUnitHalf(1);
    const std::uint32_t lines = params.GetUnitHalf(2);
    const std::uint32_t ruby = params.GetUnitHalf(3);
    // One name unit, the lines and the ruby: 2 lines and 1 ruby need a count of 4.
    if (count != 1 + lines + ruby)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    CCdReader31& cursor = params.Cursor();
    cursor.Advance();
    if (cursor.GetUnitHalf(0) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    const bool hasName = cursor.GetUnitHalf(1) != 0;
    HRESULT hr = StringOfUnit(cursor);
    if (Succeeded(hr))
        hr = cursor.ReadStringWord(&work->textNumber);
    if (Succeeded(hr))
        hr = cursor.ReadStringWord(&work->voiceId);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    for (std::uint32_t i = 0; i < lines; ++i) {
        CParamCtrl3 param(&params);
        if (const HRESULT setup = param.Setup(1); Failed(setup))
            return ReportFailedCall(SRCLOC, setup);
        const char* line = param.GetKind(0) == kParamString ? param.GetString(0) : nullptr;
        if (line == nullptr || std::strlen(line) > kMaxTextLineBytes)
            return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        // Every append cuts back to the mark: it follows the text.
        if (i > 0 && (Failed(hr = work->text.NewLine()) || Failed(hr = work->text.SetMark())))
            return ReportFailedCall(SRCLOC, hr);
        if (Failed(hr = work->text.AppendText(line)) || Failed(hr = work->text.SetMark()))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Reads through the same cursor as the lines and so has to come after them. ReadTextRuby
    // reports its own failures.
    for (std::uint32_t i = 0; i < ruby; ++i)
        if (const HRESULT read = ReadTextRuby(cursor, &work->ruby); Failed(read))
            return read;
    // TextPageWait uses this count to step over the parameter units when the message is finished.
    work->paramCount = count;
    work->flags = (hasName ? kTextHasName : 0) | kTextSpeakerFromName | kTextSpeakerFromVoice;
    return S_OK;
}

// A voice id beats the name, so a voiced message does not look at its name line. A name that is
// not in the speaker table gives -1, the same as no name.
std::int32_t DeriveSpeaker(const CLumoWork_Text& work) {
    if (work.voiceId != 0)
        return static_cast<std::int32_t>(VoiceIdGroup(work.voiceId));
    if ((work.flags & kTextHasName) == 0 || work.text.LineCount() == 0)
        return -1;
    const std::uint8_t* record = work.text.Line(0);
    std::uint32_t length = 0;
    std::memcpy(&length, record, 4);
    // ReadTextCommand already refuses longer lines; here an oversized length is reported and cut.
    if (length > kMaxTextLineBytes) {
        Report(SRCLOC, ReportLevel::Error, "error");
        length = kMaxTextLineBytes;
    }
    const std::string name(reinterpret_cast<const char*>(record + 4), length);
    const int index = FindSpeaker(name.c_str());
    return index >= 0 ? index : -1;
}

HRESULT CmdText(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    auto* work = new (std::nothrow) CLumoWork_Text;
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // From here on the scenario task holds the work: the failure returns below do not delete it,
    // and the later handlers get it back through TextContext.
    args.context.pScenario->SetCommandWork(work);
    SetSkipFlag(false);
    if (GetCurrentAdvTextInfo() == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (const HRESULT hr = ReadTextCommand(*args.context.pParams, work); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const bool read = IsTextRead(work->textNumber);
    // Only a voiced message fades out the earlier voice; an unvoiced one lets it run on. The fade
    // takes time, and TextVoiceWait waits for its end.
    if (work->voiceId != 0) {
        if (IsVoicePlaying(0))
            (void)StopVoicesExcept(-1, kVoiceFadeMs);  // reported inside
        // Registered ahead of playing, so the music can be lowered before the voice starts.
        if (!GetSkipFlag() && !SkipStateHost().GetSkipMode())
            (void)RegisterDuckingVoice(work->voiceId);  // a full pool only keeps the music up
    }
    args.context.pScenario->SetHandler(&TextVoiceWait, nullptr);
    CTWork_Adventure& adv = args.Adventure();
    SetTrayButtons(adv, read || g_SystemInf.GetSkipUnreadText() ? kTrayAutoSkip : kTrayAuto);
    if (IsFast()) {
        adv.SetSimpleDisplay(true);
        *proceed = 1;
    } else {
        adv.SetSimpleDisplay(false);
    }
    return S_OK;
}

HRESULT TextVoiceWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CLumoWork_Text* work = nullptr;
    if (const HRESULT hr = TextContext(node, &context, &work); Failed(hr))
        return hr;
    UpdateSkipState();
    // This is still the earlier voice, as the message's own has not started. Only the skip flag
    // cuts the wait short; skip mode alone does not.
    if (work->voiceId != 0 && IsVoicePlaying(0)) {
        if (!GetSkipFlag())
            return S_OK;
        if (const HRESULT hr = StopAllVoices(); Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    // Both options must be on for this wait. State 2 alone holds the message back; 3 is put in its
    // place when a fast state is on or no music plays, so neither case waits.
    if (g_SystemInf.IsPlayFadeBgmOnVoice() && g_SystemInf.GetWaitFadeBeforeVoice()) {
        const std::int32_t state = GetSkipFlag() || SkipStateHost().GetSkipMode() ||
                                           IsFastForwardHeld() || !IsAnyBgmPlaying()
                                       ? 3
                                       : GetVoiceDuckState();
        if (state == 2)
            return S_OK;
    }
    return ShowTextMessage(node, context, *work, proceed);
}

HRESULT TextRevealWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CLumoWork_Text* work = nullptr;
    if (const HRESULT hr = TextContext(node, &context, &work); Failed(hr))
        return hr;
    UpdateSkipState();
    CTWork_Adventure& adv = *context.pAdventure;
    // Input during a window motion finishes the motion and carries on in the same call, where it
    // can also complete the text.
    if (adv.IsAnyWindowInMotion()) {
        if (!IsSkipping() && !IsAdvanceInput())
            return S_OK;
        adv.FinishWindowMotions();
    }
    bool tray = false;
    (void)adv.IsTrayInputPending(&tray);  // a failure counts as no action
    ISkipStateHost& skip = SkipStateHost();
    const bool advance = IsAdvanceInput();
    // Input that belongs to the tray must neither cancel a mode nor reveal the text, hence the
    // tray tests here and below.
    if (skip.GetSkipMode()) {
        if (advance && g_SystemInf.GetClickCancelsSkip() && !tray)
            skip.SetSkipMode(false);
    } else if (skip.GetAutoMode()) {
        if (advance && g_SystemInf.GetClickCancelsAuto() && !tray)
            skip.SetAutoMode(false);
    }
    CTaskInfo* window = adv.GetCurrentWindow();
    // A click that has just cancelled skip mode still reveals the whole text, through advance.
    // Text speed 0 does so without input.
    if ((IsProceedRequested() && !tray) || g_SystemInf.GetTextSpeed() == 0 || (advance && !tray) ||
        skip.GetSkipMode()) {
        if (const HRESULT hr = AdvWindow::ShowAllText(window); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // The handler is left in place, so this function runs again until the text is complete.
    if (!AdvWindow::IsTextComplete(window)) {
        adv.SetForceWaitIcon(false);
        (void)adv.SetWindowMode(2);
        return RefreshIcon(adv);
    }
    // Started only now, so that the time counts from the finished text and not from the start of
    // the reveal.
    if (skip.GetAutoMode()) {
        if (const HRESULT hr = adv.StartAutoTimer(); Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    if (const HRESULT hr = context.pScenario->RestoreHandler(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *proceed = IsFast() ? 1 : 0;
    return S_OK;
}

// Serves both as the reveal's follow-up and as the handler passed to HandleMenuInput by the page
// wait.
HRESULT TextPageWaitSetup(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return hr;
    context.pScenario->SetHandler(&TextPageWait, nullptr);
    return S_OK;
}

HRESULT TextPageWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    SAdvCommandContext context;
    CLumoWork_Text* work = nullptr;
    if (const HRESULT hr = TextContext(node, &context, &work); Failed(hr))
        return hr;
    CTWork_Adventure& adv = *context.pAdventure;
    SetSkipFlag(false);
    ISkipStateHost& skip = SkipStateHost();
    const bool fast = skip.GetSkipMode() || IsFastForwardHeld();
    const bool read = IsTextRead(work->textNumber) || g_SystemInf.GetSkipUnreadText();
    adv.SetForceWaitIcon(true);
    (void)adv.SetWindowMode(4);
    if (const HRESULT hr = RefreshIcon(adv); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    SetTrayButtons(adv,
                   read ? (fast ? kTrayAutoSkip : kTrayAll) : (fast ? kTrayAuto : kTrayAllButSkip));
    HRESULT result = S_OK;
    // When the menu takes the input, the page stays as it is: the text is not marked read, and the
    // menu's result is returned, failures included.
    if (adv.HandleMenuInput(&result, proceed, 0, &TextPageWaitSetup, 0)) {
        if (Failed(result))
            ReportHResultError(SRCLOC, result);
        adv.SetSimpleDisplay(false);
        return result;
    }
    if (!IsProceedRequested() && !skip.GetAutoMode() && !fast) {
        adv.SetSimpleDisplay(false);
        return S_OK;
    }
    adv.SetForceWaitIcon(false);
    (void)adv.SetWindowMode(0);
    if (const HRESULT hr = RefreshIcon(adv); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    SetTrayButtons(adv, read ? kTrayAutoSkip : kTrayAuto);
    CAdvTextInfoPack* pack = GetCurrentAdvTextInfo();
    if (pack == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Colour and font overrides last for one page only.
    pack->colourOverride = -1;
    pack->fontOverride = -1;
    if (IsVoicePlaying(0) && g_SystemInf.GetKeepVoiceOnPage() == 0)
        (void)StopVoicesExcept(-1, kVoiceFadeMs);  // reported inside
    // Marked on leaving the page and not on showing it, so the read tests for this message reflect
    // earlier visits. It takes the number from the pack and so comes before ClearAdvTextInfo.
    if (const HRESULT hr = ReadTextFlags().SetRead(ScenarioName(), pack->textNumber); Failed(hr))
        ReportHResultError(SRCLOC, hr);
    TextHistory().MarkSavePoint();
    pack->shownFlags = 0;
    ClearAdvTextInfo(0);
    if (const HRESULT hr = AdvWindow::RequestClear(adv.GetCurrentWindow()); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, work->paramCount); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *proceed = fast ? 1 : 0;
    return S_OK;
}

namespace {

void ReportAutoLineBreak() {
    Report(SRCLOC, ReportLevel::Error, "%s",
           text::Cp932("自動改行が有効になっているので何もせず通過します。\n※自動改行が有効にな"
                       "っている時は使用しないようにしてください。"));
}

// Commands 80 to 82: two parameters checked, then the notice.
HRESULT PassBreak(CTaskInfo* node, std::uint8_t* proceed) {
    CCommandArgs args(node, 2);
    if (Failed(args.Status()))
        return args.Status();
    SetSkipFlag(false);
    ReportAutoLineBreak();
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *proceed = 1;
    return S_OK;
}

}  // namespace

// Unlike PassBreak, this checks no parameters, and it refreshes the skip state where PassBreak
// clears the skip flag.
HRESULT CmdLineBreak(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    UpdateSkipState();
    ReportAutoLineBreak();
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *proceed = 1;
    return S_OK;
}

// Despite the name nothing waits here: like the next two commands, it goes on at once through
// PassBreak.
HRESULT CmdWaitBreak(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return PassBreak(node, proceed);
}

HRESULT CmdWaitBreak2(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return PassBreak(node, proceed);
}

HRESULT CmdWaitPage(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return PassBreak(node, proceed);
}

}  // namespace talvenia::AdvPart
