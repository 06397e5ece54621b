// The full-screen status screens and the map windows opened from the map:
// the map's textures are given up while a screen covers it and taken back
// when it closes; a party edit is checked against the parties as they were
// before it; training and construction open their windows over the map.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/task/TaskFailure.h"
#include "game/screens/ExclScreenManager.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/ConstructionWnd.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kScreenUnitInfo = 0;
constexpr std::uint32_t kScreenPartyEdit = 4;
constexpr std::uint32_t kScreenSkillSwap = 5;
constexpr std::uint32_t kRestoreFadeMs = 500;
// The map's dimming tint: thin and quick under a window, by the growing
// squares and thicker under a screen.
constexpr std::uint32_t kDimColour = 0xff723b00;
constexpr std::uint32_t kWindowDimMs = 500;
constexpr std::uint8_t kWindowDimAlpha = 64;
constexpr std::uint32_t kScreenDimMs = 1200;
constexpr std::uint8_t kScreenDimAlpha = 128;
// Caps how many units of a place feed the skill swap list.
constexpr int kPlaceUnitLimit = 128;
constexpr std::uint16_t kTrainingItemId = 2000;
constexpr std::int32_t kTrainingMovePriority = 7501;
constexpr std::int32_t kTrainingDrawPriority = 7511;
constexpr std::int16_t kConstructionItemId = 3000;
constexpr std::uint32_t kConstructionMovePriority = 7502;
constexpr std::uint32_t kConstructionDrawPriority = 7512;
// Mask tested with TestFlagsA; characters without it do not enter the training window.
constexpr std::uint32_t kCanBeTrained = 4;

bool ByNumber(CSLGCharacter* a, CSLGCharacter* b) {
    return a->GetNumber() < b->GetNumber();
}

HRESULT PushSelectable(CExclScreenCall& request, CSLGCharacter* c) {
    // A character that may not be chosen is still pushed, with 0 instead of 1, so the screen's
    // list keeps the same members and order as the list it was built from.
    const bool selectable = (c->slgFlags & charabit::kEnemy) == 0 && c->IsStoryCharacter();
    return request.PushChara(c, selectable ? 1 : 0);
}

// The party window lives on under a screen: its input is switched off, so
// that the screen's own clicks and cancels do not reach it, until the map
// has faded back in.
TaskResult WindowInputOff(CTaskInfo* node) {
    if (const HRESULT hr = UnitInfoWnd_InputEnable(node, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("IsUnitInfoWnd_WaitEnd() の実行に失敗。"));
    return TaskResult::Continue;
}

HRESULT OpenScreen(CTaskInfo* node, CWork_SlgMain& work) {
    // The request lives in the main work and is handed over by address, so it has to be filled
    // before this call. The tint comes second: if it fails, the screen's task has already been
    // made although an error is returned.
    if (const HRESULT hr =
            TMakeExclScreen(&SlgChildSlots()[slot::kExclScreen], &work.m_exclRequest, node);
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("TMakeExclScreen() の実行に失敗しました。"));
    if (const HRESULT hr =
            SlgDisplays().FilterTint(&SlgChildSlots()[slot::kPlaneFilter], node, kScreenDimMs,
                                     kDimColour, kScreenDimAlpha, true);
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("mcrSLGFilterScaleSquare() の実行に失敗しました。"));
    return S_OK;
}

// The screen's notifications end each wait: the opening fade, the closing
// and the release of its tasks.
void WaitForScreen(CTaskInfo* node, CWork_SlgMain& work, engine::TaskFunc after) {
    // The given step does not run at the end of the first wait. TMvSlgMain_ScreenSurrender comes
    // first, then TMvSlgMain_ScreenRecover, which takes the stored step and sets it behind a third
    // wait. Nothing may store another step in between, or this one is lost.
    work.SetAfterProc(after);
    node->SetMoveFunc(&TMvSlgMain_WaitChild, &TMvSlgMain_ScreenSurrender);
}

// Two line-ups are the same when the larger member count equals the
// number of b's members found in a.
bool SameMembers(const CSLGUnit& a, const CSLGCharacter* const* b) {
    int countB = 0;
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        const CSLGCharacter* c = b[i];
        if (c == nullptr)
            continue;
        ++countB;
        if (std::find(std::begin(a.roles), std::end(a.roles), c) != std::end(a.roles))
            ++found;
    }
    // Taking the larger count makes the test work both ways: with three members in a and two of
    // them in b, max(3, 2) is 3 but only 2 are found, so they differ. Slot order does not matter,
    // and two empty line-ups count as the same, which callers must rule out where it matters.
    return std::max(a.CountCharas(), countB) == found;
}

