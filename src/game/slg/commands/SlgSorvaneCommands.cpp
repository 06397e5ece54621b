// The sorvane commands: 195 grants listed sorvanes to a named character, 272
// announces one in a message box, 291 opens the story's sorvane screen for a
// sorvane some character can take and holds the script until the screens
// have closed.
#include <algorithm>
#include <cstdio>

#include "engine/dialog/MessageDialog.h"
#include "engine/save/SystemInf.h"

#include "game/adv/AdvWork.h"
#include "game/adv/SubTasks.h"
#include "game/data/GameTables.h"
#include "game/data/GodBeastInfo.h"
#include "game/screens/ExclScreenCall.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// Beast numbers run from 1 to 15, while their sorvane lists are indexed from 0 to 14.
constexpr std::uint32_t kLastPlayerBeast = 15;

// The largest entry count among the player beasts' sorvane lists.
std::int32_t LargestSorvaneNumber() {
    std::uint32_t largest = 0;
    for (std::uint32_t i = 0; i < kLastPlayerBeast; ++i)
        largest = std::max(largest, SkillSorvaneList(i).GetCount());
    // The cap keeps the cast to a signed number from turning negative, which would make the range
    // test in ReadSorvaneNumber refuse valid numbers.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(largest, 0x7FFFFFFF));
}

// Parameter 0 is the character's key and each one after it is a sorvane number. A bad key or beast
// number is reported, yet the lambda still returns S_OK, so script data errors are not passed on
// as failures.
HRESULT LumoSorvane(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        const char* key = p.GetString(0);
        int outside = 0;
        CSLGCharacter* chara =
            SLGUnitCtrl().FindCharacterByName(key != nullptr ? key : "", false, &outside);
        if (chara == nullptr) {
            lib::ReportFormatted(
                SRCLOC, 0,
                text::Cp932("命令: Sorvane  原因: キャラクタ（キー=\"%s\"）が存在しない"),
                key != nullptr ? key : "");
            Report(SRCLOC, ReportLevel::Error, "error");
            return S_OK;
        }
        CGodBeastInfo& beast = *chara->GetBeastInfoAddress();
        const std::uint32_t number = beast.GetNumber();
        // The range is tested before the loop because number - 1 picks the list. A 0 would wrap
        // round to a huge unsigned index.
        if (number < 1 || number > kLastPlayerBeast) {
            lib::ReportFormatted(SRCLOC, 0,
                                 text::Cp932("命令: Sorvane  原因: 神獣番号（%d）が不正です"),
                                 static_cast<int>(number));
            Report(SRCLOC, ReportLevel::Error, "error");
            return S_OK;
        }
        // Each number is handled alone: a bad one is reported and skipped, and those after it are
        // still granted.
        for (std::uint32_t i = 1; i < p.GetCount(); ++i) {
            const std::int32_t n = p.GetValue(i);
            // Script numbers start at 1 and the lists at 0, so beast 3 with sorvane 5 reads entry
            // 4 of list 2. Values below 1 are caught before the cast, as 0 would otherwise become
            // index 0xFFFFFFFF.
            const CSkillSorvane* entry =
                n >= 1 ? SkillSorvaneList(number - 1).GetAt(static_cast<std::uint32_t>(n - 1))
                       : nullptr;
            if (entry == nullptr) {
                lib::ReportFormatted(
                    SRCLOC, 0,
                    text::Cp932(
                        "命令: Sorvane  原因: ソルヴァーネ番号（%d）が不正です。神獣番号（%d）"),
                    n, static_cast<int>(number));
                continue;
            }
            // A sorvane the beast cannot learn is passed over without a message. The sorvane and
            // its skill are added as a pair, so a change to one grant must keep the other in step.
            if (!beast.CanLearnSorvane(static_cast<std::uint32_t>(n)))
                continue;
            (void)beast.AddSorvane(static_cast<std::uint32_t>(n));
            (void)beast.AddSkill(entry->GetLocalSkill());
        }
        return S_OK;
    });
}

