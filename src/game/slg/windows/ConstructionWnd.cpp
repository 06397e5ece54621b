// The construction window's task: its atlas job, creation, the 24 states,
// the items and their links, the summon question and the drawing.
#include "game/slg/windows/ConstructionWnd.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/dialog/QueryDialog.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFFormProc.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/slg/windows/ConstructionLayout.h"
#include "game/slg/windows/WindowPictures.h"
#include "game/slg/windows/WindowTask.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::CTaskInfo;
namespace GsUIF = engine::GsUIF;
namespace cl = construction;

namespace {

constexpr const char* kArchive = "gd.arc";
constexpr const char* kAtlasMember = "Construction.4ag";
constexpr const char* kPreviewMember = "BuildingPreview.4ag";
constexpr const char* kNameMember = "BuildingNameB.4ag";
constexpr const char* kExplMember = "BuildingExpl.4ag";
// The cancel mask contains the right button's bit, so a second query with that bit alone tells a
// mouse cancel from the others.
constexpr std::uint32_t kCancelKeys = 0x102, kRightButton = 0x2;
// Caps the time one Move may add. After a long stall the 300 ms fade still needs at least three
// steps unless animation is skipped.
constexpr std::uint32_t kMaxElapsed = 100;
constexpr std::uint32_t kConfirmSummon = 15;

void PlaySe(std::int32_t n) {
    (void)engine::RequestSystemSe(n);  // silence is no failure
}

// Layout cuts hold a size, the drawing calls want the far edges: kFooter {2, 666, 232, 59} becomes
// {2, 666, 234, 725}.
gpu::Rect RectOf(const cl::SCut& c) {
    return {c.x, c.y, c.x + c.w, c.y + c.h};
}

// Glyph tables for both digit sizes, computed from the layout. Digit 3, for example, is cut at y
// 310 in the large set and y 298 in the small one. The advances are smaller than the glyph widths
// (9 against 12, 8 against 9), so neighbouring cells overlap.
struct SDigits {
    engine::SNumberGlyph large[engine::kGlyphCount];
    engine::SNumberGlyph small[engine::kGlyphCount];
    SDigits() {
        for (int g = 0; g < engine::kGlyphCount; ++g) {
            const cl::SCut l = cl::LargeDigit(g), s = cl::SmallDigit(g);
            large[g] = {0, -1, l.x, l.y, l.w, l.h, cl::kLargeAdvance};
            small[g] = {0, -1, s.x, s.y, s.w, s.h, cl::kSmallAdvance};
        }
    }
};
const SDigits& Digits() {
    // Built on the first call and shared by later ones.
    static const SDigits digits;
    return digits;
}

}  // namespace

// --- the atlas job ---

CConstructionWndRes::~CConstructionWndRes() {
    Release();
}

// Releasing first cancels a load still in progress, so two jobs do not fill the same atlas.
HRESULT CConstructionWndRes::Initialize() {
    Release();
    return QueueWindowJob(&jobId, new (std::nothrow) CJob_ConstructionWndInit(this));
}

// The job writes into atlas, so the load is cancelled before the atlas is released.
void CConstructionWndRes::Release() {
    CancelLoad();
    atlas.Release();
}

// Has the plain callback form the loader expects; self is the job handed over along with it in
// Run.
int CJob_ConstructionWndInit::IsCancelled(void* self) {
    return static_cast<CJob_ConstructionWndInit*>(self)->cancelled_ ? 1 : 0;
}

// Loads the atlas into the resource object away from the window's states, which poll GetResult
// until it is there. Cancellation is checked before the archive is opened and again by the loader
// during the load.
std::uint32_t CJob_ConstructionWndInit::Run(lib::IThreadJobHandlerInterface* handler) {
    if (cancelled_)
        return WindowJobCancelled();
    lib::CArchiveReader file;
    HRESULT hr = lib::OpenArchiveMember(&file, kArchive, kAtlasMember, nullptr);
    if (Succeeded(hr))
        hr = res_->atlas.Load4agContents(&file, kAtlasMember, &IsCancelled, this);
    // Cancellation arrives as an error code too, so it is sorted out before the general failure
    // test; otherwise closing the window during a load would count as a failed load.
    if (hr == HR_CANCELLED)
        return WindowJobCancelled();
    if (Failed(hr))
        return WindowJobFailed(handler, hr);
    (void)file.Close();
    return lib::WorkerResult::Done;
}