bool SharesAny(const CSLGUnit& a, const CSLGUnit& b) {
    // Empty slots are passed over, or two parties that each have a free slot would seem to share a
    // member.
    for (const CSLGCharacter* c : b.roles)
        if (c != nullptr &&
            std::find(std::begin(a.roles), std::end(a.roles), c) != std::end(a.roles))
            return true;
    return false;
}

// Common tail of the steps that follow a screen. The next step is only stored here and runs from
// TMvSlgMain_RestoreWaitWindow once the map has faded in. The store is free for it by now, since
// TMvSlgMain_ScreenRecover has already taken the step that led here. The two switches decide
// whether the request flag is cleared and whether the parties are checked first.
TaskResult AfterScreen(CTaskInfo* node, engine::TaskFunc next, bool clearRequested,
                       bool partyCheck) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (clearRequested)
        work->m_bExclRequested = 0;
    if (partyCheck) {
        if (const HRESULT hr = work->ResetUnitInfo(); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("PCWork_SlgMain::ResetUnitInfo() の実行に失敗しました。"));
    }
    work->SetAfterProc(next);
    return SlgRunNow(node, &TMvSlgMain_RestoreAfterScreen);
}

// A window over the map: the panels and the compass erased, the gauge and
// the state panel gone at once, the map tinted.
TaskResult DimForWindow(CTaskInfo* node) {
    // The end steps of the training and construction windows bring the panels back through
    // SLGRecoverInfoPanels, so a caller that dims the map has to lead to such a step.
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗しました。"));
    if (const HRESULT hr = SlgDisplays().ShowGauge(node, false, true); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_IPGauge_Kill() の実行に失敗しました。"));
    if (const HRESULT hr = SlgDisplays().ShowStatePanel(node, false, true); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_StatePanel_Kill() の実行に失敗しました。"));
    if (const HRESULT hr =
            SlgDisplays().FilterTint(&SlgChildSlots()[slot::kPlaneFilter], node, kWindowDimMs,
                                     kDimColour, kWindowDimAlpha, false);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterSquare() の実行に失敗しました。"));
    return TaskResult::Continue;
}

const char* YesNo(bool on) {
    return on ? "true " : "false";
}

// The unit's IP less its place's requirement (none off the map), its
// action over.
TaskResult EndActionAfterWindow(CTaskInfo* node) {
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (unit != nullptr) {
        // With 50 IP on a place that requires 20 the unit keeps 30; off the map its IP is set to 0
        // rather than left alone.
        unit->SetIP(unit->IsOnMapPlace() ? unit->GetIP() - unit->places[kCurrent]->GetIP() : 0);
        unit->SetMarked(false);
    }
    return SlgRunNow(node, &TMvSlgMain_VisitLayout);
}

}  // namespace

// ---- the party backup and check ---------------------------------------------------

HRESULT CWork_SlgMain::BackupUnitInfo() {
    for (int k = 0; k < kPartyCount; ++k) {
        // Party numbers start at 1 and the array at 0, so party 1 is kept in entry 0.
        CSLGUnit* party = mcrSLGGetPlayerUnit(k + 1);
        if (party == nullptr) {
            // A party that does not exist now must not keep the copy of an earlier edit, which
            // ResetUnitInfo would otherwise match against.
            m_partyBackup[k].reset();
            continue;
        }
        m_partyBackup[k] = std::make_unique<CSLGUnit>();
        // Copied before DistributeIP, so that the backup holds the party as it was before that
        // call; ResetUnitInfo puts this IP back.
        m_partyBackup[k]->CopyUnit(*party);
        party->DistributeIP();
    }
    return S_OK;
}

// Settles the parties after an edit in steps that build on each other. Each party first gets its
// old IP back, then a line-up that has moved to another party takes its IP there, and the acting
// unit follows its line-up. Last, empty parties lose their IP, parties without a place are put on
// the default one, and line-ups that are really new pay for the change. BackupUnitInfo has to run
// before the edit, or there is nothing to compare with.
HRESULT CWork_SlgMain::ResetUnitInfo() {
    CSLGUnit* parties[kPartyCount] = {};
    for (int k = 0; k < kPartyCount; ++k)
        parties[k] = mcrSLGGetPlayerUnit(k + 1);
    // Starts each party from the IP it had before DistributeIP; the loops below then change only
    // the parties that the edit affected.
    for (int k = 0; k < kPartyCount; ++k)
        if (parties[k] != nullptr && m_partyBackup[k] != nullptr)
            parties[k]->SetIP(m_partyBackup[k]->ip);
    // Matched against the line-ups from before the edit: refreshing a
    // backup must not hide the party whose members moved into it.
    const CSLGCharacter* before[kPartyCount][3] = {};
    int beforeIP[kPartyCount] = {};
    for (int k = 0; k < kPartyCount; ++k) {
        if (m_partyBackup[k] == nullptr)
            continue;
        std::copy(std::begin(m_partyBackup[k]->roles), std::end(m_partyBackup[k]->roles),
                  before[k]);
        beforeIP[k] = m_partyBackup[k]->ip;
    }
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* acting = ctrl.temporaryUnit;
    // The new acting unit is noted and set after the loop. If parties 1 and 2 swap members while 1
    // is acting, the first pass picks 2; comparing with an already changed unit would let the
    // second pass turn it back to 1.
    CSLGUnit* actingAfter = acting;
    for (int k = 0; k < kPartyCount; ++k) {
        // A party that was empty has no line-up to follow, and would match any party that is empty
        // now.
        if (m_partyBackup[k] == nullptr || m_partyBackup[k]->CountCharas() == 0)
            continue;
        for (int l = 0; l < kPartyCount; ++l) {
            // If party 1 held A and B before and party 2 holds them now, party 2 gets the IP that
            // party 1 had. A party is not compared with itself, since its own IP is already back.
            if (l == k || parties[l] == nullptr || !SameMembers(*parties[l], before[k]))
                continue;
            parties[l]->SetIP(beforeIP[k]);
            if (m_partyBackup[l] == nullptr)
                m_partyBackup[l] = std::make_unique<CSLGUnit>();
            // The refreshed backup makes this party look unchanged to the last loop, so a line-up
            // that merely moved is neither given a new IP sum nor charged. On a swap of 1 and 2
            // the next pass still finds the old line-up of 2 in the separate copy.
            m_partyBackup[l]->CopyUnit(*parties[l]);
            if (acting != nullptr && acting == parties[k])
                actingAfter = parties[l];
            break;
        }
    }
    if (actingAfter != acting)
        ctrl.SetTemporaryUnit(actingAfter);
    for (int k = 0; k < kPartyCount; ++k) {
        CSLGUnit* party = parties[k];
        if (party == nullptr)
            continue;
        // Empty parties stop here, without being placed or charged.
        if (party->CountCharas() == 0) {
            party->SetIP(0);
            continue;
        }
        // A party can have members but no place, for instance when the edit has just filled it; it
        // is then put on the default place, if there is one.
        if (party->places[kCurrent] == nullptr && ctrl.defaultPlace != nullptr)
            if (const HRESULT hr = mcrSLGVisitUnit(party, ctrl.defaultPlace, 1); Failed(hr))
                return hr;
        const CSLGUnit* backup = m_partyBackup[k].get();
        // Stands in for a missing backup: compared with an empty line-up, a party with members
        // always counts as changed.
        const CSLGCharacter* const none[3] = {};
        if (SameMembers(*party, backup != nullptr ? backup->roles : none))
            continue;
        // With no member left from before, the old IP means nothing for this party and is replaced
        // by the sum of its members' values: 30, 20 and 10 give 60. If at least one former member
        // remains, the IP put back above is kept.
        if (backup == nullptr || !SharesAny(*party, *backup)) {
            int sum = 0;
            for (const CSLGCharacter* c : party->roles)
                if (c != nullptr)
                    sum += c->slgValue;
            party->SetIP(sum);
        }
        // Both kinds of changed party pay here, after the IP has been settled; unchanged and
        // merely moved line-ups have already left the loop.
        party->PayIPForWait();
    }
    return S_OK;
}

// ---- openers --------------------------------------------------------------------

HRESULT MakeScreenParam_UnitInfo(CTaskInfo* node, CWork_SlgMain* work, engine::TaskFunc after,
                                 CSLGUnit* unit) {
    if (node == nullptr || work == nullptr || after == nullptr)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("引数エラー。"));
    CExclScreenCall& request = work->m_exclRequest;
    request.Reset();
    request.code = static_cast<std::int32_t>(kScreenUnitInfo);
    std::vector<CSLGCharacter*> list;
    CCharaInfo* start = nullptr;
    // A given unit lists its own members. Without one the call is rebuilt from the party window's
    // request, which is a separate object and so is not touched by the reset above.
    if (unit != nullptr) {
        for (CSLGCharacter* c : unit->roles)
            if (c != nullptr)
                list.push_back(c);
    } else {
        const CExclScreenCall& from = work->m_windowRequest;
        request.code = from.code;
        request.flags = from.flags;
        request.param = from.param;
        start = from.GetCurrentChara();
        for (std::int32_t i = 0; i < from.GetCount(); ++i)
            if (auto* c = dynamic_cast<CSLGCharacter*>(from.GetChara(i)))
                list.push_back(c);
    }
    // Sorted by number; the stable sort keeps equal numbers in the order in which they were
    // collected.
    std::stable_sort(list.begin(), list.end(), &ByNumber);
    for (CSLGCharacter* c : list) {
        if (const HRESULT hr = PushSelectable(request, c); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("キャラクタ情報のプッシュに失敗しました。[Unit : ? [???] / Name : %s]"),
                c->GetDisplayName());
    }
    // The start character is looked up only now, because sorting and dropped entries change the
    // indices. If it is not in the list the negative index becomes 0 and the screen opens on the
    // first one.
    request.currentIndex = start != nullptr ? std::max(request.IndexOfChara(start), 0) : 0;
    if (const HRESULT hr = OpenScreen(node, *work); Failed(hr))
        return hr;
    // Set only after the screen has been opened, so a failure leaves the node's move functions as
    // they were.
    WaitForScreen(node, *work, after);
    return S_OK;
}

// With a place the list holds the members of its player units, sorted by number; with null it
// holds the player characters in the order of the unit control's own chain, unsorted.
HRESULT MakeScreenParam_SkillSwap(CTaskInfo* node, CWork_SlgMain* work, engine::TaskFunc after,
                                  CSLGPlace* place) {
    if (node == nullptr || work == nullptr || after == nullptr)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("引数エラー。"));
    CExclScreenCall& request = work->m_exclRequest;
    request.Reset();
    request.code = static_cast<std::int32_t>(kScreenSkillSwap);
    std::vector<CSLGCharacter*> list;
    if (place != nullptr) {
        int units = 0;
        for (CSLGUnit* u : place->playerUnits) {
            // Only existing units are counted, because the null test comes first: 128 units pass
            // and the next one is skipped, however many gaps lie between them.
            if (u == nullptr || units++ >= kPlaceUnitLimit)
                continue;
            for (CSLGCharacter* c : u->roles)
                if (c != nullptr)
                    list.push_back(c);
        }
        std::stable_sort(list.begin(), list.end(), &ByNumber);
    } else {
        for (CSLGCharacter* c = SLGUnitCtrl().GetFirstPlayerCharacter(); c != nullptr;
             c = c->listNext)
            list.push_back(c);
    }
    for (CSLGCharacter* c : list) {
        // Others are left out altogether here, whereas the unit info screen shows them as not
        // selectable.
        if (!c->IsStoryCharacter())
            continue;
        if (const HRESULT hr = request.PushChara(c, 1); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error, "%s",
                text::Cp932("CExclScreenCall::PushChara() の実行に失敗しました。"));
    }
    if (const HRESULT hr = OpenScreen(node, *work); Failed(hr))
        return hr;
    WaitForScreen(node, *work, after);
    return S_OK;
}

