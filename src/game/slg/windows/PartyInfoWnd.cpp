// The party information window's task: creation, its states, its items and
// the parent's controls. Drawing is in PartyInfoDraw.cpp.
#include "game/slg/windows/PartyInfoWnd.h"

#include <algorithm>
#include <iterator>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/PngSetJob.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoLayout.h"
#include "game/slg/windows/SlgWindowsState.h"
#include "game/slg/windows/WindowTask.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::CTaskInfo;
namespace GsUIF = engine::GsUIF;
using namespace partyinfo;

namespace {

// Masks for the lib input's trigger tests. Cancel is tested as kCancelKey | kRightButton, so
// either one closes the window or ends a swap.
constexpr std::uint32_t kCancelKey = 0x100, kRightButton = 0x2, kSwitchLeft = 0x400,
                        kSwitchRight = 0x800;
// Bits of sections_. BuildItems picks the set for the mode and makes items by it; SetNeighbours
// and Input read the same bits later.
constexpr std::uint32_t kSectionButtons = 1, kSectionNone = 2, kSectionTabs = 4, kSectionLeft = 8,
                        kSectionRight = 16, kSectionOption = 32;

void PlaySe(std::int32_t n) {
    // A hook set through SetPartyInfoSe takes the place of the engine's system sounds; while it is
    // null the engine plays them.
    const PartyInfoSeFunc se = SlgWindowsState().partyInfoSe;
    (void)(se != nullptr ? se(n) : engine::RequestSystemSe(n));  // silence is no failure
}

// Checks that the node still carries this window's work and answers S_OK whatever the message is.
// The window's real requests go the other way, through Notify to the parent.
HRESULT NotifyWindow(CTaskInfo* node, std::uint32_t, void*) {
    CTWork_PartyInfoWnd* work = nullptr;
    if (const HRESULT hr = engine::GetTaskWork(node, &work); Failed(hr))
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
    return S_OK;
}

HRESULT WindowOf(CTaskInfo* node, CTWork_PartyInfoWnd** out) {
    return engine::GetTaskWork(node, out);
}

}  // namespace

// Passing null gives the sounds back to the engine. The hook sits in the shared window state, so
// it applies to windows that are already open too.
void SetPartyInfoSe(PartyInfoSeFunc func) {
    SlgWindowsState().partyInfoSe = func;
}

CTWork_PartyInfoWnd::~CTWork_PartyInfoWnd() {
    ReleaseAll();
}

// Runs from the destructor and at the start of Init, so it has to cope with an empty object and
// leave one that can be filled again. A holder lent by the caller only has its load cancelled;
// ownRes_ alone is released.
void CTWork_PartyInfoWnd::ReleaseAll() {
    if (res_ != nullptr)
        res_->CancelLoad();
    res_ = nullptr;
    // The root and its children carry a pointer to this object, so they have to go before the
    // window does.
    if (root_ != nullptr)
        (void)GsUIF::g_UIControl.DestroyItem(root_);  // false only for an unknown item
    root_ = nullptr;
    for (SItem& item : items_)
        item = SItem{};
    // The video textures go first because they are attached to composeSys_ and fvtSys_, which are
    // ended right after.
    for (engine::CVideoTextureHandle* tex : {&fvtTex_, &composeTex_, &partTex_[0], &partTex_[1]})
        tex->Reset();
    composeSys_.Term();
    fvtSys_.Term();
    batch_.Destroy();
    ownRes_.Release();
}