// --- the window ---

CTWork_ConstructionWnd::~CTWork_ConstructionWnd() {
    ReleaseAll();
}

// Brings the window back to its empty state. Init runs it before setting anything up and the
// destructor runs it at the end, so it has to cope with members that were never filled.
void CTWork_ConstructionWnd::ReleaseAll() {
    task_ = nullptr;
    // The dialog was given the addresses of confirmed_ and usedMouse_, so it is detached while
    // this object still exists.
    if (dialog_ != nullptr)
        engine::DetachTaskFromOwner(dialog_, SRCLOC);
    dialog_ = nullptr;
    // Pictures the caller lent stay its own, loading or not.
    ownRes_.CancelLoad();
    if (root_ != nullptr)
        (void)GsUIF::g_UIControl.DestroyItem(root_);  // false only for an unknown item
    root_ = nullptr;
    // These entries point at children of the root just destroyed; clearing them keeps later code
    // from using the dead pointers.
    for (SItem& item : items_)
        item = SItem{};
    atlasTex_.Reset();
    sprite_.Destroy();
    ownRes_.Release();
    res_ = nullptr;
}

// Prepares everything that needs no loaded picture; the rest happens in the states. A failure may
// leave the work half set up, and TMakeConstructionWnd then releases the task.
HRESULT CTWork_ConstructionWnd::Init(CTaskInfo* node, CConstructionWndRes* res,
                                     const CConstructionWndParam* p, std::uint32_t mana) {
    if (node == nullptr || p == nullptr || p->result == nullptr || p->memberCount == 0)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    ReleaseAll();
    node->SetMoveFunc(&MoveWindowWork<CTWork_ConstructionWnd>, nullptr);
    node->SetMovePriority(p->movePriority);
    node->SetDrawFunc(&DrawWindowWork<CTWork_ConstructionWnd>, nullptr);
    node->SetDrawPriority(p->drawPriority);
    // Set after ReleaseAll, which clears it.
    task_ = node;
    result_ = p->result;
    // The mana is a snapshot taken when the window is made; costs are compared with it while the
    // window is open.
    mana_ = mana;
    resultByte_ = p->resultByte;
    // The byte works both ways: it tells the window whether the mouse was in use, and the end
    // state writes the latest value back.
    usedMouse_ = static_cast<char>(resultByte_ != nullptr ? *resultByte_ : 0);
    drawPriority_ = p->drawPriority;
    // Which pointer is stored here also decides who loads. kConstructStart starts a load for the
    // window's own resources only; with lent ones it goes straight on to waiting for their result.
    res_ = res != nullptr ? res : &ownRes_;
    if (const HRESULT hr = sprite_.Create(engine::CGsSprite::kMaxQuads); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = sel_.CollectArchitects(*p); Failed(hr))
        return hr;
    // CollectArchitects selects architect 0, and this keeps the highlighted tab in step with it.
    selectedArchitectItem_ = kConstructFirstTab;

    root_ = CreateWindowRoot(p->parentItem, static_cast<std::uint16_t>(p->itemId), this);
    if (root_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    state_ = kConstructStart;
    return S_OK;
}

// Only records the state. RunState switches once per call, so the new state's work is done on the
// next Move.
HRESULT CTWork_ConstructionWnd::SetState(std::int32_t state) {
    if (state < 0 || state >= kConstructStateCount)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    state_ = state;
    return S_OK;
}

HRESULT CTWork_ConstructionWnd::Move() {
    return RunState(std::min(TheFrameTimer().GetFrameDelta(), kMaxElapsed));
}

// Placed artifacts are counted only for the unique types; for the others the selection ignores the
// count, so 0 will do.
bool CTWork_ConstructionWnd::CanSummon() const {
    const CBuilding* r = sel_.SelectedRecord();
    const std::int32_t count = r != nullptr && IsUniqueBuilding(r->GetType())
                                   ? SLGPlaceCtrl().CountArtifactsOfType(r->GetType())
                                   : 0;
    return sel_.CanSummon(mana_, count);
}

bool CTWork_ConstructionWnd::Fade(std::uint32_t elapsed, bool in) {
    return RunWindowFade(&fade_, elapsed, in, &alpha_, &slideX_);
}

// One step of the window per frame. Opening runs from load and upload through build and fade-in to
// kConstructInput. The change, level, page and ask states leave from there and come back to it.
// Closing, or a confirmed summon, leads through the fade-out to kConstructEnd. An error code
// leaves the state unchanged.
HRESULT CTWork_ConstructionWnd::RunState(std::uint32_t elapsed) {
    switch (state_) {
        case kConstructStart:
            if (res_ == &ownRes_)
                if (const HRESULT hr = ownRes_.Initialize(); Failed(hr))
                    return hr;
            // There is nothing to show until the atlas is uploaded; kConstructShow enables the
            // task again.
            engine::DisableTaskDraw(task_);
            return SetState(kConstructLoadWait);
        case kConstructLoadWait: {
            const HRESULT hr = res_->GetResult();
            if (Failed(hr))
                return hr;
            // S_FALSE means the load is still running. It is a success code, so the Failed test
            // above does not catch it.
            return hr == S_FALSE ? S_OK : SetState(kConstructTextures);
        }
        case kConstructTextures:
            if (const HRESULT hr = CreateTextures(); Failed(hr))
                return hr;
            return SetState(kConstructUpload);
        case kConstructUpload:
            if (const HRESULT hr = atlasTex_->UpdateFromSystemTexture(true); Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
            return SetState(kConstructBuild);
        case kConstructBuild:
            // The order matters: ShowSelection sets the record CanSummon needs, CreateItems makes
            // the items, and UpdateNavigation uses both. CreateItems leaves the root disabled, so
            // the window takes no item input until the fade-in is over.
            if (const HRESULT hr = ShowSelection(); Failed(hr))
                return hr;
            if (const HRESULT hr = CreateItems(); Failed(hr))
                return hr;
            UpdateNavigation();
            return SetState(kConstructShow);
        case kConstructShow:
            engine::EnableTask(task_);
            alpha_ = 0;
            fade_ = {};
            // Matches SlideIn at time 0, so the footer does not jump on the first fade step.
            slideX_ = -10;
            return SetState(kConstructFadeIn);
        case kConstructFadeIn:
            return Fade(elapsed, true) ? SetState(kConstructOpened) : S_OK;
        case kConstructOpened:
            root_->SetEnable(true);
            return SetState(kConstructInput);
        case kConstructInput:
            if (lib::GlobalInput().KeyTriggered(kCancelKeys) != 0) {
                usedMouse_ = lib::GlobalInput().KeyTriggered(kRightButton) != 0 ? 1 : 0;
                root_->SetEnable(false);
                items_[kConstructClose].look = 1;
                PlaySe(2);
                return SetState(kConstructCloseState);
            }
            return S_OK;
        // Another architect can have a different number of buildings, so the items are made anew
        // and the first row is selected. Focus is set again because the item that held it has been
        // destroyed.
        case kConstructArchitectChanged:
            if (const HRESULT hr =
                    sel_.SelectArchitect(selectedArchitectItem_ - kConstructFirstTab);
                Failed(hr))
                return hr;
            if (const HRESULT hr = ShowSelection(); Failed(hr))
                return hr;
            if (const HRESULT hr = CreateItems(); Failed(hr))
                return hr;
            UpdateNavigation();
            root_->SetEnable(true);
            FocusItem(selectedArchitectItem_);
            return SetState(kConstructInput);
        // The rows stay the same here, so the items are kept and only the pictures and links
        // change. ShowSelection also puts the level back to the buildable one and the page to the
        // first.
        case kConstructBuildingChanged:
            if (const HRESULT hr = ShowSelection(); Failed(hr))
                return hr;
            UpdateNavigation();
            root_->SetEnable(true);
            FocusItem(sel_.SelectedBuildingItem());
            return SetState(kConstructInput);
        case kConstructLevelUpState:
        case kConstructLevelDownState:
            // A level change needs no new picture, since the figures are drawn from the record
            // each frame. The links do need updating, because a different cost can enable or
            // disable Summon.
            if (state_ == kConstructLevelUpState ? sel_.LevelUp() : sel_.LevelDown())
                UpdateNavigation();
            return SetState(kConstructInput);
        case kConstructNextPageState:
        case kConstructPrevPageState:
            if (state_ == kConstructNextPageState ? sel_.NextPage() : sel_.PrevPage())
                if (const HRESULT hr = ShowPage(); Failed(hr))
                    return hr;
            return SetState(kConstructInput);
        case kConstructAsk:
            return Ask();
        case kConstructAskWait:
            return AskWait();
        case kConstructCloseState:
            // The Close button gets here without disabling the root, unlike the cancel key, so it
            // is done for both. The cleared result has building type 0, which tells the caller
            // nothing was summoned.
            root_->SetEnable(false);
            items_[kConstructClose].look = 1;
            *result_ = {};
            return SetState(kConstructFadeOutStart);
        case kConstructFadeOutStart:
            alpha_ = 255;
            fade_ = {};
            return SetState(kConstructFadeOut);
        case kConstructFadeOut:
            return Fade(elapsed, false) ? SetState(kConstructEnd) : S_OK;
        case kConstructEnd:
            if (resultByte_ != nullptr)
                *resultByte_ = static_cast<std::uint8_t>(usedMouse_);
            engine::DisableTask(task_);
            return S_OK;
        default:
            return S_OK;
    }
}

// Creates the texture used for drawing in the atlas's size and format and attaches the system copy
// to it. Later picture copies change that system copy and become visible only after
// UpdateFromSystemTexture.
HRESULT CTWork_ConstructionWnd::CreateTextures() {
    engine::CSTexture* atlas = res_->atlas.GetTexture(0);
    if (atlas == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    HRESULT hr =
        engine::g_Graphics.CreateTexture(atlasTex_.Receive(engine::g_Graphics), atlas->GetSize(), 1,
                                         static_cast<std::int32_t>(atlas->GetFormat()), false, "");
    if (Succeeded(hr))
        hr = atlasTex_->AttachSystemTexture(atlas);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Copies one picture of an archive member into an area of the atlas. The member is opened and
// loaded on every call, within the calling state, so a call costs a complete load. The atlas
// belongs to res_, so a lent one is changed as well.
HRESULT CTWork_ConstructionWnd::CopyPicture(const char* member, std::int32_t picture,
                                            const cl::SCut& area) {
    engine::CSTextureArray pictures;
    lib::CArchiveReader file;
    HRESULT hr = lib::OpenArchiveMember(&file, kArchive, member, nullptr);
    if (Succeeded(hr))
        hr = pictures.Load4agContents(&file, member, nullptr, nullptr);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    (void)file.Close();
    // Index -1 stands for no explanation picture and ends in the bad-table error below.
    engine::CSTexture* source =
        picture >= 0 ? pictures.GetTexture(static_cast<std::uint32_t>(picture)) : nullptr;
    engine::CSTexture* atlas = res_->atlas.GetTexture(0);
    if (source == nullptr || atlas == nullptr)
        return lib::ReportErrorHr(SRCLOC, kConstructionBadTable);
    // A smaller picture or atlas leaves the rest of the area as it was.
    const auto src = static_cast<std::int32_t>(source->GetSize());
    const auto edge = static_cast<std::int32_t>(atlas->GetSize());
    // Limits the copy to the area, the source and the part of the atlas right of and below the
    // start. The name area with a 128 source gives 128 by 58. In a 512 atlas its x of 822 would
    // leave -310, which is refused below.
    const std::int32_t w = std::min({area.w, src, edge - area.x});
    const std::int32_t h = std::min({area.h, src, edge - area.y});
    if (w <= 0 || h <= 0)
        return lib::ReportErrorHr(SRCLOC, kConstructionBadTable);
    return CopyPictureCell(atlas, area.x, area.y, source, {0, 0, w, h});
}

// Brings record and pictures in line with the selected row. SelectBuilding comes first because it
// supplies the type and resets the page; ShowPage comes last because its upload covers all three
// copied areas.
HRESULT CTWork_ConstructionWnd::ShowSelection() {
    if (const HRESULT hr = sel_.SelectBuilding(sel_.SelectedBuildingItem()); Failed(hr))
        return hr;
    const CBuilding* r = sel_.SelectedRecord();
    if (r == nullptr)
        return lib::ReportErrorHr(SRCLOC, kConstructionBadTable);
    if (const HRESULT hr = CopyPicture(kPreviewMember, r->GetType() - 1, cl::kPreviewArea);
        Failed(hr))
        return hr;
    if (const HRESULT hr = CopyPicture(kNameMember, r->GetType() - 1, cl::kNameArea); Failed(hr))
        return hr;
    return ShowPage();
}

// Replaces the explanation alone, which is all a page turn needs.
HRESULT CTWork_ConstructionWnd::ShowPage() {
    if (const HRESULT hr =
            CopyPicture(kExplMember, sel_.ExplanationPicture(), cl::kExplanationArea);
        Failed(hr))
        return hr;
    if (const HRESULT hr = atlasTex_->UpdateFromSystemTexture(true); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Discards the old items and makes one for each button, architect and building. With 2 architects
// and 5 buildings the ids 8 and 14-20 have no item, so code that walks items_ must expect null.
HRESULT CTWork_ConstructionWnd::CreateItems() {
    root_->SetEnable(false);
    root_->DestroyChildren();
    for (SItem& item : items_)
        item = SItem{};
    const auto make = [&](std::int32_t id) {
        const cl::SCut r = cl::ItemRect(id);
        GsUIFItemDesc desc{};
        desc.id = static_cast<std::uint16_t>(id);
        desc.flags = GsUIF::kFocusable | GsUIF::kGroupHead;
        desc.x = r.x;
        desc.y = r.y;
        desc.width = r.w;
        desc.height = r.h;
        // Provisional links; UpdateNavigation has to follow to put in the real ones.
        desc.linkUp = desc.linkLeft = kWindowLinkPrevious;
        desc.linkDown = desc.linkRight = kWindowLinkNext;
        desc.ownerData = this;
        items_[id] = {GsUIF::g_UIControl.CreateItem(root_, "Button", &desc, nullptr), 0};
        return items_[id].item != nullptr;
    };
    for (std::int32_t id = 0; id < kConstructFirstTab; ++id)
        if (!make(id))
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
    for (std::uint32_t i = 0; i < sel_.ArchitectCount(); ++i)
        if (!make(kConstructFirstTab + static_cast<std::int32_t>(i)))
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
    for (std::uint32_t j = 0; j < sel_.BuildingCount(); ++j)
        if (!make(kConstructFirstRow + static_cast<std::int32_t>(j)))
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

// Recomputes the links and the enabled buttons from the current selection. To be called after
// anything that changes the items, the record or the level.
void CTWork_ConstructionWnd::UpdateNavigation() {
    const bool a = CanSummon(), p = sel_.HasPages(), l = sel_.HasLevels();
    const ConstructionNavigation nav =
        MakeConstructionNavigation(a, p, l, static_cast<std::int32_t>(sel_.ArchitectCount()),
                                   static_cast<std::int32_t>(sel_.BuildingCount()));
    for (std::int32_t id = 0; id < kConstructItemCount; ++id) {
        GsUIF::CItem* item = items_[id].item;
        if (item == nullptr)
            continue;
        item->SetLinkUp(static_cast<std::uint32_t>(nav[id].up));
        item->SetLinkDown(static_cast<std::uint32_t>(nav[id].down));
        item->SetLinkLeft(static_cast<std::uint32_t>(nav[id].left));
        item->SetLinkRight(static_cast<std::uint32_t>(nav[id].right));
    }
    // Sets the look along with the enabled flag. Look 3 is the disabled picture, and OnItem does
    // not let a loss of focus reset it.
    const auto enable = [&](std::int32_t id, bool on) {
        if (items_[id].item == nullptr)
            return;
        items_[id].item->SetEnable(on);
        items_[id].look = on ? 0 : 3;
    };
    enable(kConstructSummon, a);
    // Both level buttons stay enabled at either end of the range; there LevelUp or LevelDown
    // returns false and nothing changes.
    enable(kConstructLevelUp, l);
    enable(kConstructLevelDown, l);
    enable(kConstructPrevPage, p);
    enable(kConstructNextPage, p);
}

void CTWork_ConstructionWnd::FocusItem(std::int32_t id) {
    if (GsUIF::CItem* item = Item(id))
        (void)GsUIF::g_UIControl.SetFocusItem(item, usedMouse_ != 0);
}

// Receives the notifications of the window's items. Look changes are applied in any state, while a
// click or decision only sets the next state and leaves the work to RunState, so items are not
// destroyed inside their own notification.
std::int32_t CTWork_ConstructionWnd::OnItem(GsUIF::CItem* item, std::int32_t code) {
    const std::int32_t id = item->GetId();
    // Besides bounding the index, this drops notifications from an item that is no longer the one
    // recorded under its id.
    if (id >= kConstructItemCount || items_[id].item != item)
        return 0;
    SItem& it = items_[id];
    switch (code) {
        case 1:
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            if (it.look != 3)
                it.look = 0;
            return 0;
        case GsUIF::kNotifyPressed:
            it.look = 2;
            return 0;
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            it.look = 1;
            usedMouse_ = code == GsUIF::kNotifyFocusByPointer ? 1 : 0;
            PlaySe(0);
            return 0;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            break;
        default:
            return 0;
    }
    // A choice is accepted only while waiting for input. The first one changes the state, so a
    // second one before the next Move is ignored.
    if (state_ != kConstructInput)
        return 0;
    it.look = 1;
    usedMouse_ = code == GsUIF::kNotifyClicked ? 1 : 0;
    if (id >= kConstructFirstTab && id < kConstructFirstRow) {
        // Choosing the tab already selected does nothing, which spares a rebuild of the items and
        // a reload of the pictures.
        if (id != selectedArchitectItem_) {
            selectedArchitectItem_ = id;
            (void)SetState(kConstructArchitectChanged);
            PlaySe(1);
        }
        return 0;
    }
    if (id >= kConstructFirstRow) {
        if (id != sel_.SelectedBuildingItem()) {
            // The selection moves now; the pictures follow in state 11.
            if (Succeeded(sel_.SelectBuilding(id))) {
                (void)SetState(kConstructBuildingChanged);
                PlaySe(1);
            }
        }
        return 0;
    }
    // Indexed by item id, so the order must follow EConstructionItem 0-5. Id 4, for example, leads
    // to kConstructPrevPageState.
    static constexpr std::int32_t kStates[6] = {kConstructAsk,           kConstructCloseState,
                                                kConstructLevelUpState,  kConstructLevelDownState,
                                                kConstructPrevPageState, kConstructNextPageState};
    PlaySe(1);
    (void)SetState(kStates[id]);
    return 0;
}

// Opens the yes/no question naming the architect and the building, then leaves the waiting to
// AskWait.
HRESULT CTWork_ConstructionWnd::Ask() {
    const CBuilding* r = sel_.SelectedRecord();
    const SConstructionArchitect* a = sel_.SelectedArchitect();
    if (r == nullptr || a == nullptr || result_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // Keeps the window's own items from reacting while the question is open. AskWait enables them
    // again if the answer is no.
    root_->SetEnable(false);
    // Cleared before each question so that an earlier yes cannot count as the answer to this one.
    confirmed_ = 0;
    char message[1024];
    std::snprintf(message, sizeof message,
                  text::Cp932("以下の内容で召喚をします。よろしいですか？\n\n"
                              "コンストラクタ：%s\nアーティファクト：%s"),
                  a->chara->GetName(), r->GetName());
    if (const HRESULT hr = AskWindowQuestion(&dialog_, task_, drawPriority_ + 10, &confirmed_,
                                             &usedMouse_, message, kConfirmSummon);
        Failed(hr))
        return hr;
    return SetState(kConstructAskWait);
}

HRESULT CTWork_ConstructionWnd::AskWait() {
    // The answer is read only when the dialog's task is gone; until then this state repeats each
    // frame.
    if (dialog_ != nullptr && engine::IsTaskAlive(dialog_))
        return S_OK;
    dialog_ = nullptr;
    // Goes straight to the fade-out, because kConstructCloseState would wipe the result just
    // filled in.
    if (confirmed_ != 0) {
        if (const HRESULT hr = sel_.FillResult(result_); Failed(hr))
            return hr;
        return SetState(kConstructFadeOutStart);
    }
    root_->SetEnable(true);
    return SetState(kConstructInput);
}

// --- drawing ---

void CTWork_ConstructionWnd::Quad(const cl::SCut& cut, std::int32_t x, std::int32_t y) {
    const gpu::Rect src = RectOf(cut);
    (void)sprite_.AddQuad(x, y, &src, alpha_);  // a full batch drops the quad
}

// Numbers are right-aligned, so x is the right edge and longer values grow to the left.
void CTWork_ConstructionWnd::Number(std::int32_t x, std::int32_t y, std::int64_t value, bool large,
                                    std::uint32_t flags) {
    const SDigits& d = Digits();
    (void)engine::DrawNumber(&sprite_, x, y, 0xFFFFFF, alpha_, large ? d.large : d.small,
                             engine::kNumberAlignRight | flags, value);
}

// Draws the six buttons according to their look. Page buttons are left out when there is a single
// page, while the level buttons and Summon remain visible in their disabled picture.
HRESULT CTWork_ConstructionWnd::DrawButtons() {
    const bool pages = sel_.HasPages();
    for (std::int32_t id = 0; id < kConstructFirstTab; ++id) {
        GsUIF::CItem* item = items_[id].item;
        if (item == nullptr || (id >= kConstructPrevPage && !pages))
            continue;
        const cl::SButtonLooks& b = cl::kButtons[id];
        // The look indexes four-element tables. For item 2 with look 1 the source is {584, 666,
        // 611, 686}, drawn 1 pixel right of and 2 above the item.
        const std::int32_t look = std::clamp(items_[id].look, 0, 3);
        const gpu::Rect src{b.x[look], b.y[look], b.x[look] + b.w, b.y[look] + b.h};
        if (const HRESULT hr = engine::draw2d::DrawSprite(
                &engine::g_Graphics, nullptr, item->GetAbsoluteX() + b.dx,
                item->GetAbsoluteY() + b.dy, atlasTex_.Get(), &src, 0, 0, 1, 1, 0, 0xFFFFFF, alpha_,
                0);
            Failed(hr))
            return hr;
    }
    return S_OK;
}

// Draws the background, then one batch with plates, numbers and copied pictures, then the buttons,
// each over what came before. All of it uses the one atlas texture and the current fade alpha.
HRESULT CTWork_ConstructionWnd::Draw() {
    // Relies on the loading states being numbered below kConstructShow.
    if (atlasTex_.Get() == nullptr || state_ < kConstructShow)
        return S_OK;
    const CBuilding* record = sel_.SelectedRecord();
    if (record == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    engine::g_Graphics.ApplyDefaultStateBlock();
    engine::g_Graphics.ResetViewport();
    if (Failed(engine::g_Graphics.BeginScene()))
        return S_OK;  // a lost device draws nothing this frame
    const gpu::Rect bg = RectOf(cl::kBackground);
    HRESULT hr = engine::draw2d::DrawSprite(&engine::g_Graphics, nullptr, 0, 0, atlasTex_.Get(),
                                            &bg, 0, 0, 1, 1, 0, 0xFFFFFF, alpha_, 0);
    if (Succeeded(hr))
        hr = sprite_.SetTexture(atlasTex_.Get());
    if (Succeeded(hr)) {
        (void)sprite_.SetBlendMode(0);  // 0 is always known
        Quad(cl::kFooter, slideX_, 530);
        Number(173, 10, mana_, false);
        const SConstructionArchitect* chosen = sel_.SelectedArchitect();
        for (std::uint32_t i = 0; i < sel_.ArchitectCount(); ++i) {
            const std::int32_t id = kConstructFirstTab + static_cast<std::int32_t>(i);
            const cl::SCut r = cl::ItemRect(id);
            // Comparing addresses works because SelectedArchitect points into the same array that
            // Architect(i) returns from.
            if (&sel_.Architect(i) == chosen)
                Quad(cl::kTabSelected, r.x - 10, r.y);
            else if (items_[id].look == 1)
                Quad(cl::kTabFocused, r.x - 20, r.y);
            else if (items_[id].look == 2)
                Quad(cl::kTabSelected, r.x - 20, r.y);
            const std::int32_t c = sel_.Architect(i).chara->GetStoryIndex();
            // There are plates for indexes 1-15 only; anyone else gets a tab without a name. Index
            // 9 starts the second line of plates at {1, 800}.
            if (c >= 1 && c <= 15)
                Quad(cl::ArchitectPlate(c), r.x, r.y - 3);
        }
        const auto type = static_cast<std::uint32_t>(chosen->typeIndex) + 1;
        for (std::uint32_t j = 0; j < sel_.BuildingCount(); ++j) {
            const std::int32_t id = kConstructFirstRow + static_cast<std::int32_t>(j);
            const cl::SCut r = cl::ItemRect(id);
            if (id == sel_.SelectedBuildingItem() || items_[id].look == 2)
                Quad(cl::kRowSelected, r.x - 10, r.y);
            else if (items_[id].look == 1)
                Quad(cl::kRowFocused, r.x - 10, r.y);
            const SConstructionBuilding& b = sel_.Building(j);
            const std::int32_t bt = b.architect->GetBuildingType();
            if (bt >= 1 && bt <= 12)
                Quad(cl::BuildingPlate(bt), r.x, r.y);
            // The list shows the buildable level with its cost and time. The panel further down
            // shows the level currently chosen, so the two differ after a step down.
            Number(r.x + 170, r.y + 1, b.architect->GetBuildableLevel(), true);
            Number(r.x + 244, r.y + 1, b.record->GetManaCost(type), true);
            Number(r.x + 282, r.y + 1, b.record->GetSummonTime(type), true);
        }
        Quad(cl::kNameArea, 459, 90);
        Quad(cl::kPreviewArea, 610, 101);
        Quad(cl::kExplanationArea, 449, 369);
        if (sel_.HasPages()) {
            // The page number ends at x 657, where the 14-pixel separator begins, and the page
            // count ends at 677.
            Number(657, 439, sel_.PageIndex() + 1, true);
            Quad(cl::kSeparator, 657, 439);
            Number(677, 439, BuildingPageTable(record->GetType()).count, true);
        }
        Number(578, 160, record->GetLevel(), true);
        Number(578, 185, record->GetManaCost(type), true);
        Number(578, 211, record->GetSummonTime(type), true);
        constexpr std::uint32_t kSigned = engine::kNumberPlusSign | 0x100;
        static constexpr std::int32_t kBonusY[4] = {250, 278, 304, 330};
        for (std::uint32_t k = 0; k < 4; ++k)
            Number(553, kBonusY[k], record->GetBonus(k), true, kSigned);
        for (std::uint32_t k = 0; k < 5; ++k)
            Number(635, 250 + 20 * static_cast<std::int32_t>(k), record->GetUnitValue(k), true,
                   kSigned);
        Number(740, 250, record->GetMoveIPBonus(), true);
        Number(740, 272, record->GetRecoverIT(), true);
        Number(740, 296, record->GetExtraUnitValue(), true);
        Number(740, 340, record->GetManaIncome(), true);
        // The quads and numbers above were only collected; this puts them on screen in the order
        // they were added.
        hr = sprite_.Draw(&engine::g_Graphics, nullptr);
    }
    // The buttons follow the batch so that they lie on top. EndScene runs even after a drawing
    // error, since BeginScene has succeeded by this point.
    if (Succeeded(hr))
        hr = DrawButtons();
    (void)engine::g_Graphics.EndScene();
    return hr;
}

// Creates the window's task, hands it the current mana and links it to the parent. The result
// structure is required, because closing and summoning both write to it, so it must stay valid
// until the window has ended.
HRESULT TMakeConstructionWnd(CTaskInfo** slot, CTaskInfo* parent,
                             const CConstructionWndParam* param, CConstructionWndRes* res) {
    if (slot == nullptr || parent == nullptr || param == nullptr || param->result == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    CTWork_ConstructionWnd* work = CreateWindowTask<CTWork_ConstructionWnd>(slot, &node);
    if (work == nullptr)
        return E_FAIL;
    int pending = 0, mana = 0, rate = 0;
    SLGCtrl().GetManaValues(&pending, &mana, &rate);
    // Must come before Init, which collects the architects and builds the first building list from
    // this table. The mana passed there is held at 0 or more, since a negative value would turn
    // into a huge unsigned one.
    HRESULT hr = RebuildArchitectBuildTable();
    if (Succeeded(hr))
        hr = work->Init(node, res, param, static_cast<std::uint32_t>(std::max(mana, 0)));
    if (Failed(hr)) {
        // The node is not linked to the parent yet, so it is released here.
        engine::ReleaseTask(node, SRCLOC);
        return hr;
    }
    // Drawing is off before the task joins the parent, so no frame tries to draw it while the
    // atlas is missing.
    engine::DisableTaskDraw(node);
    engine::LinkTask(parent, node);
    return S_OK;
}

}  // namespace talvenia::game::slg