// Opens the screen but leaves the node's move functions alone; the caller has to set the wait, as
// SlgOpenPartyEdit does.
HRESULT mcrSLGScreen_TeamEdit(CTaskInfo* node, CWork_SlgMain* work) {
    if (node == nullptr || work == nullptr)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("引数エラー。"));
    // Has to come before the screen opens, since ResetUnitInfo later measures the edit against
    // these copies.
    if (const HRESULT hr = work->BackupUnitInfo(); Failed(hr))
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error, "%s",
            text::Cp932("PCWork_SlgMain::BackupUnitInfo() の実行に失敗しました。"));
    CExclScreenCall& request = work->m_exclRequest;
    request.Reset();
    request.code = static_cast<std::int32_t>(kScreenPartyEdit);
    request.mapValue = SLGCtrl().defaultPlace;
    for (CSLGCharacter* c = SLGUnitCtrl().GetFirstPlayerCharacter(); c != nullptr;
         c = c->listNext) {
        // Characters of units beyond the parties do not take part; an id equal to kPartyCount
        // still does.
        if (c->GetUnitId() > kPartyCount)
            continue;
        if (const HRESULT hr = request.PushChara(c, c->IsStoryCharacter() ? 1 : 0); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("キャラクタ情報のプッシュに失敗しました。( Name : %s )"),
                c->GetDisplayName());
    }
    if (const HRESULT hr = OpenScreen(node, *work); Failed(hr))
        return hr;
    if (const HRESULT hr = UnitInfoWnd_InputEnable(node, false); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("IsUnitInfoWnd_WaitEnd() の実行に失敗。"));
    return S_OK;
}