// The context and the one sorvane number of 272 and 291; a number past the
// lists is refused and the command finished (*finished).
HRESULT ReadSorvaneNumber(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                          AdvPart::SAdvCommandContext* context, std::int32_t* n,
                          std::int32_t* takers, bool* finished) {
    *n = 0;
    *takers = 0;
    *finished = false;
    // There are three ways out: a failed result, *finished with the command already advanced, or
    // S_OK with *n and *takers filled in. Callers must test both the result and finished before
    // they use the numbers.
    if (const HRESULT hr = AdvPart::GetAdvCommandContext(node, context); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, params, 1); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    const std::int32_t number = params.GetValue(0);
    // The limit is the longest list of all the beasts, so a number that passes may still be
    // missing from a shorter list. If the lists hold 8, 12 and 10 entries, 12 is accepted and 13
    // is refused.
    if (number > LargestSorvaneNumber()) {
        lib::ReportFormatted(
            SRCLOC, 0, text::Cp932("SorvaneUI 命令\n\nソルヴァーネ番号（%d）は不正です。"), number);
        *finished = true;
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    *n = number;
    *takers = CExclScreenCall().CountByClassMask(number, 0xFFFFFFFFu);
    return S_OK;
}

// 272: the box stays open over the story; the script goes on next frame.
HRESULT LumoSorvaneAnnounce(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Nothing here waits for the box. Once it is created the command is stepped past, so no wait
    // handler is installed.
    AdvPart::SAdvCommandContext context;
    std::int32_t n = 0, takers = 0;
    bool finished = false;
    if (const HRESULT hr = ReadSorvaneNumber(node, work, proceed, &context, &n, &takers, &finished);
        Failed(hr) || finished)
        return hr;
    // When no one can take the sorvane, the command ends without a box or a report, whereas 291
    // reports the same case.
    if (takers == 0)
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    // SorvaneArray is indexed from 0 and the script number from 1. An entry that is not found
    // gives the box no name instead of ending the command.
    const CSorvane* sorvane = SorvaneArray().GetAt(static_cast<std::uint32_t>(n - 1));
    char message[160];
    const int length = std::snprintf(message, sizeof message,
                                     text::Cp932("ソルヴァーネを手に入れました。\n\n　　・%s"),
                                     sorvane != nullptr ? sorvane->GetName() : "");
    // snprintf returns the length the whole text would need, so 160 or more means it was cut. The
    // longest text that fits is 159 bytes plus the terminator. A text that was cut is reported and
    // not shown, and the script still goes on.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof message) {
        lib::ReportFormatted(SRCLOC, 0, "%s",
                             text::Cp932("SorvaneDisplay 命令\n\nバッファが足りません。"));
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    if (const HRESULT hr =
            engine::CreateMessageDialogInter(nullptr, nullptr, message, engine::kConfirmAlways);
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    // This steps on through AdvanceToNextCommand directly, so *proceed is not written on this
    // path, unlike the early exits that hand it to AdvanceCommandChecked.
    if (const HRESULT hr = engine::AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// Runs in place of the command once the screen has been requested. While m_bBusy is set it returns
// S_OK without advancing, which holds the script on 291. When the flag clears it advances to the
// next command.
HRESULT WaitSorvaneScreen(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    AdvPart::SAdvCommandContext context;
    if (const HRESULT hr = AdvPart::GetAdvCommandContext(node, &context); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    if (context.pAdventure->m_bBusy != 0)
        return S_OK;
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

HRESULT LumoSorvaneScreen(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    AdvPart::SAdvCommandContext context;
    std::int32_t n = 0, takers = 0;
    bool finished = false;
    if (const HRESULT hr = ReadSorvaneNumber(node, work, proceed, &context, &n, &takers, &finished);
        Failed(hr) || finished)
        return hr;
    // A screen that no one could use is never requested. The case is reported and the script goes
    // on, so it cannot get stuck waiting here.
    if (takers == 0) {
        lib::ReportFormatted(
            SRCLOC, 0,
            text::Cp932("SorvaneUI 命令\n\nソルヴァーネ（番号 %d）を誰も食べませんでした。"), n);
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    if (const HRESULT hr = AdvPart::RequestSorvaneScreen(*context.pAdventure, n); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    // The wait handler goes in only after the request has succeeded. With a failed request the
    // error is returned and the handler stays as it was.
    work->SetHandler(&WaitSorvaneScreen, nullptr);
    return S_OK;
}

constexpr SSlgCommand kCommands[] = {
    {195, &LumoSorvane},
    {272, &LumoSorvaneAnnounce},
    {291, &LumoSorvaneScreen},
};

}  // namespace

// The table has static storage, so the returned pointer stays valid for the whole run. count must
// point to a variable, since it is written without a test.
const SSlgCommand* SlgSorvaneCommands(std::size_t* count) {
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
