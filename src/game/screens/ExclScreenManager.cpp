/*
 * Runs the manager as a task whose move function calls the current state, a member function that
 * picks its successor by setting move_. The path leads from opening through fade-in and loading to
 * a waiting state, which turns request status 1 into a screen switch or the close. Screens, caller
 * and manager talk through the request's status and code, so a switch or a close finishes only
 * when the status reads 2. The screens, the left panel and the bottom band are tasks of their own.
 * The manager object belongs to its own node, whose release callback deletes it, while the band's
 * node only borrows it.
 */
#include "game/screens/ExclScreenManager.h"

#include <algorithm>

#include "engine/draw2d/KelTLObject.h"
#include "engine/effect/Fade.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/KelTexture.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenStatusLeft.h"
#include "lib/report/Report.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/timer/FrameTimer.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::TaskResult;

namespace {

constexpr std::int32_t kFadeInSteps = 800;
constexpr std::uint32_t kCloseFadeMs = 400;
constexpr std::int32_t kMaxIcons = 14;

TaskResult ExclScreenManagerMove(CTaskInfo* task) {
    CExclScreenManager* m = nullptr;
    HRESULT hr = engine::GetTaskWork(task, &m);
    if (Succeeded(hr))
        hr = m->Move(task);
    // A node without a manager and a state that returned an error both end here, so a state that
    // wants to survive a failure must return S_OK.
    if (Failed(hr)) {
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);  // ends the run with this code
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// Instantiated once per draw method, so the manager's node and the band's node can draw different
// parts of the same object.
template <void (CExclScreenManager::*Draw)()>
TaskResult ExclDraw(CTaskInfo* task) {
    auto* m = task ? dynamic_cast<CExclScreenManager*>(task->GetWork()) : nullptr;
    // Not an error while drawing: the band's node loses its work before it is ended.
    if (!m)
        return TaskResult::Continue;
    // EndScene is paired only with a BeginScene that succeeded; otherwise this frame's drawing is
    // skipped and the task goes on.
    if (Succeeded(engine::g_Graphics.BeginScene())) {
        engine::g_Graphics.ResetViewport();
        engine::g_Graphics.ApplyDefaultStateBlock();
        (m->*Draw)();
        (void)engine::g_Graphics.EndScene();  // a lost scene shows next frame
    }
    return TaskResult::Continue;
}

TaskResult ExclScreenManagerRelease(CTaskInfo* task) {
    auto* m = dynamic_cast<CExclScreenManager*>(task->GetWork());
    if (m) {
        // The destructor calls this again, so each step in ReleaseResources has to bear being
        // repeated.
        m->ReleaseResources();
        delete m;
    }
    task->SetWork(nullptr);
    return TaskResult::Continue;
}

// The band's node shares the manager's work: it must not delete it.
TaskResult ExclScreenSubRelease(CTaskInfo* task) {
    task->SetWork(nullptr);
    return TaskResult::Continue;
}

}  // namespace

HRESULT CExclScreenGraph::LoadShared() {
    struct SMember {
        std::int32_t number;
        bool upload;
    };
    // The background, member 4, is absent because Begin loads it separately into background_.
    static constexpr SMember kMembers[] = {{0, false},
                                           {1, false},
                                           {2, false},
                                           {kExclMemberIcons, true},
                                           {kExclMemberTitles, true},
                                           {kExclMemberTabs, true}};
    for (const SMember& m : kMembers)
        if (const HRESULT hr = shared_.Add(kExclArchive, m.number, m.upload); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    // Comes after the last Add, so that one call covers the whole list; Poll later tells when the
    // loading is over.
    if (const HRESULT hr = shared_.LoadAll(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

int CExclScreenGraph::Poll() {
    const int r = shared_.Poll();
    status_ = static_cast<std::uint32_t>(r);
    return r;
}

CExclScreenManager::CExclScreenManager() {
    // The counter is the alpha of the background and the band: it goes from 0 to 255 over 800
    // steps, advanced by StateFadeIn.
    counter_.Start(kFadeInSteps, 0, 255);
}

CExclScreenManager::~CExclScreenManager() {
    ReleaseResources();
}

// Nothing is undone here on failure: TMakeExclScreen ends the node, and the release callback then
// frees what was already loaded.
HRESULT CExclScreenManager::Begin(CTaskInfo* node, CExclScreenCall* request, CTaskInfo* parent) {
    parent_ = parent;
    request_ = request;
    if (const HRESULT hr = graph_.LoadShared(); Failed(hr))
        return hr;
    if (const HRESULT hr =
            engine::KelLoadArchiveTextureEntry(&background_, kExclArchive, kExclMemberBackground);
        Failed(hr))
        return hr;
    SetWorkStatus(kExclWorkRunning);
    // Made last, since the band borrows this object as its work and draws from background_.
    return TMakeExclScreenSub(&sub_, node, this);
}

void CExclScreenManager::ReleaseResources() {
    // The band's node can outlive this object until the controller frees it, so its work is taken
    // away before it is ended; ExclDraw then skips it. Clearing sub_ first keeps a second call
    // from ending the node twice.
    if (sub_) {
        engine::CTaskInfo* sub = sub_;
        sub_ = nullptr;
        sub->SetWork(nullptr);
        engine::EndTask(sub);
    }
    engine::KelReleaseTextureEntry(&background_);
    request_ = nullptr;
    graph_.Release();
}

HRESULT CExclScreenManager::Move(CTaskInfo* node) {
    // StateCloseEnd leaves move_ null, so a later call on the ending node does nothing.
    return move_ ? (this->*move_)(node) : S_OK;
}

void CExclScreenManager::Draw() {
    if (draw_)
        (this->*draw_)();
}

namespace {

void DrawBackgroundPart(engine::CVTexture* texture, float top, std::int32_t alpha) {
    if (!texture)
        return;  // nothing loaded: nothing to show
    // Source and target share the same top, so a part lands where it sits in the full picture.
    // With top 573 the source covers 573 to 601, a strip 28 high.
    const engine::SKelRectF source{1, top, 801, 601};
    // The alpha goes into the top byte over white, which leaves the picture's colours alone: alpha
    // 128 gives 0x80FFFFFF.
    const std::uint32_t colour = static_cast<std::uint32_t>(alpha & 0xFF) << 24 | 0xFFFFFFu;
    (void)engine::KelDrawTextureOneColour(engine::g_Graphics.GetDevicePointer(), nullptr, 1, top,
                                          texture, &source, 0, 0, 1, 1, 0, colour,
                                          &engine::KelRenderStateBlend, nullptr);
}

}  // namespace

void CExclScreenManager::DrawBackground() {
    DrawBackgroundPart(background_.video, 1, counter_.GetValue());
}

void CExclScreenManager::DrawBand() {
    // The same strip is already part of the background; drawing it again at priority 8002 puts it
    // between the portrait (8001) and the left panel (8003).
    DrawBackgroundPart(background_.video, 573, counter_.GetValue());
}

void CExclScreenManager::Send(CTaskInfo* node, std::uint32_t code) {
    // The report is a local, so the receiver must read it during the call and not keep its
    // address.
    engine::TaskReport report{node, code, 0};
    (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
}

void CExclScreenManager::EndChild(CTaskInfo*& slot) {
    // A task that has already ended is not ended again, but the slot is cleared in both cases.
    if (slot && engine::IsTaskAlive(slot))
        engine::EndTask(slot);
    slot = nullptr;
}

HRESULT CExclScreenManager::ValidateRequest() {
    if (!request_) {
        lib::ShowErrorBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s",
                          text::Cp932("CExclScreenManager リクエストエラー\n"
                                      "リクエストしたデータがありません"));
        return E_INVALIDARG;
    }
    // GetEntry limits the index, so this catches an empty list, a negative index or an entry
    // without a character; an index past the end passes with the last entry.
    if (!request_->GetCurrentChara()) {
        lib::ShowErrorBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr,
                          text::Cp932("CExclScreenManager リクエストエラー\n"
                                      "リクエストしたキャラ%d番目のキャラ情報が見つかりません。"),
                          request_->param);
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CExclScreenManager::OpenScreen(CTaskInfo* node) {
    const SExclScreenRow* row = request_ ? ExclScreenRow(request_->code) : nullptr;
    if (!row || !row->make)
        return HR_NO_TASK;
    // The panel is made once and kept across switches, so going from one screen that shares it to
    // another does not rebuild it. A missing maker is no failure: the screen then opens without a
    // panel.
    if (row->leftPanel && !leftPanel_) {
        if (ExclScreenMaker panel = ExclLeftPanelMaker())
            if (Failed(panel(&leftPanel_, this, node)))
                return HR_NO_TASK;
    }
    // The screen asking for the switch still fades out: it ends from a slot
    // of its own, so the next screen's slot is free and not cleared later.
    if (screen_ && engine::IsTaskAlive(screen_)) {
        leaving_ = screen_;
        leaving_->SetOwnerSlot(&leaving_);
    }
    // Emptied before the maker runs, so a maker that fails leaves no pointer to the old screen
    // here.
    screen_ = nullptr;
    if (Failed(row->make(&screen_, this, node)))
        return HR_NO_TASK;
    // Set only after the screen was made. The other screens leave the status as it was, which is
    // still 1 during a switch.
    if (request_->code == kExclPartyEdit)
        SetRequestStatus(kExclPartyOpened);
    return S_OK;
}

HRESULT CExclScreenManager::StateOpen(CTaskInfo* node) {
    // A bad request returns before a message is sent, and its error reaches ExclScreenManagerMove,
    // which ends the run.
    if (const HRESULT hr = ValidateRequest(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    const HRESULT hr = OpenScreen(node);
    if (parent_)
        Send(node, kExclMsgOpened);
    move_ = &CExclScreenManager::StateFadeIn;
    return hr;
}

HRESULT CExclScreenManager::StateFadeIn(CTaskInfo* node) {
    // Zero means the counter has arrived; until then the state repeats and the alpha keeps rising.
    if (!StepScreenCounter(&counter_, lib::TheFrameTimer().GetFrameDelta())) {
        move_ = &CExclScreenManager::StateWaitResources;
        Send(node, kExclMsgFadedIn);
    }
    return S_OK;
}

HRESULT CExclScreenManager::StateWaitResources(CTaskInfo*) {
    // Loading began in Begin and runs alongside the fade, so only the remainder is waited for
    // here. The first screen already exists by now; IsResourceReady tells it when the shared
    // textures can be used.
    if (graph_.Poll()) {
        ready_ = true;
        move_ = &CExclScreenManager::StateWaitRequest;
    }
    return S_OK;
}

HRESULT CExclScreenManager::StateWaitRequest(CTaskInfo*) {
    // This is the one state that looks for status 1, so a switch or close asked for earlier waits
    // until the manager gets here.
    if (!request_ || request_->status != kExclSwitch)
        return S_OK;
    // A code outside 0 to 6, such as -2, changes nothing: the state keeps waiting with the status
    // still 1.
    if (request_->code >= kExclStatus && request_->code <= kExclSkillSwap)
        move_ = &CExclScreenManager::StateSwitch;
    else if (request_->code == kExclClose)
        move_ = &CExclScreenManager::StateCloseStart;
    return S_OK;
}

HRESULT CExclScreenManager::StateSwitch(CTaskInfo* node) {
    if (const HRESULT hr = OpenScreen(node); Failed(hr)) {
        // No screen will end this switch: report it and close instead of
        // waiting for ever.
        ReportHResultError(SRCLOC, hr);
        move_ = &CExclScreenManager::StateCloseStart;
        // Returning hr instead would end the run, and the close would never be reached.
        return S_OK;
    }
    move_ = &CExclScreenManager::StateWaitSwitched;
    return S_OK;
}

HRESULT CExclScreenManager::StateWaitSwitched(CTaskInfo*) {
    // Status 4 from the party screen does not count as the end of a switch; only 2 does, and it is
    // put back to 0 before the next request is awaited.
    if (GetRequestStatus() == kExclEnded) {
        SetRequestStatus(kExclIdle);
        move_ = &CExclScreenManager::StateWaitRequest;
    }
    return S_OK;
}

HRESULT CExclScreenManager::StateCloseStart(CTaskInfo*) {
    move_ = &CExclScreenManager::StateCloseFade;
    closing_ = false;
    // Fades to black over 400 ms, at move and draw priorities above those of the screens.
    if (const HRESULT hr =
            engine::CreateFadeTask(&fade_, nullptr, kCloseFadeMs, 0, 0, 0, excl_priority::kFadeMove,
                                   excl_priority::kFadeDraw);
        Failed(hr))
        ReportHResultError(SRCLOC, hr);  // the close goes on without the fade
    return S_OK;
}

HRESULT CExclScreenManager::StateCloseFade(CTaskInfo* node) {
    // Without a fade task the close goes straight on.
    if (fade_ && engine::IsFadeTaskRunning(fade_))
        return S_OK;
    if (parent_)
        Send(node, kExclMsgBlack);
    // The screens are only forgotten here, not ended: the next state waits for status 2 as the
    // sign that the last one is gone. The left panel has no such sign and is ended directly, under
    // the black.
    screen_ = leaving_ = nullptr;
    EndChild(leftPanel_);
    move_ = &CExclScreenManager::StateCloseWaitScreen;
    // Stops the manager's own background; the band has its own node and goes in the next state.
    draw_ = nullptr;
    Send(node, kExclMsgFadeDone);
    closing_ = true;
    return S_OK;
}

HRESULT CExclScreenManager::StateCloseWaitScreen(CTaskInfo* node) {
    if (GetRequestStatus() != kExclEnded)
        return S_OK;
    // The fade stays up until the last screen has ended, so the teardown happens behind black.
    EndChild(fade_);
    if (sub_) {
        // Detached before ending, for the same reason as in ReleaseResources; sub_ is then null,
        // so the later release skips it.
        sub_->SetWork(nullptr);
        engine::EndTask(sub_);
        sub_ = nullptr;
    }
    screen_ = leaving_ = nullptr;
    leftPanel_ = nullptr;
    SetWorkStatus(kExclWorkEnded);
    Send(node, kExclMsgClosed);
    move_ = &CExclScreenManager::StateCloseEnd;
    return S_OK;
}

HRESULT CExclScreenManager::StateCloseEnd(CTaskInfo* node) {
    // Runs one move after 4112 and reads the request again, so the status must still be 2 and the
    // request still valid at this point.
    if (GetRequestStatus() != kExclEnded)
        return S_OK;
    // The caller may drop the request once it has this message, so nothing after it may read
    // through request_.
    Send(node, kExclMsgRemoved);
    engine::EndTask(node);
    move_ = nullptr;
    return S_OK;
}

void CExclScreenManager::SetRequestStatus(std::int32_t status) {
    // The copy answers GetRequestStatus when there is no request; with one, the request's own word
    // counts, since others can write it directly.
    ownStatus_ = status;
    if (request_)
        request_->status = status;
}

void CExclScreenManager::SetRequestCode(std::int32_t code) {
    if (request_)
        request_->code = code;
}

std::int32_t CExclScreenManager::GetRequestStatus() const {
    return request_ ? request_->status : ownStatus_;
}

std::int32_t CExclScreenManager::MapRequest(std::int32_t tab) const {
    if (tab >= 0 && tab <= 3)
        return tab;
    // Code 4, the party screen, has no tab of its own, so the tab numbers and the codes part here.
    if (tab == 4)
        return kExclSkillSwap;
    // The back tab: an exit target of 4 leads to the party screen, while the default 6 closes.
    if (tab == 5) {
        const std::int32_t exit = GetExitTarget();
        return exit == kExclNoExit ? kExclClose : exit;
    }
    return kExclNoExit;
}

std::uint32_t CExclScreenManager::TestRequestFlags(std::uint32_t mask) const {
    return request_ ? request_->TestFlags(mask) : 0;
}

engine::SKelTextureRequest* CExclScreenManager::FindSharedTexture(const char* archive,
                                                                  std::int32_t member) {
    return graph_.Shared().Find(archive, member);
}

std::int32_t CExclScreenManager::GetExitTarget() const {
    return request_ ? request_->exitTarget : kExclClose;
}

std::int32_t CExclScreenManager::GetCharaCount() const {
    // A list of 20 counts as 14 here; the entries beyond stay in the request and can still be
    // reached by index.
    return request_ ? std::min(request_->GetCount(), kMaxIcons) : 0;
}

CCharaInfo* CExclScreenManager::GetCurrentChara() const {
    return request_ ? request_->GetCurrentChara() : nullptr;
}

SExclCharaEntry CExclScreenManager::GetCurrentEntry() const {
    return request_ ? request_->GetEntry(request_->currentIndex) : SExclCharaEntry{};
}

std::int32_t CExclScreenManager::GetRequestParam() const {
    return request_ ? request_->param : 0;
}

std::int32_t CExclScreenManager::GetRequestValue() const {
    return request_ ? request_->value : 0;
}

std::int32_t CExclScreenManager::IndexOfChara(const CCharaInfo* chara) const {
    return request_ ? request_->IndexOfChara(chara) : -1;
}

bool CExclScreenManager::IsLeftPanelDone() const {
    return !leftPanel_ || KelGetWorkStatusOfTask(leftPanel_) == kExclWorkEnded;
}

// Looked up anew on each call, because the panel can end on its own. Null for no panel, an ended
// one or a work of another type, and the forwarders below rely on that test.
CScreenStatusLeftWork* CExclScreenManager::LeftPanel() const {
    return leftPanel_ && engine::IsTaskAlive(leftPanel_)
               ? dynamic_cast<CScreenStatusLeftWork*>(leftPanel_->GetWork())
               : nullptr;
}

bool CExclScreenManager::IsLeftPanelReady() const {
    CScreenStatusLeftWork* p = LeftPanel();
    // A missing panel counts as ready, so a screen waiting for it is not held up.
    return !p || p->IsReady();
}

void CExclScreenManager::SetLeftPanelMode(std::int32_t mode, std::int32_t) {
    // Set even when there is no panel to take the mode, and it stays true from then on.
    leftPanelMode_ = true;
    if (CScreenStatusLeftWork* p = LeftPanel())
        p->SetMode(mode);
}

void CExclScreenManager::HoverLeftPanelTab(std::int32_t i) {
    if (CScreenStatusLeftWork* p = LeftPanel())
        p->HoverTab(i);
}

void CExclScreenManager::SelectLeftPanelTab(std::int32_t i) {
    if (CScreenStatusLeftWork* p = LeftPanel())
        p->SelectTab(i);
}

void CExclScreenManager::HoverLeftPanelIcon(std::int32_t i) {
    if (CScreenStatusLeftWork* p = LeftPanel())
        p->HoverIcon(i);
}

void CExclScreenManager::HoverLeftPanelArrow(std::int32_t i) {
    if (CScreenStatusLeftWork* p = LeftPanel())
        p->HoverArrow(i);
}

bool CExclScreenManager::CanScrollIconsLeft() const {
    CScreenStatusLeftWork* p = LeftPanel();
    return p && p->CanScrollLeft();
}

bool CExclScreenManager::CanScrollIconsRight() const {
    CScreenStatusLeftWork* p = LeftPanel();
    return p && p->CanScrollRight();
}

void CExclScreenManager::ScrollIconsLeft() {
    if (CScreenStatusLeftWork* p = LeftPanel())
        p->ScrollLeft();
}

void CExclScreenManager::ScrollIconsRight() {
    if (CScreenStatusLeftWork* p = LeftPanel())
        p->ScrollRight();
}

void CExclScreenManager::SelectChara(std::int32_t slot) {
    if (!request_)
        return;
    CScreenStatusLeftWork* p = LeftPanel();
    // With a panel the slot is an icon position and the panel knows which character it shows;
    // without one it is the list index itself.
    CCharaInfo* chara = p ? p->GetIconChara(slot) : request_->GetChara(slot);
    if (!chara || chara == request_->GetCurrentChara())
        return;
    // The parameter keeps the icon position and currentIndex the list position, and the two can
    // differ: if icon 2 shows the character at list index 5, they become 2 and 5.
    request_->param = slot;
    if (!p) {
        request_->currentIndex = slot;
        return;
    }
    (void)p->SelectIcon(slot);
    // Set before ChangeChara, so that GetCurrentChara already gives the new character when the
    // panel changes over. A character listed twice resolves to its first entry.
    request_->currentIndex = request_->IndexOfChara(chara);
    p->ChangeChara();
}

HRESULT TMakeExclScreen(CTaskInfo** slot, CExclScreenCall* request, CTaskInfo* parent) {
    CTaskInfo* node = engine::CreateTask(slot, "");
    engine::CTaskWorkAlloc<CExclScreenManager> alloc;
    // Ties the manager to the node through the release callback, so from here on freeing the node
    // also deletes the manager.
    auto* m = node ? dynamic_cast<CExclScreenManager*>(
                         engine::AttachWork(node, &ExclScreenManagerRelease, alloc))
                   : nullptr;
    if (!node || !m) {
        // The node is not linked yet, so no controller would free it; it has to be released
        // directly.
        engine::ReleaseTask(node, SRCLOC);
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    node->SetMoveFunc(&ExclScreenManagerMove, nullptr);
    node->SetDrawFunc(&ExclDraw<&CExclScreenManager::Draw>, nullptr);
    node->SetMovePriority(excl_priority::kManagerMove);
    node->SetDrawPriority(excl_priority::kManagerDraw);
    (void)node->Enable();
    // Linked before Begin, which hangs the band's node below this one.
    engine::LinkTask(parent, node);
    if (Failed(m->Begin(node, request, parent))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        engine::EndTask(node);  // linked: the controller frees it this frame
        // The node is about to go, so the caller must not be left with a pointer to it.
        if (slot)
            *slot = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TMakeExclScreenSub(CTaskInfo** slot, CTaskInfo* managerNode, CExclScreenManager* manager) {
    CTaskInfo* node = engine::CreateTask(slot, "");
    if (!node) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Set directly, with a release callback that only clears the pointer, so ending the band
    // leaves the manager alive.
    node->SetWork(manager);
    node->SetReleaseCallback(&ExclScreenSubRelease);
    // The band has nothing to advance: its alpha comes from the manager's counter.
    node->SetMoveFunc(&engine::NullMove, nullptr);
    node->SetDrawFunc(&ExclDraw<&CExclScreenManager::DrawBand>, nullptr);
    node->SetMovePriority(excl_priority::kBandMove);
    node->SetDrawPriority(excl_priority::kBandDraw);
    (void)node->Enable();
    engine::LinkTask(managerNode, node);
    return S_OK;
}

}  // namespace talvenia::game