// Checks the parameters, fills the members, creates the root, then either waits for the pictures
// or runs the states up to the finished build. On failure it leaves the cleaning up to
// TMakePartyInfoWnd, which releases the task.
HRESULT CTWork_PartyInfoWnd::Init(CTaskInfo* node, const CPartyInfoWndParam& p,
                                  CPartyInfoWndRes* res) {
    // What a mode needs: the unit list its units, the enemy view an opponent, the battle choice
    // units, an opponent and a place for the result. Battle sides need no list, since both sides
    // come ready in the parameters. An unknown mode counts as incomplete.
    const bool complete = p.mode == kPartyModeUnitList    ? !p.units.empty()
                          : p.mode == kPartyModeEnemyUnit ? !p.opponents.empty()
                          : p.mode == kPartyModeBattleChoice
                              ? p.result != nullptr && !p.units.empty() && !p.opponents.empty()
                              : p.mode == kPartyModeBattleSides;
    if (node == nullptr || !complete)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    // In the battle choice unit i gets the tab id kItemFirstTab + i, and Act takes ids below
    // kItemLeft for tabs, so the list has to be bounded.
    if ((p.mode == kPartyModeUnitList || p.mode == kPartyModeBattleChoice) &&
        p.units.size() > kPartyMaxCandidates)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    ReleaseAll();
    task_ = node;
    node->SetMoveFunc(&MoveWindowWork<CTWork_PartyInfoWnd>, nullptr);
    node->SetMovePriority(p.movePriority);
    node->SetDrawFunc(&DrawWindowWork<CTWork_PartyInfoWnd>, nullptr);
    node->SetDrawPriority(p.drawPriority);
    node->SetNotifyFunc(&NotifyWindow);
    (void)node->DisableDraw();
    alpha_ = 0;
    result_ = p.result;
    options_ = p.options;
    // The value is copied once; a null pointer means starting in key mode, 0.
    mouseMode_ = p.mouseMode != nullptr ? *p.mouseMode : 0;
    mode_ = p.mode;
    turn_ = p.turn;
    noCancel_ = p.noCancel;
    cancelWaits_ = p.cancelWaits;
    leftIsFirst_ = p.leftIsFirst;
    onLeft_ = 1;
    // res_ == &ownRes_ is the later test for ownership: CreateTextures frees the decoded sheets
    // only in that case.
    res_ = res != nullptr ? res : &ownRes_;

    // selectedUnit counts from 1, as does the value written to *result_. Unit 3 gives index 2; 0
    // gives -1, which the range check below turns into 0.
    current_ = p.selectedUnit - 1;
    candidates_.clear();
    // There are no candidates in this mode. The sides are taken over as given, and a swap is
    // carried out by the parent instead of on a unit.
    if (mode_ == kPartyModeBattleSides) {
        current_ = 0;
        left_ = p.firstSide;
        right_ = p.secondSide;
    } else {
        // The enemy unit becomes the one candidate and is shown through left_, so the code for the
        // left side serves this mode as well.
        if (mode_ == kPartyModeEnemyUnit) {
            candidates_.push_back(p.opponents[0]);
            current_ = 0;
        } else {
            candidates_ = p.units;
            // An index outside the list falls back to the first unit: with 4 units, selectedUnit 7
            // gives index 6 and so 0.
            if (current_ < 0 || static_cast<std::size_t>(current_) >= candidates_.size())
                current_ = 0;
        }
        // left_ is a view built from the unit, not the unit itself. Whoever changes current_ has
        // to build it again, as kPartyCandidateChanged does.
        left_ = PartySideView::FromUnit(candidates_[static_cast<std::size_t>(current_)]);
        if (mode_ == kPartyModeBattleChoice)
            right_ = PartySideView::FromUnit(p.opponents[0]);
    }

    // The comparisons with >= and <= rest on the order of the mode values: the two battle modes
    // come after the unit list and the enemy unit. A new mode has to be placed with that in mind.
    if (mode_ >= kPartyModeBattleChoice) {
        placeX_ = kLeftX;
        placeY_ = kTop;
        if (mode_ == kPartyModeBattleSides)
            noCancel_ = 1;
    } else {
        // Outside the battle modes the caller's noCancel is overridden, so the cancel keys stay
        // usable there.
        noCancel_ = 0;
        // The pointer is converted from window to screen coordinates first, because the limit
        // below is in screen units.
        std::int32_t x = lib::GlobalInput().MouseX();
        std::int32_t y = lib::GlobalInput().MouseY();
        (void)engine::CVFS::WindowToScreen(&x, &y);
        // Placement 2 forces the right side and 1 the left. Any other value picks the side away
        // from the pointer: x = 400 opens on the right, x = 401 on the left.
        const bool right = p.placement == 2 || (p.placement != 1 && x < 401);
        placeX_ = right ? kRightX : kLeftX;
        placeY_ = kTop;
        onLeft_ = right ? 0 : 1;
    }

    if (const HRESULT hr = batch_.Create(engine::CGsSprite::kMaxQuads); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    root_ = CreateWindowRoot(p.parentItem, p.rootItemId, this);
    if (root_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    root_->SetEnable(false);  // until the window is ready

    // -1 means that no swap is under way. WaitEnd and SendScreenRequest test swapFrom_ for it to
    // choose the state they return to.
    swapFrom_ = swapTo_ = -1;
    texturesReleased_ = 0;
    // Two separate gates: inputOff_ belongs to the window's own states, inputBlocked_ to the
    // parent through EnableInput. SetRootEnabled opens the root only when both are 0.
    inputOff_ = 1;
    inputBlocked_ = 0;

    // Only the window's own holder is started here; a lent one is merely polled below.
    if (res == nullptr)
        if (const HRESULT hr = ownRes_.Initialize(); Failed(hr))
            return hr;
    const HRESULT polled = res_->GetResult(false);
    if (Failed(polled))
        return polled;
    // S_FALSE means still loading. Creation succeeds all the same, and Move goes on polling in
    // kPartyLoadWait.
    if (polled == S_FALSE) {
        state_ = kPartyLoadWait;
        return S_OK;
    }
    // Five passes are enough for start, load wait, textures, upload and build, at one state a
    // pass. The later states are left to Move.
    state_ = kPartyStart;
    // Loaded already: complete the window before creation returns.
    for (int i = 0; i < 5 && state_ >= kPartyStart && state_ <= kPartyBuild; ++i)
        if (const HRESULT hr = RunState(); Failed(hr))
            return hr;
    return S_OK;
}

// Only records the state; its work is done at the next RunState. A value out of range is reported
// and leaves the current state in place.
HRESULT CTWork_PartyInfoWnd::SetState(std::int32_t state) {
    if (state < 0 || state >= kPartyStateCount)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    state_ = state;
    return S_OK;
}

// timer_ adds up frame time since the last focus or press, as OnItem and BeginSwap set it back to
// 0.
HRESULT CTWork_PartyInfoWnd::Move() {
    timer_ += TheFrameTimer().GetFrameDelta();
    return RunState();
}

// Does the work of one state per call, so a chain of states takes several frames. After OK, Act
// sets kPartyConfirmed, the next Move writes the result, and the one after that disables the task.
// A failed step returns its error and keeps the state.
HRESULT CTWork_PartyInfoWnd::RunState() {
    switch (state_) {
        case kPartyStart:
            return SetState(kPartyLoadWait);
        case kPartyLoadWait: {
            const HRESULT hr = res_->GetResult(false);
            if (Failed(hr))
                return hr;
            return hr == S_FALSE ? S_OK : SetState(kPartyTextures);
        }
        case kPartyTextures:
            if (const HRESULT hr = CreateTextures(); Failed(hr))
                return hr;
            return SetState(kPartyUpload);
        case kPartyUpload:  // the part sheets are managed: nothing to upload
            return SetState(kPartyBuild);
        case kPartyBuild:
            if (const HRESULT hr = Build(); Failed(hr))
                return hr;
            // The battle modes go on to take input. The unit list and the enemy view are shown at
            // once and stay in kPartyInfoWait with the input gate closed, as BuildItems left it.
            if (mode_ >= kPartyModeBattleChoice)
                return SetState(kPartyShow);
            engine::EnableTask(task_);
            alpha_ = 255;
            return SetState(kPartyInfoWait);
        case kPartyShow:
            engine::EnableTask(task_);
            alpha_ = 255;
            return SetState(kPartyReady);
        // The order matters. AutoFocus gives up while inputOff_ is set, so the gate opens first.
        // focusLocked_ is cleared last, so after an action a focus notice sent during AutoFocus
        // plays no sound.
        case kPartyReady:
            inputOff_ = 0;
            SetRootEnabled();
            AutoFocus();
            focusLocked_ = false;
            return SetState(kPartyInput);
        case kPartyInput:
            return Input();
        case kPartySwapBegin:
            return BeginSwap();
        // The choice of a partner arrives through OnItem and ChooseSwapTarget; this state itself
        // only watches for cancel.
        case kPartySwapInput:
            if (lib::GlobalInput().KeyTriggered(kCancelKey | kRightButton) != 0) {
                focusLocked_ = true;
                PlaySe(2);
                return SetState(kPartySwapEnded);
            }
            return S_OK;
        case kPartySwap:
            return DoSwap();
        // The common way out of a swap, whether done or cancelled. BuildItems makes new items,
        // which also undoes the disabling by BeginSwap. In battle sides the right panel is
        // composed again as well.
        case kPartySwapEnded:
            if (const HRESULT hr = Compose(false); Failed(hr))
                return hr;
            if (mode_ == kPartyModeBattleSides)
                if (const HRESULT hr = Compose(true); Failed(hr))
                    return hr;
            swapFrom_ = -1;
            if (const HRESULT hr = BuildItems(); Failed(hr))
                return hr;
            return SetState(kPartyReady);
        // The new unit may have another shape, one single character instead of three members, so
        // the view, the picture and the items are all renewed in that order.
        case kPartyCandidateChanged:
            left_ = PartySideView::FromUnit(candidates_[static_cast<std::size_t>(current_)]);
            if (const HRESULT hr = Compose(false); Failed(hr))
                return hr;
            if (const HRESULT hr = BuildItems(); Failed(hr))
                return hr;
            return SetState(kPartyCandidateRebuilt);
        case kPartyCandidateRebuilt:
            return SetState(kPartyReady);
        case kPartyConfirmed:
        case kPartyCancelled:
            // The answer counts from 1, with 0 for cancel: current_ 2 is written as 3. It has to
            // be stored before SetState below, because state_ still tells the two cases apart.
            if (mode_ == kPartyModeBattleChoice && result_ != nullptr)
                *result_ = state_ == kPartyConfirmed ? current_ + 1 : 0;
            inputOff_ = 1;
            SetRootEnabled();
            return SetState(kPartyClosed);
        // Act or ChooseSwapTarget has stored what was clicked; the state only says which of the
        // two screens is wanted.
        case kPartySkillRequest:
        case kPartyStatusRequest:
            return SendScreenRequest(state_ == kPartyStatusRequest);
        // The task is switched off but not released, so the parent can still reach the window's
        // work afterwards.
        case kPartyClosed:
            engine::DisableTask(task_);
            alpha_ = 0;
            return SetState(kPartyIdle);
        default:
            return S_OK;  // idle and the waits
    }
}

// Makes the textures the window keeps: copies of the two part sheets, the texture the panels are
// composed in and, for the battle choice, the picture of the force-victory toggle. Only the last
// may fail without failing the window.
HRESULT CTWork_PartyInfoWnd::CreateTextures() {
    for (std::uint32_t i = 0; i < 2; ++i) {
        engine::CSTexture* sheet = res_->parts.GetTexture(i);
        if (sheet == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        if (const HRESULT hr = engine::CreateManagedCopy(
                &engine::g_Graphics, sheet, partTex_[i].Receive(engine::g_Graphics), "");
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // The window's own decoded sheet goes at once, before the next is
        // copied; a holder the map keeps for its next window stays loaded.
        if (res_ == &ownRes_)
            sheet->Term();
    }
    if (res_ == &ownRes_)
        ownRes_.parts.Release();
    // A system texture paired with a video texture. The video side takes its format from the
    // system side after creation, so that the two agree when they are attached.
    HRESULT hr = composeSys_.CreateSystemTexture(&engine::g_Graphics, kComposeEdge,
                                                 engine::g_Graphics.GetDefaultTextureFormat());
    if (Succeeded(hr))
        hr = engine::g_Graphics.CreateTexture(composeTex_.Receive(engine::g_Graphics), kComposeEdge,
                                              1, static_cast<std::int32_t>(composeSys_.GetFormat()),
                                              false, "");
    if (Succeeded(hr))
        hr = composeTex_->AttachSystemTexture(&composeSys_);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // These steps collect their result in their own variable, so that a failure here does not
    // become the function's result.
    if (mode_ == kPartyModeBattleChoice) {
        engine::SPictureSize size{};
        HRESULT fvt = engine::LoadPngFile(&fvtSys_, &size, "fvt1.bin",
                                          engine::g_Graphics.GetDefaultTextureFormat(), true,
                                          nullptr, nullptr);
        if (Succeeded(fvt))
            fvt = engine::g_Graphics.CreateTexture(
                fvtTex_.Receive(engine::g_Graphics), fvtSys_.GetSize(), 1,
                static_cast<std::int32_t>(fvtSys_.GetFormat()), false, "");
        if (Succeeded(fvt))
            fvt = fvtTex_->AttachSystemTexture(&fvtSys_);
        // Attached is not shown: the video copy is empty until uploaded.
        if (Succeeded(fvt))
            fvt = fvtTex_->UpdateFromSystemTexture(true);
        if (Failed(fvt)) {
            // The window works without the force-victory toggle.
            Report(SRCLOC, ReportLevel::Warning, "fvt1.bin: 0x%08X", static_cast<unsigned>(fvt));
            // BuildItems makes the toggle's item only when fvtTex_ holds a texture, so the reset
            // takes away the item along with the picture.
            fvtTex_.Reset();
        }
    }
    return S_OK;
}

// Composes the left panel, in the battle modes also the right one, and then makes the items. It
// relies on the textures from CreateTextures.
HRESULT CTWork_PartyInfoWnd::Build() {
    if (const HRESULT hr = Compose(false); Failed(hr))
        return hr;
    if (mode_ >= kPartyModeBattleChoice)
        if (const HRESULT hr = Compose(true); Failed(hr))
            return hr;
    return BuildItems();
}

// Creates one button under the root and enters it in items_ under its id, which therefore has to
// be below kItemCount. The links set here are defaults; SetNeighbours replaces those that need a
// fixed target.
HRESULT CTWork_PartyInfoWnd::MakeItem(std::uint16_t id, std::int32_t x, std::int32_t y,
                                      std::int32_t w, std::int32_t h, bool reverseLinks) {
    GsUIFItemDesc desc{};
    desc.id = id;
    desc.flags = GsUIF::kFocusable;
    desc.x = x;
    desc.y = y;
    desc.width = w;
    desc.height = h;
    // Without reverseLinks, up and left lead to the previous item and down and right to the next.
    // With it the directions are exchanged, as for the tabs, the option and the toggle.
    desc.linkUp = desc.linkLeft = reverseLinks ? kWindowLinkNext : kWindowLinkPrevious;
    desc.linkDown = desc.linkRight = reverseLinks ? kWindowLinkPrevious : kWindowLinkNext;
    desc.ownerData = this;
    GsUIF::CItem* item = GsUIF::g_UIControl.CreateItem(root_, "Button", &desc, nullptr);
    if (item == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    items_[id] = {item, 0};
    return S_OK;
}

// Lays out the ids that CharaOfItem decodes, so the two have to change together. A single
// character uses base for the name, base + 1 to 3 for the rows and base + 4 for the extra one.
// Three members use base + 2j and base + 2j + 1, with base + 6 for the extra one.
void CTWork_PartyInfoWnd::MakeSideItems(const PartySideView& side, std::uint16_t base,
                                        std::int32_t x, std::int32_t y) {
    // The width also decides the height: the 281 wide name items are 59 high, the 360 wide rows
    // 45. Changing the 281 at a call without the test here would change the height too.
    const auto make = [&](std::uint16_t id, std::int32_t ix, std::int32_t iy, std::int32_t w) {
        (void)MakeItem(id, x + ix, y + iy, w, w == 281 ? 59 : 45, false);  // reported inside
    };
    if (side.isSingle != 0) {
        const std::int32_t ox = 5, oy = 104;
        make(base, ox + 82, oy + 5, 281);
        for (int d = 0; d < 3; ++d)
            make(static_cast<std::uint16_t>(base + 1 + d), ox + 4, oy + 62 + 45 * d, 360);
        if (side.extraChara != nullptr)
            make(static_cast<std::uint16_t>(base + 4), ox + 2, oy + 210, 360);
        return;
    }
    const std::int32_t ox = 5, oy = 33;
    // The members lie 110 apart. For j = 1 the name item base + 2 lies at y + 148 and the row base
    // + 3 at y + 205.
    for (int j = 0; j < 3; ++j) {
        make(static_cast<std::uint16_t>(base + 2 * j), ox + 82, oy + 5 + 110 * j, 281);
        make(static_cast<std::uint16_t>(base + 2 * j + 1), ox + 4, oy + 62 + 110 * j, 360);
    }
    if (side.extraChara != nullptr)
        make(static_cast<std::uint16_t>(base + 6), ox + 2, oy + 340, 360);
}

// Throws away the root's children and makes them anew for the current mode and sides. It leaves
// the input gate closed; kPartyReady opens it again. Pointers to items do not outlive this call,
// but ids do.
HRESULT CTWork_PartyInfoWnd::BuildItems() {
    inputOff_ = 1;
    SetRootEnabled();
    root_->DestroyChildren();
    // The pointers in the table belong to destroyed items now. Empty entries also let
    // SetNeighbours see which items this layout lacks.
    for (SItem& item : items_)
        item = SItem{};
    sections_ = mode_ <= kPartyModeEnemyUnit ? kSectionNone | kSectionLeft
                : mode_ == kPartyModeBattleChoice
                    ? kSectionButtons | kSectionTabs | kSectionLeft | kSectionRight | kSectionOption
                    : kSectionButtons | kSectionLeft | kSectionRight;
    const std::int32_t px = placeX_, py = placeY_;
    if ((sections_ & kSectionButtons) != 0) {
        // OK moves to x 144 when it stands alone; with a cancel button beside it, it sits at 80.
        if (const HRESULT hr =
                MakeItem(kItemOk, px + (noCancel_ != 0 ? 144 : 80), py + 418, 84, 25, false);
            Failed(hr))
            return hr;
        if (noCancel_ == 0)
            if (const HRESULT hr = MakeItem(kItemCancel, px + 187, py + 418, 110, 25, false);
                Failed(hr))
                return hr;
        if (mode_ == kPartyModeBattleChoice)
            for (std::size_t i = 0; i < candidates_.size(); ++i)
                if (const HRESULT hr = MakeItem(static_cast<std::uint16_t>(kItemFirstTab + i),
                                                px + 81 + 37 * static_cast<std::int32_t>(i),
                                                py + 373, 29, 29, true);
                    Failed(hr))
                    return hr;
    }
    if (fvtTex_)
        if (const HRESULT hr = MakeItem(kItemVictory, px + 310, py + 392, 48, 48, true); Failed(hr))
            return hr;
    if ((sections_ & kSectionOption) != 0)
        if (const HRESULT hr = MakeItem(kItemOption, px + 8, py + 392, 72, 41, true); Failed(hr))
            return hr;
    if ((sections_ & kSectionLeft) != 0)
        MakeSideItems(left_, kItemLeft, px, py);
    // The right panel has a fixed place, while the left one follows placeX_ and placeY_.
    if ((sections_ & kSectionRight) != 0)
        MakeSideItems(right_, kItemRight, kRightX, kTop);
    // Has to come last, since links are set only on items that exist already.
    SetNeighbours();
    return S_OK;
}

// Sets the key links between the items. Later calls override earlier ones for the same direction,
// so the order of the calls counts. Links not set here keep the defaults from MakeItem.
void CTWork_PartyInfoWnd::SetNeighbours() {
    // A negative target leaves that direction alone, and an id without an item is passed over, so
    // the calls below need not check which items were made.
    const auto link = [&](std::uint16_t id, std::int32_t up, std::int32_t down, std::int32_t l,
                          std::int32_t r) {
        GsUIF::CItem* item = Item(id);
        if (item == nullptr)
            return;
        if (up >= 0)
            item->SetLinkUp(static_cast<std::uint32_t>(up));
        if (down >= 0)
            item->SetLinkDown(static_cast<std::uint32_t>(down));
        if (l >= 0)
            item->SetLinkLeft(static_cast<std::uint32_t>(l));
        if (r >= 0)
            item->SetLinkRight(static_cast<std::uint32_t>(r));
    };
    // Id of the lowest item on a side: base + 3 or 5 without an extra character, base + 4 or 6
    // with one, for a single character or three members.
    const auto lastOf = [](const PartySideView& s, std::uint16_t base) {
        return static_cast<std::int32_t>(
            base + (s.isSingle != 0 ? (s.extraChara ? 4 : 3) : (s.extraChara ? 6 : 5)));
    };
    const std::int32_t lastLeft = lastOf(left_, kItemLeft);
    const std::int32_t count = static_cast<std::int32_t>(candidates_.size());
    const bool tabs = (sections_ & kSectionTabs) != 0 && count > 0;
    const bool option = Item(kItemOption) != nullptr;
    // The first tab other than the current one, since the current tab is skipped in key movement.
    // With one candidate or no tabs there is no such tab, and the lowest item on the left stands
    // in.
    const std::int32_t upperTab = !tabs || count == 1 ? lastLeft
                                  : current_ == 0     ? kItemFirstTab + 1
                                                      : kItemFirstTab;
    if (tabs)
        for (std::int32_t i = 0; i < count; ++i) {
            // Walks round the tabs and skips the current one. With 4 tabs and current_ 1, a step
            // right from tab 0 passes 1 and ends at 2, and a step left from 2 ends at 0. The test
            // k != i ends the loop when there is a single tab.
            const auto step = [&](std::int32_t d) {
                std::int32_t k = i;
                do
                    k = (k + d + count) % count;
                while (k == current_ && k != i);
                return kItemFirstTab + k;
            };
            link(static_cast<std::uint16_t>(kItemFirstTab + i), lastLeft,
                 option ? kItemOption : kItemOk, step(-1), step(1));
        }
    link(kItemOption, upperTab, kItemOk, kItemOption, kItemOption);
    // Without a cancel button, left and right on OK lead back to OK, so the focus stays put.
    const std::int32_t other = Item(kItemCancel) != nullptr ? kItemCancel : kItemOk;
    const std::int32_t buttonUp = option ? kItemOption : tabs ? upperTab : lastLeft;
    link(kItemOk, buttonUp, kItemLeft, other, other);
    link(kItemCancel, buttonUp, kItemLeft, kItemOk, kItemOk);
    // No buttons here, so the column closes on itself: up from the first item leads to the last
    // row and down from there to the first. 0xFFFF is no valid id, which makes DefaultFocusItem
    // return null.
    if (mode_ <= kPartyModeEnemyUnit) {
        const std::int32_t lastRow = left_.isSingle != 0 ? kItemLeft + 3 : kItemLeft + 5;
        link(kItemLeft, lastRow, -1, -1, -1);
        link(static_cast<std::uint16_t>(lastRow), -1, kItemLeft, -1, -1);
        std::fill(std::begin(defaultFocus_), std::end(defaultFocus_), 0xFFFF);
        return;
    }
    // Joins the two columns at equal height, limited to the last row of a single character. With a
    // single character on the right, left item 5 leads to right item 3.
    if ((sections_ & kSectionRight) != 0) {
        for (std::int32_t i = 0; i < 7; ++i) {
            const std::int32_t r = std::min(i, right_.isSingle != 0 ? 3 : 6);
            link(static_cast<std::uint16_t>(kItemLeft + i), -1, -1, kItemRight + r, kItemRight + r);
            const std::int32_t l = std::min(i, left_.isSingle != 0 ? 3 : 6);
            link(static_cast<std::uint16_t>(kItemRight + i), -1, -1, kItemLeft + l, kItemLeft + l);
        }
        const std::int32_t lastRight = lastOf(right_, kItemRight);
        // The right column wraps round on itself, while the left one is tied to the buttons below.
        link(kItemRight, lastRight, -1, -1, -1);
        link(static_cast<std::uint16_t>(lastRight), -1, kItemRight, -1, -1);
    }
    link(kItemLeft, kItemOk, -1, -1, -1);
    // Going down from the left column stops first at a tab that can be changed to, then at the
    // option, then at OK, depending on what this layout has.
    const std::int32_t below = tabs && count > 1
                                   ? (current_ == 0 ? kItemFirstTab + 1 : kItemFirstTab)
                               : option ? kItemOption
                                        : kItemOk;
    link(static_cast<std::uint16_t>(lastLeft), -1, below, -1, -1);
    defaultFocus_[0] = kItemLeft;  // left
    defaultFocus_[1] = kItemOk;    // up
    defaultFocus_[2] = kItemLeft;  // right
    defaultFocus_[3] = kItemLeft;  // down
}

// Picks the start item for the direction key that is held or newly pressed. The slots are those
// filled in SetNeighbours and BeginSwap. With several keys down, up wins over left, left over
// down, and down over right.
GsUIF::CItem* CTWork_PartyInfoWnd::DefaultFocusItem() const {
    const std::uint32_t keys =
        lib::GlobalInput().KeyTriggered(0x78) | lib::GlobalInput().KeyPressed(0x78);
    const int slot = (keys & 0x8) != 0    ? 1
                     : (keys & 0x20) != 0 ? 0
                     : (keys & 0x10) != 0 ? 3
                     : (keys & 0x40) != 0 ? 2
                                          : -1;
    return slot < 0 || defaultFocus_[slot] >= kItemCount ? nullptr : Item(defaultFocus_[slot]);
}

// The one place that applies both gates, so it has to be called after a change to either of them.
void CTWork_PartyInfoWnd::SetRootEnabled() {
    if (root_ != nullptr)
        root_->SetEnable(inputOff_ == 0 && inputBlocked_ == 0);
}

// State 3 marks the places BeginSwap disabled. It has to survive changes of focus and goes away
// when BuildItems renews the table.
void CTWork_PartyInfoWnd::ResetItemStates() {
    for (SItem& item : items_)
        if (item.state != 3)
            item.state = 0;
}

// Gives the focus back after a rebuild, but only in key mode, with the system setting on and both
// gates open.
void CTWork_PartyInfoWnd::AutoFocus() {
    if (!engine::g_SystemInf.GetAutoSelectDefault() || mouseMode_ != 0 || inputOff_ != 0 ||
        inputBlocked_ != 0)
        return;
    // This is an id, not a pointer, so it still finds the matching item after BuildItems has
    // replaced it. With nothing remembered, the battle modes start on OK.
    std::int32_t id = rememberedFocus_;
    if (id < 0 && mode_ >= kPartyModeBattleChoice)
        id = kItemOk;
    if (id >= 0 && id < kItemCount)
        if (GsUIF::CItem* item = Item(static_cast<std::uint16_t>(id)))
            (void)item->SetFocus(false);  // false for an item that cannot take it now
}

// Receives the items' notices and turns them into item states and actions. It returns 0 for any
// code.
std::int32_t CTWork_PartyInfoWnd::OnItem(GsUIF::CItem* item, std::int32_t code) {
    const std::uint16_t id = item->GetId();
    // A notice counts only if the sender is the item now in the table under that id.
    if (id >= kItemCount || items_[id].item != item)
        return 0;
    switch (code) {
        case 1:
            ResetItemStates();
            break;
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            ResetItemStates();
            items_[id].state = 1;
            timer_ = 0;
            mouseMode_ = code == GsUIF::kNotifyFocusByPointer ? 1 : 0;
            // While an action runs, focus changes are shown but neither remembered nor heard.
            if (!focusLocked_) {
                rememberedFocus_ = id;
                PlaySe(0);
            }
            break;
        case GsUIF::kNotifyPressed:
            ResetItemStates();
            items_[id].state = 2;
            timer_ = 0;
            break;
        case GsUIF::kNotifyFocusLost:
            // A focus lost during an action, for instance because the items are being rebuilt,
            // must not wipe the remembered id, or AutoFocus could not return to it.
            if (focusLocked_)
                break;
            rememberedFocus_ = -1;
            [[fallthrough]];
        case GsUIF::kNotifyPointerOff:
            ResetItemStates();
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            mouseMode_ = code == GsUIF::kNotifyClicked ? 1 : 0;
            // Decisions count in these two states only; in the others a click changes mouseMode_
            // and nothing else.
            if (state_ == kPartySwapInput)
                ChooseSwapTarget(id);
            else if (state_ == kPartyInput)
                Act(id);
            break;
        default:
            break;
    }
    return 0;
}

// The reverse of MakeSideItems, for ids from kItemLeft up. With three members kItemRight + 3 gives
// k = 3: a row, position 1, member[1]. With a single character the same id is a row at position 2.
// Position 3 stands for the extra character.
CCharaInfo* CTWork_PartyInfoWnd::CharaOfItem(std::uint16_t id, std::int32_t* position,
                                             bool* row) const {
    const bool leftSide = id < kItemRight;
    const PartySideView& side = leftSide ? left_ : right_;
    const std::int32_t k = id - (leftSide ? kItemLeft : kItemRight);
    if (side.isSingle != 0) {
        *row = k >= 1;
        *position = k == 0 ? 0 : k == 4 ? 3 : k - 1;
        return k == 4 ? side.extraChara : side.singleChara;
    }
    *row = k % 2 == 1 || k == 6;
    *position = k == 6 ? 3 : k / 2;
    return k == 6 ? side.extraChara : side.member[k / 2];
}

// Turns a chosen item into the next state. Branches that finish on the spot return early, which
// keeps the window in kPartyInput without locking the focus.
void CTWork_PartyInfoWnd::Act(std::uint16_t id) {
    items_[id].state = 1;
    clickedItem_ = id;
    std::int32_t next = -1;
    if (id == kItemOk) {
        next = kPartyConfirmed;
    } else if (id == kItemCancel) {
        next = kPartyCancelled;
    } else if (id == kItemOption) {
        if (left_.unit != nullptr) {
            // The flag is changed on the unit itself and then read back into the view, since left_
            // holds its own copy in unitOption.
            left_.unit->SetFlag(kPartyUnitOptionBit, !left_.unit->TestFlag(kPartyUnitOptionBit));
            left_.unitOption = left_.unit->TestFlag(kPartyUnitOptionBit) ? 1 : 0;
        }
        PlaySe(1);
        return;
    } else if (id == kItemVictory) {
        battle::ToggleForceVictory();
        PlaySe(1);
        return;
    } else if (id >= kItemFirstTab && id < kItemLeft) {
        current_ = id - kItemFirstTab;
        next = kPartyCandidateChanged;
    } else if (id >= kItemLeft && id < kItemCount) {
        std::int32_t position = 0;
        bool row = false;
        CCharaInfo* c = CharaOfItem(id, &position, &row);
        // An empty place has nobody to show, so the click ends here without a sound.
        if (c == nullptr)
            return;
        clickedLeft_ = id < kItemRight ? 1 : 0;
        clickedCharaNumber_ = c->GetNumber();
        clickedPosition_ = position;
        if (row) {
            // The position serves as the skill index. The extra character's row is position 3 but
            // asks for skill 2.
            const CSkillRef* skill = c->GetBeastSkill(position == 3 ? 2 : position);
            if (skill == nullptr || skill->IsEmpty()) {
                PlaySe(5);
                return;
            }
            next = kPartySkillRequest;
        } else if (clickedLeft_ != 0 && left_.isSingle == 0 && mode_ != kPartyModeEnemyUnit &&
                   (options_ & kPartyNoSwap) == 0) {
            // The position is 0 to 2 here, because the extra item counts as a row and was handled
            // above. A fixed member cannot change places, so a click on it asks for the status
            // screen directly.
            swapFrom_ = position;
            next = c->TestFlagsB(kPartyFixedMember) != 0 ? kPartyStatusRequest : kPartySwapBegin;
        } else {
            next = kPartyStatusRequest;
        }
    } else {
        PlaySe(1);
        return;
    }
    // Holds until kPartyReady or BeginSwap, so that the rebuild in between leaves the remembered
    // focus alone.
    focusLocked_ = true;
    PlaySe(1);
    (void)SetState(next);
}

// Prepares the choice of the second member. The gate stays closed while the items change and opens
// again before the focus is set.
HRESULT CTWork_PartyInfoWnd::BeginSwap() {
    if (swapFrom_ < 0 || swapFrom_ > 2)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    inputOff_ = 1;
    SetRootEnabled();
    CCharaInfo* source = left_.member[swapFrom_];
    const bool fixed = source != nullptr && source->TestFlagsB(kPartyFixedMember) != 0;
    for (int j = 0; j < 3; ++j) {
        CCharaInfo* c = left_.member[j];
        // An empty place is a valid target, so a member can be moved into a gap. Fixed members are
        // shut out.
        const bool enabled =
            fixed ? j == swapFrom_ : c == nullptr || c->TestFlagsB(kPartyFixedMember) == 0;
        if (GsUIF::CItem* item = Item(static_cast<std::uint16_t>(kItemLeft + 2 * j))) {
            item->SetEnable(enabled);
            items_[kItemLeft + 2 * j].state = enabled ? 0 : 3;
        }
    }
    // For as long as the swap lasts, left and up start at the third member, right and down at the
    // first. SetNeighbours puts the usual values back with the next BuildItems.
    defaultFocus_[0] = defaultFocus_[1] = kItemLeft + 4;
    defaultFocus_[2] = defaultFocus_[3] = kItemLeft;
    inputOff_ = 0;
    SetRootEnabled();
    // In key mode the focus returns to the item that began the swap. focusLocked_ is still set at
    // this point, so a notice sent during the call plays no sound.
    if (mouseMode_ == 0 && rememberedFocus_ >= 0 && rememberedFocus_ < kItemCount)
        if (GsUIF::CItem* item = Item(static_cast<std::uint16_t>(rememberedFocus_))) {
            items_[rememberedFocus_].state = 1;
            (void)item->SetFocus(false);
            timer_ = 0;
        }
    focusLocked_ = false;
    return SetState(kPartySwapInput);
}

void CTWork_PartyInfoWnd::ChooseSwapTarget(std::uint16_t id) {
    focusLocked_ = true;
    PlaySe(1);
    // Ids outside the three left members, such as the extra row, a button or the right side, call
    // the swap off.
    if (id < kItemLeft || id > kItemLeft + 5) {
        (void)SetState(kPartySwapEnded);
        return;
    }
    // Name item and row of a member give the same position: kItemLeft + 4 and + 5 both give 2.
    const std::int32_t position = (id - kItemLeft) / 2;
    // Choosing the same member a second time asks for its status instead. swapFrom_ stays set,
    // which lets SendScreenRequest see that a swap was open.
    if (position == swapFrom_) {
        clickedLeft_ = 1;
        CCharaInfo* c = left_.member[position];
        clickedCharaNumber_ = c != nullptr ? c->GetNumber() : 0;
        (void)SetState(kPartyStatusRequest);
        return;
    }
    swapTo_ = position;
    (void)SetState(kPartySwap);
}

// Exchanges the two places in the view and then in the data behind it: through the parent in
// battle sides, otherwise on the current unit. kPartySwapEnded then draws the new order.
HRESULT CTWork_PartyInfoWnd::DoSwap() {
    std::swap(left_.member[swapFrom_], left_.member[swapTo_]);
    if (mode_ == kPartyModeBattleSides) {
        // The request carries the source as the first argument and the target as the second.
        std::intptr_t to = swapTo_;
        HRESULT answer = S_OK;
        if (const HRESULT hr =
                Notify(kPartyRequestSwap, static_cast<std::uintptr_t>(swapFrom_), &to, &answer);
            Failed(hr))
            return hr;
        if (Failed(answer))
            return ReportFailedCall(SRCLOC, answer);
    } else {
        CSLGUnit* unit =
            candidates_.empty() ? nullptr : candidates_[static_cast<std::size_t>(current_)];
        if (unit == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        if (const HRESULT hr = unit->SwapCharas(swapFrom_, swapTo_); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    swapFrom_ = swapTo_ = -1;
    return SetState(kPartySwapEnded);
}

// Sends one request up to the parent. *a2 goes both ways, so callers pass a real variable even
// when they do not use it. The return value is S_OK in any case; what the parent decided is in
// *answer.
HRESULT CTWork_PartyInfoWnd::Notify(std::uint32_t code, std::uintptr_t a1, std::intptr_t* a2,
                                    HRESULT* answer) {
    SPartyInfoRequest request{{task_, code, a1}, *a2};
    *answer = task_->NotifyParent(engine::TaskMessage::ChildReport, &request);
    *a2 = request.argument2;
    return S_OK;
}

// Fills statusCall_ with the characters for the status or skill screen, marks the clicked one and
// hands the list to the parent. If the parent takes it, the window waits for WaitEnd.
HRESULT CTWork_PartyInfoWnd::SendScreenRequest(bool status) {
    // Read before anything else, since swapFrom_ is cleared further down when the request is
    // accepted.
    const bool swapping = swapFrom_ != -1;
    if (const HRESULT hr = BuildItems(); Failed(hr))
        return hr;
    inputOff_ = 1;
    SetRootEnabled();
    // A member rather than a local, because the parent gets its address and the window may stay
    // waiting after this call returns.
    statusCall_.Reset();
    statusCall_.code = status ? kExclStatus : kExclSkillShow;
    // The skill's handler takes the row from the request: the clicked row,
    // 3 for the extra row.
    if (!status)
        statusCall_.param = clickedPosition_;
    // Missing characters leave no gap in the list. The count before the push is the index the new
    // entry will get: with two entries present, a current third one sets currentIndex to 2.
    const auto push = [&](CCharaInfo* c, std::uint32_t flag, bool current) -> HRESULT {
        if (c == nullptr)
            return S_OK;
        if (current)
            statusCall_.currentIndex = statusCall_.GetCount();
        return statusCall_.PushChara(c, flag);
    };
    const PartySideView& side = clickedLeft_ != 0 ? left_ : right_;
    HRESULT hr = S_OK;
    // Status for the right side, or for either side in battle sides: the list holds that side's
    // members, and the clicked one is found by its number.
    if (status && (clickedLeft_ == 0 || mode_ == kPartyModeBattleSides)) {
        const std::uint32_t flag = clickedLeft_ == 0 ? 1 : 0;
        if (side.isSingle != 0)
            hr = push(side.singleChara, flag, true);
        else
            for (CCharaInfo* c : side.member)
                if (Succeeded(hr))
                    hr = push(c, flag, c != nullptr && c->GetNumber() == clickedCharaNumber_);
    } else if (clickedLeft_ != 0 && mode_ != kPartyModeBattleSides) {
        // A click on the left outside battle sides: the list runs through all candidates in order,
        // three places each, so it is not limited to the unit on show.
        for (CSLGUnit* unit : candidates_)
            for (int r = 0; r < 3 && Succeeded(hr); ++r) {
                CCharaInfo* c = unit->GetChara(r);
                hr = push(c, 1, c != nullptr && c->GetNumber() == clickedCharaNumber_);
            }
    } else {
        // What remains are skill requests for the right side or in battle sides. A single
        // character is entered three times, once for each of its rows, so that the index matches
        // the row: a click on row 2 gives index 2.
        const std::uint32_t flag = mode_ == kPartyModeBattleSides ? 0 : 1;
        for (int r = 0; r < 3 && Succeeded(hr); ++r) {
            CCharaInfo* c = side.isSingle != 0 ? side.singleChara : side.member[r];
            hr = push(c, flag, r == clickedPosition_);
        }
        if (Succeeded(hr) && mode_ == kPartyModeBattleSides && side.extraChara != nullptr)
            hr = push(side.extraChara, 1, clickedPosition_ == 3);
    }
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Starts out as a failure, so a parent that answers without filling in the second argument
    // counts as failed.
    std::intptr_t result = static_cast<std::int32_t>(E_FAIL);
    HRESULT answer = S_OK;
    (void)Notify(status ? kPartyRequestStatus : kPartyRequestSkill,
                 reinterpret_cast<std::uintptr_t>(&statusCall_), &result, &answer);
    // A nonzero answer means that the parent took the request up; result then tells whether it
    // worked. Zero means that it was ignored, which gives a warning and no error.
    if (static_cast<std::int32_t>(answer) != 0) {
        if (result < 0)
            return ReportFailedCall(SRCLOC, static_cast<HRESULT>(result));
        // With the swap forgotten, WaitEnd will lead straight to kPartyReady.
        swapFrom_ = -1;
        return SetState(kPartyRequestWait);
    }
    Report(SRCLOC, ReportLevel::Warning, "%s",
           status ? text::Cp932("ステータス表示が無視されました。")
                  : text::Cp932("スキル表示が無視されました。"));
    // An ignored status request out of a swap has to pass through kPartySwapEnded, which clears
    // swapFrom_. Otherwise the window just takes input again.
    return SetState(swapping && status ? kPartySwapEnded : kPartyReady);
}

// Handles the keys that belong to no item: cancel and the change of tab. Decisions on items come
// in through OnItem.
HRESULT CTWork_PartyInfoWnd::Input() {
    if (inputOff_ != 0 || inputBlocked_ != 0)
        return S_OK;
    lib::CInputPlus& in = lib::GlobalInput();
    if (noCancel_ == 0 && in.KeyTriggered(kCancelKey | kRightButton) != 0) {
        const bool mouse = in.KeyTriggered(kRightButton) != 0;
        mouseMode_ = mouse ? 1 : 0;
        focusLocked_ = true;
        // The reason sent to the parent: 1 for a right click inside the left panel, 2 for one
        // outside, 3 for the key with an item remembered, 4 for the key without one.
        std::uint32_t reason = rememberedFocus_ >= 0 ? 3 : 4;
        if (mouse) {
            std::int32_t x = in.MouseX(), y = in.MouseY();
            (void)engine::CVFS::WindowToScreen(&x, &y);
            const bool inside = x >= placeX_ && x < placeX_ + kSideFrameB.w && y >= placeY_ &&
                                y < placeY_ + kSideFrameB.h;
            reason = inside ? 1 : 2;
        }
        std::intptr_t unused = 0;
        HRESULT answer = S_OK;
        (void)Notify(kPartyRequestCancel, reason, &unused, &answer);
        // The parent can keep the window open with a nonzero answer; the lock is taken back and
        // input goes on as before.
        if (static_cast<std::int32_t>(answer) != 0) {
            focusLocked_ = false;
            return S_OK;
        }
        // Here the parent finishes the cancelling itself. The gate is closed and the window waits,
        // without a sound and without going to kPartyCancelled.
        if (cancelWaits_ != 0) {
            inputOff_ = 1;
            SetRootEnabled();
            return SetState(kPartyRequestWait);
        }
        PlaySe(2);
        return SetState(kPartyCancelled);
    }
    const std::int32_t count = static_cast<std::int32_t>(candidates_.size());
    if ((sections_ & kSectionTabs) != 0 && count > 1 &&
        in.KeyTriggered(kSwitchLeft | kSwitchRight) != 0) {
        focusLocked_ = true;
        // Wraps at both ends. With 4 candidates, left from 0 gives (0 + 4 - 1) % 4 = 3 and right
        // from 3 gives 0. Adding count keeps the remainder from going negative. Left wins if both
        // keys come together.
        current_ = in.KeyTriggered(kSwitchLeft) != 0 ? (current_ + count - 1) % count
                                                     : (current_ + 1) % count;
        mouseMode_ = 0;
        PlaySe(1);
        return SetState(kPartyCandidateChanged);
    }
    return S_OK;
}

// The parent calls this when its screen is closed. It also lifts a block set through EnableInput,
// so the window takes input again once it reaches kPartyReady.
HRESULT CTWork_PartyInfoWnd::WaitEnd() {
    if (!IsWaiting())
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    inputBlocked_ = 0;
    SetRootEnabled();
    return SetState(swapFrom_ != -1 ? kPartySwapEnded : kPartyReady);
}

void CTWork_PartyInfoWnd::UpdatePartyInfo() {
    // Outside a wait the refresh goes through the states. During one it is done at once, without
    // touching state_, so that the wait goes on.
    if (!IsWaiting()) {
        (void)SetState(kPartyCandidateChanged);
        return;
    }
    if (!candidates_.empty())
        left_ = PartySideView::FromUnit(candidates_[static_cast<std::size_t>(current_)]);
    if (const HRESULT hr = Compose(false); Succeeded(hr))
        (void)BuildItems();  // reported inside
}

// Touches the parent's gate only; while a state keeps inputOff_ set, enabling has no effect yet.
void CTWork_PartyInfoWnd::EnableInput(bool enable) {
    inputBlocked_ = enable ? 0 : 1;
    SetRootEnabled();
}

// Gives up the video memory but keeps the handles and the system copies for SurrenderRestore. The
// flag makes a second call do nothing.
HRESULT CTWork_PartyInfoWnd::SurrenderRelease() {
    if (texturesReleased_ != 0)
        return S_OK;
    // fvtTex_ is filled only in the battle choice, so a missing texture is normal here.
    for (engine::CVTexture* tex :
         {partTex_[0].Get(), partTex_[1].Get(), composeTex_.Get(), fvtTex_.Get()})
        if (tex != nullptr)
            (void)tex->TemporaryRelease();  // restored from the system copy
    texturesReleased_ = 1;
    return S_OK;
}

// Goes on after a failure so that the remaining textures still come back, and returns the first
// error. The flag is cleared in either case, so another call does not try again.
HRESULT CTWork_PartyInfoWnd::SurrenderRestore() {
    if (texturesReleased_ == 0)
        return S_OK;
    HRESULT first = S_OK;
    for (engine::CVTexture* tex :
         {partTex_[0].Get(), partTex_[1].Get(), composeTex_.Get(), fvtTex_.Get()})
        if (tex != nullptr)
            if (const HRESULT hr = tex->Restore(); Failed(hr)) {
                ReportHResultError(SRCLOC, hr);
                if (Succeeded(first))
                    first = hr;
            }
    texturesReleased_ = 0;
    return first;
}

// Creates the task, fills the window and hangs it under the parent. A null res makes the window
// load its own pictures.
HRESULT TMakePartyInfoWnd(CTaskInfo** slot, CTaskInfo* parent, const CPartyInfoWndParam* param,
                          CPartyInfoWndRes* res) {
    if (slot == nullptr || parent == nullptr || param == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    CTWork_PartyInfoWnd* work = CreateWindowTask<CTWork_PartyInfoWnd>(slot, &node);
    if (work == nullptr)
        return E_FAIL;
    // Linking waits until Init has succeeded, so a failed window never hangs under the parent. The
    // states that Init runs send the parent nothing, so they can do without the link.
    if (const HRESULT hr = work->Init(node, *param, res); Failed(hr)) {
        engine::ReleaseTask(node, SRCLOC);
        return hr;
    }
    engine::LinkTask(parent, node);
    return S_OK;
}

HRESULT TCtrlPartyInfoWnd_WaitEnd(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    if (const HRESULT hr = WindowOf(node, &w); Failed(hr))
        return hr;
    return w->WaitEnd();
}

HRESULT TCtrlPartyInfoWnd_UpdatePartyInfo(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    if (const HRESULT hr = WindowOf(node, &w); Failed(hr))
        return hr;
    w->UpdatePartyInfo();
    return S_OK;
}

HRESULT TCtrlPartyInfoWnd_SurrenderRelease(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    // No window is no error for this call and the restoring one, so a parent can pass its slot on
    // without checking whether the window is open.
    if (node == nullptr)
        return S_OK;
    if (const HRESULT hr = WindowOf(node, &w); Failed(hr))
        return hr;
    return w->SurrenderRelease();
}

HRESULT TCtrlPartyInfoWnd_SurrenderRestore(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    if (node == nullptr)
        return S_OK;
    if (const HRESULT hr = WindowOf(node, &w); Failed(hr))
        return hr;
    return w->SurrenderRestore();
}

HRESULT TCtrlPartyInfoWnd_EnableInput(CTaskInfo* node, bool enable) {
    CTWork_PartyInfoWnd* w = nullptr;
    if (const HRESULT hr = WindowOf(node, &w); Failed(hr))
        return hr;
    w->EnableInput(enable);
    return S_OK;
}

bool TCtrlPartyInfoWnd_IsInputEnabled(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    // For this and the queries below, a node whose work cannot be fetched gives false instead of
    // an error.
    return Succeeded(WindowOf(node, &w)) && !w->IsInputBlocked();
}

bool TCtrlPartyInfoWnd_IsWaiting(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    return Succeeded(WindowOf(node, &w)) && w->IsWaiting();
}

bool TCtrlPartyInfoWnd_IsSwapping(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    return Succeeded(WindowOf(node, &w)) && w->IsSwapping();
}

bool TCtrlPartyInfoWnd_IsOnLeft(CTaskInfo* node) {
    CTWork_PartyInfoWnd* w = nullptr;
    return Succeeded(WindowOf(node, &w)) && w->IsOnLeft();
}

}  // namespace talvenia::game::slg