// ---- surrender and recovery ---------------------------------------------------------

TaskResult TMvSlgMain_SurrenderRelease(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = SLGSurrenderRelease(*work); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGSurrenderRelease() の実行に失敗。"));
    return TaskResult::Continue;
}

// Runs when the first wait ends and the screen covers the map. It gives up the map's textures and
// then waits again, this time for the screen to close.
TaskResult TMvSlgMain_ScreenSurrender(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const TaskResult r = TMvSlgMain_SurrenderRelease(node); r != TaskResult::Continue)
        return r;
    // Set only after the release has succeeded, and cleared in TMvSlgMain_ScreenRecover once the
    // textures are back.
    work->m_bTexturesSurrendered = 1;
    node->SetMoveFunc(&TMvSlgMain_WaitChild, &TMvSlgMain_ScreenRecover);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ScreenRecover(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The textures come back before anything else, since the steps that follow show the map again.
    if (const HRESULT hr = SLGSurrenderRelease_Recover(*work, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGSurrenderRelease_Recover() の実行に失敗。"));
    // Black at once: the map comes back with the restore's fade in.
    if (const HRESULT hr =
            SlgDisplays().FilterFade(&SlgChildSlots()[slot::kPlaneFilter], node, 0, false);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() の実行に失敗。"));
    work->m_bTexturesSurrendered = 0;
    // The step given to WaitForScreen is used up here and runs after one more wait, which leaves
    // the store free for AfterScreen to put in what follows the fade.
    node->SetMoveFunc(&TMvSlgMain_WaitChild, work->TakeAfterProc());
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_RestoreAfterScreen(CTaskInfo* node) {
    if (GetSlgMainWork(node) == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = SlgDisplays().FilterFade(&SlgChildSlots()[slot::kPlaneFilter], node,
                                                    kRestoreFadeMs, true);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() の実行に失敗。"));
    // Input and the next step wait for the fade to end, so the map does not react while it is
    // still partly black.
    node->SetMoveFunc(&TMvSlgMain_FilterWait, &TMvSlgMain_RestoreWaitWindow);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_RestoreWaitWindow(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Counterpart to switching the input off before the screen. The party window need not exist
    // any more, in which case there is nothing to switch on.
    if (GetChildTask(slot::kUnitInfoWnd) != nullptr)
        if (const HRESULT hr = UnitInfoWnd_InputEnable(node, true); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("IsUnitInfoWnd_WaitEnd() の実行に失敗。"));
    const engine::TaskFunc after = work->TakeAfterProc();
    // Without a stored step the map goes back to the command start, so the main task is not left
    // without a move function.
    node->SetMoveFunc(after != nullptr ? after : &TMvSlgMain_CommandStart, nullptr);
    return TaskResult::Continue;
}

HRESULT TCtrlChild_SlgMain_SurrenderTexture(CTaskInfo* node, std::uint32_t requested,
                                            bool ordered) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return E_FAIL;
    // Stored as given before the release, so it keeps its new value even if the release fails.
    work->m_bExclRequested = requested;
    return ordered ? SLGSurrenderOrderRelease(*work) : SLGSurrenderRelease(*work);
}

HRESULT TCtrlChild_SlgMain_RecoverTexture(CTaskInfo* node, CWork_SlgMain* work) {
    if (node == nullptr || work == nullptr)
        return E_FAIL;
    work->m_bExclRequested = 0;
    return SLGSurrenderRelease_Recover(*work, false);
}

// ---- after the screens ------------------------------------------------------------------

TaskResult TMvSlgMain_CommandAfterScreen(CTaskInfo* node) {
    // Leaves the request flag as it is, the only difference from TMvSlgMain_UnitInfoAfterScreen.
    return AfterScreen(node, &TMvSlgMain_CommandStart, false, false);
}

TaskResult TMvSlgMain_UnitInfoAfterScreen(CTaskInfo* node) {
    return AfterScreen(node, &TMvSlgMain_CommandStart, true, false);
}

TaskResult TMvSlgMain_SkillSwapAfterScreen(CTaskInfo* node) {
    return AfterScreen(node, &TMvSlgMain_CommandStart, true, false);
}

TaskResult TMvSlgMain_UnitShowMenuAfterScreen(CTaskInfo* node) {
    return AfterScreen(node, &TMvSlgMain_UnitShowMenu, true, false);
}

TaskResult TMvSlgMain_BattleAfterScreen(CTaskInfo* node) {
    return AfterScreen(node, &TMvSlgMain_BattleChoiceAfterScreen, true, false);
}

TaskResult TMvSlgMain_ViewModeAfterEdit(CTaskInfo* node) {
    // Has the parties checked before the fade, as an edit precedes it, but unlike
    // TMvSlgMain_PartyEditAfterScreen it does not test whether the acting unit can go on.
    return AfterScreen(node, &TMvSlgMain_ViewMode, true, true);
}

TaskResult TMvSlgMain_PartyEditAfterScreen(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    work->m_bExclRequested = 0;
    if (const HRESULT hr = work->ResetUnitInfo(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("PCWork_SlgMain::ResetUnitInfo() の実行に失敗しました。"));
    // Read after ResetUnitInfo, which may have made another party the acting unit.
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    // The action ends when the edit leaves no unit, no active member, no place, or less IP than
    // the place requires: 15 IP against 20 ends it, exactly 20 goes on. The place is tested for
    // null before its requirement is read.
    const bool ends = unit == nullptr || unit->CountActiveCharas() == 0 ||
                      unit->places[kCurrent] == nullptr ||
                      unit->GetIP() < unit->places[kCurrent]->GetIP();
    if (ends && unit != nullptr)
        unit->SetMarked(false);
    work->SetAfterProc(ends ? &TMvSlgMain_VisitLayout : &TMvSlgMain_CommandStart);
    return SlgRunNow(node, &TMvSlgMain_RestoreAfterScreen);
}

// ---- menu entries ------------------------------------------------------------------

TaskResult TMvSlgMain_UnitInfoFromMenu(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const TaskResult r = WindowInputOff(node); r != TaskResult::Continue)
        return r;
    work->m_bExclRequested = 1;
    // With no acting unit null is passed, and the maker falls back on the party window's own
    // request.
    if (const HRESULT hr = MakeScreenParam_UnitInfo(node, work, &TMvSlgMain_UnitInfoAfterScreen,
                                                    SLGCtrl().temporaryUnit);
        Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("MakeScreenParam_UnitInfo() の実行に失敗しました。"));
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_SkillSwapFromMenu(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const TaskResult r = WindowInputOff(node); r != TaskResult::Continue)
        return r;
    work->m_bExclRequested = 1;
    if (const HRESULT hr =
            MakeScreenParam_SkillSwap(node, work, &TMvSlgMain_SkillSwapAfterScreen, nullptr);
        Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("MakeScreenParam_SkillSwap() の実行に失敗しました。"));
    return TaskResult::Continue;
}

// The step passed in has to run ResetUnitInfo, as TMvSlgMain_PartyEditAfterScreen and
// TMvSlgMain_ViewModeAfterEdit do, or the edit is never checked against the backup made here. The
// request flag is set only after the screen has opened, so a failure leaves it unchanged.
TaskResult SlgOpenPartyEdit(CTaskInfo* node, engine::TaskFunc after) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = mcrSLGScreen_TeamEdit(node, work); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGScreen_TeamEdit() の実行に失敗しました。"));
    work->m_bExclRequested = 1;
    WaitForScreen(node, *work, after);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_PartyEditFromMenu(CTaskInfo* node) {
    return SlgOpenPartyEdit(node, &TMvSlgMain_PartyEditAfterScreen);
}

// ---- training -----------------------------------------------------------------------

TaskResult TMvSlgMain_Training(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGUnit* acting = SLGCtrl().temporaryUnit;
    if (acting == nullptr || acting->places[kCurrent] == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const TaskResult r = DimForWindow(node); r != TaskResult::Continue)
        return r;
    CTrainingWndParam& param = work->m_training;
    // A fresh parameter object, so that entries of an earlier opening do not show up again.
    param = CTrainingWndParam{};
    param.rootItemId = kTrainingItemId;
    param.movePriority = kTrainingMovePriority;
    param.drawPriority = kTrainingDrawPriority;
    param.mouseMode = 0;
    // The window offers trainable members of the player units at this place, not just of the
    // acting one, which is why a missing place is an error above.
    for (CSLGUnit* u : acting->places[kCurrent]->playerUnits) {
        if (u == nullptr)
            continue;
        for (CSLGCharacter* c : u->roles) {
            if (c == nullptr || c->TestFlagsA(kCanBeTrained) == 0)
                continue;
            const bool inTraining = (c->slgFlags & charabit::kTraining) != 0;
            if (const HRESULT hr = param.AddEntry(c, inTraining, u->IsMarked(), false);
                Failed(hr)) {
                Report(
                    hr, SRCLOC, ReportLevel::Error,
                    text::Cp932("PushChara() / Unit : %3d [%-16s] / Name : %-16s [IsTrainer : %s] "
                                "[建築士 : %s] [訓練士 : %s] [訓練生 : %s] の実行に失敗しました。"),
                    u->unitID, u->name, c->GetDisplayName(), YesNo(c->GetTrainerLevel() > 0),
                    YesNo(c->GetArchitectLevel() > 0), YesNo(c->GetTrainerNumber() > 0),
                    YesNo(inTraining));
                // The failure was reported just above with unit and character, so the task ends
                // without a second report.
                return TaskResult::Error;
            }
        }
    }
    // Cleared before the window opens, because only SlgApplyTraining sets it. A 1 left from an
    // earlier training would make a cancelled window end the unit's action.
    work->m_bTrainingDone = 0;
    if (const HRESULT hr =
            TMakeTrainingWnd(&SlgChildSlots()[slot::kTraining], node, &param, &work->m_trainingRes);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeTrainingWnd の実行に失敗しました。"));
    node->SetMoveFunc(&TMvSlgMain_TrainingEnd, nullptr);
    return TaskResult::Continue;
}

HRESULT SlgApplyTraining(CWork_SlgMain& work, const STrainingReport& report) {
    // Set before the report is applied, so the training counts as done even if applying it returns
    // a failure.
    work.m_bTrainingDone = 1;
    return ApplyTrainingReport(report, SLGCtrl());
}

TaskResult TMvSlgMain_TrainingEnd(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // This step is called again and again until the window's task has left its slot.
    if (GetChildTask(slot::kTraining) != nullptr)
        return TaskResult::Continue;
    if (const TaskResult r = TMvSlgMain_CommandResume(node); r != TaskResult::Continue)
        return r;
    if (const HRESULT hr = SLGRecoverInfoPanels(node, work->m_bTrainingDone == 0, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGRecoverInfoPanels() の実行に失敗。"));
    // A finished training costs the unit its action and the place's IP; a cancelled one leads back
    // to the commands with the unit unchanged by this step.
    if (work->m_bTrainingDone != 0)
        return EndActionAfterWindow(node);
    return SlgRunNow(node, &TMvSlgMain_CommandStart);
}

// ---- construction ---------------------------------------------------------------

TaskResult TMvSlgMain_Construction(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGUnit* acting = SLGCtrl().temporaryUnit;
    if (acting == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const TaskResult r = DimForWindow(node); r != TaskResult::Continue)
        return r;
    CConstructionWndParam& param = work->m_construction;
    param = CConstructionWndParam{};
    // A buildingType of 0 stands for nothing chosen, so the result of an earlier opening has to be
    // wiped, or closing the window would count as that choice.
    work->m_constructionResult = SConstructionResult{};
    // Only the acting unit's members are offered, unlike training, which gathers them from the
    // whole place.
    for (CSLGCharacter* c : acting->roles) {
        if (c == nullptr)
            continue;
        if (const HRESULT hr = param.AddMember(c); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   text::Cp932(
                       "AddChara() / Unit : %3d [%-16s] / Name : %-16s の実行に失敗しました。"),
                   acting->unitID, acting->name, c->GetDisplayName());
            return TaskResult::Error;
        }
    }
    param.itemId = kConstructionItemId;
    param.movePriority = kConstructionMovePriority;
    param.drawPriority = kConstructionDrawPriority;
    // The window gets a pointer to the result, which therefore lives in the work: this function
    // returns long before the choice is read in TMvSlgMain_ConstructionEnd.
    param.result = &work->m_constructionResult;
    if (const HRESULT hr = TMakeConstructionWnd(&SlgChildSlots()[slot::kConstruction], node, &param,
                                                &work->m_constructionRes);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeConstructionWnd() の実行に失敗しました。"));
    node->SetMoveFunc(&TMvSlgMain_ConstructionEnd, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ConstructionEnd(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (GetChildTask(slot::kConstruction) != nullptr)
        return TaskResult::Continue;
    if (const TaskResult r = TMvSlgMain_CommandResume(node); r != TaskResult::Continue)
        return r;
    // A type other than 0 leads to the summon question, and 0 back to the commands. No IP is taken
    // at this point, unlike after training, and the acting unit stays marked as it was.
    const bool chosen = work->m_constructionResult.buildingType != 0;
    if (const HRESULT hr = SLGRecoverInfoPanels(node, !chosen, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGRecoverInfoPanels() の実行に失敗。"));
    if (chosen)
        return SlgRunNow(node, &TMvSlgMain_SummonQuestion);
    return SlgRunNow(node, &TMvSlgMain_CommandStart);
}

}  // namespace talvenia::game::slg
